// Reading order. For horizontal writing, column groups run from the top of
// the page down and a group is read top to bottom and left to right; for
// vertical writing, groups run from the right leftward and are read right
// to left and top to bottom. Within a group each block counts the blocks
// that come before it; a walk from the roots numbers a block once the
// blocks before it are numbered. A walk never re-enters a block whose own
// walk is still running (such a cycle would otherwise only end at the depth
// limit). While a block waits for the blocks before it, the walk does not
// go on into the rest of its column or into a later column beside it: a
// block across both columns, met from the left one, would otherwise lead
// into the right column first. It goes on from there once nothing waits.
// White-on-black text blocks are ordered with the other text, and so are
// pictures (figure and sparse blocks a quarter of an inch or more on each
// side): a figure at the top of a column is read before the text under it,
// not after all the text of the page. A picture's bound is never widened.
// On a page of horizontal writing the lines in its top and bottom margins
// (running heads, page numbers, footers: one-line blocks above or below
// all the rest, apart from it by at least their own height) are read first
// and last, left to right, whatever the walk of the columns says.
#include "kanji/layout/reading_order.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/block_pool.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"
#include "kanji/layout/list_ops.h"

namespace {
constexpr int kSeparatorMargin = 10;     // dots from the area edge within which a separator does not cut
constexpr int kSeparatorWidthSlack = 10;
constexpr int kSeparatorReach = 10;
enum KindCounter { kCount0, kCount1, kCount4, kCount3, kCount2, kCounters };
constexpr int kPictureSidePercentOfInch = 25;  // least side of a picture read in order
constexpr int kMarginBandPercent = 12;         // of the area height: top and bottom margin bands

const LayoutRect& B(const GroupRef& r) { return *r.block->bound; }
bool OverlapX(const LayoutRect& a, const LayoutRect& b) { return a.x1 < b.x2 && b.x1 < a.x2; }
bool OverlapY(const LayoutRect& a, const LayoutRect& b) { return a.y1 < b.y2 && b.y1 < a.y2; }
bool Above(const LayoutRect& a, const LayoutRect& b) { return a.y1 < b.y1 && a.y2 < b.y2; }
bool RightOf(const LayoutRect& a, const LayoutRect& b) { return a.x1 > b.x1 && a.x2 > b.x2; }

// "before" in reading order: above (horizontal) or right of (vertical).
bool Before(bool h, const LayoutRect& a, const LayoutRect& b) { return h ? Above(a, b) : RightOf(a, b); }
bool Beside(bool h, const LayoutRect& a, const LayoutRect& b) { return h ? OverlapX(a, b) : OverlapY(a, b); }

void CountNeighbours(bool h, int m, GroupRef* refs) {
    for (int i = 0; i < m; ++i)
        for (int j = i + 1; j < m; ++j)
            if (Before(h, B(refs[j]), B(refs[i])) && Beside(h, B(refs[j]), B(refs[i]))) {
                ++refs[j].belowCount;
                break;
            }
    for (int i = m - 1; i >= 0; --i) {
        const int limit = refs[i].belowCount > 1 ? refs[i].belowCount : 1;
        int counted = 0;
        for (int j = i - 1; j >= 0 && counted < limit; --j)
            if (Before(h, B(refs[i]), B(refs[j])) && Beside(h, B(refs[i]), B(refs[j]))) {
                ++refs[j].aboveCount;
                ++counted;
            }
    }
}

int RootKey(bool h, const GroupRef& r) { return h ? B(r).x1 : B(r).y1; }

int FindFirstRoot(bool h, int start, int m, GroupRef* refs) {
    int best = -1;
    for (int i = start < 0 ? 0 : start; i < m; ++i)
        if (refs[i].aboveCount == 0 && (best < 0 || RootKey(h, refs[i]) < RootKey(h, refs[best]))) best = i;
    return best;
}

struct Walk {
    bool h;
    GroupRef* refs;
    int m;
    int* counter;
    std::vector<char> running;
    std::vector<int> deferred;  // blocks whose way on was held back
    std::vector<int> waiting;   // blocks whose visit waits for the blocks before them
};

// A block that a visit may not go on to yet: a block whose visit still
// waits for the blocks before it comes first, because it lies before it in
// the same column, or in an earlier column and not wholly past it
// (horizontal: wholly left of it and not wholly below it; vertical: wholly
// above it and not wholly left of it). Going on there would read past the
// waiting block.
bool Held(const Walk& w, const LayoutRect& j) {
    for (const int p : w.waiting) {
        const LayoutRect& P = B(w.refs[p]);
        if (Before(w.h, P, j) && Beside(w.h, P, j)) return true;
        if (w.h ? j.x1 > P.x2 && j.y2 >= P.y1 : j.y1 > P.y2 && j.x1 <= P.x2) return true;
    }
    return false;
}

int Visit(Walk& w, int index, int depth);

// Goes on from a numbered block to the blocks after it whose blocks before
// are all numbered. When the only ones left are held, the block is kept for
// later with its count of blocks after it.
int GoOn(Walk& w, int index, int depth) {
    GroupRef* refs = w.refs;
    GroupRef& me = refs[index];
    const LayoutRect& I = B(me);
    int k = 0;
    do {
        const int limit = me.belowCount > 1 ? me.belowCount : 1;
        int considered = 0, chosen = -1;
        bool held = false;
        for (int j = index - 1; j >= 0 && considered < limit; --j) {
            if (refs[j].aboveCount == -1) continue;
            const LayoutRect& J = B(refs[j]);
            if (!(Before(w.h, I, J) && Beside(w.h, I, J))) continue;
            if (Held(w, J)) {
                held = true;
                continue;
            }
            ++considered;
            if (chosen < 0 || RootKey(w.h, refs[j]) < RootKey(w.h, refs[chosen])) chosen = j;
        }
        if (chosen < 0 && held) {
            w.deferred.push_back(index);
            return 0;
        }
        k = chosen >= 0 ? chosen + 1 : 0;
        if (chosen >= 0) {
            --refs[chosen].aboveCount;
            if (refs[chosen].aboveCount == 0) k = Visit(w, chosen, depth + 1);
        }
        --me.belowCount;
    } while (me.belowCount > 0);
    return k;
}

int Visit(Walk& w, int index, int depth) {
    GroupRef* refs = w.refs;
    GroupRef& me = refs[index];
    me.aboveCount = -1;
    if (depth > kMaxVisitDepth) return index;
    w.running[index] = 1;
    w.waiting.push_back(index);
    const LayoutRect& I = B(me);
    for (int s = 0; s < w.m; ++s) {
        if (refs[s].order != -1 || w.running[s]) continue;
        const LayoutRect& S = B(refs[s]);
        const bool earlier = (OverlapX(S, I) && S.y1 < I.y1) ||
                             (S.y2 < I.y1 && (w.h ? S.x2 < I.x2 : S.x2 > I.x1));
        if (earlier) Visit(w, s, depth + 1);
        if (refs[s].order == -1 && !w.running[s]) {
            const bool beside = w.h ? S.x2 < I.x1 && S.y2 > I.y1 && S.y1 < I.y2
                                    : S.x1 > I.x2 && OverlapY(S, I);
            if (beside) Visit(w, s, depth + 1);
        }
    }
    w.waiting.pop_back();
    if (me.order == -1) me.order = static_cast<int16_t>((*w.counter)++);
    const int k = GoOn(w, index, depth);
    w.running[index] = 0;
    return k;
}

// Goes on from the blocks kept for later, once no visit waits any more.
void GoOnDeferred(Walk& w) {
    // Every deferral follows a visit, which numbers a block: the list ends.
    const size_t bound = 4 * static_cast<size_t>(w.m) + 4;
    for (size_t i = 0; i < w.deferred.size() && i < bound; ++i) {
        const int index = w.deferred[i];
        w.running[index] = 1;
        GoOn(w, index, 0);
        w.running[index] = 0;
    }
    w.deferred.clear();
}

int VisitBlock(bool h, GroupRef* refs, int m, int index, int* counter, int depth) {
    if (!refs || !counter || index < 0 || index >= m) return 0;
    Walk w{h, refs, m, counter, std::vector<char>(static_cast<size_t>(m), 0), {}, {}};
    const int k = Visit(w, index, depth);
    GoOnDeferred(w);
    return k;
}

void OrderColumn(bool h, int m, GroupRef* refs) {
    int counter = 0;
    Walk w{h, refs, m, &counter, std::vector<char>(static_cast<size_t>(m), 0), {}, {}};
    for (int r = FindFirstRoot(h, 0, m, refs); r != -1;) {
        const int k = Visit(w, r, 0);
        GoOnDeferred(w);
        r = FindFirstRoot(h, k, m, refs);
    }
}

void OrderBlocks(bool h, int columns, GroupRef* refs, int n) {
    int start = 0;
    for (int g = columns - 1; g >= 0; --g) {
        int m = 0;
        while (start + m < n && refs[start + m].column == g) ++m;
        if (m == 0) continue;
        GroupRef* run = refs + start;
        if (h)
            SortGroupRefsByTopDesc(run, 0, m - 1);
        else
            SortGroupRefsByRight(run, 0, m - 1);
        CountNeighbours(h, m, run);
        OrderColumn(h, m, run);
        SortGroupRefsByOrder(run, 0, m - 1);
        start += m;
    }
}

void Widen(bool h, GroupRef* refs, int n, int from, int size) {
    for (int i = 0; i < n; ++i) {
        const LayoutRect& a = B(refs[i]);
        bool alone = true;
        for (int j = 0; j < n && alone; ++j) {
            if (j == i) continue;
            const LayoutRect& o = B(refs[j]);
            alone = h ? (o.y2 < a.y1 || o.y1 > a.y2) : (o.x2 < a.x1 || o.x1 > a.x2);
        }
        const TextBlockInfo* t = refs[i].block->textInfo;
        const int16_t kind = refs[i].block->kind;
        if (!alone || (t && t->lineCount != 1) || kind == kBlockFigure || kind == kBlockSparse) continue;
        LayoutRect* b = refs[i].block->bound;
        if (h) {
            b->x1 = static_cast<int16_t>(from);
            b->x2 = static_cast<int16_t>(from + size - 1);
        } else {
            b->y1 = static_cast<int16_t>(from);
            b->y2 = static_cast<int16_t>(from + size - 1);
        }
    }
}

// Skips the leading separators that do not cut and reverses the rest in
// place; returns the first separator of the reversed part.
LayoutBlock* CuttingPart(LayoutBlock** list, bool (*skip)(const LayoutRect&, int, int), int a, int b) {
    LayoutBlock* previous = nullptr;
    LayoutBlock* s = *list;
    while (s && skip(*s->bound, a, b)) {
        previous = s;
        s = s->next;
    }
    ReverseBlockList(&s);
    if (previous)
        previous->next = s;
    else
        *list = s;
    return s;
}

void AppendBlocks(LayoutBlock** head, LayoutBlock* list) { *head = AppendBlockList(*head, list); }

// Takes the figure and sparse blocks whose first rectangle is at least
// `side` reduced dots on each side out of the list, in list order.
LayoutBlock* TakePictures(LayoutBlock** list, int side) {
    LayoutBlock *taken = nullptr, *previous = nullptr;
    for (LayoutBlock* b = *list; b;) {
        LayoutBlock* next = b->next;
        const bool picture = (b->kind == kBlockFigure || b->kind == kBlockSparse) && b->rects && b->rectCount > 0 &&
                             b->rects[0].x2 - b->rects[0].x1 + 1 >= side && b->rects[0].y2 - b->rects[0].y1 + 1 >= side;
        if (picture) {
            if (previous)
                previous->next = next;
            else
                *list = next;
            b->next = nullptr;
            AppendBlocks(&taken, b);
        } else {
            previous = b;
        }
        b = next;
    }
    return taken;
}

bool IsOneLine(const LayoutBlock* b) {
    return b->kind == kBlockHorizontalText && (!b->textInfo || b->textInfo->lineCount == 1);
}

// Moves the one-line blocks of the top margin band that lie above all other
// blocks, apart from them by at least their own height, to the front, and
// those of the bottom band below all others to the end; each band is read
// left to right.
LayoutBlock* MarginLinesFirstAndLast(LayoutBlock* items, int y, int h) {
    const int topBand = y + h * kMarginBandPercent / 100, bottomBand = y + h - h * kMarginBandPercent / 100;
    std::vector<LayoutBlock*> all;
    for (LayoutBlock* b = items; b && static_cast<int>(all.size()) <= kMaxLayoutBlocks; b = b->next) all.push_back(b);
    std::vector<char> head(all.size(), 0), foot(all.size(), 0);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!IsOneLine(all[i])) continue;
        head[i] = all[i]->bound->y2 < topBand;
        foot[i] = all[i]->bound->y1 > bottomBand;
    }
    // The body: everything that is not a margin line; a candidate far from
    // the body's edge by less than its height is part of the body.
    int bodyTop = y + h, bodyBottom = y - 1;
    for (size_t i = 0; i < all.size(); ++i)
        if (!head[i] && !foot[i]) {
            bodyTop = std::min<int>(bodyTop, all[i]->bound->y1);
            bodyBottom = std::max<int>(bodyBottom, all[i]->bound->y2);
        }
    std::vector<LayoutBlock*> heads, body, feet;
    for (size_t i = 0; i < all.size(); ++i) {
        const LayoutRect& r = *all[i]->bound;
        const int height = r.y2 - r.y1 + 1;
        if (head[i] && bodyTop - r.y2 > height)
            heads.push_back(all[i]);
        else if (foot[i] && r.y1 - bodyBottom > height)
            feet.push_back(all[i]);
        else
            body.push_back(all[i]);
    }
    if (heads.empty() && feet.empty()) return items;
    // The lines of a margin band make one row, left to right (on a tilted
    // page its right end may lie wholly above or below its left end).
    // (By their rectangles: a line alone in its rows has had its bound
    // widened over the whole area.)
    auto left = [](const LayoutBlock* a, const LayoutBlock* b) {
        const int ax = a->rects && a->rectCount > 0 ? a->rects[0].x1 : a->bound->x1;
        const int bx = b->rects && b->rectCount > 0 ? b->rects[0].x1 : b->bound->x1;
        return ax < bx;
    };
    std::stable_sort(heads.begin(), heads.end(), left);
    std::stable_sort(feet.begin(), feet.end(), left);
    std::vector<LayoutBlock*> order = heads;
    order.insert(order.end(), body.begin(), body.end());
    order.insert(order.end(), feet.begin(), feet.end());
    for (size_t i = 0; i + 1 < order.size(); ++i) order[i]->next = order[i + 1];
    order.back()->next = nullptr;
    return order.front();
}

