// Square dilation of a 1-bit image, the support library's own widening of
// ink for when no engine entry is at hand: every dot within n dots (the
// chessboard distance) of a black dot becomes black.
#pragma once
#include "platform/basis/records/zok_records.h"

namespace basis {
// Dilates the whole image by n dots in place: 0; 1 when memory for the
// two working rows fails (the image is then unchanged); 2 for a null or
// malformed image or a negative n.
int DilateImage(ZOK_IMAGE* image, int n);
}  // namespace basis
