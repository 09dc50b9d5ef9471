// The pitch a run of boxes would have as one character: its length plus the
// share of each neighbouring gap that falls to it, the gap being divided in
// proportion to the lengths on its two sides. A missing gap on one side is
// replaced by the other side's share, doubled.
#include "kanji/charseg/cells/pitch_estimate.h"

#include <algorithm>

namespace {

constexpr int kMinTypicalGap = 1;
constexpr int kPercent = 100;

// round(a / b) as (a + b / 2) / b; b is positive.
int RoundDiv(int a, int b) { return (a + b / 2) / b; }

// The share of `gap` next to a run of `length` beside a neighbour of
// `neighbour`: round(gap x neighbour / (length + neighbour)).
int GapShare(int gap, int neighbour, int length) { return RoundDiv(gap * neighbour, length + neighbour); }

}  // namespace

int CsTypicalGapH(const csLine* line) {
    if (!line) return kMinTypicalGap;
    return std::max(kMinTypicalGap, line->pitch - line->charWidth);
}

int CsTypicalGapV(const csLine* line) {
    if (!line) return kMinTypicalGap;
    return std::max(kMinTypicalGap, line->pitch - line->charHeight);
}

const CsTwinTable<CsTypicalGapFn> csTypicalGap = CsCrossedTwins<CsTypicalGapFn>(CsTypicalGapH, CsTypicalGapV);

int CsPredictPitch(const int16_t* before, const int16_t* self, const int16_t* after) {
    if (!before || !self || !after) return kNotMeasured;
    const int p = before[0], gb = before[1];
    const int l = self[0], ga = self[1];
    const int m = after[0];
    if (gb == kNotMeasured && ga == kNotMeasured) return kNotMeasured;
    if (p <= 0 || l <= 0 || m <= 0) return kNotMeasured;
    if (gb == kNotMeasured) return l + 2 * GapShare(ga, m, l);
    if (ga == kNotMeasured) return l + 2 * GapShare(gb, p, l);
    const int16_t shares = static_cast<int16_t>(GapShare(gb, p, l) + GapShare(ga, m, l));
    return l + shares;
}

void CsCharPitch(int16_t* out, const int16_t* before, const int16_t* self, const int16_t* after, int linePitch) {
    if (!out) return;
    const int g = CsPredictPitch(before, self, after);
    if (g == kNotMeasured || linePitch == 0) {
        out[0] = out[1] = kNotMeasured;
        return;
    }
    out[0] = static_cast<int16_t>(g);
    out[1] = static_cast<int16_t>(g * kPercent / linePitch);
}