int Length(const LayoutBlock* b) {
    int n = 0;
    for (; b && n <= kMaxLayoutBlocks; b = b->next) ++n;
    return n;
}
}  // namespace

void CountBlockKinds(const LayoutBlock* list) {
    LayoutWork* w = CurrentLayoutWork();
    if (!w) return;
    for (int i = 0; i < kCounters; ++i) w->orderCounts[i] = 0;
    int steps = 0;
    for (const LayoutBlock* b = list; b && steps <= kMaxLayoutBlocks; b = b->next, ++steps) {
        switch (b->kind) {
            case 0: ++w->orderCounts[kCount0]; break;
            case 1: ++w->orderCounts[kCount1]; break;
            case 4: ++w->orderCounts[kCount4]; break;
            case 3: ++w->orderCounts[kCount3]; break;
            case 2: ++w->orderCounts[kCount2]; break;
            default: break;
        }
    }
}

void ExtendVerticalSeparators(LayoutBlock* vertical, LayoutBlock** list) {
    if (!list) return;
    for (LayoutBlock* s = vertical; s; s = s->next) {
        LayoutRect& sb = *s->bound;
        LayoutBlock* previous = nullptr;
        for (LayoutBlock* x = *list; x;) {
            LayoutBlock* next = x->next;
            const LayoutRect& xb = *x->bound;
            const bool near = x != s && sb.x1 < xb.x2 && sb.x2 > xb.x1 &&
                              std::abs((xb.x2 - xb.x1) - (sb.x2 - sb.x1)) <= kSeparatorWidthSlack;
            bool taken = false;
            if (near && sb.y1 < xb.y1 && std::abs(xb.y1 - sb.y2) <= kSeparatorReach) {
                sb.y2 = xb.y2;
                if (s->rects && s->rectCount > 0) s->rects[0].y2 = xb.y2;
                taken = true;
            } else if (near && sb.y1 >= xb.y1 && std::abs(sb.y1 - xb.y2) <= kSeparatorReach) {
                sb.y1 = xb.y1;
                if (s->rects && s->rectCount > 0) s->rects[0].y1 = xb.y1;
                taken = true;
            }
            if (taken) {
                if (previous)
                    previous->next = next;
                else
                    *list = next;
                x->next = nullptr;
            } else {
                previous = x;
            }
            x = next;
        }
    }
}

