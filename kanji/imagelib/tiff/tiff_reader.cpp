// Reading one page of a TIFF file (the reader core behind ZOK2LoadTiff and
// ZOK2LoadTiffEX).
//
// The page's directory is found along the chain, its entries are read and
// checked, the strip layout is checked against the file (no offset or byte
// count past the end of the file, no more strips than rows or than the file
// could hold), and the strips are read: uncompressed rows straight into the
// image (never more rows than the image has), T.4 strips through the fax
// decoder (Modified Huffman first and Modified READ on failure, or the
// other way round when the page declares two-dimensional coding), T.6
// strips through the MMR decoder each at its own first row with the rows
// left below it as the limit. Image buffers are cleared when allocated, so
// rows that the data does not reach are white.
#include "kanji/imagelib/tiff/tiff_reader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "kanji/imagelib/fax/fax_codes.h"
#include "kanji/imagelib/fax/fax_decode.h"
#include "kanji/imagelib/fax/mmr_codec.h"
#include "kanji/imagelib/tiff/tiff_directory.h"
#include "kanji/imagelib/tiff/tiff_square_dots.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"

namespace {

// Tags read.
constexpr uint16_t kTagWidth = 256;
constexpr uint16_t kTagLength = 257;
constexpr uint16_t kTagBitsPerSample = 258;
constexpr uint16_t kTagCompression = 259;
constexpr uint16_t kTagPhotometric = 262;
constexpr uint16_t kTagFillOrder = 266;
constexpr uint16_t kTagStripOffsets = 273;
constexpr uint16_t kTagRowsPerStrip = 278;
constexpr uint16_t kTagStripByteCounts = 279;
constexpr uint16_t kTagXResolution = 282;
constexpr uint16_t kTagYResolution = 283;
constexpr uint16_t kTagT4Options = 292;
constexpr uint16_t kTagResolutionUnit = 296;

constexpr uint32_t kCompressionNone = 1;
constexpr uint32_t kCompressionT4 = 3;
constexpr uint32_t kCompressionT6 = 4;
constexpr uint32_t kT4TwoDimensional = 1;  // bit 0 of the T.4 options
constexpr int16_t kUnitInch = 2;
constexpr int kStripArrayEntryBytes = 4;   // strips above file size / this are refused

// A block from the basis allocator, freed unless released.
struct Block {
    // Owns the buffer until Release hands it on, so the early error returns below need no clean-up
    // of their own.
    uint8_t* data = nullptr;
    ~Block() { ZOK2MemFree(data); }
    uint8_t* Release() {
        uint8_t* d = data;
        data = nullptr;
        return d;
    }
};

// What the directory's entries said. The initial values stand for absent tags: no compression,
// photometric 0, most significant bit first. Width and height have no usable default; their 0
// makes Read refuse the page.
struct PageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t compression = kCompressionNone;
    uint32_t photometric = 0;
    bool lsbFirst = false;  // fill order other than 1
    uint32_t rowsPerStrip = 0;  // 0: the whole height
    uint32_t t4Options = 0;
    bool haveOffsets = false;
    bool haveCounts = false;
    TiffEntry offsets{};
    TiffEntry counts{};
};

// Reads one page per object. The steps of Read build on each other through the members: the header
// sets order_, the entries fill info_, the layout fills strips_, offsets_ and counts_, and one of
// three decoders then leaves the bitmap in pixels_. None of them can be moved ahead of the one
// before it.
class PageReader {
public:
    PageReader(TiffSource& source, ZOK_IMGEXTRA* extra) : source_(source), extra_(extra) {}

