// Text blocks from line boxes. A seed line grows by the lines below it
// (left of it, for vertical writing) that lie within a gap limit, overlap
// it, are separated by blank paper and agree in size, where a line k times
// the block's size counts as k lines; the block's rectangle then reaches
// over the stops and commas (filed as noise) just past its lines' ends and
// over dashes a blank before or after them.
// Remaining boxes become blocks of their own; undecided and thin elongated
// blocks are classified by their black-dot density as figure or sparse
// non-text.
#include "kanji/layout/text_blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/block_pool.h"
#include "kanji/layout/classify_merges.h"
#include "kanji/layout/components.h"
#include "kanji/layout/dot_tests.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"
#include "kanji/layout/list_ops.h"

namespace {
constexpr int kMaxGrowLimit = 30;
constexpr int kSameSize = 6;
// Two lines of one type size measure up to one reduced dot apart.
constexpr int kSizeWobble = 1;
constexpr int kMaxUnequalGap = 3;
constexpr int kMinBigCharSize = 20;
constexpr int kSmallBlockPer300 = 50;
constexpr int kElongatedPercent = 90;
constexpr double kThinInch = 3.0 / 50.0;  // 0.06 inch
constexpr int kManySpecks = 80;
constexpr int kSpecksPerMille = 5;
constexpr int kSparsePercent = 47;
constexpr int kSmallLineReach = 3;
constexpr int kMaxEndMarks = 3;  // marks in a row after a line's end ("。」" and a stray dot)
constexpr int kMinDashLength = 3;  // dots of the reduced page
constexpr int kShortLineSpan = 2;  // a line no longer than twice its height holds a character or two  // a dash is this many times as long along its line as across

LayoutRect RectOf(const LayoutBox* b) { return LayoutRect{b->x1, b->y1, b->x2, b->y2}; }

bool RectInside(const LayoutBox* b, const LayoutRect& r) {
    return b->x1 >= r.x1 && b->y1 >= r.y1 && b->x2 <= r.x2 && b->y2 <= r.y2;
}

// Whether the ink of `seed` and of the next line `q` (below it, or left of it
// for vertical writing) come within `lineGap` blank dots of each other in
// one column (row) that both span. The boxes' gap is the nearest their
// corners come; on a turned page a long line's box reaches far below its
// ink at one end, so a line under that end has a small box gap though its
// ink lies as far from the long line as on the straight page. Ink of other
// lines inside either box can only make the answer yes, and so does a box
// without ink over the span both share: the boxes' gap is then all there is
// to go by.
bool InkWithinLineGap(bool h, const uint8_t* page, int stride, const LayoutBox* seed, const LayoutBox* q, int gap,
                      int lineGap) {
    const int slack = lineGap - gap;  // dots the two inks may lie inside their boxes
    if (slack < 0) return false;
    const int from = h ? std::max(seed->x1, q->x1) : std::max(seed->y1, q->y1);
    const int to = h ? std::min(seed->x2, q->x2) : std::min(seed->y2, q->y2);
    if (from > to) return true;
    const bool inked = h ? HasBlackDot(page, stride, from, seed->y1, to, seed->y2) &&
                               HasBlackDot(page, stride, from, q->y1, to, q->y2)
                         : HasBlackDot(page, stride, seed->x1, from, seed->x2, to) &&
                               HasBlackDot(page, stride, q->x1, from, q->x2, to);
    if (!inked) return true;
    auto black = [&](int along, int across) {
        return h ? HasBlackDot(page, stride, along, across, along, across) != 0
                 : HasBlackDot(page, stride, across, along, across, along) != 0;
    };
    // The seed's edge facing q, and q's edge facing the seed, step inwards
    // by `inward` per dot.
    const int seedEdge = h ? seed->y2 : seed->x1, seedInward = h ? -1 : 1;
    const int qEdge = h ? q->y1 : q->x2, qInward = h ? 1 : -1;
    const int seedDepth = h ? BoxHeight(seed) : BoxWidth(seed);
    const int qDepth = h ? BoxHeight(q) : BoxWidth(q);
    for (int c = from; c <= to; ++c) {
        int a = 0;
        while (a <= slack && a < seedDepth && !black(c, seedEdge + seedInward * a)) ++a;
        if (a > slack || a >= seedDepth) continue;
        int b = 0;
        while (a + b <= slack && b < qDepth && !black(c, qEdge + qInward * b)) ++b;
        if (a + b <= slack && b < qDepth) return true;
    }
    return false;
}

LayoutRect* Grow(bool h, LayoutBox* seed, TextBlockInfo* info, const uint8_t* page, int stride, int lineGap,
                 LayoutLists* lists) {
    if (!seed || !info || !lists) return nullptr;
    const int limit = std::min(info->charSize / 2 + lineGap, kMaxGrowLimit);
    const int16_t lineKind = h ? kBoxHorizontal : kBoxVertical;
    LayoutBox* previous = seed;
    for (LayoutBox* q = seed->next; q;) {
        const int gap = h ? q->y1 - seed->y2 - 1 : seed->x1 - q->x2 - 1;
        if (gap > limit) break;
        const int g = q->kind == lineKind ? q->thickness : (h ? BoxHeight(q) : BoxWidth(q));
        const int s = info->charSize;
        const int mn = std::min(s, g), mx = std::max(s, g);
        const bool overlap = h ? seed->x1 <= q->x2 && seed->x2 >= q->x1 : seed->y1 <= q->y2 && seed->y2 >= q->y1;
        bool take = InSameReverseArea(seed, q) && overlap &&
                    !(h ? HasBlackDotBetweenV(page, stride, seed, q) : HasBlackDotBetweenH(page, stride, seed, q)) &&
                    (h ? IsUnionCornerClearH(stride, q, seed, page) : IsUnionCornerClearV(stride, q, seed, page));
        // A line of another type size across a gap wider than the page's
        // line gap starts text of its own: a title over a heading, a heading
        // under a title that spans columns. Joining them would give the
        // title the first heading of one column. The gap is taken between
        // the two lines' ink where they face each other, so that a turned
        // page's slanted title box does not seem to touch a heading below
        // its low end.
        if (take && mx - mn > kSizeWobble &&
            (gap > lineGap || !InkWithinLineGap(h, page, stride, seed, q, gap, lineGap)))
            take = false;
        if (take) {
            if (mx - mn <= kSameSize) {
                info->charSize = static_cast<int16_t>((s + g) / 2);
                ++info->lineCount;
            } else {
                const int k = mn > 0 ? (mx + 3) / mn : 0;
                if (gap > kMaxUnequalGap || k < 2) {
                    take = false;
                } else if (s == mn) {
                    info->lineCount = static_cast<int16_t>(info->lineCount + k);
                } else {
                    info->charSize = static_cast<int16_t>(g);
                    info->lineCount = static_cast<int16_t>(info->lineCount * k + 1);
                }
            }
        }
        if (!take) {
            previous = q;
            q = q->next;
            continue;
        }
        info->lastGap = static_cast<int16_t>(gap < 0 ? 0 : gap);
        JoinBox(seed, q);
        previous->next = q->next;
        q->next = nullptr;
        previous = seed;
        q = seed->next;  // start again after the seed
    }
    LayoutRect* r = TakeLayoutRect();
    if (r) *r = RectOf(seed);
    return r;
}

// Widens a text block's rectangle r over the noise boxes just past the ends
// of its lines: a stop or comma has fewer dots than the character size and
// was filed as noise, so a line ending with one would leave it outside the
// region that recognition reads. A box counts when it lies within r's
// extent across the lines and starts at most half a character past r.
// Beside a block of one line at least half the page's character size
// across, a dash counts on either side of r and up to a whole character
// away: the dashes round a page number ("- 7 -") stand a blank apart from
// its digits (a speck of noise, itself a "line", takes none). A dash is at
// least three dots long and
// longer along the line than across (on a turned page a hyphen may measure
// 3 by 2), with its middle in the middle half of the line; a speck of scan
// noise beside a line is seldom all of that.
void TakeLineEndMarks(bool h, LayoutRect* r, int charSize, bool oneLine, int pageSize, const LayoutBox* noise) {
    if (!r) return;
    const int reach = charSize / 2;
    bool grown = true;
    for (int pass = 0; grown && pass < kMaxEndMarks; ++pass) {
        grown = false;
        for (const LayoutBox* b = noise; b; b = b->next) {
            const bool across = h ? b->y1 >= r->y1 && b->y2 <= r->y2 : b->x1 >= r->x1 && b->x2 <= r->x2;
            if (!across) continue;
            const int along = h ? BoxWidth(b) : BoxHeight(b), thick = h ? BoxHeight(b) : BoxWidth(b);
            const int lineLow = h ? r->y1 : r->x1, lineHigh = h ? r->y2 : r->x2;
            const int middle2 = h ? b->y1 + b->y2 : b->x1 + b->x2;  // twice the middle across
            const int quarter2 = (lineHigh - lineLow + 1) / 2;      // twice a quarter of the line
            const bool dash = oneLine && 2 * (lineHigh - lineLow + 1) >= pageSize && along >= kMinDashLength &&
                              along > thick &&
                              middle2 >= lineLow + lineHigh - quarter2 && middle2 <= lineLow + lineHigh + quarter2;
            const int after = h ? b->x1 - r->x2 - 1 : b->y1 - r->y2 - 1;
            const int before = h ? r->x1 - b->x2 - 1 : r->y1 - b->y2 - 1;
            if (after >= 0 && after <= (dash ? charSize : reach)) {
                (h ? r->x2 : r->y2) = h ? b->x2 : b->y2;
                grown = true;
            } else if (dash && before >= 0 && before <= charSize) {
                (h ? r->x1 : r->y1) = h ? b->x1 : b->y1;
                grown = true;
            }
        }
    }
}

LayoutBlock* BuildLineBlocks(bool h, LayoutBlock* parent, const LayoutDirection* dir, const uint8_t* page,
                             int stride, LayoutLists* lists) {
    if (!lists || !dir) return nullptr;
    if (h)
        SortLayoutBoxes(&lists->chars, offsetof(LayoutBox, y1));
    else
        SortLayoutBoxes(&lists->chars, offsetof(LayoutBox, x2), false);
    LayoutWork* w = CurrentLayoutWork();
    LayoutBlock* result = nullptr;
    const int16_t lineKind = h ? kBoxHorizontal : kBoxVertical;
    LayoutBox* previous = nullptr;
    for (LayoutBox* b = lists->chars; b;) {
        if (b->kind != lineKind || !w || w->textInfoCount >= kMaxTextInfos) {
            previous = b;
            b = b->next;
            continue;
        }
        TextBlockInfo* info = TakeTextBlockInfo();
        *info = TextBlockInfo{lineKind, b->thickness, -1, 1};
        LayoutRect* r = Grow(h, b, info, page, stride, dir->lineGap, lists);
        // A line of a narrow character or two (the 7 of "- 7 -") may have
        // their width for its size; its extent across the line measures it.
        const int across = r ? (h ? r->y2 - r->y1 + 1 : r->x2 - r->x1 + 1) : 0;
        const int along = r ? (h ? r->x2 - r->x1 + 1 : r->y2 - r->y1 + 1) : 0;
        const bool shortLine = info->lineCount == 1 && along <= kShortLineSpan * across;
        TakeLineEndMarks(h, r, shortLine ? std::max<int>(info->charSize, across) : info->charSize,
                         info->lineCount == 1, dir->charSize, lists->noise);
        LayoutBlock* block = r ? CreateLayoutBlock(1, r, parent) : nullptr;
        if (!block) {
            // No block for the line: it stays a box and may still become a
            // block of its own later, rather than being lost.
            previous = b;
            b = b->next;
            continue;
        }
        block->kind = info->direction;
        block->textInfo = info;
        block->next = result;
        result = block;
        UnlinkBox(&lists->chars, &b, &previous);
    }
    return result;
}

// Whether the parts of the common bounding rectangle that neither box
// covers are blank, for boxes stacked across `h` lines.
int CornerClear(bool h, int stride, const LayoutBox* a, const LayoutBox* b, const uint8_t* page) {
    if (!a || !b) return 1;
    auto A1 = [h](const LayoutBox* x) { return h ? x->x1 : x->y1; };
    auto A2 = [h](const LayoutBox* x) { return h ? x->x2 : x->y2; };
    auto C1 = [h](const LayoutBox* x) { return h ? x->y1 : x->x1; };
    auto C2 = [h](const LayoutBox* x) { return h ? x->y2 : x->x2; };
    auto blank = [&](int a1, int a2, int c1, int c2) {
        if (a2 < a1 || c2 < c1) return true;
        return h ? !HasBlackDot(page, stride, a1, c1, a2, c2) : !HasBlackDot(page, stride, c1, a1, c2, a2);
    };
    // Strip from the smaller start to the larger start - 1: the rows where
    // the box with the larger start reaches beyond the other box.
    const LayoutBox* lateStart = A1(a) > A1(b) ? a : b;
    const LayoutBox* other = lateStart == a ? b : a;
    const int s1 = A1(other), s2 = A1(lateStart) - 1;
    if (!blank(s1, s2, C1(lateStart), C1(other) - 1) || !blank(s1, s2, C2(other) + 1, C2(lateStart))) return 0;
    const LayoutBox* earlyEnd = A2(a) < A2(b) ? a : b;
    const LayoutBox* other2 = earlyEnd == a ? b : a;
    const int e1 = A2(earlyEnd) + 1, e2 = A2(other2);
    if (!blank(e1, e2, C1(earlyEnd), C1(other2) - 1) || !blank(e1, e2, C2(other2) + 1, C2(earlyEnd))) return 0;
    return 1;
}

void JoinSmallLines(bool h, LayoutLists* lists, int charSize) {
    if (!lists) return;
    if (h)
        SortLayoutBoxes(&lists->chars, offsetof(LayoutBox, y1));
    else
        SortLayoutBoxes(&lists->chars, offsetof(LayoutBox, x2), false);
    const int16_t lineKind = h ? kBoxHorizontal : kBoxVertical;
    const int16_t otherKind = h ? kBoxVertical : kBoxHorizontal;
    for (LayoutBox* a = lists->chars; a; a = a->next) {
        if (a->kind == otherKind) continue;
        const int c = a->kind == lineKind ? a->thickness : (h ? BoxHeight(a) : BoxWidth(a));
        const int edge = h ? a->y2 : a->x1;
        LayoutBox* previous = a;
        for (LayoutBox* b = a->next; b; previous = b, b = b->next) {
            if ((h ? b->y1 - edge : edge - b->x2) > kSmallLineReach) break;
            const bool overlap = h ? a->x1 <= b->x2 && b->x1 <= a->x2 : a->y1 <= b->y2 && b->y1 <= a->y2;
            if (!overlap) continue;
            if (InSameReverseArea(a, b) && b->kind == lineKind && c < charSize && b->thickness + 3 >= 2 * c) {
                JoinBox(a, b);
                a->kind = lineKind;
                previous->next = b->next;
                b->next = nullptr;
            }
            break;
        }
    }
}

LayoutBox* ListOfType(const LayoutLists* lists, int type) {
    switch (type) {
        case 1: return lists->chars;
        case 2: return lists->noise;
        case 4: return lists->large;
        case 5: return lists->hRules;
        case 6: return lists->vRules;
        default: return nullptr;
    }
}

void ClassifyAll(LayoutBlock* list, const uint8_t* page, int stride, const LayoutLists* lists, int depth) {
    if (depth > kMaxLayoutBlocks) return;
    const int f = LayoutReductionFactor();
    for (LayoutBlock* b = list; b; b = b->next) {
        if (b->rects && b->rectCount > 0) {
            const int w = b->rects[0].x2 - b->rects[0].x1 + 1, h = b->rects[0].y2 - b->rects[0].y1 + 1;
            const bool elongated = std::abs(w - h) * 100 / (w + h) >= kElongatedPercent &&
                                   imgResolution * kThinInch > static_cast<double>(f) * std::min(w, h);
            if (b->kind == kBlockDropped || elongated) ClassifyFigureBlock(b, page, stride, lists);
        }
        if (b->child) ClassifyAll(b->child, page, stride, lists, depth + 1);
    }
}
}  // namespace

