// Text block merging. A collector gathers up to ten candidate blocks in a
// window around a text block (margins along and across its lines, in units
// of its character size); when the union of all of them conflicts with no
// other block, the text block takes the union and the candidates are
// dropped (kind -1). Pieces of the same lines of small text, side by side
// across a gap of at most one character, are joined too: at 200 dpi the
// blank after a stop or comma can be wider than the reach of line building,
// and when every line of a short paragraph breaks at the same place the
// paragraph would be read as two. On the inverted page of the
// white-on-black pass a union must moreover not cross a solid stretch of
// black (the paper between two bands). Last, two text blocks of one
// direction whose rectangles overlap over black dots by half a character
// or more along their lines (the pieces of the lines of a tilted
// paragraph, each rectangle reaching over the other's characters) become
// one, so that no character lies in two text regions; only blocks grown
// from lines of about the page's character size take part, so that pieces
// of scan noise along a page's edges stay apart (joined, they would hold
// lines to read).
#include "kanji/layout/block_merge.h"

#include <algorithm>
#include <cstdlib>

#include "kanji/layout/dot_tests.h"
#include "kanji/layout/layout_work.h"

namespace {
constexpr int kMinAbsorbSize = 18;
constexpr int kAdoptMaxSide = 25;
constexpr int kAdoptEdgeSlack = 5;
constexpr int kAdoptReach = 25;
constexpr int kSteps = 4 * kMaxLayoutBlocks;  // list walks end here (cannot be longer)

constexpr int kBarrierSizeDivisor = 4;  // barrier: more solid rows than a quarter of the size
constexpr int kMinBarrier = 2;         // and at least this many

// The reduced page whose solid stretches no merge may cross (the inverted
// page of the white-on-black pass), or null.
const uint8_t* g_barrierPage = nullptr;
int g_barrierStride = 0;

// Whether the rectangle holds more than max(size / 4, 2) consecutive rows,
// or columns, black over its whole width (height): on the inverted page
// such a stretch is the paper between two bands, never part of a letter.
bool CrossesBarrier(const LayoutRect& u, int size) {
    if (!g_barrierPage) return false;
    const int limit = std::max(size / kBarrierSizeDivisor, kMinBarrier);
    const long w = u.x2 - u.x1 + 1, h = u.y2 - u.y1 + 1;
    int run = 0;
    for (int y = u.y1; y <= u.y2; ++y) {
        run = CountBlackDots(g_barrierPage, g_barrierStride, u.x1, y, u.x2, y) == w ? run + 1 : 0;
        if (run > limit) return true;
    }
    run = 0;
    for (int x = u.x1; x <= u.x2; ++x) {
        run = CountBlackDots(g_barrierPage, g_barrierStride, x, u.y1, x, u.y2) == h ? run + 1 : 0;
        if (run > limit) return true;
    }
    return false;
}

bool IsText(const LayoutBlock* b) { return b->kind == kBlockHorizontalText || b->kind == kBlockVerticalText; }

int PageCharSize() {
    const LayoutWork* w = CurrentLayoutWork();
    return w ? w->direction.charSize : 0;
}

int SizeOf(const LayoutBlock* b) { return b->textInfo ? b->textInfo->charSize : PageCharSize(); }

bool Has(const LayoutBlock* b) { return b && b->rects && b->rectCount > 0; }

constexpr int kPageSizeSlackDivisor = 3;  // a line's size within a third of the page's
constexpr int kMinPageSizeSlack = 2;      // dots, at the least

// Whether the block was grown from lines of characters of about the page's
// size. Pieces of edge noise on a scan-like page come as loose boxes, with
// no lines, or as lines of specks far smaller than the page's characters.
bool HasPageSizeLines(const LayoutBlock* b, int pageSize) {
    if (!b->textInfo || pageSize <= 0) return false;
    const int slack = std::max(kMinPageSizeSlack, pageSize / kPageSizeSlackDivisor);
    return std::abs(b->textInfo->charSize - pageSize) <= slack;
}

LayoutRect Window(const LayoutBlock* b, int along, int across) {
    const LayoutRect& r = b->rects[0];
    const bool h = b->kind == kBlockHorizontalText;
    const int mx = h ? along : across, my = h ? across : along;
    return LayoutRect{static_cast<int16_t>(r.x1 - mx), static_cast<int16_t>(r.y1 - my), static_cast<int16_t>(r.x2 + mx),
                      static_cast<int16_t>(r.y2 + my)};
}

bool PointIn(const LayoutRect& w, int x, int y) { return x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2; }
bool RectIn(const LayoutRect& w, const LayoutRect& r) {
    return r.x1 >= w.x1 && r.y1 >= w.y1 && r.x2 <= w.x2 && r.y2 <= w.y2;
}

enum class Collector { Window, Stacked, Row, Aligned, Pieces };

// Whether c holds the other part of b's lines: the same direction, a size
// within a quarter, a blank of 0 to s dots between them along the lines,
// and edges across the lines within s / 4 of b's, or one of them so and
// the other piece's extent across within this one's. The latter is the
// case when line building joined the heading above a paragraph to the
// pieces of its lines that lie under the heading, and not to the pieces
// past a comma's blank.
bool IsLinePiece(const LayoutBlock* b, const LayoutBlock* c, int s) {
    if (c->kind != b->kind || !c->textInfo || !b->textInfo) return false;
    const int size = c->textInfo->charSize;
    const int t = std::max(2, std::max(s, size) / 4);
    if (size <= s - t || size > s + t) return false;
    const LayoutRect &br = b->rects[0], &r = c->rects[0];
    const bool h = b->kind == kBlockHorizontalText;
    const int q = s / 4;
    const int bLow = h ? br.y1 : br.x1, bHigh = h ? br.y2 : br.x2;
    const int cLow = h ? r.y1 : r.x1, cHigh = h ? r.y2 : r.x2;
    const bool low = std::abs(cLow - bLow) <= q, high = std::abs(cHigh - bHigh) <= q;
    const bool cInB = cLow >= bLow - q && cHigh <= bHigh + q, bInC = bLow >= cLow - q && bHigh <= cHigh + q;
    const bool aligned = (low || high) && (cInB || bInC);
    const int gap = h ? std::max(r.x1 - br.x2, br.x1 - r.x2) - 1 : std::max(r.y1 - br.y2, br.y1 - r.y2) - 1;
    return aligned && gap >= 0 && gap <= s;
}

int Collect(Collector kind, LayoutBlock* b, LayoutBlock* list, MergeGroup* g) {
    if (!b || !g || !Has(b) || !IsText(b)) return 0;
    const int s = SizeOf(b);
    if ((kind == Collector::Row || kind == Collector::Aligned) && (!b->textInfo || b->textInfo->charSize < kMinAbsorbSize))
        return 0;
    // Larger text has the aligned collector's wider reach.
    if (kind == Collector::Pieces && (!b->textInfo || b->textInfo->charSize >= kMinAbsorbSize)) return 0;
    LayoutRect win;
    switch (kind) {
        case Collector::Window: win = Window(b, s, 3 * s); break;
        case Collector::Stacked: win = Window(b, s / 4, (3 * s) / 2); break;
        default: win = Window(b, (3 * s) / 2, s / 4); break;
    }
    g->unionRect = b->rects[0];
    g->hasInfo = b->textInfo != nullptr;
    if (b->textInfo) g->info = *b->textInfo;
    int n = 0;
    int steps = 0;
    for (LayoutBlock* c = list; c && steps < kSteps; c = c->next, ++steps) {
        if (c == b || !Has(c)) continue;
        const LayoutRect& r = c->rects[0];
        bool take = false;
        switch (kind) {
            case Collector::Window:
                if (RectIn(win, r) && (IsText(c) || c->kind == kBlockSparse)) {
                    if (c->kind == kBlockSparse) AdoptTextKind(c, list);
                    const int size = c->textInfo ? c->textInfo->charSize : s;
                    take = (2 * s) / 3 < size && size <= (3 * s) / 2;
                }
                break;
            case Collector::Stacked:
                if ((PointIn(win, r.x1, r.y1) || PointIn(win, r.x2, r.y2)) && c->kind == b->kind) {
                    if (!c->textInfo) {
                        take = true;
                    } else {
                        const int size = c->textInfo->charSize;
                        const int t = std::max(2, std::max(s, size) / 4);
                        take = s - t < size && size <= s + t;
                    }
                }
                break;
            case Collector::Row:
                if (RectIn(win, r) && (IsText(c) || c->kind == kBlockSparse)) {
                    if (c->kind == kBlockSparse) AdoptTextKind(c, list);
                    take = true;
                }
                break;
            case Collector::Aligned: {
                const LayoutRect& br = b->rects[0];
                const bool h = b->kind == kBlockHorizontalText;
                const int q = s / 4;
                const bool aligned = h ? std::abs(r.y1 - br.y1) <= q && std::abs(r.y2 - br.y2) <= q
                                       : std::abs(r.x1 - br.x1) <= q && std::abs(r.x2 - br.x2) <= q;
                take = (PointIn(win, r.x1, r.y1) || PointIn(win, r.x2, r.y2)) && aligned;
                break;
            }
            case Collector::Pieces: take = IsLinePiece(b, c, s); break;
        }
        if (!take) continue;
        if (n == kMaxMergeCandidates) return 0;  // an eleventh candidate
        g->candidates[n++] = c;
        g->unionRect.x1 = std::min(g->unionRect.x1, r.x1);
        g->unionRect.y1 = std::min(g->unionRect.y1, r.y1);
        g->unionRect.x2 = std::max(g->unionRect.x2, r.x2);
        g->unionRect.y2 = std::max(g->unionRect.y2, r.y2);
    }
    return n;
}

void TryMerge(Collector kind, LayoutBlock* b, LayoutBlock* list) {
    MergeGroup g{};
    const int n = Collect(kind, b, list, &g);
    if (n == 0) return;
    if (HasMergeConflict(list, &g.unionRect, SizeOf(b))) return;
    if (CrossesBarrier(g.unionRect, SizeOf(b))) return;
    b->rects[0] = g.unionRect;
    if (b->bound) *b->bound = g.unionRect;
    for (int i = 0; i < n; ++i) g.candidates[i]->kind = kBlockDropped;
}

void Pass(Collector kind, LayoutBlock* list, int tries) {
    int steps = 0;
    for (LayoutBlock* b = list; b && steps < kSteps; b = b->next, ++steps) {
        if (!IsText(b)) continue;
        for (int t = 0; t < tries && IsText(b); ++t) TryMerge(kind, b, list);
    }
}

// Moves the children of a block being joined into `into` over to it
// (conversion leaves out a dropped block together with its children).
void AdoptChildren(LayoutBlock* into, LayoutBlock* from) {
    if (!from->child) return;
    LayoutBlock* last = from->child;
    for (int steps = 0; last->next; last = last->next)
        if (++steps >= kSteps) return;  // not a list that ends
    for (LayoutBlock* c = from->child; c; c = c->next) c->parent = into;
    last->next = into->child;
    into->child = from->child;
    from->child = nullptr;
}

// Drops the childless text children of a text block that lie inside its
// rectangle in its own direction (a piece of one of its lines that
// nesting made its child): recognition of the block reads their characters
// already, and a host that read them again would read them twice.
void DropTextChildrenWithin(LayoutBlock* parent) {
    int steps = 0;
    for (LayoutBlock* c = parent->child; c && steps < kSteps; c = c->next, ++steps)
        if (c->kind == parent->kind && Has(c) && !c->child && RectIn(parent->rects[0], c->rects[0]))
            c->kind = kBlockDropped;
}

void DropAllInner(LayoutBlock* list) {
    int steps = 0;
    for (LayoutBlock* b = list; b && steps < kSteps; b = b->next, ++steps) DropInnerTextBlocks(list, b);
}
}  // namespace

