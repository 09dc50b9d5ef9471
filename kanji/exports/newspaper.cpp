// Plain exported wrappers of newspaper recognition and the colour-filter
// probes: each forwards its arguments unchanged and returns the result.
// The exported names carry the byte size of the arguments ('@' spelt '$').
#include "kanji/probes/color_filter.h"
#include "kanji/probes/newspaper.h"

namespace newspaper_wrappers {

ZOK_VISIBLE int GetFilterNum(int16_t direction) ZOK_DECORATED("_ZOKGetFilterNum$4");
int GetFilterNum(int16_t direction) { return ZOK2GetFilterNum(direction); }

ZOK_VISIBLE int CalcFilter(const ZOK_IMAGE* image, ZOK_RECT* rect, int16_t direction, int16_t latin, int16_t index)
    ZOK_DECORATED("_ZOKCalcFilter$20");
int CalcFilter(const ZOK_IMAGE* image, ZOK_RECT* rect, int16_t direction, int16_t latin, int16_t index) {
    return ZOK2CalcFilter(image, rect, direction, latin, index);
}

ZOK_VISIBLE int GetLastFilterWeight() ZOK_DECORATED("_ZOKGetLastFilterWeight$0");
int GetLastFilterWeight() { return ZOK2GetLastFilterWeight(); }

ZOK_VISIBLE int GetColorFilterRect(ZOK_IMAGE* image, ZOK_RECT* rect, int16_t* type, int* weight, int* count)
    ZOK_DECORATED("_ZOKGetColorFilterRect$20");
int GetColorFilterRect(ZOK_IMAGE* image, ZOK_RECT* rect, int16_t* type, int* weight, int* count) {
    return ZOK2GetColorFilterRect(image, rect, type, weight, count);
}

ZOK_VISIBLE int CalcFilterWeight(const ZOK_IMAGE* image, int16_t type, int reference, int* weight)
    ZOK_DECORATED("_ZOKCalcFilterWeight$16");
int CalcFilterWeight(const ZOK_IMAGE* image, int16_t type, int reference, int* weight) {
    return ZOK2CalcFilterWeight(image, type, reference, weight);
}

}  // namespace newspaper_wrappers
