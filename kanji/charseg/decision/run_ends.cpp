// Groups from `range` and the run ends of a piece (see run_ends.h). The
// four run steps differ only in the axis and in the mark they keep, so one
// walk serves them, given the edges to measure and the mark wanted.
#include "kanji/charseg/decision/run_ends.h"

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {

constexpr int16_t kGroupInside = -1;

int FarEdgeH(const _BSBOX* b) { return b->x2; }
int NearEdgeH(const _BSBOX* b) { return b->x1; }
int FarEdgeV(const _BSBOX* b) { return b->y2; }
int NearEdgeV(const _BSBOX* b) { return b->y1; }

using Edge = int (*)(const _BSBOX*);

_BSBOX* BoxAt(_BSBOX** boxes, int j) {
    _BSBOX* const box = boxes[j];
    if (!box) CsFatalError(kAreaBrokenChain);
    return box;
}

// Mark wanted: 1 marked, 0 unmarked, -1 either.
int Advance(_BSBOX** boxes, int end, int start, int size, Edge far, Edge near, int mark) {
    if (!boxes || start < 0) return start;
    const _BSBOX* const first = BoxAt(boxes, start);
    if (!first) return start;
    int j = start;
    while (j < end - 1) {
        const _BSBOX* const next = BoxAt(boxes, j + 1);
        if (!next) break;
        if (far(next) - near(first) + 1 > size) break;
        const int marked = (next->flags & kBoxGroupMark) ? 1 : 0;
        if (mark >= 0 && marked != mark) break;
        ++j;
    }
    return j;
}

int GroupLast(int i) {
    int first = i;
    int last = i;
    CsGroupBounds(i, &first, &last);
    return last;
}

int Within(_BSBOX** boxes, int count, int i, int size, Edge far, Edge near) {
    if (i >= count) return count;
    if (!boxes || i < 0) return i;
    return Advance(boxes, GroupLast(i) + 1, i, size, far, near, -1);
}

}  // namespace

void CsGroupBounds(int i, int* first, int* last) {
    if (!first || !last) return;
    *first = *last = i;
    if (!range || i < 0) return;
    if (range[i] != kGroupInside) {
        *first = i < range[i] ? i : range[i];
        *last = i < range[i] ? range[i] : i;
        return;
    }
    int j = i + 1;
    while (range[j] == kGroupInside) ++j;
    *last = j;
    *first = range[j];
}

int CsRunWithinH(_BSBOX** boxes, int count, int i, int size) {
    return Within(boxes, count, i, size, FarEdgeH, NearEdgeH);
}
int CsRunWithinV(_BSBOX** boxes, int count, int i, int size) {
    return Within(boxes, count, i, size, FarEdgeV, NearEdgeV);
}

int CsRunEndMarkedH(_BSBOX** boxes, int end, int start, int size) {
    return Advance(boxes, end, start, size, FarEdgeH, NearEdgeH, 1);
}
int CsRunEndMarkedV(_BSBOX** boxes, int end, int start, int size) {
    return Advance(boxes, end, start, size, FarEdgeV, NearEdgeV, 1);
}
int CsRunEndUnmarkedH(_BSBOX** boxes, int end, int start, int size) {
    return Advance(boxes, end, start, size, FarEdgeH, NearEdgeH, 0);
}
int CsRunEndUnmarkedV(_BSBOX** boxes, int end, int start, int size) {
    return Advance(boxes, end, start, size, FarEdgeV, NearEdgeV, 0);
}

int CsRunEnd(_BSBOX** boxes, int count, int i, int size, int dir) {
    using Step = int (*)(_BSBOX**, int, int, int);
    static constexpr CsTwinTable<Step> kMarked = CsPairTwins<Step>(CsRunEndMarkedH, CsRunEndMarkedV);
    static constexpr CsTwinTable<Step> kUnmarked = CsPairTwins<Step>(CsRunEndUnmarkedH, CsRunEndUnmarkedV);
    if (i >= count) return count;
    if (!boxes || i < 0) return i;
    const _BSBOX* const box = BoxAt(boxes, i);
    if (!box) return i;
    const Step step = CsTwin(box->flags & kBoxGroupMark ? kMarked : kUnmarked, dir);
    if (!step) return i;
    return step(boxes, GroupLast(i) + 1, i, size);
}
