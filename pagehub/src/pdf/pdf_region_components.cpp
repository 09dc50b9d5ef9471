// The component pass of the colour layers, run twice over a region: once to
// fill the colour histogram, once to assign each component to a layer and
// draw it there.
//
// The region is widened by a dot where the page allows, and its components
// are labelled by the engine; components of 48 points or more (pictures)
// and those cut by the widened rectangle are passed over. A component's
// colour is the mean of the colour page over its dots: its own part image
// when the engine gave one (components whose boxes overlap), else the ink of
// its box. Light ink (white on dark) counts only the inner dots of its
// strokes, since the edge dots are blended with the ground. Drawing is
// clipped to the layer image, so that nothing lands past its rows.
#include <cstdint>
#include <cstring>

#include "kanji/common/records/outbox.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/pdf/pdf_layer_work.h"
#include "pagehub/src/pdf/pdf_parameters.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"

namespace {
constexpr double kPointsPerInch = 72.0;
constexpr int kPictureMinimumPoints = 48;  // components this large in points are pictures
constexpr int kAlwaysCountedLightDots = 4;  // the first light-ink dots of a component always count
constexpr int kChannelLevels = 256;

// The component cache: the part images of the region's components in
// labelling order (null where the engine gave none), kept from the first
// pass to the second.
struct ComponentCache {
    bool filled = false;
    int count = 0;
    ZOK_IMAGE** parts = nullptr;
};
ComponentCache g_cache;

// A part image that holds dots (the engine marks an image it could not make
// with null rows).
const ZOK_IMAGE* UsablePart(int index) {
    if (!g_cache.filled || index < 0 || index >= g_cache.count || g_cache.parts == nullptr) return nullptr;
    const ZOK_IMAGE* part = g_cache.parts[index];
    if (part == nullptr || part->data == nullptr || part->bytesPerRow <= 0) return nullptr;
    return part;
}

int FillCache(_OUTBOX* list, const ZOK_IMAGE* image) {
    int count = 0;
    for (_OUTBOX* b = list; b != nullptr; b = b->next) ++count;
    g_cache.count = count;
    g_cache.filled = true;
    if (count == 0) return 0;
    g_cache.parts = static_cast<ZOK_IMAGE**>(ZOK2MemCalloc(static_cast<size_t>(count), sizeof(ZOK_IMAGE*)));
    if (g_cache.parts == nullptr) {
        FreeComponentCache();
        return 1;
    }
    ZOK_RECT whole{0, 0, image->width, image->height};
    if (g_kanji.ZOK2GetBrunImage(list, image, g_cache.parts, &whole) != 0) {
        FreeComponentCache();
        return 1;
    }
    return 0;
}

// The widened rectangle E of a region.
RegionCorners Widen(const RegionCorners& r, int pageWidth, int pageHeight) {
    RegionCorners e = r;
    if (r.x1 >= 2) e.x1 = r.x1 - 1;
    if (r.y1 >= 2) e.y1 = r.y1 - 1;
    if (r.x2 + 1 < pageWidth) e.x2 = r.x2 + 1;
    if (r.y2 + 1 < pageHeight) e.y2 = r.y2 + 1;
    return e;
}

bool Skipped(const _OUTBOX& c, const RegionCorners& e, int pageWidth, int pageHeight) {
    const double xPoints = static_cast<double>(c.x2 - c.x1) / PageResolution(g_page.xDpi);
    const double yPoints = static_cast<double>(c.y2 - c.y1) / PageResolution(g_page.yDpi);
    const int points = static_cast<int>((xPoints > yPoints ? xPoints : yPoints) * kPointsPerInch);
    if (points >= kPictureMinimumPoints) return true;
    if (c.x1 == e.x1 && e.x1 != 0) return true;
    if (c.y1 == e.y1 && e.y1 != 0) return true;
    if (c.x2 == e.x2 && e.x2 + 1 != pageWidth) return true;
    if (c.y2 == e.y2 && e.y2 + 1 != pageHeight) return true;
    return false;
}

// The dots of a component: its part image (offset to the box), or the ink of
// its box in the region image.
class ComponentDots {
public:
    ComponentDots(const _OUTBOX& c, const ZOK_IMAGE* part, const ZOK_IMAGE& region) : c_(c), part_(part), region_(region) {}
    // Page dot (x, y) is ink of the component; false outside its source.
    bool Ink(int x, int y) const {
        if (part_ != nullptr) {
            const int u = x - c_.x1;
            const int v = y - c_.y1;
            if (u < 0 || v < 0 || u >= part_->width || v >= part_->height || u >= part_->bytesPerRow * 8) return false;
            return ImageBit(*part_, u, v);
        }
        if (x < 0 || y < 0 || x >= ImageReadableWidth(region_) || y >= region_.height) return false;
        return ImageBit(region_, x, y);
    }

private:
    const _OUTBOX& c_;
    const ZOK_IMAGE* part_;
    const ZOK_IMAGE& region_;
};

// The mean colour of the counted dots of a component; false when none counts.
bool ComponentColour(const _OUTBOX& c, const ComponentDots& dots, bool lightInk, const ColourPageReader& page,
                     int pageWidth, int pageHeight, PixelRgb* out) {
    const bool onBorder = c.x1 == 0 || c.y1 == 0 || c.x2 + 1 == pageWidth || c.y2 + 1 == pageHeight;
    int64_t red = 0, green = 0, blue = 0, counted = 0, seen = 0;
    for (int y = c.y1; y <= c.y2 && y < page.Height(); ++y) {
        const uint8_t* row = page.Row(y);
        for (int x = c.x1; x <= c.x2 && x < page.Width(); ++x) {
            if (!dots.Ink(x, y)) continue;
            ++seen;
            if (lightInk && seen > kAlwaysCountedLightDots) {
                if (!dots.Ink(x - 1, y) || !dots.Ink(x + 1, y)) continue;
                if (!onBorder && (!dots.Ink(x, y - 1) || !dots.Ink(x, y + 1))) continue;
            }
            const PixelRgb p = page.At(row, x);
            red += p.red;
            green += p.green;
            blue += p.blue;
            ++counted;
        }
    }
    if (counted == 0) return false;
    *out = PixelRgb{static_cast<int>(red / counted), static_cast<int>(green / counted), static_cast<int>(blue / counted)};
    return true;
}

void AddToHistogram(const PixelRgb& colour, HistogramCell* histogram) {
    const int div = g_pdfParameters.colourCubeDivisions;
    int cell = ((colour.red * div / kChannelLevels) * div + colour.green * div / kChannelLevels) * div +
               colour.blue * div / kChannelLevels;
    if (IsAchromaticChroma(ColourChroma(colour.red, colour.green, colour.blue))) cell += kAchromaticCellOffset;
    if (cell < 0 || cell >= kHistogramCells) return;
    histogram[cell].sumRed += colour.red;
    histogram[cell].sumGreen += colour.green;
    histogram[cell].sumBlue += colour.blue;
    histogram[cell].count += 1;
}

// ORs `source` into `layer` with source dot (0, 0) at layer dot (left, top),
// clipped to the layer.
void OrInto(ZOK_IMAGE* layer, const ZOK_IMAGE& source, int left, int top) {
    const int width = ImageReadableWidth(source);
    for (int v = 0; v < source.height; ++v) {
        const int ly = top + v;
        if (ly < 0 || ly >= layer->height) continue;
        uint8_t* out = layer->data + static_cast<long>(ly) * layer->bytesPerRow;
        for (int u = 0; u < width; ++u) {
            const int lx = left + u;
            if (lx < 0 || lx >= layer->width) continue;
            if (ImageBit(source, u, v)) out[lx / 8] |= static_cast<uint8_t>(0x80 >> (lx % 8));
        }
    }
}

// Pass 0 for one component: its layer, its share of the layer's colour and
// its dots. 1 when the box cannot be cut.
int AssignComponent(const _OUTBOX& c, const PixelRgb& colour, const ZOK_IMAGE* part, const ZOK_IMAGE& region,
                    const RegionCorners& box, LayerColour* colours, int count, const int* chroma) {
    const int k = NearestLayerColour(colour, colours, count, chroma);
    if (k < 0) return 0;
    LayerColour& layer = colours[k];
    const int dx = c.x2 - c.x1;
    const int dy = c.y2 - c.y1;
    const int small = g_pdfParameters.smallComponentSize;
    const int line = g_pdfParameters.lineComponentSize;
    const bool takeBack = (layer.count < 2 && dx <= line && dy <= line) ||
                          (layer.count >= 2 && ((dx <= small && dy <= small) || dx == line || dy == line));
    if (takeBack) {
        layer.sumRed -= colour.red;
        layer.sumGreen -= colour.green;
        layer.sumBlue -= colour.blue;
        layer.count -= 1;
    }
    const int dot = g_pdfParameters.dotSize;
    if (dx < dot && dy < dot) return 0;
    if (layer.layer.data == nullptr) return 0;
    if (part != nullptr) {
        OrInto(&layer.layer, *part, c.x1 - box.x1, c.y1 - box.y1);
        return 0;
    }
    ZOK_IMAGE cut{};
    const ZOK_RECT rect{c.x1, c.y1, static_cast<int16_t>(dx + 1), static_cast<int16_t>(dy + 1)};
    if (ZOKGetPartImageC(&cut, &region, &rect) != 0) {
        ZOK2MemFree(cut.data);
        return 1;
    }
    OrInto(&layer.layer, cut, c.x1 - box.x1, c.y1 - box.y1);
    ZOK2MemFree(cut.data);
    return 0;
}
}  // namespace

