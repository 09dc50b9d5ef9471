// The managed-host family's state (see cs_state.h). The family page is
// started as the page through the ordinary page export, so every other
// export sees it; the family frees it only after the page context has let go
// of it, so nothing reads a freed bitmap.
#include "pagehub/src/managed/cs_state.h"

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/binding/status_codes.h"

CsState g_cs;

namespace {
constexpr int64_t kMetreTenthsOfMillimetres = 10000;  // pixels per metre to dots per inch: x 254 / 10000
constexpr int64_t kInchTenthsOfMillimetres = 254;
constexpr int64_t kRoundingHalf = 5000;
}  // namespace

uint64_t CsHandle(const void* pointer) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)); }

int32_t CsResolution(const BITMAPINFOHEADER* dib) {
    if (dib == nullptr) return kCsDefaultDpi;
    const int64_t dpi =
        (static_cast<int64_t>(dib->biXPelsPerMeter) * kInchTenthsOfMillimetres + kRoundingHalf) / kMetreTenthsOfMillimetres;
    return dpi <= 0 ? kCsDefaultDpi : static_cast<int32_t>(dpi);
}

int AdoptCsPage(BITMAPINFOHEADER* dib, int32_t dpi) {
    BITMAPINFOHEADER* previous = g_cs.page;
    const int started = ZOKSetOriginalImage(dib, dpi, dpi);
    if (started != kStatusOk) {
        ZOKSetOriginalImage(nullptr, 0, 0);
        ZOKFreeImage(dib);
        if (previous != dib) ZOKFreeImage(previous);
        g_cs.page = nullptr;
        return started;
    }
    g_cs.page = dib;
    if (previous != dib) ZOKFreeImage(previous);
    return kStatusOk;
}

void DropCsPage() {
    if (g_cs.page == nullptr) return;
    if (g_page.colourPage == g_cs.page) ZOKSetOriginalImage(nullptr, 0, 0);
    ZOKFreeImage(g_cs.page);
    g_cs.page = nullptr;
}

void DropCsRegions() {
    if (g_cs.regions != nullptr) ZOKFreeRegionInf(g_cs.regions);
    g_cs.regions = nullptr;
    g_cs.cursor = nullptr;
}
