// The exports of the figure recognizer: figure recognition on the binary
// page and the release of what it found. The recognizer is loaded and bound
// at the first recognition and stays loaded to the end of the process.
//
// Every recognition gives it the two colour callbacks again, then runs it
// on the binary page with the colour callbacks reading a 1-bit page through
// its own colour table (figure colour mode) and not through the copy image.
// Both switches are put back after the call, and on the crash path too.
#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/figure_colour.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/outside_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/colours/rect_colour.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/page/page_state.h"

namespace {
constexpr const char* kSource = "pagehub/zokfig";

// Sets a per-call switch and registers its old value with the guard.
void SetForCall(int* where, int value) {
    PutBackOnCrash(where, *where);
    *where = value;
}

int ColorFigRecog(int a, int b) {
    ZOK_LOG(kSource, "ZOKColorFigRecog(%d, %d)\n", a, b);
    if (g_zokfig.module == nullptr) {
        if (const int bound = BindZokfig(); bound != kStatusOk) return bound;
    }
    g_zokfig.setExColorFig(&ExtractFigureColor, &GetRectColor);
    if (const int status = BASIS_Initiate(); status != kStatusOk) return status;
    if (const int prepared = PrepareBinaryPage(&g_page.binaryPage); prepared != kStatusOk) return prepared;
    SetForCall(&g_page.useCopyImage, 0);
    SetForCall(&g_figColorMode, 1);
    const int r = g_zokfig.figRecog(&g_page.binaryPage, a, b);
    g_page.useCopyImage = 1;
    g_figColorMode = 0;
    ZOK_LOG(kSource, "%d\n", r);
    return r;
}

int FreeFigInf(int info) {
    if (g_zokfig.module == nullptr) return kStatusOk;
    if (g_zokfig.freeFigInf == nullptr) return kStatusNotBound;
    ZOK_LOG(kSource, "ZOKFreeFigInf(%d)\n", info);
    return g_zokfig.freeFigInf(info);
}
}  // namespace

ZOK_API int ZOKColorFigRecog(int a, int b) {
    return RunGuarded("ZOKColorFigRecog", kStatusCrash, [&] { return ColorFigRecog(a, b); });
}

ZOK_API int ZOKFreeFigInf(int info) {
    return RunGuarded("ZOKFreeFigInf", kStatusCrash, [&] { return FreeFigInf(info); });
}
