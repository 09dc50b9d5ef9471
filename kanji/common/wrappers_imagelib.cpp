// Plain exported wrappers of the image operations: each forwards its
// arguments unchanged to the operation and returns its result. The exported
// names carry the byte size of the arguments ('@' spelt '$').
#include "kanji/imagelib/image_records.h"

namespace imagelib_wrappers {

ZOK_VISIBLE int GetPartImage(ZOK_IMAGE* out, const ZOK_IMAGE* source, const ZOK_RECT* rect)
    ZOK_DECORATED("_ZokGetPartImage$12");

int GetPartImage(ZOK_IMAGE* out, const ZOK_IMAGE* source, const ZOK_RECT* rect) {
    return Zok2GetPartImage(out, source, rect);
}

}  // namespace imagelib_wrappers
