// The context that a resolved merge range leaves for the next one: the
// last chosen character of the path (the first whose following box is at or
// beyond the range's end, or the path's last), its length along the line,
// its flags and code, and the gap before the box that follows the range.
#include "kanji/charseg/decision/box_tests.h"
#include "kanji/common/records/box_geometry.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/settings.h"

namespace {

void PathContext(_LNINF* region, _BSBOX* const* boxes, int k, int* end, _ZOK_CandInf* const* path, bool vertical) {
    if (!region || !end || !path || !path[0]) return;
    const _ZOK_CandInf* last = path[0];
    for (int i = 0; path[i]; ++i) {
        last = path[i];
        if (GetBoxNextIndex(last) >= *end) break;
        if (!path[i + 1]) *end = static_cast<int>(GetBoxNextIndex(last));
    }
    region->prevSize = vertical ? last->rect.height : last->rect.width;
    const _BSBOX* before = nullptr;
    const _BSBOX* after = nullptr;
    if (boxes && k >= 1 && k < ZOKCs_LINE_BOX_MAX) {
        before = boxes[k - 1];
        after = boxes[k];
    }
    region->prevGap = static_cast<int16_t>(vertical ? GetGapV(before, after) : GetGapH(before, after));
    region->prevFlags = static_cast<int16_t>(last->flags);
    ZOKLastRecogChar = last->nominee[0].code;
}

}  // namespace

void CsPathContextH(_LNINF* region, _BSBOX* const* boxes, int k, int* end, _ZOK_CandInf* const* path) {
    PathContext(region, boxes, k, end, path, false);
}

void CsPathContextV(_LNINF* region, _BSBOX* const* boxes, int k, int* end, _ZOK_CandInf* const* path) {
    PathContext(region, boxes, k, end, path, true);
}

const CsTwinTable<CsPathContextFn> csPathContext = CsPairTwins<CsPathContextFn>(CsPathContextH, CsPathContextV);
