// Small-mark tests of line boxes (a dot, comma or quote beside the line,
// alone or as a group of pieces) and the trimming of white columns.
//
// The H forms look for marks above `pos` along a horizontal line; the V
// forms for marks right of `pos` along a vertical line. A mark may not
// exceed maxWidth in x nor maxHeight in y in either form.
#include <algorithm>
#include <type_traits>

#include "kanji/common/records/box_geometry.h"

namespace {
constexpr int kSmallestMarkFraction = 5;  // a lone mark is at least 1/5 of the limits

int Width(const _BSBOX* b) { return b->x2 - b->x1 + 1; }
int Height(const _BSBOX* b) { return b->y2 - b->y1 + 1; }

bool FitsLimits(const _BSBOX* b, const CsMarkLimits& l) { return Height(b) <= l.maxHeight && Width(b) <= l.maxWidth; }

// The accessors that make one body serve both twins.
struct HorizontalAxes {
    static int AcrossStart(const _BSBOX* b) { return b->y1; }
    static int AcrossEnd(const _BSBOX* b) { return b->y2; }
    static int AlongStart(const _BSBOX* b) { return b->x1; }
    static int AlongEnd(const _BSBOX* b) { return b->x2; }
    static int Gap(const _BSBOX* a, const _BSBOX* b) { return GetGapH(a, b); }
    static int AlongLimit(const CsMarkLimits& l) { return l.maxWidth; }
    static int AcrossLimit(const CsMarkLimits& l) { return l.maxHeight; }
};

struct VerticalAxes {
    static int AcrossStart(const _BSBOX* b) { return b->x1; }
    static int AcrossEnd(const _BSBOX* b) { return b->x2; }
    static int AlongStart(const _BSBOX* b) { return b->y1; }
    static int AlongEnd(const _BSBOX* b) { return b->y2; }
    static int Gap(const _BSBOX* a, const _BSBOX* b) { return GetGapV(a, b); }
    static int AlongLimit(const CsMarkLimits& l) { return l.maxHeight; }
    static int AcrossLimit(const CsMarkLimits& l) { return l.maxWidth; }
};

void SetFlagsFromTo(_BSBOX* from, const _BSBOX* last, uint16_t flag) {
    for (_BSBOX* b = from; b; b = b->next) {
        b->flags |= flag;
        if (b == last) break;
    }
}

// The group test shared by both twins. In H the pieces lie below pos
// (across start >= pos); the near-side pair test looks for a piece that
// ends at or before pos followed by one that starts at or after it.
template <class Axes>
int SmallMarkGroup(_BSBOX* b, const CsMarkLimits* limits) {
    if (!b || !limits) return 0;
    const CsMarkLimits& l = *limits;
    if (b->flags & kBoxSkipOnce) {
        b->flags &= static_cast<uint16_t>(~kBoxSkipOnce);
        return 0;
    }
    if (Axes::AcrossStart(b) < l.pos || !FitsLimits(b, l)) return 0;
    _BSBOX* n = b->next;
    if (n && Axes::AcrossEnd(n) <= l.pos && FitsLimits(n, l)) {
        _BSBOX* m = n->next;
        if (m && Axes::AcrossStart(m) >= l.pos && FitsLimits(m, l)) {
            m->flags |= kBoxSkipOnce;
            return 0;
        }
    }
    // A single mark: big enough and far enough from the next box. The gap is
    // compared with the box's width in both twins.
    const int gapAfter = Axes::Gap(b, n);
    if (Height(b) >= l.maxHeight / kSmallestMarkFraction && Width(b) >= l.maxWidth / kSmallestMarkFraction &&
        (gapAfter == kNoGap || gapAfter >= Width(b)))
        return 1;
    if (!n) return 0;
    // Grow a group from n while it stays below pos and within the limits.
    int lo = std::min(Axes::AcrossStart(b), Axes::AcrossStart(n));
    int hi = std::max(Axes::AcrossEnd(b), Axes::AcrossEnd(n));
    int along = Axes::AlongEnd(n) - Axes::AlongStart(b) + 1;
    int across = hi - lo + 1;
    int taken = 0;
    int gap = kNoGap;
    _BSBOX* q = n;
    while (q) {
        if (Axes::AcrossStart(q) < l.pos || across > Axes::AcrossLimit(l) || along > Axes::AlongLimit(l)) break;
        lo = std::min(lo, Axes::AcrossStart(q));
        hi = std::max(hi, Axes::AcrossEnd(q));
        const _BSBOX* remembered = q;
        q = q->next;
        gap = Axes::Gap(remembered, q);
        along = Axes::AlongEnd(remembered) - Axes::AlongStart(b) + 1;
        across = hi - lo + 1;
        ++taken;
    }
    // H compares the gap after the group with its extent along the line; V
    // with the group's width across it.
    const int reference = std::is_same_v<Axes, HorizontalAxes> ? along : across;
    if (taken > 0 && (gap == kNoGap || gap >= reference)) {
        SetFlagsFromTo(n, q, kBoxGroupMark);
        return 1;
    }
    SetFlagsFromTo(n, q, kBoxSkipOnce);
    return 0;
}
}  // namespace

