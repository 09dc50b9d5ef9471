// Joining of character boxes into line boxes. One generic body serves both
// writing directions: "along" is the writing direction (x for horizontal
// lines), "across" the other axis. Each box grows by joining the boxes
// within a reach of line gaps ahead of it that the join test accepts and
// that no black dot separates from it. With the direction given, rows are
// joined across any white gap except a column gutter: a white run at least
// a character wide that goes on through the line before or after, with the
// ink of both columns beside it.
#include <algorithm>
#include <cstddef>

#include "kanji/layout/classify_merges.h"
#include "kanji/layout/components.h"
#include "kanji/layout/direction.h"
#include "kanji/layout/dot_tests.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/layout_work.h"

namespace {
constexpr int16_t kFarGap = 32767;
constexpr int16_t kSwallowedGap = -32768;  // a much smaller neighbour inside the box's size
constexpr int kMinSide = 8;
constexpr int kMinSimilarity = 64;  // per cent
constexpr int kNearLineGap = 11;
constexpr int kGutterSideEms = 2;  // characters beyond a gutter searched for the next column's ink

struct Axis {
    bool horizontal;
    int a1(const LayoutBox* b) const { return horizontal ? b->x1 : b->y1; }
    int a2(const LayoutBox* b) const { return horizontal ? b->x2 : b->y2; }
    int c1(const LayoutBox* b) const { return horizontal ? b->y1 : b->x1; }
    int c2(const LayoutBox* b) const { return horizontal ? b->y2 : b->x2; }
    int along(const LayoutBox* b) const { return a2(b) - a1(b) + 1; }
    int across(const LayoutBox* b) const { return c2(b) - c1(b) + 1; }
    int16_t lineKind() const { return horizontal ? kBoxHorizontal : kBoxVertical; }
    bool lineLike(const LayoutBox* b) const {
        return b->kind == lineKind() || (along(b) >= 2 * across(b) && across(b) >= kMinSide);
    }
    bool longAlong(const LayoutBox* b) const { return 10 * along(b) >= 16 * across(b) && across(b) >= kMinSide; }
    bool longAcross(const LayoutBox* b) const { return 10 * across(b) >= 16 * along(b) && along(b) >= kMinSide; }
    bool upright(const LayoutBox* b) const { return along(b) > 5 && across(b) >= (8 * along(b)) / 5; }
};

// S lies along T: its across extent sits within T's, a quarter of T's size allowed.
bool LiesAlong(const Axis& ax, const LayoutBox* s, const LayoutBox* t) {
    const int th = ax.across(t);
    return ax.c2(s) - ax.c1(t) + 1 >= ax.c1(t) - ax.c1(s) && ax.c2(t) - ax.c1(s) + 1 >= ax.c2(s) - ax.c2(t) &&
           ax.c1(s) >= ax.c1(t) - th / 4 && ax.c2(s) <= ax.c2(t) + th / 4;
}

bool CharFitsLine(const Axis& ax, const LayoutBox* k, const LayoutBox* l) {
    return LiesAlong(ax, k, l) && ax.across(k) < 3 * ax.across(l) / 2;
}

bool CharsAlign(const Axis& ax, const LayoutBox* q, const LayoutBox* n) {
    const LayoutBox* s = ax.across(n) < ax.across(q) ? n : q;
    const LayoutBox* t = s == n ? q : n;
    if (!LiesAlong(ax, s, t)) return false;
    const int o = ax.a2(n) - ax.a1(q) >= ax.a2(q) - ax.a1(n) ? ax.a1(n) - ax.a2(q) - 1 : ax.a1(q) - ax.a2(n) - 1;
    const int sh = ax.across(s), th = ax.across(t);
    if (th < 3 * sh / 2 && o + 3 < n->near.nearGap && o + 3 < q->near.nearGap) return true;
    if (o <= 1 && th < sh + 3 && o < n->near.nearGap && o < q->near.nearGap && !ax.upright(n) && !ax.upright(q))
        return true;
    return n->near.nearKind == ax.lineKind() && n->near.nearGap <= kNearLineGap && th < n->near.nearSize + 3;
}

// Nearest neighbour across the line: B learns of A, then A of B.
void NoteNeighbour(const Axis& ax, LayoutBox* a, LayoutBox* b) {
    int gap = kFarGap;
    if (ax.c1(a) < ax.c1(b) && ax.c2(a) < ax.c2(b))
        gap = ax.c1(b) - ax.c2(a) - 1;
    else if (ax.c1(b) < ax.c1(a) && ax.c2(b) < ax.c2(a))
        gap = ax.c1(a) - ax.c2(b) - 1;
    auto note = [&](LayoutBox* from, LayoutBox* to) {
        if (gap >= to->near.nearGap) return;
        const int fh = ax.across(from), toh = ax.across(to);
        to->near.nearGap = fh * 3 < toh && gap < toh && from->kind != ax.lineKind() ? kSwallowedGap
                                                                                     : static_cast<int16_t>(gap);
        to->near.nearKind = from->kind;
        to->near.nearSize = static_cast<int16_t>(fh);
    };
    note(a, b);
    note(b, a);
}

bool CanJoinInLine(const Axis& ax, LayoutBox* q, LayoutBox* n, int charSize) {
    const long areaQ = static_cast<long>(BoxWidth(q)) * BoxHeight(q);
    const long areaN = static_cast<long>(BoxWidth(n)) * BoxHeight(n);
    const int qw = BoxWidth(q), qh = BoxHeight(q), nw = BoxWidth(n), nh = BoxHeight(n);
    const int qLong = qw > qh ? qw : qh, qShort = qw > qh ? qh : qw;
    const int nLong = nw > nh ? nw : nh, nShort = nw > nh ? nh : nw;
    int x, y;
    if (areaQ < areaN) {
        x = qLong;
        y = nShort;
    } else {
        x = qShort;
        y = nLong;
    }
    const int smaller = x < y ? x : y, larger = x < y ? y : x;
    const int s = larger > 0 ? 100 * smaller / larger : 0;
    int gap = 0;
    if (ax.a1(q) < ax.a1(n) && ax.a2(q) < ax.a2(n))
        gap = ax.a1(n) - ax.a2(q) - 1;
    else if (ax.a1(q) > ax.a1(n) && ax.a2(q) > ax.a2(n))
        gap = ax.a1(q) - ax.a2(n) - 1;
    auto refuse = [&]() {
        if (ax.a2(q) >= ax.a1(n) && ax.a2(n) >= ax.a1(q)) NoteNeighbour(ax, q, n);
        return false;
    };
    if (q->dots > charSize && n->dots > charSize) {
        const int thick = q->thickness > n->thickness ? q->thickness : n->thickness;
        if (gap >= 2 * thick / 3 || s <= kMinSimilarity) return refuse();
    }
    const bool overlap = ax.c2(n) >= ax.c1(q) && ax.c2(q) >= ax.c1(n);
    if (overlap && (!ax.longAcross(n) || ax.longAlong(q)) && (ax.longAlong(n) || !ax.longAcross(q))) {
        const bool nLine = ax.lineLike(n), qLine = ax.lineLike(q);
        bool ok;
        if (nLine && qLine) {
            const LayoutBox* sm = ax.across(n) < ax.across(q) ? n : q;
            ok = LiesAlong(ax, sm, sm == n ? q : n);
        } else if (nLine) {
            ok = CharFitsLine(ax, q, n);
        } else if (qLine) {
            ok = CharFitsLine(ax, n, q);
        } else {
            ok = CharsAlign(ax, q, n);
        }
        if (ok) return true;
    }
    return refuse();
}

int Reach(int thickness, int charSize, int lineGap) {
    const int a = charSize > 0 ? charSize : 1;
    int e = lineGap * ((thickness + 3) / a);
    if (e == 0) e = lineGap;
    const int limit = 12 * lineGap / 5;
    return e > limit ? limit : e;
}

void JoinCharsIntoLines(const Axis& ax, const uint8_t* page, int stride, LayoutLists* lists, int order, int charSize,
                        int lineGap) {
    if (!page || !lists) return;
    if (order == kLineOrderReverse)
        SortLayoutBoxes(&lists->chars, ax.horizontal ? offsetof(LayoutBox, x2) : offsetof(LayoutBox, y2), false);
    else
        SortLayoutBoxes(&lists->chars, ax.horizontal ? offsetof(LayoutBox, x1) : offsetof(LayoutBox, y1));
    for (LayoutBox* b = lists->chars; b; b = b->next) {
        b->near.nearGap = kFarGap;
        b->near.nearKind = kBoxUndecided;
        b->near.nearSize = 0;
    }
    for (LayoutBox* n = lists->chars; n; n = n->next) {
        int e = Reach(n->thickness, charSize, lineGap);
        LayoutBox* previous = n;
        for (LayoutBox* q = n->next; q;) {
            if (ax.a1(q) > ax.a2(n) + e + 1 || ax.a2(q) + e + 1 < ax.a1(n)) break;
            const bool blocked = ax.horizontal ? HasBlackDotBetweenH(page, stride, n, q)
                                               : HasBlackDotBetweenV(page, stride, n, q);
            if (InSameReverseArea(q, n) && CanJoinInLine(ax, q, n, charSize) && !blocked) {
                JoinBox(n, q);
                LayoutBox* next = q->next;
                previous->next = next;
                q->next = nullptr;
                e = Reach(n->thickness, charSize, lineGap);
                const int w = BoxWidth(n), h = BoxHeight(n);
                const bool line = ax.horizontal ? (w >= 2 * h || (10 * w >= 16 * h && h >= kMinSide))
                                                : (h >= 2 * w || (10 * h >= 16 * w && w >= kMinSide));
                if (line) {
                    n->kind = ax.lineKind();
                    q = next;
                } else {
                    n->kind = kBoxUndecided;
                    previous = n;
                    q = n->next;  // start again after the grown box
                }
                continue;
            }
            previous = q;
            q = q->next;
        }
    }
}

// Any black dot in the rectangle given along and across the line, clipped
// to the layout area.
bool InkIn(const Axis& ax, const uint8_t* page, int stride, int a1, int a2, int c1, int c2) {
    const LayoutWork* w = CurrentLayoutWork();
    if (!w) return false;
    const int alongEnd = (ax.horizontal ? w->xEnd : w->yEnd) - 1, acrossEnd = (ax.horizontal ? w->yEnd : w->xEnd) - 1;
    a1 = std::max(a1, 0);
    c1 = std::max(c1, 0);
    a2 = std::min(a2, alongEnd);
    c2 = std::min(c2, acrossEnd);
    if (a2 < a1 || c2 < c1) return false;
    return ax.horizontal ? HasBlackDot(page, stride, a1, c1, a2, c2) != 0 : HasBlackDot(page, stride, c1, a1, c2, a2) != 0;
}

// True when the white gap from n on to q is a column gutter: in the band
// of one line height before or after the pair (across the line), the gap
// holds a white run at least a character wide with ink on both sides of
// it: from n's start, and from q's start over at least two characters (q
// may be a small piece of its character). A wide space inside a line has
// the text of the neighbouring lines running through it, so it stays a gap
// to join across.
bool IsColumnGutter(const Axis& ax, const uint8_t* page, int stride, const LayoutBox* n, const LayoutBox* q) {
    const LayoutWork* w = CurrentLayoutWork();
    const int em = w ? w->direction.charSize : 0;
    const int g1 = ax.a2(n) + 1, g2 = ax.a1(q) - 1;
    if (em <= 0 || g2 - g1 + 1 < em) return false;
    const int lo = std::min(ax.c1(n), ax.c1(q)), hi = std::max(ax.c2(n), ax.c2(q));
    const int band = std::max(hi - lo + 1, em);
    const int bands[2][2] = {{lo - band, lo - 1}, {hi + 1, hi + band}};
    for (const auto& b : bands) {
        int run = 0;
        for (int a = g1; a <= g2; ++a) {
            run = InkIn(ax, page, stride, a, a, b[0], b[1]) ? 0 : run + 1;
            if (run < em) continue;
            // The run reaches a; find where it ends.
            int end = a;
            while (end < g2 && !InkIn(ax, page, stride, end + 1, end + 1, b[0], b[1])) ++end;
            if (InkIn(ax, page, stride, ax.a1(n), a - run, b[0], b[1]) &&
                InkIn(ax, page, stride, end + 1, std::max(ax.a2(q), end + kGutterSideEms * em), b[0], b[1]))
                return true;
            a = end;
            run = 0;
        }
    }
    return false;
}

void JoinRows(const Axis& ax, const uint8_t* page, int stride, LayoutLists* lists, bool limited, int charSize,
              int lineGap) {
    if (!page || !lists) return;
    SortLayoutBoxes(&lists->chars, ax.horizontal ? offsetof(LayoutBox, x1) : offsetof(LayoutBox, y1));
    for (LayoutBox* n = lists->chars; n; n = n->next) {
        LayoutBox* previous = n;
        for (LayoutBox* q = n->next; q;) {
            const bool blocked = ax.horizontal ? HasBlackDotBetweenH(page, stride, n, q)
                                               : HasBlackDotBetweenV(page, stride, n, q);
            if (blocked) break;
            if (!limited && ax.c2(n) >= ax.c1(q) && ax.c2(q) >= ax.c1(n) && IsColumnGutter(ax, page, stride, n, q))
                break;
            if (limited) {
                const int thick = n->thickness > q->thickness ? n->thickness : q->thickness;
                if (ax.a1(q) - ax.a2(n) - 1 > Reach(thick, charSize, lineGap)) break;
            }
            const bool overlap = ax.c2(n) >= ax.c1(q) && ax.c2(q) >= ax.c1(n);
            if (InSameReverseArea(n, q) && overlap) {
                JoinBox(n, q);
                n->kind = ax.lineKind();
                LayoutBox* next = q->next;
                previous->next = next;
                q->next = nullptr;
                q = next;
                continue;
            }
            previous = q;
            q = q->next;
        }
    }
}
}  // namespace

