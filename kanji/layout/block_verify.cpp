// Block reconciliation, nesting and verification. Coverage compares the
// overlap of two blocks' rectangles with the first one's area; the frame
// tests look at the ring of dots just outside a block's rectangle, skipping
// sides on the area border and sides that another block touches, and not
// counting the ink of other text blocks on a side. Blocks of the
// white-on-black pass that lie inside a much larger ordinary text block are
// the counters of its letters and are dropped; the black box behind
// white-on-black text (a band found as a figure or rule) gives way to it.
// Given the page, a figure or sparse box with at least half of its black in
// the lines of characters inside it is a frame drawn around that text and
// gives way to it like a large container; in any other small picture the
// text blocks are its words (a screen shot, a labelled drawing) and are
// dropped with the picture's other ink, so that the picture stays one
// figure and its words are not read as text.
#include "kanji/layout/block_verify.h"

#include <algorithm>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/dot_tests.h"
#include "kanji/layout/layout_settings.h"

namespace {
constexpr int kCoveredPercent = 90;
constexpr int kCoveredMinOverlap = 5;
constexpr int kCoveredMaxRest = 200;
constexpr int kSmallAreaPercent = 60;
constexpr int kSmallSidePercent = 70;
constexpr int kClearPercent = 5;
constexpr int kFrameTop = 1, kFrameBottom = 2, kFrameLeft = 4, kFrameRight = 8;
constexpr int kFrameInside = 16, kFrameAcross = 32;
constexpr int kManyLines = 4;
constexpr int kFrameOfTextPercent = 50;  // of a box's black in the lines of characters inside it
constexpr int kRunTestLines = 2;         // blocks of at most this many lines are tested for long runs
constexpr int kLongRunSizes = 3;         // character sizes of solid ink along a line
constexpr int kSolidPercent = 50;        // of a column across a line: solid
constexpr int kMaxFrameBlocks = 4 * 2000;  // guard against a looped list

long RectArea(const LayoutRect& r) { return static_cast<long>(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1); }

long Overlap(const LayoutRect& a, const LayoutRect& b) {
    const int x1 = std::max(a.x1, b.x1), y1 = std::max(a.y1, b.y1);
    const int x2 = std::min(a.x2, b.x2), y2 = std::min(a.y2, b.y2);
    if (x2 < x1 || y2 < y1) return 0;
    return static_cast<long>(x2 - x1 + 1) * (y2 - y1 + 1);
}

enum class Class { Before, After, Across, Inside, Apart };

// One axis of the contact code: r1..r2 against f1..f2.
Class Classify(int r1, int r2, int f1, int f2) {
    if (r2 < f1 || r1 > f2) return Class::Apart;
    if (r1 < f1 && r2 > f2) return Class::Across;
    if (f1 < r1 && r2 < f2) return Class::Inside;
    if (r1 <= f1 && f1 <= r2 && r2 <= f2) return Class::Before;
    return Class::After;
}

int Bits(Class c, int before, int after) {
    switch (c) {
        case Class::Before: return before;
        case Class::After: return after;
        case Class::Across: return before | after;
        default: return 0;
    }
}

struct SideSums {
    bool tested = false;
    bool clearEach = true;
    long black = 0, length = 0;
};

bool InsideRect(const LayoutRect& r, int x, int y) { return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2; }

// Black dots of one frame side (a row from `from` to `to` when `row`, else a
// column) that lie in no other text block's rectangle. On a turned page the
// lines of the paragraph beside a short one rise or fall across its frame;
// their rectangle then reaches over a corner of that frame without the
// contact code counting the side as met, and their own ink is no sign that
// the short paragraph is part of a picture.
long CountDotsOutsideText(const LayoutBlock* list, const LayoutRect* tested, const uint8_t* page, int stride,
                          bool row, int at, int from, int to) {
    long black = 0;
    for (int i = from; i <= to; ++i) {
        const int px = row ? i : at, py = row ? at : i;
        if (!HasBlackDot(page, stride, px, py, px, py)) continue;
        bool text = false;
        int steps = 0;
        for (const LayoutBlock* s = list; s && !text && steps < kMaxFrameBlocks; s = s->next, ++steps)
            text = (s->kind == kBlockHorizontalText || s->kind == kBlockVerticalText) && s->rectCount > 0 &&
                   s->rects && &s->rects[0] != tested && InsideRect(s->rects[0], px, py);
        black += !text;
    }
    return black;
}

// The frame around r and the sides to test; black dots per side are read
// inside the area only (the frame may reach one dot beyond it, which is
// outside the page data and counts as white). A side too black is read
// again without the dots of other text blocks.
SideSums TestFrame(const LayoutBlock* list, const LayoutRect* r, const uint8_t* page, int stride, int x, int y, int w,
                   int h) {
    SideSums sums;
    if (!r || !page) return sums;
    LayoutRect f;
    f.x1 = static_cast<int16_t>(std::max(r->x1 - 1, x));
    f.y1 = static_cast<int16_t>(std::max(r->y1 - 1, y));
    f.x2 = static_cast<int16_t>(std::min(r->x2 + 1, x + w));
    f.y2 = static_cast<int16_t>(std::min(r->y2 + 1, y + h));
    int mask = 0;
    int steps = 0;
    for (const LayoutBlock* s = list; s && steps < kMaxFrameBlocks; s = s->next, ++steps)
        if (s->rectCount > 0 && s->rects) mask |= FrameContactCode(&s->rects[0], &f);
    const int readX2 = std::min<int>(f.x2, x + w - 1);
    // `row` tells a row side from a column side; `at` is its row or column
    // and `from`..`to` the dots read.
    auto side = [&](long black, int length, bool row, int at, int from, int to) {
        if (length < 1) length = 1;
        if (black * 100 / length > kClearPercent)
            black = CountDotsOutsideText(list, r, page, stride, row, at, from, to);
        sums.tested = true;
        sums.black += black;
        sums.length += length;
        if (black * 100 / length > kClearPercent) sums.clearEach = false;
    };
    const int rowLength = f.x2 - f.x1 + 1;
    const int readLength = readX2 - f.x1 + 1;
    if (f.y1 != y && !(mask & kFrameTop))
        side(CountRowDots(readLength, f.x1, stride, page, f.y1), rowLength, true, f.y1, f.x1, readX2);
    if (f.y2 != y + h && !(mask & kFrameBottom))
        side(CountRowDots(readLength, f.x1, stride, page, f.y2), rowLength, true, f.y2, f.x1, readX2);
    const int columnLength = f.y2 - f.y1 - 1;
    // Rows Y1 + 1 .. Y2 - 1, kept inside the area.
    const int readRows = std::min<int>(f.y2 - 1, y + h - 1) - f.y1;
    if (f.x1 != x && !(mask & kFrameLeft))
        side(CountColumnDots(f.x1, readRows, stride, page, f.y1), columnLength, false, f.x1, f.y1 + 1,
             f.y1 + readRows);
    if (f.x2 != x + w && !(mask & kFrameRight))
        side(CountColumnDots(f.x2, readRows, stride, page, f.y1), columnLength, false, f.x2, f.y1 + 1,
             f.y1 + readRows);
    return sums;
}

int Threshold(int percentOfInch) {
    return static_cast<int>(imgResolution * percentOfInch / (100L * LayoutReductionFactor()));
}
}  // namespace

