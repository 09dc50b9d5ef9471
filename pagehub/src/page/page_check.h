// The check of a bitmap handed in as a page (or as a filter's bitmap) before
// anything reads it.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"

// Largest width or height in dots: the 1-bit page and its rectangles carry
// sizes in 16 bits.
inline constexpr int kMaxPageSide = 32767;

// 0 when the bitmap is acceptable, else 1542. Acceptable: not null; a
// 40-byte header; width and height 1..32767 (read as signed, so top-down
// bitmaps fail; a page without dots has nothing to read and the support
// library refuses it); 1, 4, 8 or 24 bits per pixel; no compression (the
// bitmap is borrowed and its rows are read as they stand); a colour-table
// count of at most 2 to the bit count for 1, 4 and 8 bits and 256 for 24
// (DIBPaletteCountFits: the rows are found after the table it declares);
// and an image-size field of 0 or of exactly height x row bytes, computed
// in 64 bits.
int CheckDIBHeader(const BITMAPINFOHEADER* dib);

// 0 when both resolutions a host hands in with a page (or a filter's
// bitmap) can be used, else 2: 0 or less (not given, taken as 400 dpi) or
// kMinResolutionDpi..kMaxResolutionDpi.
int CheckPageResolution(int xdpi, int ydpi);

// A host's box (x, y, width, height, in dots) lies on the current page and
// is not empty: x >= 0, y >= 0, width > 0, height > 0, x + width <= page
// width and y + height <= page height. False without a page.
bool BoxOnPage(int64_t x, int64_t y, int64_t width, int64_t height);
