// Reduced copies of 1-bit images: every output dot is the OR of a block of
// source dots (4 x 4, 2 x 2, or f x f cut at the rectangle). The caller
// provides the output buffer; the functions return its bytes per row.
#pragma once
#include <cstdint>

// Output rows of ((width + 3) / 4 + 15) / 16 * 2 bytes, (height + 3) / 4 of
// them, cleared first.
int ReduceImageBy4(const uint8_t* source, uint8_t* out, int width, int height, int sourceBytesPerRow);
// Output rows of ((width + 1) / 2 + 15) / 16 * 2 bytes, (height + 1) / 2 of
// them, cleared first.
int ReduceImageBy2(const uint8_t* source, uint8_t* out, int width, int height, int sourceBytesPerRow);
// The rectangle (x, y, width, height) reduced by `factor` into rows of
// ((width + factor - 1) / factor + 15) / 16 * 2 bytes, (height + factor - 1)
// / factor of them; dots are ORed into the output, which the caller clears.
// 0 (nothing written) for a bad argument.
int ReduceImageByFactor(const uint8_t* source, uint16_t* out, int x, int y, int width, int height, int factor,
                        int sourceBytesPerRow);
