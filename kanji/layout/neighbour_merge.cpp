// The neighbour merging passes over the box-pointer array of the work area,
// one body for both directions ("along" is x in the horizontal pass). Each
// entry keeps two context indices in the context array: its nearest box
// before and after it across the pass (above and below in the horizontal
// pass). A merged-away box leaves a NULL entry; indices pointing at it are
// moved to the box it joined.
#include "kanji/layout/neighbour_merge.h"

#include <algorithm>
#include <cstddef>

#include "kanji/common/records/sort_utils.h"
#include "kanji/layout/components.h"
#include "kanji/layout/direction.h"
#include "kanji/layout/dot_tests.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"
#include "kanji/layout/merge_rules.h"

namespace {
// Compared with the count of the lower box in TryMerge: 4 pieces can still be joined, 5 cannot.
constexpr int kLinePieces = 5;  // a horizontal line of this many pieces stays out of a vertical merge

// View of the work area in one direction. a1/a2 are the ends along the pass, c1/c2 the ends across
// it, all inclusive. The arrays belong to the work area, so writes through before() and after()
// outlive the copy.
struct Pass {
    bool h;
    LayoutBox** boxes;
    int16_t* ctx;  // [2 i] before, [2 i + 1] after
    int count;

    int a1(const LayoutBox* b) const { return h ? b->x1 : b->y1; }
    int a2(const LayoutBox* b) const { return h ? b->x2 : b->y2; }
    int c1(const LayoutBox* b) const { return h ? b->y1 : b->x1; }
    int c2(const LayoutBox* b) const { return h ? b->y2 : b->x2; }
    int16_t lineKind() const { return h ? kBoxHorizontal : kBoxVertical; }
    // A line of this pass's direction counts with its stroke thickness, so a slanted line is not
    // taken for a thick one; other boxes count with their full extent across.
    int s(const LayoutBox* b) const { return b->kind == lineKind() ? b->thickness : c2(b) - c1(b) + 1; }
    // Each size must be less than twice the other: 10 and 19 are alike, 10 and 20 are not.
    bool alike(const LayoutBox* p, const LayoutBox* q) const { return s(p) < 2 * s(q) && s(q) < 2 * s(p); }
    int16_t& before(int i) const { return ctx[2 * i]; }
    int16_t& after(int i) const { return ctx[2 * i + 1]; }
    // An index of -1 (no context) or one beyond count gives NULL, as does a merged-away entry.
    LayoutBox* at(int i) const { return i >= 0 && i < count ? boxes[i] : nullptr; }
};

bool ValidPass(const Pass& p, int i) { return p.boxes && i >= 0 && i < p.count && p.boxes[i]; }

// With no work area the count stays 0, so ValidPass fails for every index.
Pass CurrentPass(bool h) {
    LayoutWork* w = CurrentLayoutWork();
    Pass p{h, nullptr, nullptr, 0};
    if (!w) return p;
    p.boxes = w->boxPtrs;
    p.ctx = w->context;
    p.count = w->mergeCount;
    return p;
}

// q lies before p across the pass (above it in the horizontal pass).
int NoteBefore(const Pass& ps, int pi, int qi, int g) {
    if (!ValidPass(ps, pi) || !ValidPass(ps, qi)) return 0;
    LayoutBox *p = ps.boxes[pi], *q = ps.boxes[qi];
    if (!InSameReverseArea(p, q)) return 0;
    // The extents along the pass must overlap or at least touch: p ending at 20 still accepts q
    // starting at 21, but not 22.
    if (!(ps.a2(p) + 1 >= ps.a1(q) && ps.a2(q) + 1 >= ps.a1(p))) return 0;
    // Negative when the two overlap across the pass, which then passes a limit that is zero or
    // more.
    const int gap = ps.c1(p) - ps.c2(q) - 1;
    // With g 4 and sizes 10 and 20 the limit is 4 + 10 = 14; large sizes are capped at
    // kMaxContextGap.
    if (gap > std::min(kMaxContextGap, g + std::max(ps.s(p), ps.s(q)) / 2)) return 0;
    int result = 0;
    LayoutBox* current = ps.at(ps.before(pi));
    // The box whose far edge is nearest to p wins, and on a tie the newer one replaces the old.
    if (!current || ps.c2(q) >= ps.c2(current)) {
        ps.before(pi) = static_cast<int16_t>(qi);
        result = 1;
    }
    // The opposite link is judged on its own: q may take p as its nearest even when p keeps its
    // old context and the result is 0.
    LayoutBox* other = ps.at(ps.after(qi));
    if (!other || ps.c1(other) >= ps.c1(p)) ps.after(qi) = static_cast<int16_t>(pi);
    return result;
}

// q lies after p across the pass (below it in the horizontal pass).
int NoteAfter(const Pass& ps, int pi, int qi, int g) {
    if (!ValidPass(ps, pi) || !ValidPass(ps, qi)) return 0;
    LayoutBox *p = ps.boxes[pi], *q = ps.boxes[qi];
    if (!InSameReverseArea(p, q)) return 0;
    if (!(ps.a2(p) + 1 >= ps.a1(q) && ps.a2(q) + 1 >= ps.a1(p))) return 0;
    const int gap = ps.c1(q) - ps.c2(p) - 1;
    if (gap > std::min(kMaxContextGap, g + std::max(ps.s(p), ps.s(q)) / 2)) return 0;
    int result = 0;
    LayoutBox* current = ps.at(ps.after(pi));
    // Mirror of NoteBefore: the smallest starting edge is nearest, and a tie again goes to the
    // newer box.
    if (!current || ps.c1(current) >= ps.c1(q)) {
        ps.after(pi) = static_cast<int16_t>(qi);
        result = 1;
    }
    LayoutBox* other = ps.at(ps.before(qi));
    if (!other || ps.c2(p) >= ps.c2(other)) ps.before(qi) = static_cast<int16_t>(pi);
    return result;
}

// Joins ri into li if all tests pass. Contexts noted for ri during the search stay recorded even
// when the merge is then refused.
int TryMerge(const Pass& ps, int li, int ri, int g, const uint8_t* page, int stride) {
    if (!ValidPass(ps, li) || !ValidPass(ps, ri)) return 0;
    LayoutBox *l = ps.boxes[li], *r = ps.boxes[ri];
    int half = (ps.a1(r) - ps.a2(l) - 1) / 2;
    // The upper bound is raised to 0 for a negative g because std::clamp needs low <= high.
    half = std::clamp(half, 0, std::max(g, 0));
    LayoutBox* al = ps.at(ps.before(li));
    LayoutBox* bl = ps.at(ps.after(li));
    // A context of l that reaches far enough also serves r. With l ending at 20 and r starting at
    // 27, half is 3 (if g allows), so a box above l ending at 24 or later is above both.
    LayoutBox* ar = al && ps.a2(al) >= ps.a1(r) - half ? al : nullptr;
    LayoutBox* br = bl && ps.a2(bl) >= ps.a1(r) - half ? bl : nullptr;
    const int start = std::max({li, static_cast<int>(ps.before(li)), static_cast<int>(ps.after(li))}) + 1;
    for (int ui = start; ui < ps.count && (!ar || !br); ++ui) {
        LayoutBox* u = ps.boxes[ui];
        if (!u) continue;
        // The array is sorted by starting edge, so no later box can reach r.
        if (ps.a1(u) > ps.a2(r)) break;
        // u counts as above r when more of it lies before r's top than from there on: for a top of
        // 50, u at 30..60 gives 20 > 11. r itself fails both this test and the next.
        if (!ar && ps.c1(r) - ps.c1(u) > ps.c2(u) - ps.c1(r) + 1) {
            // u must have become r's nearest context and must start past the end of l to count as
            // a context of r alone.
            if (NoteBefore(ps, ri, ui, g) && ps.a1(u) > ps.a2(l)) ar = u;
        } else if (!br && ps.c2(u) - ps.c2(r) > ps.c2(r) - ps.c1(u) + 1) {
            if (NoteAfter(ps, ri, ui, g) && ps.a1(u) > ps.a2(l)) br = u;
        }
    }
    if (!InSameReverseArea(l, r)) return 0;
    const short gs = static_cast<short>(g);
    // In the vertical pass before is left and after is right, so the same argument order gives LU,
    // RU, LD, RD.
    const int judged = ps.h ? JudgeMergeH(l, r, al, bl, ar, br, gs) : JudgeMergeV(l, r, al, bl, ar, br, gs);
    if (!judged) return 0;
    if (ps.h ? HasBlackDotBetweenH(page, stride, l, r) : HasBlackDotBetweenV(page, stride, l, r)) return 0;
    for (LayoutBox* b : {l, r})
        if (b->kind != ps.lineKind()) b->thickness = static_cast<int16_t>(ps.c2(b) - ps.c1(b) + 1);
    if (!ps.h && r->kind == kBoxHorizontal && r->count >= kLinePieces) return 0;
    JoinBox(l, r);
    const int along = ps.a2(l) - ps.a1(l) + 1, across = ps.c2(l) - ps.c1(l) + 1;
    // The joined shape decides the kind anew: 10 across needs more than 16 along to be a line.
    l->kind = along > (8 * across) / 5 ? ps.lineKind() : kBoxUndecided;
    ps.boxes[ri] = nullptr;
    // The larger index is the context starting further along, and any real index beats -1.
    ps.before(li) = std::max(ps.before(li), ps.before(ri));
    ps.after(li) = std::max(ps.after(li), ps.after(ri));
    // Without this, contexts naming ri would read as NULL from now on.
    for (int i = 0; i < 2 * ps.count; ++i)
        if (ps.ctx[i] == ri) ps.ctx[i] = static_cast<int16_t>(li);
    return 1;
}

void MergePass(bool h, const uint8_t* page, int stride, LayoutLists* lists, int g0) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w || !lists || !page) return;
    int n = 0;
    LayoutBox* rest = lists->chars;
    while (rest && n < kMaxMergeEntries) {
        w->boxPtrs[n] = rest;
        w->context[2 * n] = w->context[2 * n + 1] = -1;
        ++n;
        rest = rest->next;
    }
    if (n < 2) return;
    // Must be set before CurrentPass, which copies the count.
    w->mergeCount = n;
    const Pass ps = CurrentPass(h);
    QuickSortBoxesAsc(w->boxPtrs, 0, n - 1, h ? offsetof(LayoutBox, x1) : offsetof(LayoutBox, y1));
    int g = g0;
    for (int pi = 0; pi < n; ++pi) {
        if (!ps.boxes[pi]) continue;
        for (int qi = pi + 1; qi < n; ++qi) {
            LayoutBox* p = ps.boxes[pi];
            LayoutBox* q = ps.boxes[qi];
            if (!q) continue;
            const bool alike = ps.alike(p, q);
            // q is a context rather than a partner when wholly before p, or mostly before it and
            // of like size. For p at 50..69 and q at 30..55, 20 > 6 holds.
            if (ps.c2(q) < ps.c1(p) || (ps.c1(p) - ps.c1(q) > ps.c2(q) - ps.c1(p) + 1 && alike)) {
                NoteBefore(ps, pi, qi, g);
            } else if (ps.c1(q) > ps.c2(p) || (ps.c2(q) - ps.c2(p) > ps.c2(p) - ps.c1(q) + 1 && alike)) {
                NoteAfter(ps, pi, qi, g);
            } else {
                const int gp = h ? p->gapBelow : p->gapRight, gq = h ? q->gapBelow : q->gapRight;
                const int m = std::min(gp, gq);
                // The smaller gap of the pair applies if positive and below g0: gaps 6 and 8 with
                // g0 10 give 6. The value stays in force for the contexts noted until the next
                // pair is tried.
                g = m > 0 && m < g0 ? m : g0;
                // After a merge the enlarged p goes on to later boxes; the first refusal ends the
                // search for p.
                if (!TryMerge(ps, pi, qi, g, page, stride)) break;
            }
        }
    }
    // Rebuild in array order, each pushed at the head; boxes beyond the
    // array's capacity did not take part and follow unchanged.
    LayoutBox* head = rest;
    for (int i = 0; i < n; ++i) {
        if (!ps.boxes[i]) continue;
        ps.boxes[i]->next = head;
        head = ps.boxes[i];
    }
    lists->chars = head;
    // With the count at 0, the index-based functions below refuse every index until it is set
    // again.
    w->mergeCount = 0;
}
}  // namespace

