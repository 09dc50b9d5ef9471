// Groups from `range` and the run ends of a piece (see run_ends.h). The
// four run steps differ only in the axis and in the mark they keep, so one
// walk serves them, given the edges to measure and the mark wanted.
#include "kanji/charseg/decision/run_ends.h"

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {

constexpr int16_t kGroupInside = -1;
constexpr int kPercent = 100;
constexpr int kWholeValleyBoxPercent = 140;  // of the line size, at most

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

// The pieces of one box cut at its valleys, read whole: a Latin m or w is
// wider than the letters' line is high (20 dots against 18 at 200 dpi),
// and without the whole box only its pieces were read (m as rn). Valley
// pieces that touch one another are taken on from the end the size gave.
int WholeValleyBoxEnd(_BSBOX** boxes, int i, int j, int last, int size, Edge far, Edge near) {
    auto piece = [&](int k) { return (BoxAt(boxes, k)->flags & kBoxValleyPiece) != 0; };
    auto touching = [&](int k) { return near(boxes[k + 1]) <= far(boxes[k]) + 1; };
    for (int k = i; k < j; ++k)
        if (!piece(k) || !touching(k)) return j;
    int end = j;
    while (end < last && piece(end) && piece(end + 1) && touching(end) &&
           (far(boxes[end + 1]) - near(boxes[i]) + 1) * kPercent <= kWholeValleyBoxPercent * size)
        ++end;
    return end;
}

int Within(_BSBOX** boxes, int count, int i, int size, Edge far, Edge near) {
    if (i >= count) return count;
    if (!boxes || i < 0) return i;
    const int last = GroupLast(i);
    const int j = Advance(boxes, last + 1, i, size, far, near, -1);
    return WholeValleyBoxEnd(boxes, i, j, last, size, far, near);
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
