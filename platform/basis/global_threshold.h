// One binarisation threshold for a whole DIB, and the binarisation of the DIB
// with it: the shared core of the first-version text segmentations.
#pragma once
#include <cstdint>

#include "platform/basis/dib_header.h"

namespace basis {
// The luminance T of the two-class split of the DIB's luminance histogram
// (Otsu's rule: the largest between-class variance, the lowest on a tie):
// dots of luminance below T are black. A page of one luminance gets 128,
// so that a dark page is black and a light one white. -1 for an
// unreadable DIB.
int GlobalThreshold(const BITMAPINFOHEADER* dib);
// Writes the DIB at its global threshold into the rows (see
// page_segmentation.h): 0, or 2 for bad arguments.
int BinariseWithGlobalThreshold(const BITMAPINFOHEADER* dib, uint8_t* rows, int32_t bytesPerRow);
}  // namespace basis
