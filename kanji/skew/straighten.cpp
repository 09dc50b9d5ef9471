// Estimation and straightening. The estimation first asks the table
// recognizer about the whole page (less a 10-dot margin): ruled lines give
// the skew directly. Only when they give none does it run the coarse
// search, which straightens a copy by the best whole even degree, lay the
// copy out, and measure the rest of the skew region by region; the answer
// is the coarse angle plus that rest. When the copy's regions were
// measured (a text area set up, a table recognised) but none showed a
// slope, the coarse angle straightened the page exactly (tangents are kept
// in 1/10000 and truncate to 0), so the answer is the coarse angle itself;
// only a copy on which nothing at all was measured leaves the page as it
// is.
//
// Straightening rotates a copy of the page back into the page, so that a
// memory failure leaves the page as it was.
#include "kanji/skew/straighten.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "kanji/imagelib/image/rotate_image.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/region_tree.h"
#include "kanji/skew/skew_measure.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

double lastSkewAngle = 0.0;

namespace {
constexpr const char* kSource = "imagelib/getangle";
constexpr int kOk = 0;
constexpr int kNoMemory = 1;
constexpr int kBadArgument = 2;
constexpr int kLayoutFailed = 2;
constexpr int kLayoutMemory = 1;
constexpr int kLayoutNoRegion = 256;
constexpr int16_t kKindTable = 3;

bool ValidImage(const ZOK_IMAGE* image) {
    return image && image->data && image->width > 0 && image->height > 0 &&
           image->bytesPerRow >= (image->width + 7) / 8 && image->bytesPerRow % 2 == 0;
}

size_t PageBytes(const ZOK_IMAGE* image) { return static_cast<size_t>(image->bytesPerRow) * image->height; }

// A copy of the page's bits in a new block; null data when memory fails.
ZOK_IMAGE CopyPage(const ZOK_IMAGE* image) {
    ZOK_IMAGE copy{static_cast<uint8_t*>(ZOK2MemAlloc(PageBytes(image))), image->width, image->height,
                   image->bytesPerRow};
    if (copy.data) std::memcpy(copy.data, image->data, PageBytes(image));
    return copy;
}

// One top-level region of kind 3 over `rect`, freed with ZOK2FreeRegionInf.
_ZOK_REGN* NewTableRegion(const ZOK_RECT& rect) {
    auto* region = static_cast<_ZOK_REGN*>(ZOK2MemCalloc(1, sizeof(_ZOK_REGN)));
    if (!region) return nullptr;
    region->rects = static_cast<ZOK_RECT*>(ZOK2MemAlloc(sizeof(ZOK_RECT)));
    region->bound = static_cast<ZOK_RECT*>(ZOK2MemAlloc(sizeof(ZOK_RECT)));
    if (!region->rects || !region->bound) {
        ZOK2FreeRegionInf(region);
        return nullptr;
    }
    region->rectCount = 1;
    region->rects[0] = rect;
    region->bound[0] = rect;
    region->type = kKindTable;
    return region;
}

int Estimate(const ZOK_IMAGE* image, double* sine, double* cosine) {
    *sine = 0.0;
    *cosine = 1.0;
    const int marginWidth = image->width - 2 * kSkewPageMargin, marginHeight = image->height - 2 * kSkewPageMargin;
    if (marginWidth <= 0 || marginHeight <= 0) return kOk;
    const ZOK_RECT margin{kSkewPageMargin, kSkewPageMargin, static_cast<int16_t>(marginWidth),
                          static_cast<int16_t>(marginHeight)};
    _ZOK_REGN* whole = NewTableRegion(margin);
    if (!whole) return kNoMemory;
    double s = 0.0, c = 0.0;
    MeasureSkewByRecognition(image, whole, &s, &c, nullptr);
    if (s != 0.0) {
        ZOK2FreeRegionInf(whole);
        *sine = s;
        *cosine = c;
        return kOk;
    }
    ZOK_IMAGE copy = CopyPage(image);
    if (!copy.data) {
        ZOK2FreeRegionInf(whole);
        return kNoMemory;
    }
    double coarse = 0.0;
    SearchSkewAngle(image, &copy, whole, &coarse);
    ZOK2FreeRegionInf(whole);

    ++g_skewCallCounts.layouts;
    ZOK_RECT page{0, 0, copy.width, copy.height};
    _ZOK_REGN* regions = nullptr;
    const int layout = ZOK2LayoutRecog(&copy, &page, &regions);
    if (layout != kOk) {
        ZOK2FreeRegionInf(regions);
        ZOK2MemFree(copy.data);
        if (layout == kLayoutMemory) return kNoMemory;
        if (layout == kLayoutNoRegion) {
            *sine = 0.0;
            *cosine = 0.0;
            return kOk;
        }
        return kLayoutFailed;
    }
    double rest = 0.0, restCosine = 0.0;
    SkewMeasureReport report;
    const int measured = MeasureSkewByRecognition(&copy, regions, &rest, &restCosine, &report);
    double angle;
    if (measured == kOk)
        angle = std::asin(rest) + coarse;
    else
        angle = report.handled ? coarse : 0.0;
    *sine = std::sin(angle);
    *cosine = std::cos(angle);
    ZOK2FreeRegionInf(regions);
    ZOK2MemFree(copy.data);
    return kOk;
}

int Turn(ZOK_IMAGE* image, double angle, int automatic) {
    if (!ValidImage(image) || (!automatic && !std::isfinite(angle))) return kBadArgument;
    double s, c;
    if (automatic) {
        const int result = Estimate(image, &s, &c);
        if (result != kOk) return result;
        if (std::fabs(s) < kSkewMinSine) {
            s = 0.0;
            c = 1.0;
        }
        lastSkewAngle = std::asin(s) * 180.0 / std::numbers::pi;
    } else {
        const double theta = angle * std::numbers::pi / 180.0;
        s = std::sin(theta);
        c = std::cos(theta);
    }
    if (s == 0.0) return kOk;
    ZOK_IMAGE copy = CopyPage(image);
    if (!copy.data) return kNoMemory;
    RotateImage(&copy, image, s, c);
    ZOK2MemFree(copy.data);
    return kOk;
}
}  // namespace

int EstimateSkewAngle(const ZOK_IMAGE* image, double* sine, double* cosine) {
    if (!ValidImage(image) || !sine || !cosine) return kBadArgument;
    return Estimate(image, sine, cosine);
}

ZOK_API int ZOK2TurnImageAutoManual(ZOK_IMAGE* image, double angle, int automatic) {
    ZOK_LOG(kSource, "\n");
    int result;
    try {
        result = Turn(image, angle, automatic);
    } catch (...) {
        result = kNoMemory;
    }
    ZOK_LOG(kSource, "\n");
    return result;
}

ZOK_API double ZOK2GetLastAngle() {
    ZOK_LOG(kSource, "\n");
    return lastSkewAngle;
}