void FreeComponentCache() {
    if (g_cache.parts != nullptr) {
        for (int i = 0; i < g_cache.count; ++i) {
            ZOK_IMAGE* part = g_cache.parts[i];
            if (part == nullptr) continue;
            ZOK2MemFree(part->data);
            ZOK2MemFree(part);
        }
        ZOK2MemFree(g_cache.parts);
    }
    g_cache = ComponentCache{};
}

int ProcessRegionComponents(const ZOK_IMAGE* image, bool lightInk, const RegionCorners& box, HistogramCell* histogram,
                            LayerColour* colours, int count, int pass) {
    if (image == nullptr || image->data == nullptr) return 0;
    if (pass == kPassHistogram ? histogram == nullptr : (colours == nullptr && count > 0)) return 0;
    if (g_kanji.Ocr2GetRect == nullptr || g_kanji.ZOK2GetBrunImage == nullptr || g_kanji.ZOK2CsLabelFree == nullptr) {
        return 1;
    }
    const int pageWidth = ImageReadableWidth(*image);
    const int pageHeight = image->height;
    if (box.x1 < 0 || box.y1 < 0 || box.x2 >= pageWidth || box.y2 >= pageHeight || box.x1 > box.x2 ||
        box.y1 > box.y2) {
        return 0;
    }
    const RegionCorners e = Widen(box, pageWidth, pageHeight);
    _OUTBOX* list = nullptr;
    if (g_kanji.Ocr2GetRect(image->data, static_cast<int16_t>(image->bytesPerRow / 2), static_cast<int16_t>(e.x1),
                            static_cast<int16_t>(e.y1), static_cast<int16_t>(e.x2 - e.x1 + 1),
                            static_cast<int16_t>(e.y2 - e.y1 + 1), &list) == 0) {
        list = nullptr;
    }
    if (!g_cache.filled && FillCache(list, image) != 0) {
        g_kanji.ZOK2CsLabelFree();
        return 1;
    }
    const ColourPageReader page(g_page.colourPage);
    const int used = count < kMaxLayerColours ? count : kMaxLayerColours;
    int chroma[kMaxLayerColours] = {};
    for (int k = 0; k < used; ++k) chroma[k] = colours[k].chroma;
    int status = 0;
    int index = 0;
    for (const _OUTBOX* c = list; c != nullptr && status == 0; c = c->next, ++index) {
        if (Skipped(*c, e, pageWidth, pageHeight)) continue;
        const int dx = c->x2 - c->x1;
        const int dy = c->y2 - c->y1;
        const int small = g_pdfParameters.smallComponentSize;
        if (pass == kPassHistogram && (dx <= small || dy <= small)) continue;
        const ZOK_IMAGE* part = UsablePart(index);
        const ComponentDots dots(*c, part, *image);
        PixelRgb colour{};
        if (!page.Readable() || !ComponentColour(*c, dots, lightInk, page, pageWidth, pageHeight, &colour)) continue;
        if (pass == kPassHistogram) {
            AddToHistogram(colour, histogram);
        } else {
            status = AssignComponent(*c, colour, part, *image, box, colours, used, chroma);
        }
    }
    g_kanji.ZOK2CsLabelFree();
    return status;
}