int NoteContextAboveH(short p, short q, short g) { return NoteBefore(CurrentPass(true), p, q, g); }
int NoteContextBelowH(short p, short q, short g) { return NoteAfter(CurrentPass(true), p, q, g); }
int NoteContextLeftV(short p, short q, short g) { return NoteBefore(CurrentPass(false), p, q, g); }
int NoteContextRightV(short p, short q, short g) { return NoteAfter(CurrentPass(false), p, q, g); }

int TryMergeBoxesH(short left, short right, short g, const uint8_t* page, int stride, short count) {
    Pass ps = CurrentPass(true);
    // The caller's count can only narrow the range, which also bounds the context search.
    ps.count = std::min<int>(ps.count, count);
    return TryMerge(ps, left, right, g, page, stride);
}

int TryMergeBoxesV(short upper, short lower, short g, const uint8_t* page, int stride, short count) {
    Pass ps = CurrentPass(false);
    ps.count = std::min<int>(ps.count, count);
    return TryMerge(ps, upper, lower, g, page, stride);
}

void MergeNeighbourBoxesH(const uint8_t* page, int stride, LayoutLists* lists, short lineGap) {
    MergePass(true, page, stride, lists, lineGap);
}
void MergeNeighbourBoxesV(const uint8_t* page, int stride, LayoutLists* lists, short lineGap) {
    MergePass(false, page, stride, lists, lineGap);
}

