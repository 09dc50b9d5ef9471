// Gaps, spans, typical sizes and skew-corrected extents of line boxes.
#include "kanji/common/records/box_geometry.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int kMinMeasuredSize = 11;     // boxes below this are marks, not characters
constexpr int kDefaultMeanSize = 50;
// Raises the mean by half, so the result serves as an upper limit for ordinary boxes rather than a
// plain average.
constexpr int kMeanScalePercent = 150;
constexpr int kFewBoxes = 5;
// The minimum starts above the maximum so that the first counted box replaces both; a line with no
// counted box keeps this reversed pair.
constexpr int kExtentMinStart = 10000;
constexpr int kExtentMaxStart = -10000;
constexpr int kStrayDotMaxSpan = 2;      // x2 - x1 and y2 - y1 of a 3 x 3 dot
constexpr int64_t kSkewUnit = 10000;
constexpr int64_t kSkewRounding = 5000;

int Width(const _BSBOX* b) { return b->x2 - b->x1 + 1; }
int Height(const _BSBOX* b) { return b->y2 - b->y1 + 1; }

// Averages the sizes of at least 11 dots and scales the result by 150 percent. Sizes 20, 20 and 40
// give 80 * 150 / 3 / 100 = 40.
template <class SizeOf>
int MeanSize(const csLine* line, SizeOf sizeOf) {
    if (!line) return kDefaultMeanSize;
    int count = 0, sum = 0, widest = 0;
    for (const _BSBOX* b = line->boxes; b; b = b->next) {
        const int s = sizeOf(b);
        if (s < kMinMeasuredSize) continue;
        ++count;
        sum += s;
        widest = std::max(widest, s);
    }
    if (count == 0) return kDefaultMeanSize;
    const int r = sum * kMeanScalePercent / count / 100;
    // In a line of at most five measured boxes, a widest box slightly over the limit becomes the
    // limit, so that it still counts as ordinary. Sizes 20, 20, 20 and 42 give 38, and since 42 is
    // below 57 the result is 42.
    if (r < widest && count <= kFewBoxes && widest < r * 3 / 2) return widest;
    return r;
}

// Marks under 11 dots take part here, unlike in MeanSize. The result is 0 when no box fits the
// limit, and the line must not be null.
template <class SizeOf>
int LargestNotAbove(const csLine* line, int limit, SizeOf sizeOf) {
    int best = 0;
    for (const _BSBOX* b = line->boxes; b; b = b->next) {
        const int s = sizeOf(b);
        if (s <= limit) best = std::max(best, s);
    }
    return best;
}

void StoreExtent(csLine* line, int min, int max) {
    line->extStart = line->curStart = static_cast<int16_t>(min);
    line->extEnd = line->curEnd = static_cast<int16_t>(max);
}

// Shared body of the two extents: along picks the box's position along the
// line, lo/hi its edges across it.
template <class Along, class Lo, class Hi>
int LineExtent(csLine* line, int origin, int skew, Along along, Lo lo, Hi hi) {
    if (!line) return kExtentMaxStart;
    const int meanW = GetMeanCharWidth(line);
    const int meanH = GetMeanCharHeight(line);
    int min = kExtentMinStart, max = kExtentMaxStart;
    for (const _BSBOX* b = line->boxes; b; b = b->next) {
        // A box too large in either direction is left out, so one oversized box cannot stretch the
        // band; small marks still count.
        if (Width(b) > meanW || Height(b) > meanH) continue;
        const int off = SkewOffset(along(b), origin, skew);
        min = std::min(min, lo(b) - off);
        max = std::max(max, hi(b) - off);
    }
    StoreExtent(line, min, max);
    return max;
}

bool IsStrayDot(const _OUTBOX* o) { return o->x2 - o->x1 <= kStrayDotMaxSpan && o->y2 - o->y1 <= kStrayDotMaxSpan; }

// Needs two passes: the extent must be complete from the larger components before a dot can be
// judged against it.
template <class Along, class Lo, class Hi>
void RemoveStrayDots(csLine* line, int origin, int skew, Along along, Lo lo, Hi hi) {
    if (!line) return;
    int min = kExtentMinStart, max = kExtentMaxStart;
    for (const _OUTBOX* o = line->outBoxes; o; o = o->next) {
        if (IsStrayDot(o)) continue;
        const int off = SkewOffset(along(o), origin, skew);
        min = std::min(min, lo(o) - off);
        max = std::max(max, hi(o) - off);
    }
    StoreExtent(line, min, max);
    _OUTBOX** link = &line->outBoxes;
    // Walking by the address of the link lets the first component be unlinked in the same way as a
    // later one.
    while (*link) {
        _OUTBOX* o = *link;
        const int off = SkewOffset(along(o), origin, skew);
        // A dot that touches or overlaps the extent stays. If the line has no larger component,
        // the reversed start values make every dot whose corrected far edge is below 10000 count
        // as outside.
        if (IsStrayDot(o) && (hi(o) - off < min || lo(o) - off > max)) *link = o->next;
        else link = &o->next;
    }
}
}  // namespace

