// The TIFF writer core. A page is one block at the end of the file: the
// entry count, a 192-byte area holding the entries, the next-directory link
// and the two resolution rationals, then the strip. For an append, the
// existing chain is walked first (a loop, an unreadable directory or one of
// more than 100 entries refuses the file), the new block is written and
// flushed, and only then is the old last link patched to point at it; any
// failure truncates the file back to its old size, so the user's file is
// never left broken. A big-endian file gets its page in big-endian order.
#include "kanji/imagelib/tiff/tiff_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "kanji/imagelib/fax/mmr_codec.h"
#include "kanji/imagelib/tiff/tiff_directory.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr uint32_t kAreaBytes = 192;          // entries, link and resolutions after the count
constexpr uint32_t kStripOffsetInBlock = 194;  // 2-byte count + the area
constexpr uint32_t kXRationalInBlock = 162;
constexpr uint32_t kYRationalInBlock = 170;
constexpr int kMaxEntries = 13;               // what fits in the area before the rationals
constexpr size_t kMmrBufferFactor = 4;        // MMR buffer: four times the raw page

constexpr uint16_t kFillOrderLsbFirst = 2;

// Fills a TIFF entry of count 1.
void PutEntry(uint8_t* p, const TiffByteOrder& order, uint16_t tag, uint16_t type, uint32_t value) {
    order.Put16(p, tag);
    order.Put16(p + 2, type);
    order.Put32(p + 4, 1);
    std::memset(p + 8, 0, 4);
    if (type == kTiffShort) order.Put16(p + 8, static_cast<uint16_t>(value));
    else order.Put32(p + 8, value);
}

