// The measurement walk of the font-size estimate. One walk over the chain
// tracks the extent of each line (shifted by the lines' slope), the smallest
// gap between neighbouring lines and, when blanks are wanted, between
// neighbouring characters, and sums the size estimate of every character.
// The mean is then taken again without the records 1.5 times above it, and
// the smallest gaps are turned into pitches: a gap several em sizes wide
// holds that many missing lines or characters, whose size is taken out.
#include <algorithm>
#include <cstdint>

#include "pagehub/src/fonts/font_rules.h"
#include "pagehub/src/fonts/font_size.h"

namespace {

constexpr uint16_t kAsciiSpace = 0x20;
constexpr double kOutlierFactor = 1.5;   // records this much above the mean are left out
constexpr int kLimitFallback = -1;       // count punctuation too
constexpr int kLimitNone = 0;
constexpr double kRoundHalf = 0.5;

bool IsBlankCode(uint16_t code) { return code == kLineEndCode || code == kSpaceCode || code == kAsciiSpace; }

// Mean estimate of the whole chain under one limit; false when nothing counted.
bool MeanSize(const _ZOK_CandInf* chain, int limit, double* mean) {
    int count = 0;
    int64_t sum = 0;
    for (const _ZOK_CandInf* r = chain; r != nullptr; r = r->next) EstimateCharSize(r, &count, &sum, limit);
    if (count == 0) return false;
    *mean = static_cast<double>(sum / count);
    return true;
}

// A smallest gap g turned into a pitch: a gap of h + 1 pitches and h em
// sizes. A negative pitch means the size was too large: it becomes g / h.
void SplitGap(int g, double F, double step, int* pitch) {
    const int h = TruncToInt(step + kRoundHalf);
    if (h <= 0) return;
    *pitch = TruncToInt((g - h * F) / (h + 1));
    if (*pitch < 0) {
        *pitch = 0;
        g_fontEstimate.fontSize = g / h;
    }
}

}  // namespace

void MeasureLines(const _ZOK_CandInf* chain, const ZOK_RECT& area, int direction, int* e1, int* e2,
                  int withSpaces) {
    if (e1 == nullptr || e2 == nullptr) return;
    FontEstimate& est = g_fontEstimate;
    const bool vertical = direction == kDirectionVertical;
    const int acrossStart = vertical ? area.x + area.width : area.y + area.height;
    int low = acrossStart;  // left (vertical) or top (horizontal) of the current line
    int high = -1;          // right or bottom
    int previousEdge = -1;
    int lineCount = 0;
    int gapCount = 0;
    int count = 0;
    int64_t sum = 0;
    for (const _ZOK_CandInf* r = chain; r != nullptr; r = r->next) {
        const uint16_t code = r->nominee[0].code;
        if (withSpaces != 0 && r->next != nullptr && !IsBlankCode(code) && !IsBlankCode(r->next->nominee[0].code)) {
            ++gapCount;
            const int gap = vertical ? r->next->rect.y - r->rect.height - r->rect.y
                                     : r->next->rect.x - r->rect.width - r->rect.x;
            if (gap > 0 && gap < est.charPitch) est.charPitch = gap;
        }
        if (code != kLineEndCode && code != kSpaceCode) {
            if (vertical) {
                const int s = LineShift(r->rect.y, area.y, est.slope);
                low = std::min(low, r->rect.x + s);
                high = std::max(high, r->rect.x + r->rect.width - 1 + s);
                *e1 = std::min(*e1, r->rect.x + s);
                *e2 = std::max(*e2, r->rect.y + r->rect.height - 1 + SecondShift(s, est.slope));
            } else {
                const int s = LineShift(r->rect.x, area.x, est.slope);
                const int bottom = r->rect.y + r->rect.height - 1 - s;
                low = std::min(low, r->rect.y - s);
                high = std::max(high, bottom);
                *e1 = std::max(*e1, bottom);
                *e2 = std::max(*e2, r->rect.x + r->rect.width - 1 + SecondShift(s, est.slope));
            }
        }
        if (code == kLineEndCode) {
            if (previousEdge != -1) {
                ++lineCount;
                const int gap = vertical ? previousEdge - high + 1 : low - previousEdge + 1;
                if (gap > 0 && gap < est.linePitch) est.linePitch = gap;
            }
            previousEdge = vertical ? low : high;
            low = acrossStart;
            high = -1;
        }
        EstimateCharSize(r, &count, &sum, kLimitNone);
    }

    double F = 0.0;
    bool measured = false;
    if (count > 0) {
        F = static_cast<double>(sum / count);
        measured = MeanSize(chain, TruncToInt(F * kOutlierFactor), &F);
    } else {
        measured = MeanSize(chain, kLimitFallback, &F);
    }
    if (!measured) F = DefaultFontSize();
    est.fontSize = F;

    const int e = TruncToInt(F * kLinePitchRatio);
    if (lineCount == 0) {
        est.linePitch = e;
    } else if (est.linePitch > TruncToInt(F)) {
        const int g = est.linePitch;
        SplitGap(g, F, (g - e) / (F + e), &est.linePitch);
    }
    if (gapCount == 0) {
        est.charPitch = 0;
    } else if (est.charPitch > TruncToInt(F)) {
        const int g = est.charPitch;
        SplitGap(g, F, g / F, &est.charPitch);
    }
}
