// The scripted step, the recording doubles and the fixture's set-up.
#include "tests/charseg/area_fixture.h"

#include "kanji/char/features/page_facts.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/setup/engine_const_object.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"

namespace areatest {

// Drives an area recognition run with a scripted segmentation step instead of the real one, and
// logs what the run calls. The step turns each scripted line of codes into records in charBox,
// while the doubles append to shared logs that a test reads afterwards. Set-up resets the call
// table, the logs and the engine globals before each test, and tear-down puts them back and
// compares the live block count with its starting value. Pass recording and host callbacks are
// opt-in, and must be installed after set-up because it clears both tables.
Script script;
std::vector<std::string> recorded;
CallbackLog callbacks;

namespace {

constexpr int kRegionDone = -1;

// Each record ends at index + 1, so consecutive calls form a plain path with one reading per
// position. The slot is overwritten, not chained.
void AppendBox(int index, uint16_t code, int16_t x, int16_t y, int16_t w, int16_t h) {
    _ZOK_CandInf* box = AllocCharBox();
    *box = _ZOK_CandInf{};
    box->rect = {x, y, w, h};
    box->nominee[0] = {code, 700, 0};
    SetBoxNextIndex(box, index + 1);
    charBox[index] = box;
}

// Plays one scripted line per call, appending at CharSegNo and advancing it past the line-end
// record. From CharSegNo 0, a line of two codes fills positions 0 to 2 and returns 3.
int ScriptedStep(ZOK_RECT*, int, int, const ZOK_IMAGE*, int) {
    ++script.calls;
    if (script.onCall) script.onCall();
    // The count is already incremented, so raiseAtCall is 1-based and 0 never fires. The hook
    // above runs first, even on the raising call.
    if (script.raiseAtCall == script.calls) CsFatalError(script.raiseCode);
    const int line = script.calls - 1;
    // Past the script nothing is appended and CharSegNo stays put.
    if (line >= static_cast<int>(script.lines.size())) return kRegionDone;
    int index = CharSegNo;
    const Line& codes = script.lines[line];
    for (size_t j = 0; j < codes.size(); ++j) {
        // On the second line (line = 1) the code at j = 1 gets x = 30 and y = 35.
        AppendBox(index++, codes[j], static_cast<int16_t>(10 + 20 * j), static_cast<int16_t>(5 + 30 * line), 20, 20);
    }
    AppendBox(index++, kLineEndCode, static_cast<int16_t>(10 + 20 * codes.size()), static_cast<int16_t>(5 + 30 * line),
              0, 20);
    // Adds an alternative at position 0 whose end index is 0, so following it never moves forward.
    if (script.badAlternative && line == 0) {
        _ZOK_CandInf* alt = AllocCharBox();
        *alt = *charBox[0];
        SetBoxNextIndex(alt, 0);
        alt->alt = nullptr;
        charBox[0]->alt = alt;
    }
    CharSegNo = index;
    return index;
}

int FontCallback(_ZOK_CandInf**, ZOK_RECT* area, short direction, int slope, int unused, short mode) {
    ++callbacks.fontCalls;
    // The rectangle is copied by value, so the log does not depend on the caller's storage.
    callbacks.fontRect = *area;
    callbacks.fontDirection = direction;
    callbacks.fontSlope = slope;
    callbacks.fontUnused = unused;
    callbacks.fontMode = mode;
    return 0;
}

int ColourCallback(_ZOK_CandInf**, int reversed) {
    ++callbacks.colourCalls;
    callbacks.reversed = reversed;
    return callbacks.colourResult;
}

}  // namespace

// Follows next, not alt, so alternatives are not counted; a null chain gives 0.
int LineEnds(const _ZOK_CandInf* chain) {
    int n = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) n += r->nominee[0].code == kLineEndCode;
    return n;
}

int Records(const _ZOK_CandInf* chain) {
    int n = 0;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) ++n;
    return n;
}

// With its line-end record each line yields three records, nine in all.
std::vector<Line> ThreeLines() { return {{0x82A0, 0x82A2}, {0x82A4, 0x82A6}, {0x82A8, 0x82A9}}; }

