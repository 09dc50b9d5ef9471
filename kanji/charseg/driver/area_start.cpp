// The first step of an area (work memory, region, recognition buffers) and
// the hand-out of finished lines. A line chain handed out is recorded in
// ZOKCs_linePtr before anything can fail, so the abort always frees it.
#include "kanji/charseg/driver/area_steps.h"

#include "kanji/char/dict/recog_work.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/handover/cand_chain.h"
#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"

namespace {
constexpr int kRecogBuffersFailed = 1;  // ZOKInitKanjiRcg's memory failure
}

int CsSetupArea(const ZOK_IMAGE* image, int index, ZOK_RECT* rect, int direction) {
    if (!image || !rect) return kAreaBadCursor;
    // Faint-print thickening writes into the image it labels (see
    // ZOK2CharRecog, which hands in a copy).
    if (!CsCreateRegion(rect, direction, index, const_cast<ZOK_IMAGE*>(image))) return kAreaCapacity;
    if (CsRegionLineCount(index) == 0) return kAreaNothing;
    return 0;
}

int CsPrepareArea(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction) {
    if (!image || !rect) return kAreaBadCursor;
    csEmittedCursor = -1;
    if (rect->width < kAreaMinSide && rect->height < kAreaMinSide) return kAreaNothing;
    if (CsInitWorkMemory() != 0) return kAreaMemory;
    ZOKCs_linePtrCnt = -1;
    CharSegNo = 0;
    return CsSetupArea(image, 0, rect, direction);
}

int CsStartArea(const ZOK_IMAGE* image, ZOK_RECT* rect, int direction) {
    const int rc = CsPrepareArea(image, rect, direction);
    if (rc != 0) return rc;
    return ZOKInitKanjiRcg() == kRecogBuffersFailed ? kAreaMemory : 0;
}

int CsEmitLines(int from, int* cursor, _ZOK_CandInf** chain) {
    if (!cursor || !chain) return kAreaBadCursor;
    const int rc = CsMakeCandChain(from, *cursor, chain);
    if (rc != 0) return rc;
    if (!ZOKCs_linePtr) {
        ZOK2FreeCandInf(*chain);
        *chain = nullptr;
        return CsFatalError(kAreaBrokenChain);
    }
    ++ZOKCs_linePtrCnt;
    csEmittedCursor = *cursor;
    // One entry past the last line is spare storage: the chain sits there
    // when the count overflows, and the abort frees it with the others.
    ZOKCs_linePtr[ZOKCs_linePtrCnt] = *chain;
    if (ZOKCs_linePtrCnt >= ZOKCs_LINE_BOX_MAX) return CsFatalError(kAreaBrokenChain);
    return 0;
}