    // The caller's image is assigned only after the last step has succeeded, so on every error it
    // keeps its old contents. The extra record, in contrast, is filled along the way and may hold
    // a page count or resolutions after a failure.
    int Read(ZOK_IMAGE* image) {
        uint32_t offset = 0;
        if (!ReadTiffHeader(source_, &order_, &offset)) return kTiffReadFailed;
        // A missing page, a loop, an unreadable link and an oversized directory before the page
        // all end as the same read failure.
        if (FindTiffPage(source_, order_, &offset, extra_) != kTiffPageFound) return kTiffReadFailed;
        if (int code = ReadEntries(offset); code != kTiffOk) return code;
        if (info_.width == 0 || info_.height == 0) return kTiffReadFailed;
        if (int code = ReadStripLayout(); code != kTiffOk) return code;

        ZOK_IMAGE page{};
        // Both casts keep the value, since TakeEntry has refused anything above kTiffMaxDimension.
        page.width = static_cast<int16_t>(info_.width);
        page.height = static_cast<int16_t>(info_.height);
        int code = kTiffOk;
        // TakeEntry lets only three compression codes through, so the last branch can only be T.6.
        if (info_.compression == kCompressionNone) code = ReadUncompressed(&page);
        else if (info_.compression == kCompressionT4) code = ReadT4(&page);
        else code = ReadT6(&page);
        if (code != kTiffOk) return code;

        // Photometric 1 stores black as 0, the reverse of the image's convention, so uncompressed
        // pages are inverted. That also turns the padding black, which is why the padding is
        // cleared afterwards. A 20-dot row has a stride of 4 bytes, 4 * 8 - 8 = 24 is at least 20,
        // and so its byte 3 is cleared.
        const size_t stride = static_cast<size_t>(page.bytesPerRow);
        if (info_.compression == kCompressionNone && info_.photometric == 1)
            for (size_t i = 0; i < stride * info_.height; ++i) pixels_.data[i] = static_cast<uint8_t>(~pixels_.data[i]);
        // A last byte wholly past the width is padding: make it white.
        if (stride * 8 - 8 >= info_.width)
            for (size_t y = 0; y < info_.height; ++y) pixels_.data[y * stride + stride - 1] = 0;

        // From here pixels_ no longer owns the buffer; it travels with page through the square-dot
        // correction.
        page.data = pixels_.Release();
        if (int square = MakeSquareDots(&page, extra_); square != kTiffOk) return square;
        *image = page;
        return kTiffOk;
    }

private:
    // Entries are taken in file order and the first one refused ends the page. When a tag is
    // repeated, the later entry replaces the earlier.
    int ReadEntries(uint32_t offset) {
        uint8_t two[2];
        if (!source_.ReadAt(offset, two, sizeof two)) return kTiffReadFailed;
        const int count = order_.U16(two);
        // Must come before the read below, because the local array has room for exactly
        // kTiffMaxEntries entries. FindTiffPage can report an oversized directory as found, so
        // this test is not covered by the walk.
        if (count > kTiffMaxEntries) return kTiffTooManyEntries;
        uint8_t bytes[kTiffMaxEntries * kTiffEntryBytes];
        if (!source_.ReadAt(uint64_t{offset} + 2, bytes, static_cast<size_t>(count) * kTiffEntryBytes))
            return kTiffReadFailed;
        for (int i = 0; i < count; ++i) {
            if (int code = TakeEntry(ParseTiffEntry(bytes + i * kTiffEntryBytes, order_)); code != kTiffOk)
                return code;
        }
        return kTiffOk;
    }

    // Checks one entry and stores it in info_ or extra_. Unknown tags are ignored, and a tag that
    // is absent is never checked here.
    int TakeEntry(const TiffEntry& e) {
        const uint32_t value = TiffEntryValue(e, order_);
        switch (e.tag) {
            case kTagWidth:
            case kTagLength:
                // Other types would be decoded in stored byte order by TiffEntryValue, which is no
                // reliable number for a dimension.
                if (e.type != kTiffShort && e.type != kTiffLong) return kTiffBadFieldType;
                if (value > kTiffMaxDimension) return kTiffTooLarge;
                (e.tag == kTagWidth ? info_.width : info_.height) = value;
                break;
            case kTagBitsPerSample:
                if (value != 1) return kTiffBadSamples;
                break;
            case kTagCompression:
                if (value != kCompressionNone && value != kCompressionT4 && value != kCompressionT6)
                    return kTiffBadCompression;
                info_.compression = value;
                break;
            case kTagPhotometric:
                if (value > 1) return kTiffBadSamples;
                info_.photometric = value;
                break;
            // Any value but 1 selects least significant bit first; only the T.4 and T.6 paths look
            // at it.
            case kTagFillOrder: info_.lsbFirst = value != 1; break;
            case kTagStripOffsets:
                // The entry is only kept for now. Its array is read by ReadStripLayout, once the
                // strip count can be compared with the height, whatever the order of the tags.
                info_.offsets = e;
                info_.haveOffsets = true;
                break;
            case kTagRowsPerStrip: info_.rowsPerStrip = value; break;
            case kTagStripByteCounts:
                info_.counts = e;
                info_.haveCounts = true;
                break;
            case kTagXResolution:
            case kTagYResolution: {
                uint8_t rational[8];
                // The entry's value is the file offset of two 32-bit numbers, numerator then
                // denominator. If they cannot be read the whole page fails.
                if (!source_.ReadAt(value, rational, sizeof rational)) return kTiffReadFailed;
                const uint32_t num = order_.U32(rational);
                const uint32_t den = order_.U32(rational + 4);
                // The division drops the fraction: 1999/10 becomes 199. A denominator of 0 gives
                // the numerator alone, and the result is capped to fit the signed field.
                const uint32_t res = den ? num / den : num;
                (e.tag == kTagXResolution ? extra_->xResolution : extra_->yResolution) =
                    static_cast<int32_t>(std::min<uint32_t>(res, INT32_MAX));
                break;
            }
            case kTagT4Options: info_.t4Options = value; break;
            case kTagResolutionUnit: extra_->resolutionUnit = static_cast<int16_t>(value); break;
            default: break;
        }
        return kTiffOk;
    }