void AreaTest::SetUp() {
    CsLabelInit(1);
    CsResetCallTable();
    // Must follow the table reset, which would otherwise drop the scripted step.
    csCalls.segmentStep = ScriptedStep;
    script = Script{};
    script.lines = ThreeLines();
    recorded.clear();
    callbacks = CallbackLog{};
    hostCallbacks = HostCallbacks{};
    savedParameters_ = recogParameters;
    recogParameters = 0;
    g_pConst->Reset();
    autoRotateProbe = 0;
    autoRotateCharCount = 0;
    autoRotateMode = false;
    suppressFontCallback = suppressColourCallback = 0;
    italicRunGuard = false;
    ZOKCs_kind = kRecoveryAll;
    page_ = testkit::Bitmap(200, 100);
    for (int row = 0; row < 3; ++row) {
        // Squares are 30 apart in both directions. Scripted boxes share the row pitch but advance
        // only 20 across, so only the first box of a line coincides with a square.
        for (int col = 0; col < 4; ++col) page_.FillRect(10 + 30 * col, 5 + 30 * row, 20, 20);
    }
    // Taken last, so blocks allocated by set-up itself belong to the baseline.
    liveAtStart_ = ZOKBasisLiveBlocks();
}

void AreaTest::TearDown() {
    // Ends the area before the live blocks are compared below, also when a test stopped midway.
    CsEndArea();
    ZOKBasisFailAllocation(0);
    CsResetCallTable();
    hostCallbacks = HostCallbacks{};
    recogParameters = savedParameters_;
    g_pConst->Reset();
    autoRotateProbe = 0;
    autoRotateMode = false;
    suppressFontCallback = suppressColourCallback = 0;
    ZOK2JSetReverseRect(nullptr);
    EXPECT_EQ(ZOKCs_kind, kRecoveryAll);
    EXPECT_EQ(GetEngineConst().jumpDepth, -1);
    EXPECT_EQ(ZOKBasisLiveBlocks(), liveAtStart_) << "blocks left behind";
}

int AreaTest::Step(int* cursor, _ZOK_CandInf** chain, int direction) {
    // A copy is passed, so changes the call makes to the rectangle do not reach the next step.
    ZOK_RECT r = rect_;
    return ZOK2PartCharRecog(&page_.image(), 0, &r, direction, cursor, chain);
}

// Stops on the first nonzero result or once the cursor reaches kCursorDone. There is no step
// limit, so the script has to run out.
int AreaTest::RunToEnd(_ZOK_CandInf** chain, int direction) {
    int cursor = 0;
    for (;;) {
        const int rc = Step(&cursor, chain, direction);
        if (rc != 0 || cursor == kCursorDone) return rc;
    }
}

// The doubles capture nothing and write to the namespace-level log, so its order is the order of
// the calls. The scripted step stays in place.
void AreaTest::RecordPasses() {
    csCalls.setCharWidthFlags = [](_ZOK_CandInf*) { recorded.push_back("width"); };
    csCalls.clearLangChangedFlags = [](_ZOK_CandInf*) { recorded.push_back("clearLang"); };
    csCalls.setLimitUsedFlag = [](int f) { recorded.push_back(f ? "limit1" : "limit0"); };
    csCalls.postProcessor = [](int, _ZOK_CandInf*) {
        recorded.push_back("post");
        return 0;
    };
    csCalls.fixSmallKanaBySize = [](_ZOK_CandInf*) { recorded.push_back("smallKana"); };
    csCalls.recheckKanjiAllCategories = [](_ZOK_CandInf*, const ZOK_IMAGE*) { recorded.push_back("recheckKanji"); };
    csCalls.unifySameShapeKanji = [](_ZOK_CandInf*, const ZOK_IMAGE*) { recorded.push_back("unify"); };
    csCalls.recogItalicRuns = [](_ZOK_CandInf**, const ZOK_IMAGE*) { recorded.push_back("italic"); };
    // Unlike the other doubles this one still does the real work, so the area is released as
    // usual.
    csCalls.endArea = [] {
        recorded.push_back("endArea");
        return CsEndArea();
    };
    csCalls.recheckDigitsVertical = [](_ZOK_CandInf**, const ZOK_IMAGE*) {
        // Logs the parameters as they stand at the moment of the call, for example "digitsV:0"
        // when they are zero.
        recorded.push_back("digitsV:" + std::to_string(recogParameters));
    };
    csCalls.recogSidewaysRuns = [](_ZOK_CandInf**, const ZOK_IMAGE*) { recorded.push_back("sideways"); };
    csCalls.resetItalicGuard = [] { recorded.push_back("resetItalic"); };
    csCalls.recheckWithChainDic = [](_ZOK_CandInf*, const ZOK_IMAGE*, int v) {
        recorded.push_back("chainDic" + std::to_string(v));
    };
    csCalls.applyCorrectionRules = [](_ZOK_CandInf*, int) { recorded.push_back("rules"); };
    csCalls.recogLatinRuns = [](const ZOK_IMAGE*, _ZOK_CandInf**) { recorded.push_back("latin"); };
}

void AreaTest::InstallCallbacks() {
    hostCallbacks.calcLineFontSize = FontCallback;
    hostCallbacks.setCharColors = ColourCallback;
}

}  // namespace areatest
