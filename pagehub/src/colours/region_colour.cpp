// Background colour statistics of a region (see region_colour.h). Every
// background pixel gives its value V (the largest channel) and saturation
// S ((largest - smallest) / largest x 255, 0 for black); the background is
// colourful when sqrt(var S + var V) is 36 or more. Sums are in double
// precision; pixels off the page or the binary image are never read, and a
// byte of the binary image that is all ink is passed over whole.
#include "pagehub/src/colours/region_colour.h"

#include <algorithm>
#include <cmath>

#include "pagehub/src/colours/colour_pixels.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "pagehub/regioncolour";
constexpr double kColourfulSpread = 36.0;  // root of the summed variances, levels
constexpr uint8_t kAllInkByte = 0xFF;
constexpr int kBitsPerByte = 8;

struct Moments {
    double s = 0, s2 = 0, v = 0, v2 = 0;
    long n = 0;
    void Add(const PixelRgb& p) {
        const int largest = std::max({p.red, p.green, p.blue});
        const int smallest = std::min({p.red, p.green, p.blue});
        const double value = largest;
        const double saturation = largest == 0 ? 0.0 : double(largest - smallest) / largest * kChannelMax;
        s += saturation;
        s2 += saturation * saturation;
        v += value;
        v2 += value * value;
        ++n;
    }
};

int Judge(const Moments& m) {
    if (m.n == 0) return 0;
    const double n = static_cast<double>(m.n);
    const double varS = m.s2 / n - (m.s / n) * (m.s / n);
    const double varV = m.v2 / n - (m.v / n) * (m.v / n);
    const double sum = varS + varV;
    if (!(sum >= 0)) return 0;
    return std::sqrt(sum) >= kColourfulSpread ? 1 : 0;
}
}  // namespace

int IsColorfulBackground(const BITMAPINFOHEADER* page, const ZOK_IMAGE* binary, int x1, int y1, int x2, int y2) {
    ZOK_LOG(kSource, "\n");
    if (page == nullptr) {
        ZOK_LOG(kSource, "\n");
        return -1;
    }
    const ColourPageReader reader(page);
    Moments m;
    if (binary != nullptr && reader.Readable()) {
        const int right = static_cast<int>(std::min<int64_t>({x2, reader.Width(), ImageReadableWidth(*binary)}));
        const int bottom = static_cast<int>(std::min<int64_t>({int64_t{y2} + 1, reader.Height(), binary->height}));
        for (int y = std::max(y1, 0); y < bottom; ++y) {
            const uint8_t* row = reader.Row(y);
            for (int x = std::max(x1, 0); x < right; ++x) {
                if (ImageByte(*binary, x, y) == kAllInkByte) {
                    x = (x / kBitsPerByte + 1) * kBitsPerByte - 1;
                    continue;
                }
                if (ImageBit(*binary, x, y)) continue;
                m.Add(reader.At(row, x));
            }
        }
    }
    const int result = Judge(m);
    ZOK_LOG(kSource, "\n");
    return result;
}

void ClassifyFigureRegionsByColor(const BITMAPINFOHEADER* page, const ZOK_IMAGE* binary, _ZOK_REGN* list) {
    for (_ZOK_REGN* r = list; r != nullptr; r = r->next) {
        if (r->type != kRegionFigureLike || r->rectCount <= 0 || r->rects == nullptr) continue;
        const ZOK_RECT& a = r->rects[0];
        if (IsColorfulBackground(page, binary, a.x, a.y, a.x + a.width - 1, a.y + a.height - 1) != 0)
            r->type = kRegionFigure;
    }
}
