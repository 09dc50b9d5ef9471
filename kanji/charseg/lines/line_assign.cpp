// Components to lines (see line_cells.h). The buckets are walked in order
// and, inside a bucket, the components in list order; a cursor pair
// (prev, cur) moves down (horizontal) or leftward (vertical) through the
// ordered lines until the component's skew-corrected far edge no longer
// lies past cur, and the component joins whichever of the two lines it is
// nearer to (a tie goes to cur). In horizontal text a speck well above the
// line it reached is noise and is dropped; dropped components stay in the
// label pool.
#include "kanji/charseg/lines/line_cells.h"

#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_geometry.h"

namespace {

constexpr int kSpeckDistance = 3;  // a speck more than this above its line goes

bool IsSpeck(const _OUTBOX* c) { return c->x2 - c->x1 + 1 <= kSpeckSide && c->y2 - c->y1 + 1 <= kSpeckSide; }

void PushFront(csLine* line, _OUTBOX* c) {
    c->next = line->outBoxes;
    line->outBoxes = c;
}

void AssignH(_LNINF* region, _OUTBOX* c, int x0) {
    csLine* prev = region->firstLine;
    csLine* cur = prev;
    if (!cur) return;
    const int off = SkewOffset(c->x1, x0, region->slope);
    const int t = c->y1 - off;
    const int b = c->y2 - off;
    while (b > prev->curEnd && cur->nextLine && b > cur->curEnd) {
        prev = cur;
        cur = cur->nextLine;
    }
    if (IsSpeck(c) && cur->curStart - b > kSpeckDistance) return;
    const int dCur = cur->curStart - b;
    const int dPrev = t - prev->curEnd;
    PushFront(dCur > dPrev ? prev : cur, c);
}

void AssignV(_LNINF* region, _OUTBOX* c, int y0) {
    csLine* prev = region->firstLine;
    csLine* cur = prev;
    if (!cur) return;
    const int off = SkewOffset(c->y1, y0, region->slope);
    const int l = c->x1 - off;
    const int r = c->x2 - off;
    while (l < prev->curStart && cur->nextLine && l < cur->curStart) {
        prev = cur;
        cur = cur->nextLine;
    }
    const int dCur = l - cur->curEnd;
    const int dPrev = prev->curStart - r;
    PushFront(dCur > dPrev ? prev : cur, c);
}

using Assign = void (*)(_LNINF*, _OUTBOX*, int);

void AssignAll(_LNINF* region, int origin, Assign assign) {
    if (!region || !outBoxList) return;
    for (int k = 0; k < outBoxHistCount; ++k) {
        for (_OUTBOX* c = outBoxList[k]; c;) {
            _OUTBOX* const next = c->next;  // the link is reused by the line chain
            c->next = nullptr;
            assign(region, c, origin);
            c = next;
        }
        outBoxList[k] = nullptr;
    }
}

}  // namespace

void CsAssignBoxesToLinesH(_LNINF* region, const ZOK_RECT* rect) {
    if (!rect) return;
    AssignAll(region, rect->x, AssignH);
}

void CsAssignBoxesToLinesV(_LNINF* region, const ZOK_RECT* rect) {
    if (!rect) return;
    AssignAll(region, rect->y, AssignV);
}
