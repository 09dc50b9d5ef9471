// Entry of Japanese post-processing. The stage runs only while the shared
// parameter object's post-processing mode is on; the rules edit the chain in
// place, and a failure of the language processor skips the second rule
// pass so the chain keeps the first pass's edits.
#include "kanji/japanese/post_processor.h"

#include "kanji/common/recovery/export_guard.h"
#include "kanji/japanese/context_rules.h"
#include "kanji/japanese/voicing_join.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/engine_const.h"
#include "post/post_api.h"

namespace {
constexpr const char* kSource = "japanese/post_processor";
constexpr int kVertical = 1;
constexpr int kFailure = 1;  // what an export returns when something was raised

int currentDirection = 0;
_ZOK_CandInf* chainHead = nullptr;
}  // namespace

int PostProcDirection() { return currentDirection; }
_ZOK_CandInf* PostProcChainHead() { return chainHead; }

ZOK_API int ZOKPostProcessor(int direction, _ZOK_CandInf* chain) {
    return GuardedExport(kFailure, [&] {
        currentDirection = direction;
        if (!g_pConst || g_pConst->postProcMode == 0 || !chain) return 0;
        chainHead = chain;
        const bool horizontal = direction != kVertical;
        JoinVoicingMarks(chain, horizontal);
        ApplyContextRules(chain, 1, horizontal);
        const int r = ZOKLangProcessor(chain);
        if (r == 0) ApplyContextRules(chain, 0, horizontal);
        ZOK_LOG(kSource, "%d\n", r);
        return r;
    });
}

ZOK_API int ZOK2InitJPostProc() {
    return GuardedExport(kFailure, [] {
        ZOK_LOG(kSource, "ZOK2InitJPostProc\n");
        ZOK_LOG(kSource, "ZOKInitLangProc\n");
        return ZOKInitLangProc();
    });
}

ZOK_API int ZOK2TerminateJPostProc() {
    return GuardedExport(kFailure, [] {
        ZOK_LOG(kSource, "ZOK2TerminateJPostProc\n");
        return ZOKTerminateLangProc();
    });
}