bool CanJoinInLineH(LayoutBox* q, LayoutBox* n, int charSize) { return CanJoinInLine(Axis{true}, q, n, charSize); }
bool CanJoinInLineV(LayoutBox* q, LayoutBox* n, int charSize) { return CanJoinInLine(Axis{false}, q, n, charSize); }
void NoteVerticalNeighbour(LayoutBox* a, LayoutBox* b) { NoteNeighbour(Axis{true}, a, b); }
void NoteHorizontalNeighbour(LayoutBox* a, LayoutBox* b) { NoteNeighbour(Axis{false}, a, b); }

void JoinCharsIntoLinesH(const uint8_t* page, int stride, LayoutLists* lists, int order, int charSize, int lineGap) {
    JoinCharsIntoLines(Axis{true}, page, stride, lists, order, charSize, lineGap);
}
void JoinCharsIntoLinesV(const uint8_t* page, int stride, LayoutLists* lists, int order, int charSize, int lineGap) {
    JoinCharsIntoLines(Axis{false}, page, stride, lists, order, charSize, lineGap);
}
void JoinRowsLimitedH(const uint8_t* page, int stride, LayoutLists* lists, int charSize, int lineGap) {
    JoinRows(Axis{true}, page, stride, lists, true, charSize, lineGap);
}
void JoinRowsLimitedV(const uint8_t* page, int stride, LayoutLists* lists, int charSize, int lineGap) {
    JoinRows(Axis{false}, page, stride, lists, true, charSize, lineGap);
}
void JoinRowsPlainH(const uint8_t* page, int stride, LayoutLists* lists) {
    JoinRows(Axis{true}, page, stride, lists, false, 0, 0);
}
void JoinRowsPlainV(const uint8_t* page, int stride, LayoutLists* lists) {
    JoinRows(Axis{false}, page, stride, lists, false, 0, 0);
}

