// Plain exported wrappers of the component labelling and of area
// recognition: each forwards its arguments and returns the result. The
// exported names carry the byte size of the arguments ('@' spelt '$').
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/imagelib/image/label.h"

namespace charseg_wrappers {

ZOK_VISIBLE int OcrGetRect(const uint8_t* data, int16_t wordsPerRow, int16_t x, int16_t y, int16_t width,
                           int16_t height, _OUTBOX** out) ZOK_DECORATED("_OcrGetRect$28");
int OcrGetRect(const uint8_t* data, int16_t wordsPerRow, int16_t x, int16_t y, int16_t width, int16_t height,
               _OUTBOX** out) {
    return Ocr2GetRect(data, wordsPerRow, x, y, width, height, out);
}

ZOK_VISIBLE void CsLabelFree() ZOK_DECORATED("_ZOK_CsLabelFree$0");
void CsLabelFree() { ZOK2CsLabelFree(); }

}  // namespace charseg_wrappers

// Area recognition. The decorated forms take the area kind and the
// direction as 16-bit values, and the stepping form a 16-bit cursor: it is
// widened for the engine and its low 16 bits are written back.
namespace charseg_wrappers {

ZOK_VISIBLE int CharRecog(const ZOK_IMAGE* image, int16_t areaKind, ZOK_RECT* rect, int16_t direction,
                          _ZOK_CandInf** chain) ZOK_DECORATED("_ZOKCharRecog$20");
int CharRecog(const ZOK_IMAGE* image, int16_t areaKind, ZOK_RECT* rect, int16_t direction, _ZOK_CandInf** chain) {
    return ZOK2CharRecog(image, areaKind, rect, direction, chain);
}

ZOK_VISIBLE int PartCharRecog(const ZOK_IMAGE* image, int16_t areaKind, ZOK_RECT* rect, int16_t direction,
                              int16_t* cursor, _ZOK_CandInf** chain) ZOK_DECORATED("_ZOKPartCharRecog$24");
int PartCharRecog(const ZOK_IMAGE* image, int16_t areaKind, ZOK_RECT* rect, int16_t direction, int16_t* cursor,
                  _ZOK_CandInf** chain) {
    if (!cursor) return ZOK2PartCharRecog(image, areaKind, rect, direction, nullptr, chain);
    int wide = *cursor;
    const int result = ZOK2PartCharRecog(image, areaKind, rect, direction, &wide, chain);
    *cursor = static_cast<int16_t>(wide);
    return result;
}

ZOK_VISIBLE void PartCharRecogAbort(_ZOK_CandInf** chain) ZOK_DECORATED("_ZOKPartCharRecog_abort$4");
void PartCharRecogAbort(_ZOK_CandInf** chain) { ZOK2PartCharRecog_abort(chain); }

}  // namespace charseg_wrappers
