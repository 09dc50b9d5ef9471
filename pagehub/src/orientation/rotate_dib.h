// Turning and sloping the colour page into a new DIB for the host, through
// the DIB work object: a quarter-turn kind or an angle in degrees.
#pragma once
#include "platform/basis/records/dib_header.h"

// Quarter-turn indices of RotateDIB: 0 a plain copy, then the kinds of
// CDibImage::Turn.
inline constexpr int kTurnIndexNone = 0;
inline constexpr int kTurnIndexClockwise = 1;
inline constexpr int kTurnIndexHalf = 2;
inline constexpr int kTurnIndexCounterClockwise = 3;

// The DIB loaded at the resolution (dots per inch) and turned by `index`,
// as a new block from the system's allocator; null when the DIB cannot be
// loaded, the index is not 0..3 or memory fails.
BITMAPINFOHEADER* RotateDIB(const BITMAPINFOHEADER* dib, int xdpi, int ydpi, int index);
// The same, rotated by `angle` degrees (taken in single precision) about
// the centre, keeping the size; an angle of 0 gives a copy.
BITMAPINFOHEADER* SlopeDIB(const BITMAPINFOHEADER* dib, int xdpi, int ydpi, double angle);