void BuildLineBoxes(const uint8_t* page, int stride, LayoutLists* lists, const LayoutDirection* dir) {
    if (!page || !lists || !dir) return;
    const int a = dir->charSize, g = dir->lineGap;
    if (!(g_layoutMode & kModeDirectionGiven)) {
        if (dir->direction == 0) {
            JoinCharsIntoLinesH(page, stride, lists, 0, a, g);
            JoinCharsIntoLinesH(page, stride, lists, kLineOrderReverse, a, g);
            JoinCharsIntoLinesV(page, stride, lists, 0, a, g);
            JoinCharsIntoLinesV(page, stride, lists, kLineOrderReverse, a, g);
        } else {
            JoinCharsIntoLinesH(page, stride, lists, kLineOrderReverse, a, g);
            JoinCharsIntoLinesV(page, stride, lists, 0, a, g);
            JoinCharsIntoLinesV(page, stride, lists, kLineOrderReverse, a, g);
            JoinCharsIntoLinesH(page, stride, lists, 0, a, g);
        }
        return;
    }
    const bool vertical = (g_layoutMode & kModeGivenVertical) != 0;
    if (g_layoutMode & kModeLimitedPasses) {
        if (vertical)
            JoinRowsLimitedV(page, stride, lists, a, g);
        else
            JoinRowsLimitedH(page, stride, lists, a, g);
    } else if (vertical) {
        JoinRowsPlainV(page, stride, lists);
    } else {
        JoinRowsPlainH(page, stride, lists);
    }
}
