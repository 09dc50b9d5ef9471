// Recovery, nesting, ownership and memory of area recognition: fatal
// errors inside a step, the state every way out leaves, the parameter
// object's snapshots of the caller, failures at the end of an area, nested
// area calls from a pass, memory failures, and an area under way when the
// engine starts or shuts down.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_const_object.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/settings.h"
#include "kanji/engine/engine_start.h"
#include "platform/basis/process/engine_const.h"
#include "platform/basis/process/memory.h"
#include "tests/charseg/area_fixture.h"
#include "tests/kit/allocation_failure.h"

namespace areatest {
namespace {

TEST_F(AreaTest, FatalErrorInAStepReturnsItsCodeWithTheLinesHandedOut) {
    for (int code : {1, 516, 518}) {
        script = Script{};
        script.lines = ThreeLines();
        script.raiseAtCall = 3;
        script.raiseCode = code;
        // The guard is set beforehand because a recovery that simply cleared it would go unnoticed
        // if it started out false.
        italicRunGuard = true;
        int cursor = 0;
        _ZOK_CandInf* chain = nullptr;
        ASSERT_EQ(Step(&cursor, &chain), 0);
        ASSERT_EQ(Step(&cursor, &chain), 0);
        // The fatal error is caught inside the step and comes back as its plain return value. The
        // two lines kept so far are joined and handed over, unlike the chain of a successful
        // middle step, which the engine keeps.
        EXPECT_EQ(Step(&cursor, &chain), code);
        EXPECT_EQ(LineEnds(chain), 2) << code;
        EXPECT_EQ(csMem512K, nullptr);
        EXPECT_EQ(ZOKCs_kind, kRecoveryAll);
        // Depth -1 means that no recovery frame is open; with one area running it is 0.
        EXPECT_EQ(GetEngineConst().jumpDepth, -1);
        EXPECT_TRUE(italicRunGuard) << "the guard is left as found";
        ZOK2FreeCandInf(chain);  // the error chain is the caller's
    }
}

TEST_F(AreaTest, EveryWayOutLeavesKindDepthAndItalicGuardAsFound) {
    struct Case {
        const char* what;
        ZOK_RECT rect;
        int cursor;
        int expected;
    } cases[] = {
        {"abort without area", {0, 0, 200, 100}, -99, 0},
        {"bad cursor", {0, 0, 200, 100}, -5, 2},
        {"empty after clipping", {300, 0, 20, 20}, 0, 514},
        {"too small", {0, 0, 13, 13}, 0, 514},
        {"whole area", {0, 0, 200, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        script = Script{};
        script.lines = ThreeLines();
        // The test plants this value so that an exit which stored a fixed kind, instead of the one
        // found on entry, would show up.
        ZOKCs_kind = 5;
        italicRunGuard = true;
        rect_ = c.rect;
        int cursor = c.cursor;
        _ZOK_CandInf* chain = nullptr;
        // At least one step is made in each case; further steps follow only while the area is
        // under way, so a refusal or an abort stops after the first.
        int rc = Step(&cursor, &chain);
        while (rc == 0 && cursor > 0) rc = Step(&cursor, &chain);
        EXPECT_EQ(rc, c.expected) << c.what;
        EXPECT_EQ(ZOKCs_kind, 5) << c.what;
        EXPECT_EQ(GetEngineConst().jumpDepth, -1) << c.what;
        EXPECT_TRUE(italicRunGuard) << c.what;
        ZOK2FreeCandInf(chain);
    }
    ZOKCs_kind = kRecoveryAll;
}

TEST_F(AreaTest, TheCallersParameterSnapshotSurvivesTheArea) {
    // A pass that saves and forgets its restore is undone by the area.
    csCalls.applyCorrectionRules = [](_ZOK_CandInf*, int) {
        // The rules run at the end of the area, on top of the caller's snapshot. Without the
        // area's own clean-up this extra snapshot would stay, and the caller's Restore would take
        // back the wrong one.
        g_pConst->Save();
        g_pConst->segVariant = 9;
    };
    recogParameters = 0x4000;
    // The caller's snapshot is taken before postProcMode changes to 2, so the Restore after the
    // loop must bring back 0.
    g_pConst->Save();
    g_pConst->postProcMode = 2;
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    do {
        ASSERT_EQ(Step(&cursor, &chain), 0);
        EXPECT_EQ(g_pConst->postProcMode, 2);
        // Checked after each step, the last one included: one snapshot is the caller's own, and a
        // second would be one left by the pass.
        EXPECT_EQ(g_pConst->SavedCount(), 1);
    } while (cursor != -1);
    EXPECT_EQ(g_pConst->segVariant, 0);
    g_pConst->Restore();
    EXPECT_EQ(g_pConst->postProcMode, 0);
    ZOK2FreeCandInf(chain);
}

TEST_F(AreaTest, AFailedEndOfAreaIsNotReportedAsSuccess) {
    InstallCallbacks();  // the colour callback answers 0
    struct Case {
        bool noLines;
        int expected;
    } cases[] = {{true, 514}, {false, 516}};
    for (const Case& c : cases) {
        script = Script{};
        script.lines = c.noLines ? std::vector<Line>{} : ThreeLines();
        // One case fails because no line was found, the other because of a broken chain of
        // alternatives met at the end of the area.
        script.badAlternative = !c.noLines;
        _ZOK_CandInf* chain = nullptr;
        EXPECT_EQ(RunToEnd(&chain), c.expected);
        EXPECT_EQ(chain, nullptr);
        // The callback's result normally becomes the status, so asking it here would turn the
        // failure into its 0. After a failed end neither callback runs, and no chain is handed
        // over.
        EXPECT_EQ(callbacks.colourCalls, 0);
        EXPECT_EQ(callbacks.fontCalls, 0);
        EXPECT_EQ(csMem512K, nullptr);
    }
}

TEST_F(AreaTest, TooManyLineChainsLoseNoChain) {
    ZOKCs_LINE_BOX_MAX = 2;  // before the area's work memory is carved
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(Step(&cursor, &chain), 0);
    ASSERT_EQ(Step(&cursor, &chain), 0);
    EXPECT_EQ(Step(&cursor, &chain), 516);
    // Two chains fit the list and the third does not. The error chain still holds three line ends,
    // so the line that could not be stored is joined to the others instead of being lost.
    EXPECT_EQ(LineEnds(chain), 3);
    ZOK2FreeCandInf(chain);
}

TEST_F(AreaTest, FramesNestedToTheLimitRefuseWith518) {
    // The guards are popped from the back further down, so that they close in the reverse of their
    // opening order; a vector's own destruction does not promise that order.
    std::vector<std::unique_ptr<CsRecoveryGuard>> frames;
    for (int i = 0; i < kMaxAreaFrames; ++i) frames.push_back(std::make_unique<CsRecoveryGuard>(kRecoveryArea));
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    // The guards take up the frames, so the area cannot open its own and gives up before any line
    // step or work memory.
    EXPECT_EQ(Step(&cursor, &chain), 518);
    EXPECT_EQ(script.calls, 0);
    EXPECT_EQ(csMem512K, nullptr);
    while (!frames.empty()) frames.pop_back();
}

// A pass of the outer area runs a nested area through ZOK2CharRecog.
struct Nested {
    int raiseCode = 0;
    ZOK_RECT rect = {10, 5, 60, 60};
    // -1 marks a nested area that has not run yet; NestedPass tests it.
    int result = -1;
    int kindAfter = -1;
    // The start value is -2 because -1 is a real depth, that of no open frame.
    int depthAfter = -2;
    bool guardAfter = false;
    ZOK_RECT areaAfter{};
    const ZOK_IMAGE* image = nullptr;
};
Nested nested;

void NestedPass(_ZOK_CandInf* /*outer*/, int) {
    static bool running = false;  // the nested area's own passes do not nest again
    // Two conditions are needed: running stops the nested area's own rules pass, and result stops
    // the outer area's second call of the rules, which would otherwise nest again.
    if (running || nested.result != -1) return;
    running = true;
    // The script is global and the nested area steps through it too, so the outer one, with its
    // call count, is set aside and moved back at the end.
    Script outer = std::move(script);
    script = Script{};
    script.lines = {{0x82A0}};
    script.raiseAtCall = nested.raiseCode ? 1 : 0;
    script.raiseCode = nested.raiseCode;
    ZOK_RECT r = nested.rect;
    _ZOK_CandInf* chain = nullptr;
    const bool guard = italicRunGuard;
    italicRunGuard = true;  // as an italic pass running the nested area has it
    nested.result = ZOK2CharRecog(nested.image, 0, &r, 0, &chain);
    nested.guardAfter = italicRunGuard;
    italicRunGuard = guard;
    // These are read while the outer area is still running, so they must show its state: its
    // recovery kind, its single frame at depth 0 and its rectangle.
    nested.kindAfter = ZOKCs_kind;
    nested.depthAfter = GetEngineConst().jumpDepth;
    nested.areaAfter = csAreaRect;
    ZOK2FreeCandInf(chain);
    script = std::move(outer);
    running = false;
}

TEST_F(AreaTest, ANestedAreaReturnsItsOwnCodeAndTheOuterFinishes) {
    csCalls.applyCorrectionRules = NestedPass;
    recogParameters = 0x4000;
    // A normal end, a fatal error inside, and an early return (too small).
    const struct {
        int raiseCode;
        ZOK_RECT rect;
        int code;
    } cases[] = {{0, {10, 5, 60, 60}, 0}, {518, {10, 5, 60, 60}, 518}, {0, {10, 5, 13, 13}, 514}};
    for (const auto& c : cases) {
        const int code = c.code;
        // A fresh record sets result back to -1, which lets the pass run its nested area once more
        // for this case.
        nested = Nested{};
        nested.raiseCode = c.raiseCode;
        nested.rect = c.rect;
        nested.image = &page_.image();
        script = Script{};
        script.lines = ThreeLines();
        _ZOK_CandInf* chain = nullptr;
        EXPECT_EQ(RunToEnd(&chain), 0) << code;
        EXPECT_EQ(nested.result, code);
        EXPECT_EQ(nested.kindAfter, kRecoveryArea);
        EXPECT_EQ(nested.depthAfter, 0);
        EXPECT_TRUE(nested.guardAfter) << "the italic guard is left as found";
        // The nested rectangles are 60 and 13 wide, so a width of 200 can only be the outer
        // area's.
        EXPECT_EQ(nested.areaAfter.width, rect_.width) << "the outer area's record is back";
        EXPECT_EQ(LineEnds(chain), 3);
        ZOK2FreeCandInf(chain);
    }
}

TEST_F(AreaTest, MemoryFailuresAnywhereLeakNothing) {
    ZOK_RECT r = rect_;
    _ZOK_CandInf* chain = nullptr;
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOK2CharRecog(&page_.image(), 0, &r, 0, &chain), 1) << "the image copy";
    EXPECT_EQ(chain, nullptr);
    recogParameters = 0x2000;
    // The failing allocation moves one further each round. Once n is past the last allocation of a
    // run, the area finishes normally and must give its three lines.
    for (int n = 2; n < 120; ++n) {
        script = Script{};
        script.lines = ThreeLines();
        r = rect_;
        ZOKBasisFailAllocation(n);
        const int rc = ZOK2CharRecog(&page_.image(), 0, &r, 0, &chain);
        // Disarmed at once, because a run that made fewer than n allocations would leave the
        // failure waiting for a later one.
        ZOKBasisFailAllocation(0);
        EXPECT_TRUE(rc == 0 || rc == 1 || rc == 518) << n << ": " << rc;
        if (rc == 0) {
            EXPECT_EQ(LineEnds(chain), 3) << n;
        }
        // Freed after errors too, since an error can hand over the lines found so far; only then
        // can the block count be compared with the start.
        ZOK2FreeCandInf(chain);
        chain = nullptr;
        EXPECT_EQ(csMem512K, nullptr) << n;
        EXPECT_EQ(ZOKBasisLiveBlocks(), liveAtStart_) << n;
    }
}

TEST_F(AreaTest, AnAreaUnderWayAtStartUpIsEndedOnce) {
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(Step(&cursor, &chain), 0);
    ASSERT_EQ(Step(&cursor, &chain), 0);
    // The two kept lines still belong to the engine, so start-up frees them and the test must not
    // free chain as well.
    EXPECT_EQ(ZOKInitCharseg(1), 0);
    EXPECT_EQ(csMem512K, nullptr);
    EXPECT_EQ(ZOKCs_linePtrCnt, -1);
    EXPECT_EQ(ZOKBasisLiveBlocks(), liveAtStart_);
}

TEST_F(AreaTest, AnAreaUnderWayAtShutDownIsEndedOnce) {
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(Step(&cursor, &chain), 0);
    ASSERT_EQ(Step(&cursor, &chain), 0);
    ZOK2TerminateKanjiRecog();
    EXPECT_EQ(csMem512K, nullptr);
    EXPECT_EQ(ZOKCs_linePtrCnt, -1);
    // Shutting down may also release blocks that were there before the test, so the count can fall
    // below the start value. The baseline is then set to the new level for any comparison after
    // the test body.
    EXPECT_LE(ZOKBasisLiveBlocks(), liveAtStart_);
    liveAtStart_ = ZOKBasisLiveBlocks();
}

}  // namespace
}  // namespace areatest
