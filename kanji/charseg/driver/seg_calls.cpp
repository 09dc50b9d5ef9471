// Defaults of segmentation's internal call table: the real functions.
#include "kanji/charseg/driver/seg_calls.h"

#include "kanji/char/entry/one_char.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/lines/line_cells.h"
#include "kanji/charseg/driver/line_step.h"
#include "kanji/charseg/reread/italic_recog.h"
#include "kanji/charseg/reread/sideways.h"
#include "kanji/charseg/reread/vertical_digits.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/japanese/chain_recheck.h"
#include "kanji/japanese/char_width.h"
#include "kanji/japanese/correction_rules.h"
#include "kanji/japanese/latin_runs.h"
#include "kanji/japanese/post_processor.h"
#include "kanji/japanese/same_shape.h"
#include "post/post_api.h"

namespace {

// Value-initialises the table first, so an entry left out here stays null. CsRunPostPasses checks
// only halveQuotesOfLatinRuns for null and calls its other entries unconditionally, so a new entry
// in CsCallTable needs a line here too.
CsCallTable DefaultCalls() {
    CsCallTable calls{};
    calls.recognize = ZOKRecogKanji;
    calls.buildLineCells = CsBuildLineCells;
    calls.segmentStep = CsSegmentStep;
    calls.setCharWidthFlags = SetCharWidthFlags;
    calls.halveQuotesOfLatinRuns = HalveQuotesOfLatinRuns;
    calls.clearLangChangedFlags = ClearLangChangedFlags;
    calls.setLimitUsedFlag = ZOKSetLimitUsedFlag;
    calls.postProcessor = ZOKPostProcessor;
    calls.fixSmallKanaBySize = CsFixSmallKanaBySize;
    calls.recheckKanjiAllCategories = RecheckKanjiAllCategories;
    calls.unifySameShapeKanji = UnifySameShapeKanji;
    calls.recogItalicRuns = RecogItalicRuns;
    // CsRunPostPasses releases the area by calling CsEndArea directly and uses this entry only
    // after the italic pass, so a double placed here does not see the main release.
    calls.endArea = CsEndArea;
    calls.recheckDigitsVertical = RecheckDigitsVertical;
    calls.recogSidewaysRuns = RecogSidewaysRuns;
    calls.resetItalicGuard = ResetItalicGuard;
    calls.recheckWithChainDic = RecheckWithChainDic;
    calls.applyCorrectionRules = ApplyCorrectionRules;
    calls.recogLatinRuns = RecogLatinRuns;
    return calls;
}

}  // namespace

// Namespace-scope object: static initialisers in other source files must not rely on it being
// filled already.
CsCallTable csCalls = DefaultCalls();

// Overwrites the whole table in place, so every double goes at once, while a pointer copied out of
// an entry earlier keeps its old target.
void CsResetCallTable() { csCalls = DefaultCalls(); }
