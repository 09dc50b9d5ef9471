// Helpers of the page-analysis tests (see binarised.h).
#include "tests/pageseg/binarised.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace pagetest {
namespace {
// Turns the library's packed 1-bit rows into a bitmap that tests can compare, and loads BMP files
// as packed DIBs by dropping the file header.
constexpr size_t kFileHeaderBytes = 14;
}

testkit::Bitmap Binarise(const BITMAPINFOHEADER* dib, int bytesPerRow, int* status, bool local, int dpi) {
    const int w = dib->biWidth, h = dib->biHeight;
    // Filled with a pattern rather than zeros, so that bytes the library fails to write do not
    // pass for white.
    std::vector<uint8_t> rows(static_cast<size_t>(bytesPerRow) * h, 0xA5);
    *status = local ? BASIS_LocalTextSegmentation(dib, rows.data(), bytesPerRow, nullptr, dpi, dpi)
                    : BASIS_TextSegmentation(dib, rows.data(), bytesPerRow, nullptr, dpi, dpi);
    testkit::Bitmap out(w, h);
    // The leftmost dot is the highest bit: x = 10 is byte 1, bit 5. Padding past w is dropped.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.Set(x, y, ((rows[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1) != 0);
    return out;
}

std::vector<uint64_t> DibOfBmpFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() <= kFileHeaderBytes) return {};
    // Rounded up to whole words plus a spare one: 86 bytes take 11 + 1 = 12 words.
    std::vector<uint64_t> dib((file.size() - kFileHeaderBytes + 7) / 8 + 1, 0);
    std::memcpy(dib.data(), file.data() + kFileHeaderBytes, file.size() - kFileHeaderBytes);
    return dib;
}

}  // namespace pagetest
