// The put-backs of a caught crash (see crash_aftermath.h). The engine call
// that ends its rotation state runs in a guard frame of its own: when it
// faults too, that second fault is logged and the state stays.
#include "pagehub/src/binding/crash_aftermath.h"

#include <csetjmp>

#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/orientation/orientation_search.h"
#include "pagehub/src/orientation/rotate_state.h"
#include "platform/basis/process/debug_log.h"
#include "platform/win/crash_guard.h"

namespace {
constexpr const char* kSource = "pagehub/guard";

void EndEngineRotation() {
    if (g_kanji.ZOK2TermRotateAuto == nullptr) return;
    ZokGuardFrame frame;
    if (sigsetjmp(frame.jump, 1) != 0) {
        ZokGuardRecover(&frame);
        ZOK_LOG(kSource, "the engine's rotation state could not be ended after a crash\n");
        return;
    }
    ZokGuardEnter(&frame);
    g_kanji.ZOK2TermRotateAuto();
    ZokGuardLeave(&frame);
}
}  // namespace

CallEntryState TakeCallEntryState() {
    CallEntryState entry;
    entry.searching = g_orientationSearching != 0;
    if (g_pConst == nullptr) return entry;
    entry.hasParameters = true;
    entry.snapshots = g_pConst->SavedCount();
    entry.parameters = *g_pConst;
    return entry;
}

void PutBackAfterCrash(const CallEntryState& entry) {
    const bool searchCutShort = g_orientationSearching != 0 && !entry.searching;
    if (searchCutShort || (ZokGuardInnermost() == nullptr && g_rotate.mode == 0)) EndEngineRotation();
    if (searchCutShort) g_orientationSearching = 0;
    if (entry.hasParameters && g_pConst != nullptr) {
        g_pConst->RestoreTo(entry.snapshots);
        static_cast<ZOKConstFields&>(*g_pConst) = entry.parameters;
    }
}