LayoutRect* GrowTextBlockH(LayoutBox* seed, TextBlockInfo* info, const uint8_t* page, int stride, int lineGap,
                           LayoutLists* lists) {
    return Grow(true, seed, info, page, stride, lineGap, lists);
}
LayoutRect* GrowTextBlockV(LayoutBox* seed, TextBlockInfo* info, const uint8_t* page, int stride, int lineGap,
                           LayoutLists* lists) {
    return Grow(false, seed, info, page, stride, lineGap, lists);
}
LayoutBlock* BuildLineBlocksH(LayoutBlock* parent, const LayoutDirection* dir, const uint8_t* page, int stride,
                              LayoutLists* lists) {
    return BuildLineBlocks(true, parent, dir, page, stride, lists);
}
LayoutBlock* BuildLineBlocksV(LayoutBlock* parent, const LayoutDirection* dir, const uint8_t* page, int stride,
                              LayoutLists* lists) {
    return BuildLineBlocks(false, parent, dir, page, stride, lists);
}

LayoutBlock* GrowAllTextBlocks(const uint8_t* page, int stride, LayoutLists* lists, const LayoutDirection* dir,
                               LayoutBlock* parent) {
    if (!dir) return nullptr;
    LayoutBlock *hb, *vb;
    if (dir->direction != 0) {
        vb = BuildLineBlocksV(parent, dir, page, stride, lists);
        hb = BuildLineBlocksH(parent, dir, page, stride, lists);
    } else {
        hb = BuildLineBlocksH(parent, dir, page, stride, lists);
        vb = BuildLineBlocksV(parent, dir, page, stride, lists);
    }
    return AppendBlockList(hb, vb);
}

