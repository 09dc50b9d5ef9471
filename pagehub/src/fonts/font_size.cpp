// The font-size callbacks of the engine and the estimate they keep. The
// area callback works on the page's own coordinates: on the twofold page it
// shrinks the area and the chain first and enlarges the chain again on every
// way out. It measures the lines, inserts the blank lines (and leading
// blanks) the layout of the area shows, and fits the size to the lines.
#include <cstdint>

#include "pagehub/src/fonts/font_rules.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/scaling.h"
#include "pagehub/src/binding/status_codes.h"

FontEstimate g_fontEstimate{};

int FontDpi() { return g_page.xDpi > 0 ? g_page.xDpi : kDefaultPageDpi; }

int TruncToInt(double value) {
    constexpr double kAboveMax = 2147483648.0;
    constexpr double kBelowMin = -2147483649.0;
    if (!(value > kBelowMin && value < kAboveMax)) return INT32_MIN;
    return static_cast<int>(value);
}

double DefaultFontSize() { return FontDpi() * static_cast<double>(kDefaultSizeTenths) / kTenthPointsPerInch; }

void ResetFontSize() {
    g_fontEstimate.fontSize = DefaultFontSize();
    g_fontEstimate.linePitch = TruncToInt(g_fontEstimate.fontSize * kLinePitchRatio);
    g_fontEstimate.charPitch = 0;
}

void StartEstimate(int slope) {
    g_fontEstimate.slope = slope;
    g_fontEstimate.fontSize = 0.0;
    g_fontEstimate.linePitch = kPitchUnset;
    g_fontEstimate.charPitch = kPitchUnset;
}

int StartExtentAcross(const ZOK_RECT& area, int direction) {
    return direction == kDirectionVertical ? area.x + area.width : -1;
}

int CalcLineFontSize(_ZOK_CandInf** chain, ZOK_RECT* area, short direction, int slope, int withSpaces, short mode) {
    if (chain == nullptr || area == nullptr) return kStatusBadArgument;
    StartEstimate(slope);
    ZOK_RECT work = *area;
    const bool scaled = g_page.enlargementOn != 0 && g_page.scaleCallbacks != 0;
    if (scaled) {
        ShrinkRect(&work, area, g_page.enlargementFactor);
        ShrinkCandidates(*chain, g_page.enlargementFactor);
    }
    int e1 = StartExtentAcross(work, direction);
    int e2 = -1;
    MeasureLines(*chain, work, direction, &e1, &e2, withSpaces);
    const int inserted = direction == kDirectionVertical ? InsertBlanksVertical(chain, work, withSpaces)
                                                         : InsertBlanksHorizontal(chain, work, withSpaces);
    if (inserted == kStatusOk) {
        if (mode == kFontModeCell)
            FitFontToCellLines(*chain, work, direction, e1, e2);
        else
            FitFontToLines(*chain, work, direction, e1, e2);
    }
    if (scaled) EnlargeCandidates(*chain, g_page.enlargementFactor);
    return inserted == kStatusOk ? kStatusOk : kStatusFailure;
}
