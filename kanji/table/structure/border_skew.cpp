// Border skew and character size. Ten narrow probes along the top border and
// ten along the bottom border each take a row profile; the first (top) or
// last (bottom) peak of each is a point of the border, the probes after the
// first following the previous point within a 30-row window. A least-squares
// line through each set of ten points gives a slope; the two are averaged.
// The character size is the mean larger side of the character-like
// components, when there are enough of them to trust.
#include "kanji/table/structure/border_skew.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kanji/table/rules/peaks.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_work.h"
#include "platform/basis/images/bit_tables.h"

namespace {

constexpr int kProbeCount = 10;            // probes along each border
constexpr int kMarginDivisor = 28;         // margin and probe height are side / 28
constexpr int kProbeHeightExtra = 30;      // dots added to the first probe's height
constexpr int kProbeHeightMax = 150;       // dots
constexpr int kFollowHalf = 15;            // later probes span the last point +-15 rows
constexpr int kFollowHeight = 30;
constexpr int kBorderLevelTenths = 6;      // a border row is 60 % black
constexpr int kBorderMergeDistance = 20;   // dots
constexpr double kMaxSkewDegrees = 10.0;
constexpr int kCharSideMin = 11;           // dots, inclusive
constexpr int kCharSideMax = 169;
constexpr int kCharSampleMin = 30;         // more components than this give a measured size
constexpr int16_t kDefaultCharMin = 10;    // dots: least character side without a measured size

// Black dots of row `y` of the page between columns x0 and x1 (inclusive).
int CountRowDots(const ZOK_IMAGE* page, int y, int x0, int x1) {
    const uint8_t* row = page->data + static_cast<size_t>(y) * page->bytesPerRow;
    const int b0 = x0 >> 3, b1 = x1 >> 3;
    if (b0 == b1) {
        const uint8_t mask = static_cast<uint8_t>(ZOK_mask_bit[(x1 & 7) + 1] & ~ZOK_mask_bit[x0 & 7]);
        return ZOK_add_table[row[b0] & mask];
    }
    int n = ZOK_add_table[row[b0] & static_cast<uint8_t>(~ZOK_mask_bit[x0 & 7])];
    for (int b = b0 + 1; b < b1; ++b) n += ZOK_add_table[row[b]];
    n += ZOK_add_table[row[b1] & ZOK_mask_bit[(x1 & 7) + 1]];
    return n;
}

struct LineFit {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    void Add(double x, double y) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
        ++n;
    }
    double Slope() const {
        const double den = n * sxx - sx * sx;
        return den == 0 ? 0.0 : (n * sxy - sx * sy) / den;
    }
};

// Walks one border: returns false when a probe finds no peak.
bool FitBorder(const ZOK_RECT* rect, const ZOK_IMAGE* page, bool bottom, double* slope) {
    const int w = rect->width, h = rect->height;
    const int d = (w - (2 * h) / kMarginDivisor) / kProbeCount;
    const int probeWidth = d / 2;
    int x = h / kMarginDivisor + d / 2;
    const int p = std::min({w / kMarginDivisor + kProbeHeightExtra, kProbeHeightMax, h});
    int t = bottom ? h - p : 0;
    int ph = p;
    int16_t profile[kProbeHeightMax + 1];
    int16_t peaks[kProbeHeightMax + 1];
    LineFit fit;
    for (int k = 0; k < kProbeCount; ++k) {
        if (ph <= 0 || probeWidth <= 0) return false;
        ZOK_RECT probe{static_cast<int16_t>(rect->x + x), static_cast<int16_t>(rect->y + t),
                       static_cast<int16_t>(probeWidth), static_cast<int16_t>(ph)};
        std::fill(profile, profile + kProbeHeightMax + 1, int16_t{0});
        int mean = 0;
        TBF_RowProfile(&probe, page, profile, &mean);
        int count = 0;
        TBF_FindBorderPeaks(profile, ph, kBorderLevelTenths * probeWidth / 10, peaks, &count,
                            kBorderMergeDistance, probeWidth);
        if (count <= 0) return false;
        const int y = t + (bottom ? peaks[count - 1] : peaks[0]);
        fit.Add(x, y);
        t = y - kFollowHalf;
        ph = kFollowHeight;
        if (t < 0) {
            ph = kFollowHeight + t;
            t = 0;
        }
        if (bottom && t + ph > h) ph = h - t;
        x += d;
    }
    *slope = fit.Slope();
    return true;
}

}  // namespace

int TBF_RowProfile(ZOK_RECT* rect, const ZOK_IMAGE* page, int16_t* profile, int* mean) {
    if (!rect || !page || !page->data || !profile) return 0;
    int x = rect->x, y = rect->y, w = rect->width, h = rect->height;
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > page->width) w = page->width - x;
    if (y + h > page->height) h = page->height - y;
    rect->x = static_cast<int16_t>(x);
    rect->y = static_cast<int16_t>(y);
    rect->width = static_cast<int16_t>(std::max(w, 0));
    rect->height = static_cast<int16_t>(std::max(h, 0));
    if (w <= 0 || h <= 0) return 0;
    long sum = 0;
    for (int r = 0; r < h; ++r) {
        const int n = CountRowDots(page, y + r, x, x + w - 1);
        profile[r] = static_cast<int16_t>(n);
        sum += n;
    }
    const int result = static_cast<int>(sum / h);
    if (mean && ((x + w - 1) >> 3) > (x >> 3)) *mean = result;
    return result;
}

float TBF_EstimateBorderSkew(const ZOK_RECT* rect, const ZOK_IMAGE* page) {
    if (!rect || !page || !page->data) return kTableNoBorderSkew;
    double top = 0, bottom = 0;
    if (!FitBorder(rect, page, false, &top)) return kTableNoBorderSkew;
    if (!FitBorder(rect, page, true, &bottom)) return kTableNoBorderSkew;
    const double slope = (top + bottom) / 2;
    if (std::fabs(slope * 180.0 / std::numbers::pi) > kMaxSkewDegrees) return 0.0f;
    return static_cast<float>(slope);
}

int16_t TBF_EstimateCharSize(const _OUTBOX* list) {
    const int factor = g_tableParams.charAspect;
    long sum = 0;
    int count = 0;
    for (const _OUTBOX* b = list; b; b = b->next) {
        const int w = b->x2 - b->x1 + 1, h = b->y2 - b->y1 + 1;
        if (w < kCharSideMin || w > kCharSideMax || h < kCharSideMin || h > kCharSideMax) continue;
        if (w * factor < h || h * factor < w) continue;
        sum += std::max(w, h);
        ++count;
    }
    int size;
    if (count > kCharSampleMin) {
        size = static_cast<int>(sum / count);
        g_tableParams.charMax = static_cast<int16_t>(3 * size / 2);
        g_tableParams.charMin = static_cast<int16_t>(size / 2);
    } else {
        size = g_tableParams.lineSpacing;
        g_tableParams.charMax = static_cast<int16_t>(3 * size / 2);
        g_tableParams.charMin = kDefaultCharMin;
    }
    return static_cast<int16_t>(size);
}
