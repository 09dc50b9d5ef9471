// The colour layers of the PDF pre-processing, region by region (see
// pdf_layers.h): the colours are chosen over the region's components, each
// colour gets a layer image of the region's size, the components are drawn
// into the layers, and the layers that received a component take the next
// slots of the region's record, without gaps, with the mean colour of what
// they hold. Layers that received nothing are freed at once.
#include <cstdint>
#include <cstring>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/pdf/pdf_layer_work.h"
#include "pagehub/src/pdf/pdf_layers.h"
#include "pagehub/src/pdf/pdf_region_chain.h"
#include "pagehub/src/binding/status_codes.h"
#include "pagehub/src/recognition/text_recheck.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"

namespace {
constexpr const char* kSource = "pagehub/pdf_layers";

void FreeTableLayers(int count) {
    for (int k = 0; k < count; ++k) FreeImage(&g_layerColours[k].layer);
}

// The node's first rectangle as corners, clipped to the image; false when
// nothing of it lies on the image.
bool RegionOnImage(const _ZOK_REGN& node, const ZOK_IMAGE& image, RegionCorners* out) {
    const ZOK_RECT* r = node.rects != nullptr ? node.rects : node.bound;
    if (r == nullptr) return false;
    const int width = ImageReadableWidth(image);
    const int x1 = r->x < 0 ? 0 : r->x;
    const int y1 = r->y < 0 ? 0 : r->y;
    int x2 = r->x + r->width - 1;
    int y2 = r->y + r->height - 1;
    if (x2 >= width) x2 = width - 1;
    if (y2 >= image.height) y2 = image.height - 1;
    if (x1 > x2 || y1 > y2) return false;
    *out = RegionCorners{x1, y1, x2, y2};
    return true;
}

// Steps 2 to 6 for one region and its record: 0 or 1 (memory).
int LayersOfRegion(const ZOK_IMAGE& image, bool lightInk, const RegionCorners& r, PdfRegionLayers* records,
                   int index) {
    const int n = SelectRegionColors(&image, lightInk, r);
    if (n == kSelectMemoryFailure) {
        FreeComponentCache();
        return kStatusFailure;
    }
    PdfRegionLayers& record = records[index];
    const int width = r.x2 - r.x1 + 1;
    const int height = r.y2 - r.y1 + 1;
    const int bytesPerRow = basis::EvenStride(width);
    for (int k = 0; k < n; ++k) {
        LayerColour& c = g_layerColours[k];
        c.sumRed = c.sumGreen = c.sumBlue = c.count = 0;
        const size_t bytes = static_cast<size_t>(height + kLayerSpareRows) * static_cast<size_t>(bytesPerRow);
        auto* rows = static_cast<uint8_t*>(ZOK2MemCalloc(bytes, 1));
        if (rows == nullptr) {
            FreeTableLayers(k);
            FreeComponentCache();
            return kStatusFailure;
        }
        c.layer = ZOK_IMAGE{rows, static_cast<int16_t>(width), static_cast<int16_t>(height),
                            static_cast<int16_t>(bytesPerRow)};
        record.slots[k].width = c.layer.width;
        record.slots[k].height = c.layer.height;
        record.slots[k].bytesPerRow = c.layer.bytesPerRow;
    }
    const int status = ProcessRegionComponents(&image, lightInk, r, nullptr, g_layerColours, n, kPassAssignment);
    FreeComponentCache();
    if (status != 0) {
        FreeTableLayers(n);
        return kStatusFailure;
    }
    int filled = 0;
    for (int k = 0; k < n; ++k) {
        LayerColour& c = g_layerColours[k];
        if (c.count < 1) {
            FreeImage(&c.layer);
            continue;
        }
        PdfLayer& slot = record.slots[filled];
        slot.red = c.sumRed / c.count;
        slot.green = c.sumGreen / c.count;
        slot.blue = c.sumBlue / c.count;
        slot.rows = c.layer.data;
        slot.width = c.layer.width;
        slot.height = c.layer.height;
        slot.bytesPerRow = c.layer.bytesPerRow;
        slot.reserved = 0;
        slot.x = static_cast<int16_t>(r.x1);
        slot.y = static_cast<int16_t>(r.y1);
        slot.regionWidth = static_cast<int16_t>(width);
        slot.regionHeight = static_cast<int16_t>(height);
        c.layer = ZOK_IMAGE{};  // the record owns the rows now
        ++filled;
        record.layerCount = filled;
        records[0].recordsWithLayers = index + 1;
    }
    return kStatusOk;
}
}  // namespace

int BuildRegionColorLayers(const ZOK_IMAGE* binary, _ZOK_REGN* chain, PdfRegionLayers* records) {
    ZOK_LOG(kSource, "\n");
    if (binary == nullptr || binary->data == nullptr || records == nullptr) return kStatusBadArgument;
    if (g_kanji.Ocr2GetRect == nullptr || g_kanji.ZOK2GetBrunImage == nullptr ||
        g_kanji.ZOK2CsLabelFree == nullptr || g_kanji.ZOK2ImageReverse == nullptr) {
        return kStatusNotBound;
    }
    ZOK_IMAGE inverted{};
    int status = kStatusOk;
    int index = 0;
    for (_ZOK_REGN* node = chain; node != nullptr && status == kStatusOk; node = node->next) {
        if (IsLayeredKind(node->type) == 0) continue;
        const bool lightInk = node->type == kKindReversedHorizontal || node->type == kKindReversedVertical;
        RegionCorners r{};
        if (RegionOnImage(*node, *binary, &r)) {
            if (lightInk && inverted.data == nullptr) status = MakeInvertedPage(binary, &inverted);
            if (status == kStatusOk) status = LayersOfRegion(lightInk ? inverted : *binary, lightInk, r, records, index);
        }
        ++index;
    }
    FreeImage(&inverted);
    ZOK_LOG(kSource, "\n");
    return status;
}
