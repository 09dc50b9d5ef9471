// Quarter turns of DIB images: each makes a new DIB (null when no memory or
// the engine is unbound) and leaves the source untouched.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"

// Entry i is i with its eight bits in reverse order.
extern const uint8_t g_bitReverse[256];

BITMAPINFOHEADER* TurnDIBClockwise(const BITMAPINFOHEADER* dib);
BITMAPINFOHEADER* TurnDIB180(const BITMAPINFOHEADER* dib);
BITMAPINFOHEADER* TurnDIBCounterClockwise(const BITMAPINFOHEADER* dib);

// The routines behind them: 1-bit DIB images move eight rows at a time,
// the other depths (4, 8, 16, 24 bits) move whole pixels.
BITMAPINFOHEADER* TurnBitsClockwise(const BITMAPINFOHEADER* dib);
BITMAPINFOHEADER* TurnBits180(const BITMAPINFOHEADER* dib);
BITMAPINFOHEADER* TurnBitsCounterClockwise(const BITMAPINFOHEADER* dib);
BITMAPINFOHEADER* TurnPixelsClockwise(const BITMAPINFOHEADER* dib);
BITMAPINFOHEADER* TurnPixels180(const BITMAPINFOHEADER* dib);
BITMAPINFOHEADER* TurnPixelsCounterClockwise(const BITMAPINFOHEADER* dib);