void SetMergeBarrierPage(const uint8_t* page, int stride) {
    g_barrierPage = page;
    g_barrierStride = stride;
}

int CornerContainment(const LayoutRect* o, const LayoutRect* in) {
    if (!o || !in) return 0;
    const int n = PointIn(*o, in->x1, in->y1) + PointIn(*o, in->x2, in->y1) + PointIn(*o, in->x1, in->y2) +
                  PointIn(*o, in->x2, in->y2);
    return n == 0 ? 0 : n == 4 ? 1 : 2;
}

int HasMergeConflict(const LayoutBlock* list, const LayoutRect* u, int size) {
    if (!u) return 1;
    const int c = PageCharSize();
    int steps = 0;
    for (const LayoutBlock* t = list; t && steps < kSteps; t = t->next, ++steps) {
        if (t->kind == kBlockDropped || !Has(t)) continue;
        const int k = CornerContainment(u, &t->rects[0]);
        if (k == 2) return 1;
        if (k == 1) {
            if (!IsText(t)) return 1;
            const int ts = t->textInfo ? t->textInfo->charSize : size;
            if (ts < size - c / 3 || ts > size + c / 3) return 1;
        }
    }
    return 0;
}

int AdoptTextKind(LayoutBlock* s, LayoutBlock* list) {
    if (!Has(s)) return 0;
    const LayoutRect& r = s->rects[0];
    const int dw = r.x2 - r.x1, dh = r.y2 - r.y1;
    if (dw > kAdoptMaxSide && dh > kAdoptMaxSide) return 0;
    const bool wide = dw > dh;
    int steps = 0;
    for (LayoutBlock* t = list; t && steps < kSteps; t = t->next, ++steps) {
        if (t == s || !Has(t)) continue;
        const LayoutRect& q = t->rects[0];
        bool match;
        if (wide)
            match = t->kind == kBlockHorizontalText && std::abs(q.y1 - r.y1) < kAdoptEdgeSlack &&
                    std::abs(q.y2 - r.y2) < kAdoptEdgeSlack &&
                    ((r.x1 - q.x2 >= 0 && r.x1 - q.x2 <= kAdoptReach) || (q.x1 - r.x2 >= 0 && q.x1 - r.x2 <= kAdoptReach));
        else
            match = t->kind == kBlockVerticalText && std::abs(q.x1 - r.x1) < kAdoptEdgeSlack &&
                    std::abs(q.x2 - r.x2) < kAdoptEdgeSlack &&
                    ((r.y1 - q.y2 >= 0 && r.y1 - q.y2 <= kAdoptReach) || (q.y1 - r.y2 >= 0 && q.y1 - r.y2 <= kAdoptReach));
        if (match) {
            s->kind = t->kind;
            s->textInfo = t->textInfo;
            return 1;
        }
    }
    return 0;
}

