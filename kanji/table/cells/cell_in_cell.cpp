// ZOKCharRecogInCell: segmentation and recognition of a given component
// list inside one rectangle, the inside of a table cell.
//
// The call arms the cell recovery frame (kind 2) for its own duration; a
// fatal error anywhere below returns here, where the area's work is freed
// (CsEndArea) and the code returned. Once the work memory has been asked
// for, every way out ends with CsEndArea, which frees what is left and
// nothing twice. The segmentation steps and the line passes go through
// segmentation's call table, in the cell's own fixed list: unlike an area,
// no pass depends on the parameter word. Guards put the recovery kind, the
// italic pass's guard and the parameter object's snapshots back as found.
#include "kanji/char/dict/recog_work.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/handover/cand_chain.h"
#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/recovery/export_guard.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/table/cells/cell_recog.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/engine_const.h"

namespace {

constexpr const char* kSource = "table/tbf_cell";
constexpr int kStatusMemory = 1;
constexpr int kStatusRegion = 518;  // the region could not be made from the components
constexpr int kStepAgain = -2;
constexpr int kStepDone = -1;

// Puts the italic pass's guard and the parameter snapshots back on every
// way out.
class CellStateKeeper {
public:
    CellStateKeeper() : italic_(italicRunGuard), snapshots_(g_pConst->SavedCount()) {}
    ~CellStateKeeper() {
        g_pConst->RestoreTo(snapshots_);
        italicRunGuard = italic_;
    }
    CellStateKeeper(const CellStateKeeper&) = delete;
    CellStateKeeper& operator=(const CellStateKeeper&) = delete;

private:
    bool italic_;
    int snapshots_;
};

// Step 12 for vertical text: the two re-reading passes with the italic
// switch off, then the parameters back.
void RunVerticalPasses(_ZOK_CandInf** out, const ZOK_IMAGE* image) {
    g_pConst->Save();
    const int snapshots = g_pConst->SavedCount();
    g_pConst->italicPass = 0;
    csCalls.recheckDigitsVertical(out, image);
    csCalls.recogSidewaysRuns(out, image);
    g_pConst->RestoreTo(snapshots - 1);
    csCalls.resetItalicGuard();
}

void RunLinePasses(int direction, _ZOK_CandInf** out, const ZOK_IMAGE* image) {
    csCalls.clearLangChangedFlags(*out);
    csCalls.setLimitUsedFlag(1);
    csCalls.postProcessor(direction, *out);
    csCalls.fixSmallKanaBySize(*out);
    csCalls.recheckKanjiAllCategories(*out, image);
    csCalls.setLimitUsedFlag(0);
    csCalls.postProcessor(direction, *out);
    csCalls.unifySameShapeKanji(*out, image);
    if (direction == kCellModeHorizontal) {
        csCalls.recogItalicRuns(out, image);
        csCalls.endArea();  // the nested recognitions may have left work data
    } else if (direction == kCellModeVertical) {
        RunVerticalPasses(out, image);
    }
}

// Steps 4 to 12, under the armed frame; the work is freed by the caller.
int RecogniseUnderFrame(_OUTBOX* boxes, const ZOK_IMAGE* image, ZOK_RECT* rect, int direction,
                        _ZOK_CandInf** out) {
    if (CsInitWorkMemory() != 0) return kStatusMemory;
    if (ZOKInitKanjiRcg() != 0) return kStatusMemory;

    csCellCursor = 0;
    csCellBoxCount = 0;
    CharSegNo = 0;
    // Segmentation works on the region's own structures; the page is
    // written only for the rule-removing direction codes, as in an area.
    auto* page = const_cast<ZOK_IMAGE*>(image);
    if (!CsCreateCellRegion(rect, direction, 0, boxes, page)) return kStatusRegion;

    const int horizontal = direction == kCellModeHorizontal ? 1 : 0;
    for (;;) {
        const int next = csCalls.segmentStep(rect, 0, csCellCursor, image, horizontal);
        if (next == kStepDone) break;
        if (next == kStepAgain) continue;
        csCellCursor = next;
    }
    csCellBoxCount = csCellCursor;
    const int count = csCellBoxCount;

    const int walk = CsCheckCharBoxChains();
    CsFreeRegion(0);
    ZOKFreeKanjiRcg();
    if (walk != 0) {
        CsClearCharBoxes(0, count - 1);
        return walk;
    }
    const int built = CsMakeCandChain(0, count, out);
    if (built != 0) return built;
    if (direction == kCellModeHorizontal) csCalls.setCharWidthFlags(*out);
    CsClearCharBoxes(0, count - 1);
    CsFreeWorkMemory();  // frees the label pool, and with it the given components

    RunLinePasses(direction, out, image);
    return 0;
}

int CharRecogInCell(_OUTBOX* boxes, const ZOK_IMAGE* image, ZOK_RECT* rect, int direction, _ZOK_CandInf** out) {
    if (out == nullptr) return kCellStatusNoCell;
    *out = nullptr;
    CsRecoveryGuard frame(kRecoveryCell);
    if (boxes == nullptr) return 0;
    if (image == nullptr || rect == nullptr) return kCellStatusNoCell;
    if (rect->width < kCellMinSide && rect->height < kCellMinSide) {
        ZOK2CsLabelFree();  // the components are consumed on every way out
        return kCellStatusTooSmall;
    }

    CellStateKeeper state;
    int status = 0;
    try {
        status = RecogniseUnderFrame(boxes, image, rect, direction, out);
    } catch (const CsFatalException& e) {
        ResetItalicGuard();
        status = e.code;
    } catch (...) {
        status = kStatusMemory;
    }
    CsEndArea();
    if (status != 0) {
        ZOK2FreeCandInf(*out);
        *out = nullptr;
    }
    return status;
}

}  // namespace

ZOK_API int ZOKCharRecogInCell(_OUTBOX* boxes, const ZOK_IMAGE* image, ZOK_RECT* rect, int direction,
                               _ZOK_CandInf** out) {
    return GuardedExport(kStatusMemory, [&] {
        ZOK_LOG(kSource, "ZOKCharRecogInCell in\n");
        const int status = CharRecogInCell(boxes, image, rect, direction, out);
        ZOK_LOG(kSource, "ZOKCharRecogInCell out %d\n", status);
        return status;
    });
}
