// Newspaper recognition: headlines printed white on black, in outline or on
// screens are read through one of a set of image filters. The host scores
// every filter of the area's set (ZOK2CalcFilter, ZOK2GetLastFilterWeight)
// and reads the area with the best one written into its page
// (ZOK2NewspaperRecog).
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

constexpr int32_t kLightTextColour = 0xFFFFFF;
constexpr int32_t kDarkTextColour = 0;

// Chooses set V (direction non-zero) or H (0) as the current set; its length.
ZOK_API int ZOK2GetFilterNum(int16_t direction);
// Filters a copy of `rect` of `image` with filter `index` of the
// direction's set, reads it and stores its weight: 0; 1 when the filter
// fails; 2 for bad arguments or an index outside the set (weight kept);
// else the status of the cut or of the recognition.
ZOK_API int ZOK2CalcFilter(const ZOK_IMAGE* image, ZOK_RECT* rect, int16_t direction, int16_t latin, int16_t index);
// The weight stored by the last ZOK2CalcFilter (10000 unusable; 0 until
// computed).
ZOK_API int ZOK2GetLastFilterWeight();
// Filters `rect` of `source` with filter `index`, writes the filtered area
// into `page` at `rect` and reads that area of `page`: 0 with the chain in
// *out; else the status with *out null (1 when the filter fails; 2 for bad
// arguments, an index outside the set or a rectangle outside `page`,
// before anything is written).
ZOK_API int ZOK2NewspaperRecog(ZOK_IMAGE* page, const ZOK_IMAGE* source, ZOK_RECT* rect, int direction, int latin,
                               _ZOK_CandInf** out, int index);

// Copies the dots of `area` of `part` into `page` at `rect` (same size),
// row by row; dots of the page outside `rect` are not touched.
void WritePartBack(ZOK_IMAGE* page, const ZOK_RECT& rect, const ZOK_IMAGE& part, const ZOK_RECT& area);
// Every record of the chain gets the light or the dark text colour.
void SetChainColor(_ZOK_CandInf* chain, bool light);
