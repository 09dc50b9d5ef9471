// The exported skew of the current area: the slope of region 0 while the
// area's region exists, else the slope kept from the last region.
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/lines/region_skew.h"
#include "kanji/charseg/memory/work_memory.h"

int16_t ZOKGetLineSlopeData() {
    if (regionInf && regionInf[0]) return regionInf[0]->slope;
    return csLastSlope;
}
