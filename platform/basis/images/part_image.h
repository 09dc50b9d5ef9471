// Cutting a rectangle of a 1-bit image into a new image.
#pragma once
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Cuts `rect` of `image` into a new image in `out` (rows from ZOK2MemAlloc,
// one slack row, even stride, padding cleared). `mode` of 4 or more is a
// margin in dots added on every side and clipped to the image; smaller modes
// cut the rectangle exactly. When `areaOut` is given it receives the
// rectangle's place inside the new image. 0 on success, 1 when memory fails,
// 2 for a bad argument or a rectangle that does not lie inside the image.
ZOK_API int ZOKGetPartImage(ZOK_IMAGE* out, const ZOK_IMAGE* image, const ZOK_RECT* rect, int mode,
                            ZOK_RECT* areaOut);
// The exact cut: ZOKGetPartImage with no margin and no area output; same codes.
ZOK_API int ZOKGetPartImageC(ZOK_IMAGE* out, const ZOK_IMAGE* image, const ZOK_RECT* rect);

namespace basis {
// Stride in bytes of a row of `width` dots: whole 16-bit words.
constexpr int EvenStride(int width) { return ((width + 15) / 16) * 2; }
}  // namespace basis