namespace {
// One block per box; for large boxes the kind is 3 for a table candidate
// and -1 (to be classified) for any other.
LayoutBlock* BlocksOf(LayoutBox** list, LayoutBlock* parent, int16_t kind, bool large) {
    if (!list) return nullptr;
    LayoutBlock* result = nullptr;
    LayoutBox* previous = nullptr;
    for (LayoutBox* b = *list; b;) {
        LayoutRect* r = TakeLayoutRect();
        LayoutBlock* block = nullptr;
        if (r) {
            *r = RectOf(b);
            block = CreateLayoutBlock(1, r, parent);
        }
        if (!block) {
            previous = b;
            b = b->next;
            continue;
        }
        block->kind = large ? (b->kind == kBoxTableCandidate ? kBlockTable : kBlockDropped) : kind;
        block->next = result;
        result = block;
        UnlinkBox(list, &b, &previous);
    }
    return result;
}

// The characters left over, one block each (kind 0); one at least half the
// page's character size high reaches over the marks beside it as a line's
// block does: a page number "- 7 -" is one character between two dashes
// filed as noise. Smaller ones (specks of noise) take none.
LayoutBlock* BlocksFromLooseChars(LayoutLists* lists, int pageSize) {
    LayoutBlock* blocks = BlocksOf(&lists->chars, nullptr, kBlockHorizontalText, false);
    for (LayoutBlock* b = blocks; b; b = b->next) {
        if (!b->rects || b->rectCount != 1) continue;
        const int height = b->rects[0].y2 - b->rects[0].y1 + 1;
        if (2 * height < pageSize) continue;
        TakeLineEndMarks(true, &b->rects[0], height, true, pageSize, lists->noise);
        ComputeBlockBound(b);
    }
    return blocks;
}

}  // namespace

