// Plain exported wrappers of the component labelling: each forwards its
// arguments unchanged and returns the result. The exported names carry the
// byte size of the arguments ('@' spelt '$').
#include "kanji/imagelib/label.h"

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