int TestSmallMarkGroupH(_BSBOX* box, const CsMarkLimits* limits) { return SmallMarkGroup<HorizontalAxes>(box, limits); }

int TestSmallMarkGroupV(_BSBOX* box, const CsMarkLimits* limits) { return SmallMarkGroup<VerticalAxes>(box, limits); }

int TestSmallMarkAloneH(_BSBOX* b, const _BSBOX* p, const CsMarkLimits* limits) {
    if (!b || !limits) return 0;
    const CsMarkLimits& l = *limits;
    const int before = p ? GetGapH(p, b) : kNoGap;
    const int after = GetGapH(b, b->next);
    if (!(b->y2 < l.pos && Height(b) < l.maxHeight && Width(b) < l.maxWidth)) return 0;
    if (after == kNoGap || 2 * after >= before) return 1;
    const _BSBOX* n = b->next;
    if (!n) return 0;
    const int unionHeight = std::max(b->y2, n->y2) - std::min(b->y1, n->y1) + 1;
    const int gapAfterN = GetGapH(n, n->next);
    return (n->y2 < l.pos && unionHeight < l.maxHeight && n->x2 - b->x1 + 1 < l.maxWidth &&
            (gapAfterN == kNoGap || 2 * gapAfterN >= before))
               ? 1
               : 0;
}

int TestSmallMarkAloneV(_BSBOX* b, const _BSBOX* p, const CsMarkLimits* limits) {
    if (!b || !limits) return 0;
    const CsMarkLimits& l = *limits;
    const int before = p ? GetGapV(p, b) : kNoGap;
    const int after = GetGapV(b, b->next);
    if (!(b->x1 > l.pos && Height(b) < l.maxHeight && Width(b) < l.maxWidth)) return 0;
    if (before == kNoGap || 2 * before >= after) return 1;
    const _BSBOX* n = b->next;
    if (!n) return 0;
    const int unionWidth = std::max(b->x2, n->x2) - std::min(b->x1, n->x1) + 1;
    return (n->x1 > l.pos && n->y2 - b->y1 + 1 < l.maxHeight && unionWidth < l.maxWidth &&
            2 * before >= GetGapV(n, n->next))
               ? 1
               : 0;
}

int TrimWhiteColumns(_BSBOX* box, const uint8_t* rows, int bytesPerRow, int xOffset, int yOffset) {
    if (!box || !rows || bytesPerRow <= 0 || box->x2 < box->x1 || box->y2 < box->y1) return 0;
    const int left = box->x1 + xOffset, right = box->x2 + xOffset;
    const int top = box->y1 + yOffset, bottom = box->y2 + yOffset;
    if (left < 0 || top < 0 || right >= bytesPerRow * 8) return 0;
    auto columnHasBlack = [&](int x) {
        for (int y = top; y <= bottom; ++y)
            if (rows[static_cast<size_t>(y) * bytesPerRow + x / 8] & (0x80 >> (x % 8))) return true;
        return false;
    };
    int first = left;
    while (first <= right && !columnHasBlack(first)) ++first;
    if (first > right) return 0;
    int last = right;
    while (last > first && !columnHasBlack(last)) --last;
    box->x1 = static_cast<int16_t>(first - xOffset);
    box->x2 = static_cast<int16_t>(last - xOffset);
    return 1;
}
