// Removal of small black components: one pass over the rows of a
// rectangle finds its 4-connected components from their row runs and clears
// the bounding box of every component whose width and height are both at
// most the given size.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// 0; 1 when the work memory cannot be had (components already cleared stay
// cleared); 2 for a null or unusable image or rectangle.
ZOK_API int ZOK2ClearNoise(ZOK_IMAGE* image, ZOK_RECT* rect, int16_t size);

// The pass itself over the rectangle (x, y, width, height), which must lie
// inside the rows: 1, or 0 when memory fails.
int RemoveSmallComponents(uint8_t* rows, int bytesPerRow, int x, int y, int width, int height, int size);

namespace imagelib {
inline constexpr int kMaxRunsPerRow = 4700;  // further runs of a row are ignored
}  // namespace imagelib
