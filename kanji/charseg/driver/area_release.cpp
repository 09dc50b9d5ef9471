// Releasing an area's work: the line chains handed out, the region, the
// boxes, recognition's buffers, the queues and the work memory; and the
// abort, which first rebuilds the chain of the lines handed out so far.
// Every step tolerates work that is already gone.
#include "kanji/charseg/driver/area_steps.h"

#include "kanji/char/dict/recog_work.h"
#include "kanji/char/entry/reverse_area.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/handover/cand_chain.h"
#include "kanji/charseg/handover/recog_queues.h"
#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "charseg/zokpartr";
}

int CsFreeLinePtrs() {
    if (ZOKCs_linePtrCnt < 0) return 0;
    if (ZOKCs_linePtr) {
        for (int i = 0; i <= ZOKCs_linePtrCnt; ++i) {
            const int rc = ZOK2FreeCandInf(ZOKCs_linePtr[i]);
            if (rc != 0) return rc;
            ZOKCs_linePtr[i] = nullptr;
        }
    }
    ZOKCs_linePtrCnt = -1;
    return 0;
}

void CsClearCharBoxes(int /*from*/, int /*to*/) {
    // The boxes of from .. to are pool records, released with their pool:
    // only the table and its count are cleared here.
    if (charBox) ResetCharBoxTable();
}

int CsEndArea() {
    CsFreeLinePtrs();
    if (regionInf && regionInf[0]) CsFreeRegion(0);
    CsClearCharBoxes(0, csLastCursor - 1);
    ZOKFreeKanjiRcg();
    ResetCharBoxTable();
    CsResetQueues();
    CsFreeWorkMemory();
    return 0;
}

void CsAbortArea(_ZOK_CandInf** chain) {
    ZOK_LOG(kSource, "\n");
    CsFreeLinePtrs();
    if (chain) *chain = nullptr;
    if (!csMem512K) {
        // No area under way: nothing to hand back, nobody to tell.
        ZOK_LOG(kSource, "\n");
        return;
    }
    if (chain) {
        csAbortMode = 1;
        try {
            CsMakeCandChain(0, csEmittedCursor, chain);
        } catch (const CsFatalException&) {
            *chain = nullptr;  // an index outside the table: no chain
        }
        csAbortMode = 0;
    }
    CsEndArea();
    if (chain) {
        if (suppressFontCallback == 0 && hostCallbacks.calcLineFontSize) {
            hostCallbacks.calcLineFontSize(chain, &csAreaRect, static_cast<short>(csAreaDir), csLastSlope, 0, 0);
        }
        if (suppressColourCallback == 0) {
            const int reversed = IsInReverseArea(csAreaRect.x, csAreaRect.y, csAreaRect.width, csAreaRect.height);
            if (hostCallbacks.setCharColors) hostCallbacks.setCharColors(chain, reversed);
        }
        CsSetLineBounds(*chain, csAreaDir, &csAreaRect);
    }
    ZOK_LOG(kSource, "\n");
}
