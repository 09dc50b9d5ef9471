// Skew measurement over a region list. Each text region gives the tangent
// of its lines (1/10000); a vertical region's slope is negated, so that
// both mean the same turn of the page. A table gives the cosine and sine of
// its rules (times 10000). The values are averaged as (sine, cosine) pairs
// and the sine is negated into the correction: a table contributes
// si / 10000 to the correcting sine, a text line -sin(phi).
//
// Recognition inside the measurement must not call the host's font and
// colour callbacks: both counters are raised by one for the measurement and
// lowered again, so that an outer holder (automatic rotation) keeps its hold.
#include <cmath>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/skew/skew_instruments.h"
#include "kanji/skew/skew_measure.h"

namespace {
constexpr double kSlopeUnit = 10000.0;  // slopes are tangents in 1/10000
constexpr double kTableUnit = 10000.0;  // table skew: cosine and sine times 10000
constexpr int16_t kKindHorizontal = 0;
constexpr int16_t kKindVertical = 1;
constexpr int16_t kKindTable = 3;
constexpr int16_t kKindSparse = 4;

struct CallbackHold {
    CallbackHold() {
        ++suppressFontCallback;
        ++suppressColourCallback;
    }
    ~CallbackHold() {
        --suppressFontCallback;
        --suppressColourCallback;
    }
    CallbackHold(const CallbackHold&) = delete;
    CallbackHold& operator=(const CallbackHold&) = delete;
};
}  // namespace

int MeasureSkewByRecognition(const ZOK_IMAGE* image, const _ZOK_REGN* regions, double* sine, double* cosine,
                             SkewMeasureReport* report) {
    SkewMeasureReport found;
    double sumSine = 0.0, sumCosine = 0.0;
    {
        CallbackHold hold;
        for (const _ZOK_REGN* r = regions; r; r = r->next) {
            if (r->type == kKindHorizontal || r->type == kKindVertical) {
                int16_t slope = 0;
                if (!g_skewInstruments.textSlope || g_skewInstruments.textSlope(image, r, &slope) != 0) continue;
                found.handled = true;
                if (slope == 0) continue;
                double phi = slope / kSlopeUnit;
                if (r->type == kKindVertical) phi = -phi;
                sumSine += std::sin(phi);
                sumCosine += std::cos(phi);
                ++found.values;
            } else if (r->type == kKindTable || r->type == kKindSparse) {
                int32_t co = 0, si = 0;
                if (!g_skewInstruments.tableSkew || g_skewInstruments.tableSkew(image, r, &co, &si) != 0) continue;
                found.handled = true;
                if (si == 0) continue;
                sumSine += si / -kTableUnit;
                sumCosine += co / kTableUnit;
                ++found.values;
            }
        }
    }
    if (report) *report = found;
    if (!found.handled || found.values == 0) {
        if (sine) *sine = 0.0;
        if (cosine) *cosine = 0.0;
        return kSkewNoValue;
    }
    if (sine) *sine = -(sumSine / found.values);
    if (cosine) *cosine = sumCosine / found.values;
    return 0;
}