void DropInnerTextBlocks(LayoutBlock* list, LayoutBlock* b) {
    if (!b || !IsText(b) || !Has(b)) return;
    int steps = 0;
    for (LayoutBlock* t = list; t && steps < kSteps; t = t->next, ++steps)
        if (t != b && IsText(t) && Has(t) && RectIn(b->rects[0], t->rects[0])) t->kind = kBlockDropped;
}

int CollectNeighboursInWindow(LayoutBlock* b, LayoutBlock* list, MergeGroup* g) {
    return Collect(Collector::Window, b, list, g);
}
int CollectStackedNeighbours(LayoutBlock* b, LayoutBlock* list, MergeGroup* g) {
    return Collect(Collector::Stacked, b, list, g);
}
int CollectRowNeighbours(LayoutBlock* b, LayoutBlock* list, MergeGroup* g) {
    return Collect(Collector::Row, b, list, g);
}
int CollectAlignedNeighbours(LayoutBlock* b, LayoutBlock* list, MergeGroup* g) {
    return Collect(Collector::Aligned, b, list, g);
}

void MergeAdjacentTextBlocks(LayoutBlock* list) {
    Pass(Collector::Window, list, 2);
    Pass(Collector::Stacked, list, 2);
    Pass(Collector::Stacked, list, 2);
    DropAllInner(list);
}

