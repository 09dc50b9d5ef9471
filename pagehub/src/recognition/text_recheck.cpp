// Text-region re-check (see text_recheck.h).
//
// The size test measures the region's larger side in points. The shape
// test labels the region's components with the engine, takes the mean size
// of those larger than 5 dots, and sorts every component into normal, large
// or small by its size as a percentage of that mean; a text region needs 3 %
// of normal components, a white-on-black one 60 %. In a white-on-black
// region the components are first gathered into characters (components
// whose extents overlap along the line are one character), since a kanji
// line breaks into strokes of every size while its kana stay whole: counted
// stroke by stroke, a title of kanji and kana never reaches 60 %.
#include "pagehub/src/recognition/text_recheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kanji/common/records/outbox.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/pdf/pdf_parameters.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"

namespace {
constexpr const char* kSource = "pagehub/text_recheck";
constexpr double kPointsPerInch = 72.0;
constexpr int kMinimumReversedPoints = 24;
constexpr int kMeanSizeFloorDots = 5;        // components up to this do not count for the mean
constexpr int kIgnoredTextLowDots = 5;       // text: components of 5 ...
constexpr int kIgnoredTextHighDots = 6;      // ... to 6 dots are ignored, and never normal
constexpr int kIgnoredReversedDots = 5;      // reversed text: components of exactly 5 dots are ignored
constexpr int kTextNormalLowPercent = 10;    // text: normal when 10 < t < 165
constexpr int kReversedNormalLowPercent = 50;  // reversed text: normal when 50 < t < 165
constexpr int kNormalHighPercent = 165;      // large from here on
constexpr double kTextNeededPercent = 3.0;
constexpr double kReversedNeededPercent = 60.0;

bool IsPlainText(int16_t kind) { return kind == kKindHorizontalText || kind == kKindVerticalText; }
bool IsReversedText(int16_t kind) { return kind == kKindReversedHorizontal || kind == kKindReversedVertical; }

// The region's first rectangle (the bound one when it has none), or null.
const ZOK_RECT* FirstRect(const _ZOK_REGN* region) {
    if (region->rects != nullptr && region->rectCount > 0) return region->rects;
    return region->bound;
}

// The larger side of the rectangle in points, truncated.
int SizeInPoints(const ZOK_RECT& r) {
    const double w = (r.width - 1) / static_cast<double>(PageResolution(g_page.xDpi)) * kPointsPerInch;
    const double h = (r.height - 1) / static_cast<double>(PageResolution(g_page.yDpi)) * kPointsPerInch;
    return static_cast<int>(std::max(w, h));
}

struct Counts {
    int normal = 0;
    int large = 0;
    int small = 0;
    int total() const { return normal + large + small; }
};

void ClassifyText(int s, int mean, Counts* c) {
    if (s >= kIgnoredTextLowDots && s <= kIgnoredTextHighDots) return;
    if (mean == 0) {
        ++c->small;
        return;
    }
    const int t = static_cast<int>(static_cast<double>(s) / mean * 100.0);
    if (t == 0) return;
    if (t >= kNormalHighPercent) {
        ++c->large;
    } else if (s > kIgnoredTextHighDots && t > kTextNormalLowPercent) {
        ++c->normal;
    } else {
        ++c->small;
    }
}

void ClassifyReversed(int s, int mean, Counts* c) {
    if (s == kIgnoredReversedDots) return;
    if (mean == 0) {
        ++c->small;
        return;
    }
    const int t = static_cast<int>(static_cast<double>(s) / mean * 100.0);
    if (t >= kNormalHighPercent) {
        ++c->large;
    } else if (s > kIgnoredReversedDots && t > kReversedNormalLowPercent) {
        ++c->normal;
    } else {
        ++c->small;
    }
}

struct Extent {
    int x1, y1, x2, y2;
};

// The components gathered into characters: sorted along the line, each
// joins the character before it when their extents overlap along the line.
std::vector<Extent> CharactersOf(const _OUTBOX* boxes, bool vertical) {
    std::vector<Extent> parts;
    for (const _OUTBOX* b = boxes; b != nullptr; b = b->next) parts.push_back({b->x1, b->y1, b->x2, b->y2});
    auto start = [vertical](const Extent& e) { return vertical ? e.y1 : e.x1; };
    auto end = [vertical](const Extent& e) { return vertical ? e.y2 : e.x2; };
    std::sort(parts.begin(), parts.end(), [&](const Extent& a, const Extent& b) { return start(a) < start(b); });
    std::vector<Extent> characters;
    for (const Extent& e : parts) {
        if (!characters.empty() && start(e) <= end(characters.back())) {
            Extent& c = characters.back();
            c = {std::min(c.x1, e.x1), std::min(c.y1, e.y1), std::max(c.x2, e.x2), std::max(c.y2, e.y2)};
        } else {
            characters.push_back(e);
        }
    }
    return characters;
}

// Unlinks *link's region (its successor takes its place) and frees it with
// its children.
void RemoveRegion(_ZOK_REGN** link) {
    _ZOK_REGN* region = *link;
    *link = region->next;
    region->next = nullptr;
    if (g_kanji.ZOK2FreeRegionInf != nullptr) g_kanji.ZOK2FreeRegionInf(region);
}
}  // namespace