bool WriteAll(int fd, const uint8_t* data, size_t n, uint64_t offset) {
    while (n > 0) {
        const ssize_t put = pwrite(fd, data, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        n -= static_cast<size_t>(put);
        offset += static_cast<uint64_t>(put);
    }
    return true;
}

// Byte source over the open descriptor for the chain walk.
class DescriptorSource final : public TiffSource {
public:
    DescriptorSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* dst, size_t n) override {
        if (offset > size_ || n > size_ - offset) return false;
        auto* out = static_cast<uint8_t*>(dst);
        while (n > 0) {
            const ssize_t got = pread(fd_, out, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            out += got;
            n -= static_cast<size_t>(got);
            offset += static_cast<uint64_t>(got);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_;
};

class PageWriter {
public:
    PageWriter(const ZOK_IMAGE* image, const ZOK_IMGEXTRA* extra, int compression)
        : image_(image), extra_(extra), mmr_(compression == kTiffCompressionMmr) {}
    ~PageWriter() {
        ZOK2MemFree(mmrBuffer_);
        if (fd_ >= 0) close(fd_);
    }

    int Write(const char* path) {
        if (!Open(path)) return kTiffWriteFailed;
        int code = Append();
        if (code != kTiffWriteOk) {
            // Leave the file as it was found.
            if (created_) unlink(path);
            else if (ftruncate(fd_, static_cast<off_t>(oldSize_)) != 0) code = kTiffWriteFailed;
        }
        return code;
    }

private:
    bool Open(const char* path) {
        fd_ = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd_ >= 0) {
            created_ = true;
        } else if (errno == EEXIST) {
            fd_ = open(path, O_RDWR | O_CLOEXEC);
        }
        if (fd_ < 0) return false;
        struct stat st {};
        if (fstat(fd_, &st) != 0) return false;
        oldSize_ = static_cast<uint64_t>(st.st_size);
        return true;
    }

    int Append() {
        uint64_t linkPosition = 0;
        uint64_t position = 0;
        if (oldSize_ == 0) {
            position = kTiffHeaderBytes;
        } else {
            if (int code = FindLastLink(&linkPosition); code != kTiffWriteOk) return code;
            position = oldSize_;
        }
        const uint8_t* data = image_->data;
        size_t dataBytes = static_cast<size_t>(image_->bytesPerRow) * static_cast<size_t>(image_->height);
        if (mmr_) {
            const size_t capacity = kMmrBufferFactor * dataBytes;
            mmrBuffer_ = static_cast<uint8_t*>(ZOK2MemAlloc(capacity));
            if (!mmrBuffer_) return kTiffWriteNoMemory;
            const int n = EncodeMMR(image_->data, image_->bytesPerRow * 8, 0, 0, image_->bytesPerRow * 8,
                                    image_->height, mmrBuffer_, capacity);
            if (n < 0) return kTiffWriteNoMemory;
            data = mmrBuffer_;
            dataBytes = static_cast<size_t>(n);
        }
        // Offsets are 32-bit: the page must end below 4 GiB.
        if (position + kStripOffsetInBlock + dataBytes > UINT32_MAX) return kTiffWriteFailed;
        const uint32_t p = static_cast<uint32_t>(position);

        uint8_t block[kStripOffsetInBlock] = {};
        int n = 0;
        uint8_t* entry = block + 2;
        auto add = [&](uint16_t tag, uint16_t type, uint32_t value) {
            if (n < kMaxEntries) PutEntry(entry + kTiffEntryBytes * n, order_, tag, type, value);
            ++n;
        };
        const bool resolutions = extra_->xResolution != 0 && extra_->yResolution != 0;
        add(256, kTiffLong, static_cast<uint32_t>(image_->bytesPerRow) * 8);
        add(257, kTiffLong, static_cast<uint32_t>(image_->height));
        add(258, kTiffShort, 1);
        add(259, kTiffShort, mmr_ ? kTiffCompressionMmr : kTiffCompressionNone);
        add(262, kTiffShort, 0);
        if (mmr_) add(266, kTiffShort, kFillOrderLsbFirst);
        add(273, kTiffLong, p + kStripOffsetInBlock);
        add(279, kTiffLong, static_cast<uint32_t>(dataBytes));
        if (resolutions) {
            add(282, kTiffRational, p + kXRationalInBlock);
            add(283, kTiffRational, p + kYRationalInBlock);
            add(296, kTiffShort, static_cast<uint16_t>(extra_->resolutionUnit));
            order_.Put32(block + kXRationalInBlock, static_cast<uint32_t>(extra_->xResolution));
            order_.Put32(block + kXRationalInBlock + 4, 1);
            order_.Put32(block + kYRationalInBlock, static_cast<uint32_t>(extra_->yResolution));
            order_.Put32(block + kYRationalInBlock + 4, 1);
        }
        if (n > kMaxEntries) return kTiffWriteFailed;
        order_.Put16(block, static_cast<uint16_t>(n));
        // The next-directory link after the last entry stays 0.

        if (!WriteAll(fd_, block, sizeof block, position) ||
            !WriteAll(fd_, data, dataBytes, position + kStripOffsetInBlock))
            return kTiffWriteFailed;
        if (fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) return kTiffWriteFailed;

        // Hook the page in last: a new file's header, or the old last link.
        uint8_t link[kTiffHeaderBytes];
        if (oldSize_ == 0) {
            link[0] = link[1] = 'I';
            order_.Put16(link + 2, 42);
            order_.Put32(link + 4, p);
            if (!WriteAll(fd_, link, kTiffHeaderBytes, 0)) return kTiffWriteFailed;
        } else {
            order_.Put32(link, p);
            if (!WriteAll(fd_, link, 4, linkPosition)) {
                const uint8_t endOfChain[4] = {0, 0, 0, 0};  // what the link held before
                WriteAll(fd_, endOfChain, 4, linkPosition);
                return kTiffWriteFailed;
            }
        }
        if (fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) return kTiffWriteFailed;
        return kTiffWriteOk;
    }

    // Checks the header and walks the chain to the link that the new page hooks onto.
    int FindLastLink(uint64_t* linkPosition) {
        DescriptorSource source(fd_, oldSize_);
        uint8_t header[kTiffHeaderBytes];
        uint32_t first = 0;
        if (!ReadTiffHeader(source, &order_, &first, header)) return kTiffWriteFailed;
        const bool little = std::memcmp(header, "II\x2A\x00", 4) == 0;
        const bool big = std::memcmp(header, "MM\x00\x2A", 4) == 0;
        if (!little && !big) return kTiffWriteFailed;
        ZOK_IMGEXTRA walk{};
        walk.pageNumber = 0;  // matches no page: the walk runs to the end of the chain
        uint32_t offset = first;
        if (FindTiffPage(source, order_, &offset, &walk) != kTiffPageNotFound) return kTiffWriteFailed;
        *linkPosition = offset;
        return kTiffWriteOk;
    }

    const ZOK_IMAGE* image_;
    const ZOK_IMGEXTRA* extra_;
    bool mmr_;
    TiffByteOrder order_;
    int fd_ = -1;
    bool created_ = false;
    uint64_t oldSize_ = 0;
    uint8_t* mmrBuffer_ = nullptr;
};

}  // namespace

int WriteTiffPage(const char* path, const ZOK_IMAGE* image, const ZOK_IMGEXTRA* extra, int compression) {
    if (!path || !*path || !image || !extra || !image->data || image->width <= 0 || image->height <= 0 ||
        image->bytesPerRow < (image->width + 7) / 8 || extra->xResolution < 0 || extra->yResolution < 0 ||
        (compression != kTiffCompressionNone && compression != kTiffCompressionMmr))
        return kTiffWriteBadArgument;
    try {
        PageWriter writer(image, extra, compression);
        return writer.Write(path);
    } catch (const std::bad_alloc&) {
        return kTiffWriteNoMemory;
    }
}

int TiffWriterStatus(int code) {
    switch (code) {
        case kTiffWriteOk: return 0;
        case kTiffWriteNoMemory: return 1;
        case kTiffWriteBadArgument: return 2;
        default: return 0x600 + kTiffWriteFailed;
    }
}