    // Reads a strip array (SHORT or LONG values, inline when they fit in the value field).
    int ReadStripArray(const TiffEntry& e, std::vector<uint64_t>* out) {
        if (e.type != kTiffShort && e.type != kTiffLong) return kTiffReadFailed;
        // Offsets and byte counts are used side by side under one index, so both arrays must have
        // exactly strips_ values.
        if (e.count != strips_) return kTiffReadFailed;
        const size_t size = e.type == kTiffShort ? 2 : 4;
        const size_t bytes = size * strips_;
        std::vector<uint8_t> raw;
        const uint8_t* p = e.raw;
        // Two SHORT values take 4 bytes and sit in the field itself; three take 6 and are read
        // from elsewhere in the file.
        if (bytes > 4) {
            raw.resize(bytes);
            // Values that do not fit the field are elsewhere: the field holds their 32-bit offset.
            if (!source_.ReadAt(order_.U32(e.raw), raw.data(), bytes)) return kTiffReadFailed;
            p = raw.data();
        }
        out->resize(strips_);
        for (size_t i = 0; i < strips_; ++i) (*out)[i] = size == 2 ? order_.U16(p + 2 * i) : order_.U32(p + 4 * i);
        return kTiffOk;
    }

    // Settles strips_, offsets_ and counts_ for the decoders, which rely on each strip lying
    // inside the file and do not check it again.
    int ReadStripLayout() {
        const uint64_t fileSize = source_.Size();
        // Without an offsets tag the page is treated as a single strip starting at position 0.
        strips_ = info_.haveOffsets ? info_.offsets.count : 1;
        // Bounds the count before any vector is sized by it. A 400-byte file may claim at most 100
        // strips, and a page never more strips than rows.
        if (strips_ == 0 || strips_ > info_.height || strips_ > fileSize / kStripArrayEntryBytes)
            return kTiffReadFailed;
        if (info_.haveOffsets) {
            if (int code = ReadStripArray(info_.offsets, &offsets_); code != kTiffOk) return code;
        } else {
            offsets_.assign(1, 0);
        }
        if (info_.haveCounts) {
            if (int code = ReadStripArray(info_.counts, &counts_); code != kTiffOk) return code;
        } else {
            // A byte count of 0 stands for an absent tag. ReadUncompressed and ReadT6 then fail at
            // their first strip; ReadT4 passes the 0 on to the fax decoder.
            counts_.assign(strips_, 0);
        }
        // The offset is tested first so that the unsigned subtraction cannot wrap. In a 1000-byte
        // file a strip at 900 may have up to 100 bytes.
        for (size_t i = 0; i < strips_; ++i)
            if (offsets_[i] > fileSize || counts_[i] > fileSize - offsets_[i]) return kTiffReadFailed;
        return kTiffOk;
    }

    // An absent or zero tag means one strip for the whole page.
    uint64_t RowsPerStrip() const { return info_.rowsPerStrip ? info_.rowsPerStrip : info_.height; }