int MakeInvertedPage(const ZOK_IMAGE* source, ZOK_IMAGE* out) {
    if (source == nullptr || out == nullptr || source->data == nullptr) return kStatusBadArgument;
    if (g_kanji.ZOK2ImageReverse == nullptr) return kStatusNotBound;
    const size_t bytes = static_cast<size_t>(source->height) * static_cast<size_t>(source->bytesPerRow);
    auto* rows = static_cast<uint8_t*>(ZOK2MemAlloc(bytes));
    if (rows == nullptr) return kStatusFailure;
    std::memcpy(rows, source->data, bytes);
    *out = ZOK_IMAGE{rows, source->width, source->height, source->bytesPerRow};
    ZOK_RECT whole{0, 0, source->width, source->height};
    g_kanji.ZOK2ImageReverse(out, &whole);
    return kStatusOk;
}

int RecheckTextRegion(_ZOK_REGN* region, const ZOK_IMAGE* image) {
    if (region == nullptr) return 0;
    const bool plain = IsPlainText(region->type);
    if (!plain && !IsReversedText(region->type)) return 0;
    const ZOK_RECT* rect = FirstRect(region);
    if (rect == nullptr || image == nullptr || image->data == nullptr || g_kanji.Ocr2GetRect == nullptr) return 1;
    // Label only what lies on the image: the labeller does not know its height.
    const int x0 = std::max<int>(rect->x, 0);
    const int y0 = std::max<int>(rect->y, 0);
    const int x1 = std::min<int>(rect->x + rect->width, image->width);
    const int y1 = std::min<int>(rect->y + rect->height, image->height);
    if (x1 <= x0 || y1 <= y0) return 1;
    _OUTBOX* boxes = nullptr;
    g_kanji.Ocr2GetRect(image->data, static_cast<int16_t>(image->bytesPerRow / 2), static_cast<int16_t>(x0),
                        static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0), static_cast<int16_t>(y1 - y0),
                        &boxes);
    std::vector<int> sizes;
    if (plain) {
        for (const _OUTBOX* b = boxes; b != nullptr; b = b->next)
            sizes.push_back(std::max(b->x2 - b->x1 + 1, b->y2 - b->y1 + 1));
    } else {
        for (const Extent& c : CharactersOf(boxes, region->type == kKindReversedVertical))
            sizes.push_back(std::max(c.x2 - c.x1 + 1, c.y2 - c.y1 + 1));
    }
    long sum = 0;
    int counted = 0;
    for (const int s : sizes) {
        if (s > kMeanSizeFloorDots) {
            sum += s;
            ++counted;
        }
    }
    const int mean = static_cast<int>(sum / std::max(counted, 1));
    Counts counts;
    for (const int s : sizes) {
        if (plain) {
            ClassifyText(s, mean, &counts);
        } else {
            ClassifyReversed(s, mean, &counts);
        }
    }
    if (counts.total() == 0) return 1;
    const double percent = static_cast<double>(counts.normal) / counts.total() * 100.0;
    return percent < (plain ? kTextNeededPercent : kReversedNeededPercent) ? 1 : 0;
}

void RecheckTextRegions(_ZOK_REGN** list) {
    ZOK_LOG(kSource, "\n");
    if (list == nullptr || *list == nullptr) return;
    const ZOK_IMAGE* page = &g_page.binaryPage;
    if (page->data == nullptr || g_kanji.Ocr2GetRect == nullptr) return;
    ZOK_IMAGE inverted{};
    const bool haveInverted = MakeInvertedPage(page, &inverted) == kStatusOk;
    _ZOK_REGN** link = list;
    while (*link != nullptr) {
        _ZOK_REGN* region = *link;
        const ZOK_RECT* rect = FirstRect(region);
        bool remove = false;
        if (rect != nullptr && IsPlainText(region->type)) {
            remove = SizeInPoints(*rect) <= g_pdfParameters.minimumTextSize || RecheckTextRegion(region, page) != 0;
        } else if (rect != nullptr && IsReversedText(region->type)) {
            // Without the inverted copy such regions keep their place, still
            // subject to the size test.
            remove = SizeInPoints(*rect) <= kMinimumReversedPoints ||
                     (haveInverted && RecheckTextRegion(region, &inverted) != 0);
        }
        if (remove) {
            RemoveRegion(link);
        } else {
            link = &region->next;
        }
    }
    FreeImage(&inverted);
    ZOK_LOG(kSource, "\n");
}