void JoinOverlappingTextBlocks(LayoutBlock* list, const uint8_t* page, int stride) {
    if (!page) return;
    const int c = PageCharSize();
    // Across the lines any overlap counts (on a turned page the small marks
    // at the low end of a line reach into the rectangle of the lines below
    // by a row or two); along them the two must share at least half a
    // character, which the noise pieces along a scan's edge, meeting corner
    // to corner, do not.
    const int glyph = (c + 1) / 2;
    // Each join takes one block out, so the passes end after at most as many
    // joins as there are blocks.
    for (int pass = 0; pass < kMaxLayoutBlocks; ++pass) {
        bool joined = false;
        int steps = 0;
        for (LayoutBlock* a = list; a && steps < kSteps; a = a->next, ++steps) {
            if (!IsText(a) || !Has(a) || a->rectCount != 1 || !HasPageSizeLines(a, c)) continue;
            int inner = 0;
            for (LayoutBlock* b = a->next; b && inner < kSteps; b = b->next, ++inner) {
                if (b->kind != a->kind || !Has(b) || b->rectCount != 1 || !HasPageSizeLines(b, c)) continue;
                const LayoutRect &p = a->rects[0], &q = b->rects[0];
                const int x1 = std::max(p.x1, q.x1), y1 = std::max(p.y1, q.y1);
                const int x2 = std::min(p.x2, q.x2), y2 = std::min(p.y2, q.y2);
                const int along = a->kind == kBlockHorizontalText ? x2 - x1 + 1 : y2 - y1 + 1;
                if (x2 < x1 || y2 < y1 || along < glyph || !HasBlackDot(page, stride, x1, y1, x2, y2)) continue;
                const LayoutRect u{std::min(p.x1, q.x1), std::min(p.y1, q.y1), std::max(p.x2, q.x2),
                                   std::max(p.y2, q.y2)};
                a->rects[0] = u;
                if (a->bound) *a->bound = u;
                a->textInfo->lineCount = static_cast<int16_t>(a->textInfo->lineCount + b->textInfo->lineCount);
                b->kind = kBlockDropped;
                AdoptChildren(a, b);
                joined = true;
            }
        }
        if (!joined) break;
    }
    int steps = 0;
    for (LayoutBlock* a = list; a && steps < kSteps; a = a->next, ++steps)
        if (IsText(a) && Has(a)) DropTextChildrenWithin(a);
}

void AbsorbTextBlockGroups(LayoutBlock* list) {
    Pass(Collector::Row, list, 1);
    Pass(Collector::Aligned, list, 2);
    Pass(Collector::Pieces, list, 2);
    DropAllInner(list);
}