long CountRowDots(int length, int startColumn, int stride, const uint8_t* page, int row) {
    if (length < 1) return 0;
    return CountBlackDots(page, stride, startColumn, row, startColumn + length - 1, row);
}

long CountColumnDots(int column, int count, int stride, const uint8_t* page, int row) {
    if (count < 1) return 0;
    return CountBlackDots(page, stride, column, row + 1, column, row + count);
}

bool IsBlockCovered(const LayoutBlock* a, const LayoutBlock* b) {
    if (!a || !b || !a->rects || !b->rects) return false;
    long area = 0, common = 0;
    for (int i = 0; i < a->rectCount; ++i) {
        area += RectArea(a->rects[i]);
        for (int j = 0; j < b->rectCount; ++j) common += Overlap(a->rects[i], b->rects[j]);
    }
    return common * 100 > area * kCoveredPercent || (common > kCoveredMinOverlap && area - common < kCoveredMaxRest);
}

bool IsSmallBlock(int areaHeight, int areaWidth, const LayoutRect* r) {
    if (!r) return false;
    const long rw = r->x2 - r->x1 + 1, rh = r->y2 - r->y1 + 1;
    if (rw * rh * 100 >= static_cast<long>(areaWidth) * areaHeight * kSmallAreaPercent) return false;
    if (areaWidth > areaHeight) return rw * 100 < static_cast<long>(areaWidth) * kSmallSidePercent;
    return rh * 100 < static_cast<long>(areaHeight) * kSmallSidePercent;
}

int FrameContactCode(const LayoutRect* r, const LayoutRect* f) {
    if (!r || !f) return 0;
    const Class v = Classify(r->y1, r->y2, f->y1, f->y2);
    const Class hz = Classify(r->x1, r->x2, f->x1, f->x2);
    if (v == Class::Apart || hz == Class::Apart) return 0;
    if (v == Class::Across && hz == Class::Across) return kFrameAcross;
    if (v == Class::Inside && hz == Class::Inside) return kFrameInside;
    return Bits(v, kFrameTop, kFrameBottom) | Bits(hz, kFrameLeft, kFrameRight);
}