// Corners are inclusive, so boxes ending at 20 and starting at 25 have a gap of 4. Touching and
// overlapping boxes both give 0, which stays distinct from kNoGap.
int GetGapH(const _BSBOX* a, const _BSBOX* b) {
    if (!a || !b) return kNoGap;
    return b->x1 <= a->x2 ? 0 : b->x1 - a->x2 - 1;
}

int GetGapV(const _BSBOX* a, const _BSBOX* b) {
    if (!a || !b) return kNoGap;
    return b->y1 <= a->y2 ? 0 : b->y1 - a->y2 - 1;
}

// Takes the start edge from a and the end edge from b, so pass the first and last box of a run;
// neither may be null.
int GetSpanWidth(const _BSBOX* a, const _BSBOX* b) { return b->x2 - a->x1 + 1; }

int GetSpanHeight(const _BSBOX* a, const _BSBOX* b) { return b->y2 - a->y1 + 1; }

int GetMeanCharWidth(const csLine* line) { return MeanSize(line, Width); }

int GetMeanCharHeight(const csLine* line) { return MeanSize(line, Height); }

int SetLineCharSize(csLine* line) {
    if (!line) return 0;
    // The mean is only a limit; the stored size is that of a real box in the line, or 0 if none
    // fits.
    line->charWidth = static_cast<int16_t>(LargestNotAbove(line, GetMeanCharWidth(line), Width));
    line->charHeight = static_cast<int16_t>(LargestNotAbove(line, GetMeanCharHeight(line), Height));
    return line->charWidth;
}

// The product is formed in 64 bits so that it cannot overflow int. A distance of 275 at skew 200
// gives (55000 + 5000) / 10000 = 6.
int SkewOffset(int p, int origin, int skew) {
    return static_cast<int>((static_cast<int64_t>(p - origin) * skew + kSkewRounding) / kSkewUnit);
}

// Widens the caller's running range by one box, so both values must be set before the first call.
void UpdateSkewExtentH(int* max, int* min, const _BSBOX* box, int origin, int skew) {
    if (!max || !min || !box) return;
    const int off = SkewOffset(box->x1, origin, skew);
    *min = std::min(*min, box->y1 - off);
    *max = std::max(*max, box->y2 - off);
}

void UpdateSkewExtentV(int* max, int* min, const _BSBOX* box, int origin, int skew) {
    if (!max || !min || !box) return;
    const int off = SkewOffset(box->y1, origin, skew);
    *min = std::min(*min, box->x1 - off);
    *max = std::max(*max, box->x2 - off);
}

// The position along x decides the offset, and subtracting it from the y edges brings each box to
// the level it would have at origin.
int CalcLineExtentH(csLine* line, int origin, int skew) {
    return LineExtent(
        line, origin, skew, [](const _BSBOX* b) { return int{b->x1}; }, [](const _BSBOX* b) { return int{b->y1}; },
        [](const _BSBOX* b) { return int{b->y2}; });
}

int CalcLineExtentV(csLine* line, int origin, int skew) {
    return LineExtent(
        line, origin, skew, [](const _BSBOX* b) { return int{b->y1}; }, [](const _BSBOX* b) { return int{b->x1}; },
        [](const _BSBOX* b) { return int{b->x2}; });
}

// Returns the character width from SetLineCharSize, not the extent's larger coordinate; the extent
// is left in the line record.
int CalcLineExtentAndSizeH(csLine* line, int origin, int skew) {
    CalcLineExtentH(line, origin, skew);
    return SetLineCharSize(line);
}

int CalcLineExtentAndSizeV(csLine* line, int origin, int skew) {
    CalcLineExtentV(line, origin, skew);
    return SetLineCharSize(line);
}

void RemoveStrayDotsH(csLine* line, int origin, int skew) {
    RemoveStrayDots(
        line, origin, skew, [](const _OUTBOX* o) { return int{o->x1}; }, [](const _OUTBOX* o) { return int{o->y1}; },
        [](const _OUTBOX* o) { return int{o->y2}; });
}

void RemoveStrayDotsV(csLine* line, int origin, int skew) {
    RemoveStrayDots(
        line, origin, skew, [](const _OUTBOX* o) { return int{o->y1}; }, [](const _OUTBOX* o) { return int{o->x1}; },
        [](const _OUTBOX* o) { return int{o->x2}; });
}