bool IsVerticalTextDominant(const LayoutBlock* t0, const LayoutBlock* t1) {
    long a0 = 0, a1 = 0;
    for (const LayoutBlock* b = t0; b; b = b->next)
        if (b->kind == 0) a0 += static_cast<long>(b->bound->y2 - b->bound->y1) * (b->bound->x2 - b->bound->x1);
    for (const LayoutBlock* b = t1; b; b = b->next)
        if (b->kind == 1) a1 += static_cast<long>(b->bound->y2 - b->bound->y1) * (b->bound->x2 - b->bound->x1);
    return a0 < a1;
}

void WidenIsolatedBlocksH(GroupRef* refs, int n, int x, int w) { Widen(true, refs, n, x, w); }
void WidenIsolatedBlocksV(GroupRef* refs, int n, int y, int h) { Widen(false, refs, n, y, h); }

int AssignColumnsH(GroupRef* refs, int n, LayoutBlock** hs, int x, int y, int w) {
    if (!refs || n <= 0 || !hs) return 1;
    SortGroupRefsByTop(refs, 0, n - 1);
    WidenIsolatedBlocksH(refs, n, x, w);
    SortGroupRefsByBottomDesc(refs, 0, n - 1);
    const int d = B(refs[n - 1]).y2;
    SortBlockListDesc(hs, kKeyY2);
    ReverseBlockList(hs);
    const int top = y + kSeparatorMargin;
    LayoutBlock* s = CuttingPart(
        hs, [](const LayoutRect& r, int dd, int t) { return r.y2 < dd || r.y2 < t; }, d, top);
    int c = 0;
    for (; s; s = s->next, ++c) {
        const LayoutRect& sb = *s->bound;
        for (int i = 0; i < n; ++i)
            if (refs[i].column == -1 && sb.y2 < B(refs[i]).y2 && B(refs[i]).x1 < sb.x2 && sb.x1 < B(refs[i]).x2)
                refs[i].column = static_cast<int16_t>(c);
    }
    for (int i = 0; i < n; ++i)
        if (refs[i].column == -1) refs[i].column = static_cast<int16_t>(c);
    return c + 1;
}