void MergeNeighbourBoxes(const uint8_t* page, int stride, LayoutLists* lists, const LayoutDirection* dir) {
    if (!page || !lists || !dir) return;
    if (!(g_layoutMode & kModeDirectionGiven)) {
        const short g = dir->lineGap;
        // A repeated pass starts with fresh contexts and the boxes already enlarged, so pairs
        // refused before are judged again.
        if (dir->direction == 0) {
            MergeNeighbourBoxesH(page, stride, lists, g);
            MergeNeighbourBoxesH(page, stride, lists, g);
            MergeNeighbourBoxesV(page, stride, lists, g);
            MergeNeighbourBoxesV(page, stride, lists, g);
            MergeNeighbourBoxesH(page, stride, lists, g);
        } else {
            MergeNeighbourBoxesV(page, stride, lists, g);
            MergeNeighbourBoxesV(page, stride, lists, g);
            MergeNeighbourBoxesH(page, stride, lists, g);
            MergeNeighbourBoxesH(page, stride, lists, g);
        }
        return;
    }
    const bool vertical = (g_layoutMode & kModeGivenVertical) != 0;
    if (g_layoutMode & kModeLimitedPasses) {
        if (vertical)
            JoinRowsLimitedV(page, stride, lists, dir->charSize, dir->lineGap);
        else
            JoinRowsLimitedH(page, stride, lists, dir->charSize, dir->lineGap);
    } else if (vertical) {
        JoinRowsPlainV(page, stride, lists);
    } else {
        JoinRowsPlainH(page, stride, lists);
    }
}