LayoutBlock* BlocksFromBoxes(LayoutBox** list, LayoutBlock* parent, int16_t kind) {
    return BlocksOf(list, parent, kind, false);
}

LayoutBlock* BlocksFromLargeBoxes(LayoutBox** list, LayoutBlock* parent) {
    return BlocksOf(list, parent, kBlockDropped, true);
}

void DropSmallUndecidedBlocks(LayoutBlock** list) {
    if (!list) return;
    const long limit = static_cast<long>(imgResolution) * kSmallBlockPer300 / 300;
    LayoutBlock* previous = nullptr;
    for (LayoutBlock* b = *list; b;) {
        LayoutBlock* next = b->next;
        const bool small = b->rects && b->rectCount > 0 && b->rects[0].x2 - b->rects[0].x1 + 1 <= limit &&
                           b->rects[0].y2 - b->rects[0].y1 + 1 <= limit;
        if (b->kind == kBlockDropped && small) {
            if (previous)
                previous->next = next;
            else
                *list = next;
            b->next = nullptr;
        } else {
            previous = b;
        }
        b = next;
    }
}

int IsRectCovered(const LayoutRect* r, int n, const LayoutRect* rects) {
    if (!r || !rects || n <= 0) return 0;
    const LayoutRect& c = rects[0];
    if (r->x2 < c.x1 || r->x1 > c.x2 || r->y2 < c.y1 || r->y1 > c.y2) return IsRectCovered(r, n - 1, rects + 1);
    LayoutRect pieces[4];
    int count = 0;
    if (r->y1 < c.y1) pieces[count++] = LayoutRect{r->x1, r->y1, r->x2, static_cast<int16_t>(c.y1 - 1)};
    if (r->y2 > c.y2) pieces[count++] = LayoutRect{r->x1, static_cast<int16_t>(c.y2 + 1), r->x2, r->y2};
    const int16_t my1 = std::max(r->y1, c.y1), my2 = std::min(r->y2, c.y2);
    if (r->x1 < c.x1) pieces[count++] = LayoutRect{r->x1, my1, static_cast<int16_t>(c.x1 - 1), my2};
    if (r->x2 > c.x2) pieces[count++] = LayoutRect{static_cast<int16_t>(c.x2 + 1), my1, r->x2, my2};
    for (int i = 0; i < count; ++i)
        if (!IsRectCovered(&pieces[i], n - 1, rects + 1)) return 0;
    return 1;
}