int AssignColumnsV(GroupRef* refs, int n, LayoutBlock** vs, int x, int y, int w, int h) {
    (void)y;
    if (!refs || n <= 0 || !vs) return 1;
    SortGroupRefsByRightDesc(refs, 0, n - 1);
    WidenIsolatedBlocksV(refs, n, y, h);
    SortGroupRefsByLeft(refs, 0, n - 1);
    const int e = B(refs[n - 1]).x1;
    SortBlockListAsc(vs, kKeyX1);
    ReverseBlockList(vs);
    const int right = x + w - 1 - kSeparatorMargin;
    LayoutBlock* s = CuttingPart(
        vs, [](const LayoutRect& r, int ee, int rr) { return r.x1 > ee || r.x1 > rr; }, e, right);
    int c = 0;
    for (; s; s = s->next, ++c) {
        const LayoutRect& sb = *s->bound;
        for (int i = 0; i < n; ++i)
            if (refs[i].column == -1 && B(refs[i]).x1 < sb.x1 && B(refs[i]).y1 < sb.y2 && sb.y1 < B(refs[i]).y2)
                refs[i].column = static_cast<int16_t>(c);
    }
    for (int i = 0; i < n; ++i)
        if (refs[i].column == -1) refs[i].column = static_cast<int16_t>(c);
    return c + 1;
}

