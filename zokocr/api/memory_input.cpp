// The unlinked temporary file (mkstemp, unlink, write, reopened through
// /proc/self/fd by the readers) and the BMP writer of pixel buffers: a
// 14-byte file header, a 40-byte info header, a 256-entry grey palette for
// one channel, rows bottom-up, each padded to four bytes, written field by
// field in little-endian order.
#include "zokocr/api/memory_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Presents input held in memory in a form that file readers accept: a path to a descriptor kept
// open, or the bytes of a whole BMP. Hold keeps the descriptor and its path in the object, and the
// path works only until the destructor closes that descriptor, so the object must outlive every
// opening of the path. PixelsAsBmp checks its arguments and works out all sizes before it appends
// anything, then writes the fields in file order through Put16 and Put32. Both return false with a
// reason in *error, which must not be null.
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr int kPaletteEntries = 256;
constexpr double kMetresPerInch = 0.0254;
constexpr uint64_t kMaxBmpBytes = 0x7FFFFFFF;  // the file size field is 32 bits

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first: the grey pixel offset 1078 (14 + 40 + 1024, 0x436) goes out as 36 04 00 00.
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
}  // namespace

MemoryFile::~MemoryFile() {
    if (fd_ >= 0) close(fd_);
}

bool MemoryFile::Hold(const void* data, size_t size, std::string* error) {
    if (!data || size == 0) {
        *error = "no bytes";
        return false;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/libzokocr-XXXXXX";
    // mkstemp replaces the six X's in place, so it needs the string's own writable buffer.
    fd_ = mkstemp(name.data());
    if (fd_ < 0) {
        *error = "no temporary file in " + name.substr(0, name.rfind('/')) + ": " + std::strerror(errno);
        return false;
    }
    // The open descriptor keeps the data alive without a name. Unlinking before the first write
    // means that a failed write leaves no named file either.
    unlink(name.c_str());
    const char* bytes = static_cast<const char*>(data);
    // write may take fewer bytes than asked, so each round goes on from done. A return of 0 sets
    // no errno and is reported as a full disk.
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd_, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = std::string("the temporary file cannot be written: ") + std::strerror(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Opening this path gives the reader its own offset at the start of the file, although fd_
    // itself now stands at the end.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    return true;
}

bool PixelsAsBmp(const void* pixels, int width, int height, int stride, int channels, int dpi, std::string* out,
                 std::string* error) {
    if (!pixels) return *error = "no pixels", false;
    if (channels != 1 && channels != 3) return *error = "channels must be 1 (grey) or 3 (RGB)", false;
    if (width < 1 || height < 1 || width > kMaxPixelSide || height > kMaxPixelSide)
        return *error = "width and height must be 1 to " + std::to_string(kMaxPixelSide), false;
    // The sides are already bounded, so this product is at most 32767 x 3 = 98301 and cannot
    // overflow.
    if (stride < width * channels) return *error = "the stride is shorter than a row", false;
    if (dpi < 1) return *error = "a pixel buffer needs its resolution (dpi)", false;
    // Rounds a row up to a multiple of four: 5 RGB pixels are 15 bytes and take 16.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * channels + 3) / 4 * 4;
    const uint64_t palette = channels == 1 ? kPaletteEntries * 4 : 0;
    const uint64_t offset = kFileHeaderBytes + kInfoHeaderBytes + palette;
    const uint64_t total = offset + rowBytes * static_cast<uint64_t>(height);
    // The sum is made in 64 bits, so a huge page is refused here and the 32-bit casts below lose
    // nothing.
    if (total > kMaxBmpBytes) return *error = "the page is too large", false;
    // 300 dpi gives 300 / 0.0254 = 11811.02, stored as 11811 pixels per metre.
    const uint32_t ppm = static_cast<uint32_t>(dpi / kMetresPerInch + 0.5);

    std::string& b = *out;
    b.clear();
    b.reserve(total);
    b += "BM";
    Put32(b, static_cast<uint32_t>(total));
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(offset));
    Put32(b, kInfoHeaderBytes);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));  // positive: rows bottom-up
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(channels * 8));
    Put32(b, 0);  // no compression
    Put32(b, static_cast<uint32_t>(rowBytes * height));
    Put32(b, ppm);
    Put32(b, ppm);
    Put32(b, channels == 1 ? kPaletteEntries : 0);
    Put32(b, 0);
    for (int i = 0; i < (channels == 1 ? kPaletteEntries : 0); ++i) {
        const char grey = static_cast<char>(i);
        // Blue, green, red and a reserved zero. Entry i is grey level i, so grey pixels can be
        // copied unchanged as indices.
        b += grey, b += grey, b += grey, b += '\0';
    }
    const auto* rows = static_cast<const unsigned char*>(pixels);
    const std::string padding(rowBytes - static_cast<uint64_t>(width) * channels, '\0');
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* row = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
        if (channels == 1) {
            b.append(reinterpret_cast<const char*>(row), static_cast<size_t>(width));
        } else {
            for (int x = 0; x < width; ++x) {  // BMP keeps blue, green, red
                b += static_cast<char>(row[3 * x + 2]);
                b += static_cast<char>(row[3 * x + 1]);
                b += static_cast<char>(row[3 * x]);
            }
        }
        b += padding;
    }
    return true;
}
