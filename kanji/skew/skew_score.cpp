// Box filter and projection scores of the coarse skew search; the method is
// told in skew_score.h. Fixed-point products are floored by arithmetic
// shifts, every other division is C's integer division.
#include "kanji/skew/skew_score.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/basis/process/memory.h"

namespace {

// Scores how well labelled boxes line up at a candidate angle. FilterSkewBoxes first drops boxes
// unlike characters; ScoreSkewH and ScoreSkewV then turn each box centre by the angle, add the
// box's extent to a projection profile and rate that profile by its strongest peak. Lines that
// match the angle pile up in few bins, giving a high peak between deep valleys. No state is kept
// between calls.
constexpr int kFixedShift = 14;  // log2 of kSkewFixedOne

struct FixedAngle {
    int ks;  // trunc(sin x 16384)
    int kc;  // trunc(cos x 16384)
};

FixedAngle FixedOf(int degrees) {
    const double t = degrees * std::numbers::pi / 180.0;
    // The casts cut towards zero, so opposite angles give opposite sines: 2 degrees gives ks 571
    // and kc 16374, -2 degrees gives ks -571 and the same kc.
    return {static_cast<int>(std::sin(t) * kSkewFixedOne), static_cast<int>(std::cos(t) * kSkewFixedOne)};
}

// Floor of value / 16384 (the arithmetic shift of the fixed point).
int FloorFixed(int64_t value) { return static_cast<int>(value >> kFixedShift); }

// The score of a profile: peak, valleys within the window, area per bin.
int ScoreProfile(const int16_t* bins, int length, int firstBin, int endBin, int window) {
    // Boxes may reach past the profile after turning, so the range is clipped before any bin is
    // read.
    firstBin = std::max(firstBin, 0);
    endBin = std::min(endBin, length);
    if (firstBin >= endBin) return 0;
    int k = firstBin;
    for (int i = firstBin; i < endBin; ++i)
        if (bins[i] > bins[k]) k = i;
    const int peak = bins[k];

    int m = std::max(k - window, 0);
    int left = peak;
    for (int i = m; i < k; ++i) {
        // The <= moves m to the last of equal valleys and the < below keeps the first, so on both
        // sides the valley nearest the peak wins.
        if (bins[i] <= left) {
            left = bins[i];
            m = i;
        }
    }
    const int rightEnd = std::min(k + window, length);
    int e = rightEnd;
    int right = peak;
    for (int i = k; i < rightEnd; ++i) {
        if (bins[i] < right) {
            right = bins[i];
            e = i;
        }
    }
    const int width = e == m ? 1 : e - m;
    // The higher valley is the base. Bins 2, 8, 10, 4 with window 3 give m 0, e 3 and base 4; the
    // area is -2 + 4 + 6 = 8 and the score 800 / 3 = 266.
    const int base = std::max(left, right);
    int64_t area = 0;
    for (int i = m; i < e; ++i) area += bins[i] - base;
    int64_t score = area * 100 / width;
    if (width > window) score /= 2;
    return static_cast<int>(std::clamp<int64_t>(score, INT_MIN, INT_MAX));
}

// One score; `across` picks the profile axis: false along y (horizontal
// lines), true along x (vertical lines).
int Score(int x0, int y0, int width, int height, const _OUTBOX* list, int degrees, bool across) {
    const FixedAngle a = FixedOf(degrees);
    // The margin grows with the angle, so centres turned to either side still land inside the
    // profile.
    const int t = kSkewProfileMargin + std::abs(FloorFixed(static_cast<int64_t>(width + height) * a.ks));
    const int length = (across ? width : height) + 2 * t;
    if (length <= 0) return 0;
    auto* bins = static_cast<int16_t*>(ZOK2MemCalloc(static_cast<size_t>(length), sizeof(int16_t)));
    if (!bins) return kSkewScoreNoMemory;
    int firstBin = INT_MAX, endBin = INT_MIN, boxes = 0;
    int64_t widths = 0;
    for (const _OUTBOX* b = list; b; b = b->next) {
        const int bw = b->x2 - b->x1 + 1, bh = b->y2 - b->y1 + 1;
        const int cx = b->x1 + bw / 2 - x0, cy = b->y1 + bh / 2 - y0;
        const int extent = across ? bw : bh;
        // Only the centre is turned, not the box: at 2 degrees a centre at (100, 50) projects
        // along y to 875800 / 16384, floored to 53.
        const int64_t turned = across ? static_cast<int64_t>(cx) * a.kc - static_cast<int64_t>(cy) * a.ks
                                      : static_cast<int64_t>(cx) * a.ks + static_cast<int64_t>(cy) * a.kc;
        const int start = FloorFixed(turned) - extent / 2 + t;
        // Counts stop at the int16_t maximum instead of wrapping to negative values.
        for (int i = std::max(start, 0); i < std::min(start + extent, length); ++i)
            if (bins[i] < INT16_MAX) ++bins[i];
        firstBin = std::min(firstBin, start);
        endBin = std::max(endBin, start + extent);
        ++boxes;
        widths += bw;
    }
    int score = 0;
    if (boxes > 0) {
        // The window follows the mean box width for both axes, also where the profile runs along
        // y.
        const int window = 2 * static_cast<int>(widths / boxes);
        score = ScoreProfile(bins, length, firstBin, endBin, window);
    }
    ZOK2MemFree(bins);
    return score;
}

bool CharacterSized(const _OUTBOX* b) {
    const int w = b->x2 - b->x1 + 1, h = b->y2 - b->y1 + 1;
    if (w < kSkewBoxMinSide || h < kSkewBoxMinSide || w > kSkewBoxMaxSide || h > kSkewBoxMaxSide) return false;
    // The shape test is the shorter side as a percentage of the longer: 20 by 30 dots gives 66.
    return std::min(w, h) * 100 / std::max(w, h) >= kSkewBoxMinSideRatio;
}

}  // namespace

void FilterSkewBoxes(_OUTBOX** list) {
    if (!list) return;
    // Walking by the address of the link lets the head be dropped like any other box. Dropped
    // boxes are only unlinked, not freed.
    for (_OUTBOX** p = list; *p;) {
        if (CharacterSized(*p))
            p = &(*p)->next;
        else
            *p = (*p)->next;
    }
}

int ScoreSkewH(int x0, int y0, int width, int height, const _OUTBOX* list, int degrees) {
    return Score(x0, y0, width, height, list, degrees, false);
}

int ScoreSkewV(int x0, int y0, int width, int height, const _OUTBOX* list, int degrees) {
    return Score(x0, y0, width, height, list, degrees, true);
}
