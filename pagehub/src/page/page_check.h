// The check of a bitmap handed in as a page (or as a filter's bitmap) before
// anything reads it.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"

// Largest width or height in dots: the 1-bit page and its rectangles carry
// sizes in 16 bits.
inline constexpr int kMaxPageSide = 32767;

// 0 when the bitmap is acceptable, else 1542. Acceptable: not null; a
// 40-byte header; width 0..32767 and height 1..32767 (read as signed, so
// top-down bitmaps fail); 1, 4, 8 or 24 bits per pixel; no compression
// (the bitmap is borrowed and its rows are read as they stand); and an
// image-size field of 0 or of exactly height x row bytes, computed in
// 64 bits.
int CheckDIBHeader(const BITMAPINFOHEADER* dib);

// A host's box (x, y, width, height, in dots) lies on the current page and
// is not empty: x >= 0, y >= 0, width > 0, height > 0, x + width <= page
// width and y + height <= page height. False without a page.
bool BoxOnPage(int64_t x, int64_t y, int64_t width, int64_t height);
