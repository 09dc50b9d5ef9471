// Expansion and contraction of the black runs of a rectangle.
//
// Expansion by n sets a (2n+1) x (2n+1) square around both end dots of every
// black run of every row and column of the rectangle (clipped to the whole
// image); the union is the dilation of the rectangle's dots by that square.
// Contraction strips the end dots of every black run, a given number of
// times: each pass is an erosion by the 3 x 3 plus with white outside the
// rectangle. Rectangles are intersected with the image first; an empty
// intersection changes nothing.
#pragma once
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// 0; 1 when the run buffers cannot be had (image unchanged); 2 for a null
// or unusable image or rectangle.
ZOK_API int ZOK2ImageExpansion(ZOK_IMAGE* image, ZOK_RECT* rect, int n);
ZOK_API int ZOK2ImageContraction(ZOK_IMAGE* image, ZOK_RECT* rect, int passes);

namespace imagelib {
inline constexpr int kResultMemory = 1;
inline constexpr int kResultBadArgument = 2;
}  // namespace imagelib
