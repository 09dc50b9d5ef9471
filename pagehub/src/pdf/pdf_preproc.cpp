// The compact-PDF exports: ZOKPdfPreProc makes the page current, prepares
// its binary page and hands the host its layer records (one black layer for
// a 1-bit page; up to 12 colour layers per text or table region of an 8- or
// 24-bit page, whose text is then painted out of the page in place), and
// ZOKFreeRegionImage frees them.
//
// The call starts the page on the host's bitmap. When that bitmap is not the
// page set before the call, the page set before is started again at the end,
// on every path after the page start (a caught crash included), so that the
// page context never mixes the two pages' images. The records are freed by
// their own counts, never by the region list, which may have changed.
#include <cstring>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/pdf/pdf_layer_work.h"
#include "pagehub/src/pdf/pdf_layers.h"
#include "pagehub/src/pdf/pdf_parameters.h"
#include "pagehub/src/pdf/pdf_region_chain.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/page/page_flags.h"

namespace {
constexpr const char* kSource = "pagehub/pdf_preproc";
constexpr int kOneBit = 1;
constexpr int kEightBits = 8;
constexpr int kTwentyFourBits = 24;

// The page context as the host had set it before the call.
struct RememberedPage {
    BITMAPINFOHEADER* page;
    int32_t xDpi;
    int32_t yDpi;
};

// The region chain while the colour road works on it, so that a caught crash
// does not lose it.
_ZOK_REGN* g_openChain = nullptr;

// The engine entries that the colour road calls.
bool ColourRoadBound() {
    return g_kanji.Ocr2GetRect != nullptr && g_kanji.ZOK2GetBrunImage != nullptr &&
           g_kanji.ZOK2CsLabelFree != nullptr && g_kanji.ZOK2ImageReverse != nullptr &&
           g_kanji.ZOK2ImageExpansion != nullptr;
}

// Step 5 for a 1-bit page: one record whose one black layer is a copy of
// the binary page.
int WholePageLayer(PdfRegionLayers** out) {
    const ZOK_IMAGE& binary = g_page.binaryPage;
    auto* record = static_cast<PdfRegionLayers*>(ZOK2MemCalloc(1, sizeof(PdfRegionLayers)));
    if (record == nullptr) return kStatusFailure;
    *out = record;
    const size_t bytes = static_cast<size_t>(binary.height) * static_cast<size_t>(binary.bytesPerRow);
    auto* rows = static_cast<uint8_t*>(ZOK2MemAlloc(bytes > 0 ? bytes : 1));
    if (rows == nullptr) return kStatusFailure;
    if (bytes > 0) std::memcpy(rows, binary.data, bytes);
    PdfLayer& layer = record->slots[0];
    layer.rows = rows;
    layer.width = binary.width;
    layer.height = binary.height;
    layer.bytesPerRow = binary.bytesPerRow;
    layer.x = 0;
    layer.y = 0;
    layer.regionWidth = binary.width;
    layer.regionHeight = binary.height;
    record->recordsWithLayers = 1;
    record->layerCount = 1;
    return kStatusOk;
}

// Step 5 for an 8- or 24-bit page: the records of the layered regions, their
// colour layers, then the background.
int ColourLayers(const PdfRegionInfo* regions, PdfRegionLayers** out) {
    _ZOK_REGN* chain = nullptr;
    if (BuildPdfRegionChain(regions, &g_page.binaryPage, &chain) != 0) return kStatusFailure;
    g_openChain = chain;
    const int count = CountLayeredNodes(chain);
    if (count == 0) {
        FreePdfRegionChain(chain);
        g_openChain = nullptr;
        return kStatusOk;
    }
    auto* records = static_cast<PdfRegionLayers*>(ZOK2MemCalloc(static_cast<size_t>(count), sizeof(PdfRegionLayers)));
    if (records == nullptr) {
        FreePdfRegionChain(chain);
        g_openChain = nullptr;
        return kStatusFailure;
    }
    *out = records;
    int status = BuildRegionColorLayers(&g_page.binaryPage, chain, records);
    if (status == kStatusOk) {
        status = BuildBackgroundMask(chain, records);
        // The background recovery now takes the empty mask for the binary
        // page: the text it would remove is gone from the page.
        if (status == kStatusOk) m_pdfBkgFlag = 1;
    }
    FreePdfRegionChain(chain);
    g_openChain = nullptr;
    return status;
}

// Steps 2 to 5 once the arguments are checked; *started says that the page
// start was made.
int PdfPreProc(BITMAPINFOHEADER* page, const PdfRegionInfo* regions, PdfRegionLayers** out, bool* started) {
    SetPdfParameters();
    *started = true;
    const int set = ZOKSetOriginalImage(page, regions->xDpi, regions->yDpi);
    if (set != kStatusOk) return set;
    const int prepared = PrepareBinaryPage(&g_page.binaryPage);
    if (prepared != kStatusOk) return prepared;
    switch (g_page.bitCount) {
        case kOneBit: return WholePageLayer(out);
        case kEightBits:
        case kTwentyFourBits: return ColourLayers(regions, out);
        default: return kStatusOk;
    }
}

// Ends the call on the page the host had set: the remembered page is started
// again when the call's bitmap was another one (a null one ends the page).
void PutBackPage(const RememberedPage& before, const BITMAPINFOHEADER* page) {
    // The same bitmap: the context holds it as the call started it (or no
    // page, when it was refused).
    if (before.page == page) return;
    ZOKSetOriginalImage(before.page, before.xDpi, before.yDpi);
}
}  // namespace

int ZOKPdfPreProc(BITMAPINFOHEADER* page, PdfRegionInfo* regions, PdfRegionLayers** out) {
    ZOK_LOG(kSource, "\n");
    if (page == nullptr || regions == nullptr || out == nullptr) return kStatusBadArgument;
    const bool colour = page->biBitCount == kEightBits || page->biBitCount == kTwentyFourBits;
    if (colour && !ColourRoadBound()) return kStatusNotBound;
    const RememberedPage before{g_page.colourPage, g_page.xDpi, g_page.yDpi};
    bool started = false;
    const int status = RunGuarded("ZOKPdfPreProc", kStatusCrash,
                                  [&] { return PdfPreProc(page, regions, out, &started); });
    // Also after a caught crash: `before` and `started` live outside the
    // guard frame. A crash between a region's two component passes leaves
    // the cache of that region's part images filled; the next call must not
    // take them for its own.
    FreePdfRegionChain(g_openChain);
    g_openChain = nullptr;
    FreeComponentCache();
    if (started) PutBackPage(before, page);
    ZOK_LOG(kSource, "\n");
    return status;
}

void ZOKFreeRegionImage(PdfRegionInfo* regions, PdfRegionLayers* records) {
    (void)regions;
    ZOK_LOG(kSource, "\n");
    RunGuardedVoid("ZOKFreeRegionImage", [&] {
        if (records == nullptr) return;
        // Only records 0 to (field 0 of the first) - 1 can hold layers.
        const int filled = records[0].recordsWithLayers;
        for (int k = 0; k < filled; ++k) {
            const int layers = records[k].layerCount;
            for (int s = 0; s < layers && s < kPdfLayerSlots; ++s) ZOK2MemFree(records[k].slots[s].rows);
        }
        ZOK2MemFree(records);
    });
    ZOK_LOG(kSource, "\n");
}
