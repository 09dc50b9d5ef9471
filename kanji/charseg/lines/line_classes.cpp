// Proportion class of one line piece from the histogram of its boxes'
// proportions (rhist).
//
// Double width wins when such boxes are at least half as many as the boxes
// of the ordinary classes, half width (when considered) when they are four
// or six times as many; otherwise the most counted of condensed, square and
// wide, leaning toward square and wide when the counts are close. The
// sub-class is the most counted of the class's three proportion windows.
#include "kanji/charseg/lines/line_classes.h"

#include "kanji/charseg/rules/punct_tables.h"
#include "kanji/charseg/memory/work_memory.h"

namespace {

constexpr int kPercent = 100;
constexpr int kCloseCountPct = 80;     // a count this close to the next one's yields
constexpr int kCloseSumPct = 90;       // ... or this close to the next two's together
constexpr int kDoubleMin = 3;          // fewest double-width boxes
constexpr int kDoubleSharePct = 50;
constexpr int kHalfMin = 5;            // fewest half-width boxes
constexpr int kHalfLoosePct = 400;
constexpr int kHalfStrictPct = 600;
constexpr int kOrdinaryClasses = 3;    // condensed, square, wide

int CountRange(const CsRangePair& range, bool weighted) {
    int total = 0;
    for (int p = range.from; p <= range.to; ++p) total += weighted ? p * rhist[p] : rhist[p];
    return total;
}

// Index of the largest of three counts from `lo`; equal counts go higher.
int LargestOfThree(const int* counts, int lo) {
    int best = lo;
    for (int i = lo + 1; i < lo + kOrdinaryClasses; ++i)
        if (counts[i] >= counts[best]) best = i;
    return best;
}

// Whether the count at `lo` yields to the one above it.
bool YieldsUp(const int* counts, int lo) {
    const int up = counts[lo + 1];
    const int upTwo = counts[lo + 1] + counts[lo + 2];
    return (up != 0 && counts[lo] * kPercent / up <= kCloseCountPct) ||
           (upTwo != 0 && counts[lo] * kPercent / upTwo <= kCloseSumPct);
}

int OrdinaryClass(const int* cnt) {
    const int best = LargestOfThree(cnt, kClassCondensed);
    if (best == kClassCondensed) return YieldsUp(cnt, kClassCondensed) ? kClassSquare : kClassCondensed;
    if (best == kClassSquare)
        return cnt[kClassWide] != 0 && cnt[kClassSquare] * kPercent / cnt[kClassWide] <= kCloseSumPct ? kClassWide
                                                                                                   : kClassSquare;
    return kClassWide;
}

}  // namespace

int CsClassifyLineProportion(CsLineSubSum* sums, int* cls, int* sub, int useHalf, int mode) {
    if (!sums || !cls || !sub || !rhist || !csRatioWindows || !csRatioClasses || !csClassGroups) return 1;
    int count[kRatioSubClasses];
    for (int s = 0; s < kRatioSubClasses; ++s) {
        count[s] = CountRange(csRatioWindows[s], false);
        sums[s].count = static_cast<int16_t>(count[s]);
        sums[s].sum = CountRange(csRatioWindows[s], true);
    }
    int cnt[kRatioClassCount] = {};
    const int classes = useHalf ? kRatioClassCount : kClassHalf;
    for (int c = 0; c < classes; ++c) cnt[c] = CountRange(csRatioClasses[c], false);
    const int ordinary = cnt[kClassCondensed] + cnt[kClassSquare] + cnt[kClassWide];

    int chosen = -1;
    if (cnt[kClassDouble] >= kDoubleMin) {
        if (ordinary == 0 || cnt[kClassDouble] * kPercent / ordinary >= kDoubleSharePct) chosen = kClassDouble;
    } else if (cnt[kClassHalf] >= kHalfMin && mode != kHalfModeNever) {
        const int needed = mode == kHalfModeLoose ? kHalfLoosePct : kHalfStrictPct;
        if (ordinary == 0 || cnt[kClassHalf] * kPercent / ordinary >= needed) chosen = kClassHalf;
    }
    if (chosen < 0) chosen = OrdinaryClass(cnt);

    const int lo = csClassGroups[chosen].from;
    int best = LargestOfThree(count, lo);
    if (best == lo && chosen != kClassWide && YieldsUp(count, lo)) best = lo + 1;
    *cls = chosen;
    *sub = best;
    return 1;
}
