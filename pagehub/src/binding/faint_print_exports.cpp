// The faint-print thresholds of segmentation, set by a host through the
// front end. The engine's own export (ZOKSetKasureThresh) lies outside the
// bound table, so it is looked up in the bound engine module at each call:
// an engine started again for a larger paper kind may be a fresh load.
#include "pagehub/include/pagehub.h"

#include "pagehub/src/binding/guard.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"
#include "platform/win/module.h"

namespace {

constexpr const char* kSource = "pagehub/faintprint";
constexpr const char* kThresholdsEntry = "ZOKSetKasureThresh";

using ThresholdsFn = void (*)(int speckSize, int speckRatio, int minBoxes);

}  // namespace

ZOK_API int ZOKSetFaintPrintThresholds(int speckSize, int speckRatio, int minBoxes) {
    if (speckSize < 0 || speckRatio < 0 || minBoxes < 0) return kStatusBadArgument;
    return RunGuarded("ZOKSetFaintPrintThresholds", kStatusCrash, [&]() -> int {
        ZOK_LOG(kSource, "%d %d %d\n", speckSize, speckRatio, minBoxes);
        if (!g_kanji.module) return kStatusNotBound;
        const auto set = reinterpret_cast<ThresholdsFn>(ZokGetProcAddress(g_kanji.module, kThresholdsEntry));
        if (!set) return kStatusEntryMissing;
        set(speckSize, speckRatio, minBoxes);
        return kStatusOk;
    });
}
