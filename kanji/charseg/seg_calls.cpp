// Defaults of segmentation's internal call table: the real functions, and
// visible no-ops for the seams whose functions are not built yet
// (ClearLangChangedFlags, UnifySameShapeKanji, RecheckDigitsVertical,
// RecogSidewaysRuns, RecheckWithChainDic).
#include "kanji/charseg/seg_calls.h"

#include "kanji/char/entry/one_char.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/charseg/area_steps.h"
#include "kanji/charseg/line_cells.h"
#include "kanji/charseg/line_step.h"
#include "kanji/charseg/reread/italic_recog.h"
#include "kanji/common/engine_setup_api.h"
#include "kanji/japanese/char_width.h"
#include "kanji/japanese/correction_rules.h"
#include "kanji/japanese/latin_runs.h"
#include "kanji/japanese/post_processor.h"
#include "post/post_api.h"

namespace {

// Builds the table of function pointers through which segmentation calls into the rest of the
// engine, and holds its one live copy, csCalls. Both the starting value and the reset come from
// DefaultCalls, so a default is changed in one place. Entries set to a Seam function have an empty
// body behind them: the call returns with records and image untouched.
void SeamClearLangChangedFlags(_ZOK_CandInf*) {}
void SeamUnifySameShapeKanji(_ZOK_CandInf*, const ZOK_IMAGE*) {}
void SeamRecheckDigitsVertical(_ZOK_CandInf**, const ZOK_IMAGE*) {}
void SeamRecogSidewaysRuns(_ZOK_CandInf**, const ZOK_IMAGE*) {}
void SeamRecheckWithChainDic(_ZOK_CandInf*, const ZOK_IMAGE*, int) {}

CsCallTable DefaultCalls() {
    // The empty braces null every pointer first, so an entry not assigned below is null rather
    // than indeterminate.
    CsCallTable calls{};
    calls.recognize = ZOKRecogKanji;
    calls.buildLineCells = CsBuildLineCells;
    calls.segmentStep = CsSegmentStep;
    calls.setCharWidthFlags = SetCharWidthFlags;
    calls.clearLangChangedFlags = SeamClearLangChangedFlags;
    calls.setLimitUsedFlag = ZOKSetLimitUsedFlag;
    calls.postProcessor = ZOKPostProcessor;
    calls.fixSmallKanaBySize = CsFixSmallKanaBySize;
    calls.recheckKanjiAllCategories = RecheckKanjiAllCategories;
    calls.unifySameShapeKanji = SeamUnifySameShapeKanji;
    calls.recogItalicRuns = RecogItalicRuns;
    calls.endArea = CsEndArea;
    calls.recheckDigitsVertical = SeamRecheckDigitsVertical;
    calls.recogSidewaysRuns = SeamRecogSidewaysRuns;
    calls.resetItalicGuard = ResetItalicGuard;
    calls.recheckWithChainDic = SeamRecheckWithChainDic;
    calls.applyCorrectionRules = ApplyCorrectionRules;
    calls.recogLatinRuns = RecogLatinRuns;
    return calls;
}

}  // namespace

// Initialised by a function call, so a static initialiser in another source file may run earlier
// and find null entries.
CsCallTable csCalls = DefaultCalls();

// Overwrites the whole table without a lock; no other thread may be calling through it meanwhile.
void CsResetCallTable() { csCalls = DefaultCalls(); }