void OrderBlocksH(int columns, GroupRef* refs, int n) { OrderBlocks(true, columns, refs, n); }
void OrderBlocksV(int columns, GroupRef* refs, int n) { OrderBlocks(false, columns, refs, n); }
void CountNeighboursH(int m, GroupRef* refs) { CountNeighbours(true, m, refs); }
void CountNeighboursV(int m, GroupRef* refs) { CountNeighbours(false, m, refs); }
void OrderColumnH(int m, GroupRef* refs) { OrderColumn(true, m, refs); }
void OrderColumnV(int m, GroupRef* refs) { OrderColumn(false, m, refs); }
int FindFirstRootH(int start, int m, GroupRef* refs) { return FindFirstRoot(true, start, m, refs); }
int FindFirstRootV(int start, int m, GroupRef* refs) { return FindFirstRoot(false, start, m, refs); }
int VisitBlockH(GroupRef* refs, int m, int index, int* counter, int depth) {
    return VisitBlock(true, refs, m, index, counter, depth);
}
int VisitBlockV(GroupRef* refs, int m, int index, int* counter, int depth) {
    return VisitBlock(false, refs, m, index, counter, depth);
}

LayoutBlock* OrderLayoutBlocks(LayoutBlock* list, int x, int y, int w, int h) {
    CountBlockKinds(list);
    LayoutBlock *hs = nullptr, *vs = nullptr;
    SplitSeparators(&list, &hs, &vs);
    ExtendVerticalSeparators(vs, &list);
    CountBlockKinds(list);
    LayoutBlock* t0 = TakeBlocksOfKind(&list, kBlockHorizontalText);
    LayoutBlock* t1 = TakeBlocksOfKind(&list, kBlockVerticalText);
    const bool vertical = IsVerticalTextDominant(t0, t1);
    LayoutBlock* t3 = TakeBlocksOfKind(&list, kBlockTable);
    // White-on-black text (a title or heading band) is read where it stands
    // among the other text, not after all of it.
    LayoutBlock* r0 = TakeBlocksOfKind(&list, static_cast<int16_t>(kBlockHorizontalText + kReversePassMark));
    LayoutBlock* r1 = TakeBlocksOfKind(&list, static_cast<int16_t>(kBlockVerticalText + kReversePassMark));
    LayoutBlock* items = nullptr;
    AppendBlocks(&items, t0);
    AppendBlocks(&items, t1);
    AppendBlocks(&items, r0);
    AppendBlocks(&items, r1);
    AppendBlocks(&items, t3);
    const int pictureSide =
        static_cast<int>(imgResolution * kPictureSidePercentOfInch / (100L * LayoutReductionFactor()));
    AppendBlocks(&items, TakePictures(&list, pictureSide > 0 ? pictureSide : 1));
    // The entries are counted from the list itself (equal to the kind
    // counters by construction) so that every entry names a block.
    const int n = Length(items);
    GroupRef* refs = n > 0 && n <= kMaxGroupRefs ? MakeGroupRefs(items, static_cast<int16_t>(n)) : nullptr;
    if (refs) {
        if (!vertical) {
            const int c = AssignColumnsH(refs, n, &hs, x, y, w);
            SortGroupRefsByColumnDesc(refs, 0, n - 1);
            OrderBlocksH(c, refs, n);
        } else {
            const int c = AssignColumnsV(refs, n, &vs, x, y, w, h);
            SortGroupRefsByColumnDesc(refs, 0, n - 1);
            OrderBlocksV(c, refs, n);
        }
        items = LinkGroupRefs(refs, static_cast<int16_t>(n));
        if (!vertical) items = MarginLinesFirstAndLast(items, y, h);
    }
    LayoutBlock* result = items;
    AppendBlocks(&result, list);
    AppendBlocks(&result, vertical ? vs : hs);
    AppendBlocks(&result, vertical ? hs : vs);
    return result;
}