    // The image buffer of uncompressed and T.6 pages: rows padded to 16
    // bits, the size rounded so that a few rows of slack follow.
    int AllocatePixels(ZOK_IMAGE* page) {
        const size_t stride = static_cast<size_t>(basis::EvenStride(static_cast<int>(info_.width)));
        // For 20 x 10 dots the stride is 4: 25 * 4 / 16 gives 6, so 96 bytes for 40 in use.
        // Rounding down loses at most 15 bytes while the 15 extra rows add at least 30, so the
        // size never falls below the rows themselves.
        const size_t bytes = ((info_.height + 15) * stride / 16) * 16;
        pixels_.data = static_cast<uint8_t*>(ZOK2MemCalloc(bytes, 1));
        if (!pixels_.data) return kTiffNoMemory;
        page->bytesPerRow = static_cast<int16_t>(stride);
        return kTiffOk;
    }

    // One read per strip: straight into the image when its rows are packed
    // as in the file, else into a strip buffer whose rows are copied out.
    int ReadUncompressed(ZOK_IMAGE* page) {
        if (int code = AllocatePixels(page); code != kTiffOk) return code;
        // Rows in the file are padded to whole bytes only: 20 dots take 3 bytes there and 4 in the
        // image.
        const size_t rowBytes = (info_.width + 7) / 8;
        const size_t stride = static_cast<size_t>(page->bytesPerRow);
        Block strip;
        size_t stripCapacity = 0;
        size_t row = 0;
        // Strips are stacked by the rows their byte counts yield; the rows-per-strip tag plays no
        // part here. If the strips run out early, the rows left over stay white.
        for (size_t k = 0; k < strips_ && row < info_.height; ++k) {
            // Only whole rows count, and never more than are still free in the image. With 3-byte
            // rows a 10-byte strip gives 3 rows and its last byte is ignored.
            const size_t rows = std::min<uint64_t>(counts_[k] / rowBytes, info_.height - row);
            if (rows == 0) return kTiffReadFailed;
            uint8_t* dest = pixels_.data + row * stride;
            // True when the row's byte count is even, as for 32 dots.
            if (stride == rowBytes) {
                if (!source_.ReadAt(offsets_[k], dest, rows * rowBytes)) return kTiffReadFailed;
            } else {
                // The buffer is replaced only when a strip needs more than any before it. Its old
                // contents are already copied out, so it can be freed before the new one is
                // allocated.
                if (rows * rowBytes > stripCapacity) {
                    ZOK2MemFree(strip.data);
                    stripCapacity = rows * rowBytes;
                    strip.data = static_cast<uint8_t*>(ZOK2MemAlloc(stripCapacity));
                    if (!strip.data) return kTiffNoMemory;
                }
                if (!source_.ReadAt(offsets_[k], strip.data, rows * rowBytes)) return kTiffReadFailed;
                for (size_t i = 0; i < rows; ++i) std::memcpy(dest + i * stride, strip.data + i * rowBytes, rowBytes);
            }
            row += rows;
        }
        return kTiffOk;
    }

    // The fax decoder allocates the image and chooses its stride itself, so AllocatePixels is not
    // called on this path.
    int ReadT4(ZOK_IMAGE* page) {
        std::vector<FaxStrip> strips(strips_);
        for (size_t k = 0; k < strips_; ++k) strips[k] = {offsets_[k], counts_[k]};
        const bool twoDimensional = info_.t4Options & kT4TwoDimensional;
        const int first = twoDimensional ? kFaxModifiedRead : kFaxModifiedHuffman;
        const int second = twoDimensional ? kFaxModifiedHuffman : kFaxModifiedRead;
        const uint32_t perStrip = static_cast<uint32_t>(std::min<uint64_t>(RowsPerStrip(), UINT32_MAX));
        int16_t stride = 0;
        int error = 0;
        uint8_t* rows = nullptr;
        for (int type : {first, second}) {
            rows = DecodeFaxImage(source_, strips.data(), strips.size(), perStrip, page->width, page->height, type,
                                  !info_.lsbFirst, &stride, &error);
            // Only a failed decode leads on to the other coding; a lack of memory says nothing
            // about the coding and ends the attempts.
            if (rows || error == kFaxNoMemory) break;
        }
        if (!rows) return error == kFaxNoMemory ? kTiffNoMemory : kTiffReadFailed;
        // pixels_ takes over the decoder's buffer, to be released by Read like the other two
        // decoders' results.
        pixels_.data = rows;
        page->bytesPerRow = stride;
        return kTiffOk;
    }