int IsFrameClearEachSide(const LayoutBlock* list, const LayoutRect* r, const uint8_t* page, int stride, int x, int y,
                         int w, int h) {
    return TestFrame(list, r, page, stride, x, y, w, h).clearEach ? 1 : 0;
}

int IsFrameClearTotal(const LayoutRect* r, const uint8_t* page, int stride, const LayoutBlock* list, int x, int y,
                      int w, int h) {
    const SideSums s = TestFrame(list, r, page, stride, x, y, w, h);
    if (!s.tested) return 1;
    return s.black * 100 / s.length <= kClearPercent ? 1 : 0;
}

namespace {
constexpr int kBandAcrossLines = 3;  // a band is at most this many times as high as its text

// Whether the non-text block s of the normal pass is the black box behind the
// white-on-black text r: a figure, sparse, rule or undecided block no more
// than kBandAcrossLines times r's extent across its lines.
bool IsBandBehind(const LayoutBlock* s, const LayoutBlock* r) {
    const bool nonText =
        s->kind == kBlockFigure || s->kind == kBlockSparse || s->kind == kBlockSeparator || s->kind == kBlockDropped;
    if (!nonText) return false;
    const LayoutRect &a = s->rects[0], &b = r->rects[0];
    const bool vertical = (r->kind & ~kReversePassMark) == kBlockVerticalText;
    const long across = vertical ? a.x2 - a.x1 + 1 : a.y2 - a.y1 + 1;
    const long text = vertical ? b.x2 - b.x1 + 1 : b.y2 - b.y1 + 1;
    return across <= kBandAcrossLines * text;
}
}  // namespace

void MergeReverseBlocks(LayoutBlock* reverse, LayoutBlock** pass) {
    if (!pass) return;
    for (LayoutBlock* r = reverse; r; r = r->next) {
        if (!r->rects || r->rectCount <= 0) continue;
        LayoutBlock* previous = nullptr;
        for (LayoutBlock* s = *pass; s;) {
            LayoutBlock* next = s->next;
            const bool text = s->kind == kBlockHorizontalText || s->kind == kBlockVerticalText;
            const bool covered = s->rects && s->rectCount > 0 && text && IsBlockCovered(r, s);
            const bool smaller = covered && static_cast<double>(RectArea(s->rects[0])) < 4.0 * RectArea(r->rects[0]);
            if (covered && !smaller) {
                // The inverted pass turns the enclosed counters of ordinary
                // letters (the inside of 口, 日) into black specks that it may
                // take for text; white-on-black text never lies inside a much
                // larger black-on-white text block.
                r->kind = kBlockDropped;
                break;
            }
            const bool band = !text && s->rects && s->rectCount > 0 && IsBandBehind(s, r) && IsBlockCovered(r, s);
            if (band || (smaller && r->kind == (s->kind | kReversePassMark))) {
                if (s == *pass && !s->next && !band) {
                    r->kind = static_cast<int16_t>(r->kind & ~kReversePassMark);
                } else {
                    if (previous)
                        previous->next = next;
                    else
                        *pass = next;
                    s->next = nullptr;
                    s = next;
                    continue;
                }
            }
            previous = s;
            s = next;
        }
    }
}

namespace {
bool IsTextKind(const LayoutBlock* b) { return b->kind == kBlockHorizontalText || b->kind == kBlockVerticalText; }

// False for a text block of one or two lines along which the ink stands
// solid, more than half of every column across its lines (every row, for
// vertical text), for more than kLongRunSizes times its character size:
// the bars of a chart or a drawn shape, not characters, whose strokes
// leave lighter columns between them even where the reduced page joins
// neighbouring characters.
bool LooksLikeCharacters(const LayoutBlock* t, const uint8_t* page, int stride) {
    if (!t->textInfo || t->textInfo->lineCount > kRunTestLines || t->textInfo->charSize <= 0) return true;
    const LayoutRect& r = t->rects[0];
    const bool horizontal = t->kind == kBlockHorizontalText;
    const long limit = static_cast<long>(kLongRunSizes) * t->textInfo->charSize;
    const long across = horizontal ? r.y2 - r.y1 + 1 : r.x2 - r.x1 + 1;
    long run = 0;
    for (int at = horizontal ? r.x1 : r.y1, end = horizontal ? r.x2 : r.y2; at <= end; ++at) {
        const long ink = horizontal ? CountBlackDots(page, stride, at, r.y1, at, r.y2)
                                    : CountBlackDots(page, stride, r.x1, at, r.x2, at);
        run = ink * 100 >= across * kSolidPercent ? run + 1 : 0;
        if (run > limit) return false;
    }
    return true;
}

// What a figure or sparse box holds: a frame drawn around text (a boxed
// note) when the lines of characters inside it hold at least half of the
// black in its first rectangle or cover at least half of that rectangle
// (a thin outline around a few short lines carries much of the black at
// low resolution); else a picture, which may hold a few words (a screen
// shot, a labelled drawing).
bool IsFrameOfText(const LayoutBlock* list, const LayoutBlock* box, const uint8_t* page, int stride) {
    if (!page || !box->rects || box->rectCount <= 0) return false;
    const LayoutRect& frame = box->rects[0];
    const long all = CountBlackDots(page, stride, &frame);
    long text = 0, area = 0;
    int steps = 0;
    for (const LayoutBlock* t = list; t && steps < kMaxFrameBlocks; t = t->next, ++steps) {
        if (t == box || !IsTextKind(t) || !t->rects || t->rectCount <= 0 || !IsBlockCovered(t, box) ||
            !LooksLikeCharacters(t, page, stride))
            continue;
        const LayoutRect& r = t->rects[0];
        const LayoutRect part{std::max(r.x1, frame.x1), std::max(r.y1, frame.y1), std::min(r.x2, frame.x2),
                              std::min(r.y2, frame.y2)};
        if (part.x1 > part.x2 || part.y1 > part.y2) continue;
        text += CountBlackDots(page, stride, &part);
        area += RectArea(part);
    }
    return all > 0 && (text * 100 >= all * kFrameOfTextPercent || area * 100 >= RectArea(frame) * kFrameOfTextPercent);
}
}  // namespace

