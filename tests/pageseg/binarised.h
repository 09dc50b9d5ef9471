// Helpers of the page-analysis tests: the support library's binarisation
// of a DIB as a test-kit bitmap, and the DIB of a BMP file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/basis/page/page_segmentation.h"
#include "tests/kit/page_builder.h"

namespace pagetest {

inline constexpr int kDpi = 400;

// Row sizes of the three callers: whole 16-bit words (the page) and whole
// 32-bit words (the enlarged page, local images).
inline int WordRow(int width) { return (width + 15) / 16 * 2; }
inline int DoubleWordRow(int width) { return (width + 31) / 32 * 4; }

// Binarises through BASIS_TextSegmentation (local = false) or
// BASIS_LocalTextSegmentation into rows of `bytesPerRow`; the status in *status.
testkit::Bitmap Binarise(const BITMAPINFOHEADER* dib, int bytesPerRow, int* status, bool local = false,
                         int dpi = kDpi);

// The packed DIB of a BMP file: the file without its 14-byte file header,
// in an 8-byte aligned buffer. Empty when the file cannot be read.
std::vector<uint64_t> DibOfBmpFile(const std::string& path);

}  // namespace pagetest