    int ReadT6(ZOK_IMAGE* page) {
        if (int code = AllocatePixels(page); code != kTiffOk) return code;
        const uint64_t perStrip = RowsPerStrip();
        // One code buffer, sized for the largest strip, serves all of them in turn.
        uint64_t largest = 0;
        for (size_t k = 0; k < strips_; ++k) largest = std::max(largest, counts_[k]);
        Block code;
        code.data = static_cast<uint8_t*>(ZOK2MemAlloc(largest ? largest : 1));
        if (!code.data) return kTiffNoMemory;
        for (size_t k = 0; k < strips_; ++k) {
            // Unlike uncompressed strips, these are placed by the rows-per-strip value. With 64
            // rows a strip and a height of 150, strip 2 starts at row 128 with a limit of 22 rows,
            // and a strip 3 at row 192 would end the loop.
            const uint64_t first = k * perStrip;
            if (first >= info_.height) break;
            if (counts_[k] == 0 || !source_.ReadAt(offsets_[k], code.data, counts_[k])) return kTiffReadFailed;
            // Codes stored most significant bit first are reversed in place, others go in as read,
            // so the decoder meets one bit order in both cases.
            if (!info_.lsbFirst)
                for (uint64_t i = 0; i < counts_[k]; ++i) code.data[i] = fax::kReverseBits[code.data[i]];
            MmrStatus status = MmrStatus::kOk;
            // All strips are decoded into the same page buffer; the outcome is taken from status.
            DecodeMMR(code.data, counts_[k], static_cast<int>(info_.width), pixels_.data, page->bytesPerRow * 8,
                      static_cast<int>(info_.height - first), 0, static_cast<int>(first), &status);
            if (status == MmrStatus::kNoMemory) return kTiffNoMemory;
            if (status != MmrStatus::kOk) return kTiffReadFailed;
        }
        return kTiffOk;
    }

    TiffSource& source_;
    ZOK_IMGEXTRA* extra_;
    // Valid only after ReadTiffHeader; every later number from the file is decoded with it.
    TiffByteOrder order_;
    PageInfo info_;
    // Length of both offsets_ and counts_ once ReadStripLayout has succeeded.
    size_t strips_ = 0;
    std::vector<uint64_t> offsets_;
    std::vector<uint64_t> counts_;
    // Holds the bitmap until Read releases it; on an error before that it is freed with the
    // reader.
    Block pixels_;
};

}  // namespace

// Resets the output fields first, so a failed read leaves no values from an earlier page.
// pageNumber is input and stays as the caller set it.
int ReadTiffPage(TiffSource& source, ZOK_IMAGE* image, ZOK_IMGEXTRA* extra) {
    if (!image || !extra) return kTiffReadFailed;
    extra->xResolution = 0;
    extra->yResolution = 0;
    extra->resolutionUnit = kUnitInch;
    extra->pageCount = 0;
    // The strip vectors throw when memory runs out, while the basis allocator's failures are
    // tested for null; both end as kTiffNoMemory.
    try {
        PageReader reader(source, extra);
        return reader.Read(image);
    } catch (const std::bad_alloc&) {
        return kTiffNoMemory;
    }
}

int ReadTiffPageFile(const char* path, ZOK_IMAGE* image, ZOK_IMGEXTRA* extra) {
    FileTiffSource file;
    if (!file.Open(path)) {
        // ReadTiffPage is not reached when the file cannot be opened, so its defaults are set here
        // as well.
        if (extra) {
            extra->xResolution = 0;
            extra->yResolution = 0;
            extra->resolutionUnit = kUnitInch;
            extra->pageCount = 0;
        }
        return kTiffCannotOpen;
    }
    return ReadTiffPage(file, image, extra);
}

// Codes of the file format are offset by 0x600, which is 1536: a failed read, code 2, becomes
// 1538. Success and lack of memory have small statuses of their own, and an unknown code is
// reported as a failed read.
int TiffReaderStatus(int code) {
    switch (code) {
        case kTiffOk: return 0;
        case kTiffNoMemory: return 1;
        case kTiffCannotOpen:
        case kTiffReadFailed:
        case kTiffTooManyEntries:
        case kTiffBadFieldType:
        case kTiffTooLarge:
        case kTiffBadCompression:
        case kTiffBadSamples: return 0x600 + code;
        default: return 0x600 + kTiffReadFailed;
    }
}