void NestLayoutBlocks(LayoutBlock** list, int w, int h) { NestLayoutBlocks(list, w, h, nullptr, 0); }

void NestLayoutBlocks(LayoutBlock** list, int w, int h, const uint8_t* page, int stride) {
    if (!list) return;
    LayoutBlock* previousB = nullptr;
    for (LayoutBlock* b = *list; b;) {
        LayoutBlock* nextB = b->next;
        LayoutBlock* container = nullptr;
        for (LayoutBlock* s = *list; s; s = s->next) {
            if (s == b || !IsBlockCovered(b, s)) continue;
            const bool nonText = s->kind == kBlockFigure || s->kind == kBlockSparse || s->kind == kBlockSeparator ||
                                 s->kind == kBlockDropped;
            // A frame around text is dropped once and never takes text in
            // later, as no other dropped block holding mostly text does.
            const bool mayFrame = s->kind == kBlockFigure || s->kind == kBlockSparse || s->kind == kBlockDropped;
            if (nonText && (!IsSmallBlock(h, w, s->rects) || (mayFrame && IsFrameOfText(*list, s, page, stride)))) {
                s->kind = kBlockDropped;
                continue;
            }
            container = s;
            break;
        }
        // The words of a picture are part of the picture, not of the text.
        if (container && page && IsTextKind(b) && (container->kind == kBlockFigure || container->kind == kBlockSparse))
            b->kind = kBlockDropped;
        if (container) {
            if (previousB)
                previousB->next = nextB;
            else
                *list = nextB;
            b->parent = container;
            b->next = container->child;
            container->child = b;
        } else {
            previousB = b;
        }
        b = nextB;
    }
}

void VerifyTextBlocks(const uint8_t* page, int stride, LayoutBlock* list, int x, int y, int w, int h) {
    const int t2 = Threshold(2), t3 = Threshold(3), t10 = Threshold(10), t20 = Threshold(20);
    for (LayoutBlock* b = list; b; b = b->next) {
        if ((b->kind != kBlockHorizontalText && b->kind != kBlockVerticalText) || !b->rects || b->rectCount <= 0)
            continue;
        const LayoutRect& r = b->rects[0];
        const int bw = r.x2 - r.x1 + 1, bh = r.y2 - r.y1 + 1;
        const bool horizontal = b->kind == kBlockHorizontalText;
        bool keep;
        if (b->textInfo && b->textInfo->lineCount >= kManyLines) {
            const TextBlockInfo& t = *b->textInfo;
            keep = t.charSize > t2 || (horizontal ? bh : bw) >= t.charSize * t.lineCount;
        } else if ((horizontal && bw < t3) || (!horizontal && bh < t3) || (horizontal && bw < t10 && 3 * bw < bh) ||
                   (!horizontal && bh < t10 && 3 * bh < bw)) {
            keep = false;
        } else if (bw < t20 && bh < t20) {
            const LayoutRect wider{static_cast<int16_t>(r.x1 - 1), static_cast<int16_t>(r.y1 - 1),
                                   static_cast<int16_t>(r.x2 + 1), static_cast<int16_t>(r.y2 + 1)};
            keep = IsFrameClearTotal(&r, page, stride, list, x, y, w, h) &&
                   IsFrameClearTotal(&wider, page, stride, list, x, y, w, h);
        } else {
            keep = IsFrameClearEachSide(list, &r, page, stride, x, y, w, h);
        }
        if (!keep) b->kind = kBlockDropped;
    }
}