int CountBoxesInBlock(const LayoutLists* lists, int rectCount, const LayoutRect* rects, int listType) {
    if (!lists || !rects || rectCount <= 0) return 0;
    int n = 0;
    for (const LayoutBox* b = ListOfType(lists, listType); b; b = b->next) {
        if (rectCount == 1) {
            if (RectInside(b, rects[0])) ++n;
        } else {
            const LayoutRect r = RectOf(b);
            if (IsRectCovered(&r, rectCount, rects)) ++n;
        }
    }
    return n;
}

void ClassifyFigureBlock(LayoutBlock* block, const uint8_t* page, int stride, const LayoutLists* lists) {
    if (!block || !block->rects || block->rectCount <= 0) return;
    long area = 0;
    for (int i = 0; i < block->rectCount; ++i) {
        const LayoutRect& r = block->rects[i];
        area += static_cast<long>(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
    }
    const long dots = CountBlockBlackDots(block, page, stride);
    const long specks = CountBoxesInBlock(lists, block->rectCount, block->rects, 2);
    if (dots >= area) {
        block->kind = kBlockFigure;
    } else if (specks > kManySpecks && specks * 1000 / (area - dots) > kSpecksPerMille) {
        block->kind = kBlockFigure;
    } else {
        block->kind = dots * 100 / area <= kSparsePercent ? kBlockSparse : kBlockFigure;
    }
}

void ClassifyFigureBlocks(LayoutBlock* list, const uint8_t* page, int stride, const LayoutLists* lists) {
    ClassifyAll(list, page, stride, lists, 0);
}

int IsUnionCornerClearH(int stride, const LayoutBox* a, const LayoutBox* b, const uint8_t* page) {
    return CornerClear(true, stride, a, b, page);
}
int IsUnionCornerClearV(int stride, const LayoutBox* a, const LayoutBox* b, const uint8_t* page) {
    return CornerClear(false, stride, a, b, page);
}
void JoinSmallLinesH(LayoutLists* lists, int charSize) { JoinSmallLines(true, lists, charSize); }
void JoinSmallLinesV(LayoutLists* lists, int charSize) { JoinSmallLines(false, lists, charSize); }

LayoutBlock* BuildTextBlocks(const uint8_t* page, int stride, LayoutLists* lists, const LayoutDirection* dir) {
    if (!lists || !dir) return nullptr;
    LayoutBlock* t = GrowAllTextBlocks(page, stride, lists, dir, nullptr);
    int s = 0;
    for (LayoutBlock* b = t; b; b = b->next)
        if (b->textInfo && b->textInfo->charSize > s) s = b->textInfo->charSize;
    MoveBigCharsToLarge(lists, static_cast<int16_t>(std::max(s, kMinBigCharSize)));
    t = AppendBlockList(t, BlocksFromLooseChars(lists, dir->charSize));
    t = AppendBlockList(t, BlocksFromLargeBoxes(&lists->large, nullptr));
    t = AppendBlockList(t, BlocksFromBoxes(&lists->hRules, nullptr, kBlockSeparator));
    t = AppendBlockList(t, BlocksFromBoxes(&lists->vRules, nullptr, kBlockSeparator));
    DropSmallUndecidedBlocks(&t);
    ClassifyFigureBlocks(t, page, stride, lists);
    return t;
}
