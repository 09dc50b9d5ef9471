// Decorated exports of one-character recognition: each forwards to its
// operation; the plain one-character wrapper searches every category
// (mode 0).
#include "kanji/char/entry/circum_rect.h"
#include "kanji/char/entry/one_char.h"

// Passes an image and a rectangle straight to the engine's operations without checking them or
// keeping state. The suffix of an exported name counts 4 bytes per argument, so three pointers
// give 12 and two give 8.
ZOK_API int ZOKRecogOneCharWrapper(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out)
    ZOK_DECORATED("_ZOKRecogOneChar$12");
ZOK_API int ZOKRecogOneCharENGNUMWrapper(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out)
    ZOK_DECORATED("_ZOKRecogOneCharENGNUM$12");
ZOK_API bool GetCircumRectWrapper(const ZOK_IMAGE* image, ZOK_RECT* rect) ZOK_DECORATED("_GetCircumRect$8");

int ZOKRecogOneCharWrapper(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out) {
    // The export takes three arguments and the operation four, so callers cannot choose the mode.
    return ZOK2RecogOneChar(image, rect, out, 0);
}
int ZOKRecogOneCharENGNUMWrapper(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out) {
    return ZOK2RecogOneCharENGNUM(image, rect, out);
}
bool GetCircumRectWrapper(const ZOK_IMAGE* image, ZOK_RECT* rect) { return GetCircumRect2(image, rect); }
