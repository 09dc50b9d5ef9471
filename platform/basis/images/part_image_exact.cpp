// The exact cut of a rectangle: the part-image cut with no margin, so the
// new image is the rectangle's dots and nothing around them.
#include "platform/basis/images/part_image.h"

namespace {
constexpr int kExactCutMode = 0;  // modes below the margin threshold cut exactly
}

ZOK_API int ZOKGetPartImageC(ZOK_IMAGE* out, const ZOK_IMAGE* image, const ZOK_RECT* rect) {
    return ZOKGetPartImage(out, image, rect, kExactCutMode, nullptr);
}
