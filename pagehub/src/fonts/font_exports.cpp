// The font-size exports: the host reads the last estimate in tenths of a
// point and in dots, or runs the estimate on a chain of its own (the area's
// fit, a cell's fit, the old fit) without anything inserted into the chain
// or any coordinate scaled. Each runs under the crash guard with its entry
// and exit lines in the log.
#include <algorithm>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/fonts/font_rules.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/binding/guard.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"

namespace {

constexpr const char* kSource = "pagehub/fontsize";
constexpr int kPitchCap = 400;  // dots; larger pitches are reported as this

using FitStep = void (*)(const _ZOK_CandInf*, const ZOK_RECT&, int, int, int);

int CalcFontSize(const char* name, _ZOK_CandInf** chain, ZOK_RECT* rect, int direction, FitStep fit) {
    return RunGuarded(name, kStatusCrash, [&]() -> int {
        ZOK_LOG(kSource, "%s(%x, %x, %d)実行中…\n", name, LowBits(chain), LowBits(rect), direction);
        if (chain == nullptr || rect == nullptr) {
            ZOK_LOG(kSource, "%d\n", kStatusBadArgument);
            return kStatusBadArgument;
        }
        StartEstimate(0);
        int e1 = StartExtentAcross(*rect, direction);
        int e2 = -1;
        MeasureLines(*chain, *rect, direction, &e1, &e2, 0);
        fit(*chain, *rect, direction, e1, e2);
        ZOK_LOG(kSource, "\n");
        return kStatusOk;
    });
}

}  // namespace

ZOK_API void ZOKGetFontSize(int* size, int* characterPitch, int* linePitch) {
    RunGuardedVoid("ZOKGetFontSize", [&] {
        ZOK_LOG(kSource, "ZOKGetFontSize(%x, %x, %x)実行中…\n", LowBits(size), LowBits(characterPitch),
                LowBits(linePitch));
        const FontEstimate& est = g_fontEstimate;
        if (size != nullptr) *size = TruncToInt(est.fontSize * kTenthPointsPerInch / FontDpi());
        if (characterPitch != nullptr) *characterPitch = std::min(est.charPitch, kPitchCap);
        if (linePitch != nullptr) *linePitch = std::min(est.linePitch, kPitchCap);
        ZOK_LOG(kSource, "\n");
    });
}

ZOK_API int ZOKCalcFontSize(_ZOK_CandInf** chain, ZOK_RECT* rect, int direction) {
    return CalcFontSize("ZOKCalcFontSize", chain, rect, direction, &FitFontToLines);
}

ZOK_API int ZOKCalcCellFontSize(_ZOK_CandInf** chain, ZOK_RECT* rect, int16_t direction) {
    return CalcFontSize("ZOKCalcCellFontSize", chain, rect, direction, &FitFontToCellLines);
}

ZOK_API int ZOKCalcOldFontSize(_ZOK_CandInf** chain, ZOK_RECT* rect, int direction) {
    return CalcFontSize("ZOKCalcOldFontSize", chain, rect, direction, &FitFontToLinesOld);
}
