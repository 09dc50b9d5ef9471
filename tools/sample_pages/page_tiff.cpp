// Packs the dots into the engine's 1-bit rows (most significant bit first,
// rows padded to an even byte count) and hands them to ZOK2SaveTiff.
#include "tools/sample_pages/page_tiff.h"

#include <unistd.h>

#include <cstdint>
#include <limits>

#include "kanji/imagelib/tiff/tiff_api.h"

namespace zoksamples {

namespace {
// Checks a page given as one byte per dot, packs it into bits and saves it as a fresh single-page
// TIFF. The checks come first, so a refused page leaves an existing file at the path untouched.
constexpr int kMmrCoding = 1;
}  // namespace

bool WritePageTiff(const std::string& path, int width, int height, const std::vector<uint8_t>& dots, int dpi,
                   std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    // Sizes and resolution are narrowed to int16_t for the writer below, so larger values are
    // refused here.
    const int limit = std::numeric_limits<int16_t>::max();
    if (width <= 0 || height <= 0 || width > limit || height > limit || dpi <= 0 || dpi > limit) {
        why = "page size or resolution out of range";
        return false;
    }
    if (dots.size() != static_cast<size_t>(width) * height) {
        why = "the page's dots do not match its size";
        return false;
    }
    // Whole bytes first, then up to an even count: a width of 17 needs 3 bytes and gets 4.
    const int bytesPerRow = ((width + 7) / 8 + 1) / 2 * 2;
    std::vector<uint8_t> bits(static_cast<size_t>(bytesPerRow) * height, 0);
    // Dot x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of its row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dots[static_cast<size_t>(y) * width + x])
                bits[static_cast<size_t>(y) * bytesPerRow + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    ZOK_IMAGE image{bits.data(), static_cast<int16_t>(width), static_cast<int16_t>(height),
                    static_cast<int16_t>(bytesPerRow)};
    // The result is ignored because the file need not exist yet. If saving then fails, the old
    // file is already gone.
    unlink(path.c_str());  // the writer appends pages
    const int status =
        ZOK2SaveTiff(&image, path.c_str(), kMmrCoding, static_cast<int16_t>(dpi), static_cast<int16_t>(dpi));
    if (status != 0) {
        why = "cannot write " + path + " (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace zoksamples
