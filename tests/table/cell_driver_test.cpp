// The cell driver with segmentation scripted through its call table: the
// statuses and fields of each way out, the mostly-digits re-read, the cell
// frame under fatal errors, the Latin-script gate, the callbacks and line
// rectangles, the fixed pass list of each direction, and the state that
// every call leaves as it found it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/char/features/page_facts.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/driver/area_state.h"
#include "kanji/charseg/lines/region_skew.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_const_object.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"
#include "kanji/common/setup/westrec_binding.h"
#include "kanji/table/cells/cell_recog.h"
#include "kanji/table/structure/table_recog.h"
#include "platform/basis/process/engine_const.h"
#include "tests/table/cell_fixture.h"

namespace {

using celltest::CellTest;
using celltest::Joined;
using celltest::Records;
using celltest::recorded;
using celltest::script;

constexpr uint16_t kDigitOne = 0x8250;
constexpr ZOK_RECT kSentinelArea{1, 2, 3, 4};

bool SameRect(const ZOK_RECT& a, const ZOK_RECT& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST_F(CellTest, StatusesAndFieldsOfTheEarlyWays) {
    struct Case {
        const char* name;
        bool nullCell;
        bool noTable;
        int ink;  // 0 none, 1 a row of three, 2 one blob of 8 x 8
        int mode;
        int status;
        int16_t modeField;  // expected (the cell starts with 7)
    };
    const Case cases[] = {
        {"NULL cell", true, false, 1, 0, 2, 7},
        {"no current table", false, true, 1, 0, 2, 7},
        {"empty cell, mode 0", false, false, 0, 0, 0, 0},
        {"empty cell, mode 1", false, false, 0, 1, 0, 1},
        {"empty cell, mode 2", false, false, 0, 2, 0, 7},
        {"tiny cell", false, false, 2, 0, 514, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        page_.FillRect(0, 0, page_.width(), page_.height(), false);
        if (k.ink == 1) InkRow(3);
        if (k.ink == 2) InkBlob(70, 60, 8, 8);
        ResetCell();
        cell_.mode = 7;
        ZOK2SetTablePtr(k.noTable ? nullptr : &table_);
        CsRememberArea(kSentinelArea, 9, nullptr);
        _ZOK_CandInf* out = reinterpret_cast<_ZOK_CandInf*>(&cell_);  // must be cleared
        const int status = ZOK2CellCharRecog(&page_.image(), k.nullCell ? nullptr : &cell_, k.mode, &out);
        EXPECT_EQ(status, k.status);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(cell_.mode, k.modeField);
        EXPECT_TRUE(SameRect(csAreaRect, kSentinelArea)) << "area state not put back";
        EXPECT_EQ(csAreaDir, 9);
        if (k.nullCell || k.noTable) {
            EXPECT_EQ(cell_.boxlist, CellNotLabelled()) << "touched";
        } else {
            EXPECT_EQ(cell_.boxlist, nullptr);
            EXPECT_EQ(cell_.candinf, nullptr);
        }
    }
}

// Digits read down a column are read again across: direction 1 judged,
// mode 0 used, the second read horizontal.
TEST_F(CellTest, MostlyDigitsJudgedVerticalAreReadAcross) {
    InkColumn(3);
    script.lines = {{kDigitOne, kDigitOne, 0x82A0}};
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(Read(kCellModeJudge, &out), 0);
    EXPECT_EQ(cell_.direction, 1);
    EXPECT_EQ(cell_.mode, 0);
    ASSERT_FALSE(script.horizontalFlags.empty());
    EXPECT_EQ(script.horizontalFlags.front(), 0);
    EXPECT_EQ(script.horizontalFlags.back(), 1);
    EXPECT_EQ(cell_.candinf, out);
    EXPECT_EQ(Records(out), 4);
    ZOK2FreeCandInf(out);

    // Kana down the same column stay vertical.
    ResetCell();
    script = celltest::Script{};
    script.lines = {{0x82A0, 0x82A2, kDigitOne}};
    ASSERT_EQ(Read(kCellModeJudge, &out), 0);
    EXPECT_EQ(cell_.direction, 1);
    EXPECT_EQ(cell_.mode, 1);
    for (int flag : script.horizontalFlags) EXPECT_EQ(flag, 0);
    ZOK2FreeCandInf(out);
}

TEST_F(CellTest, JudgedDirectionOfARowIsHorizontal) {
    InkRow(4);
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(Read(kCellModeJudge, &out), 0);
    EXPECT_EQ(cell_.direction, 0);
    EXPECT_EQ(cell_.mode, 0);
    ZOK2FreeCandInf(out);
}

// Segmented boxes of which none was handed out: the chain is empty, and in
// colour mode the colour callback's status for it is the result.
TEST_F(CellTest, ColourModeWithAnEmptyChainReturnsTheCallbacksStatus) {
    InkRow(3);
    script.placeButStay = true;
    RecordCallbacks(7);
    _ZOK_CandInf* out = nullptr;
    EXPECT_EQ(Read(0, &out), 7);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(cell_.candinf, nullptr);
    EXPECT_NE(Joined(recorded).find("colour:light0 empty"), std::string::npos) << Joined(recorded);
}

// A fatal error at the k-th step, or inside a pass, comes back through the
// cell frame with its code; the recovery kind and depth, the area state
// and the italic guard are as found, and the next call works.
TEST_F(CellTest, FatalErrorsComeBackThroughTheCellFrame) {
    InkRow(3);
    script.lines = {{0x82A0}, {0x82A2}, {0x82A4}};
    struct Case {
        int code;
        int atCall;  // 0: raised by the vertical digit pass
        int mode;
    };
    const Case cases[] = {{1, 1, 0}, {516, 2, 0}, {518, 3, 1}, {516, 0, 1}, {518, 2, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE("code " + std::to_string(k.code) + " at " + std::to_string(k.atCall));
        ResetCell();
        script.calls = 0;
        script.raiseAtCall = k.atCall;
        script.raiseCode = k.code;
        if (k.atCall == 0) {
            static int code;
            code = k.code;
            csCalls.recheckDigitsVertical = [](_ZOK_CandInf**, const ZOK_IMAGE*) { CsFatalError(code); };
        }
        CsRememberArea(kSentinelArea, 9, nullptr);
        italicRunGuard = false;
        const int depth = GetEngineConst().jumpDepth;
        _ZOK_CandInf* stale = ZOK2CreateCandInf();
        *stale = _ZOK_CandInf{};
        cell_.candinf = stale;
        ZOK2FreeCandInf(stale);  // the caller frees the old chain before reading again
        _ZOK_CandInf* out = nullptr;
        EXPECT_EQ(Read(k.mode, &out), k.code);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(cell_.candinf, nullptr) << "a freed chain stays in the cell";
        EXPECT_EQ(ZOKCs_kind, kRecoveryAll);
        EXPECT_EQ(GetEngineConst().jumpDepth, depth);
        EXPECT_TRUE(SameRect(csAreaRect, kSentinelArea));
        EXPECT_FALSE(italicRunGuard);
        EXPECT_EQ(g_pConst->italicPass, 1);
        // The next call reads normally.
        celltest::InstallScript();
        ResetCell();
        script.calls = 0;
        script.raiseAtCall = 0;
        ASSERT_EQ(Read(k.mode, &out), 0);
        EXPECT_EQ(Records(out), 6);
        ZOK2FreeCandInf(out);
    }
}

TEST_F(CellTest, LatinPassRunsForModeZeroOnly) {
    InkRow(3);
    RecordPasses();
    g_westrecReady = 1;
    ZOKCharClass = static_cast<int16_t>(0xFF00);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        ResetCell();
        recorded.clear();
        _ZOK_CandInf* out = nullptr;
        ASSERT_EQ(Read(mode, &out), 0);
        const bool ran = Joined(recorded).find("latin") != std::string::npos;
        EXPECT_EQ(ran, mode == 0) << Joined(recorded);
        ZOK2FreeCandInf(out);
    }
    // Not while the parameter object probes, nor without all four classes.
    ResetCell();
    recorded.clear();
    ZOKCharClass = static_cast<int16_t>(0x3F00);
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(Read(0, &out), 0);
    EXPECT_EQ(Joined(recorded).find("latin"), std::string::npos);
    ZOK2FreeCandInf(out);
}

TEST_F(CellTest, CallbacksInOrderWithTheCellVariantAndTheLightFlag) {
    InkRow(3);
    RecordCallbacks(5);
    ZOK_BOX_LIST reverse{30, 20, 300, 250, nullptr};  // holds the whole cell
    ASSERT_EQ(ZOK2JSetReverseRect(&reverse), 1);
    _ZOK_CandInf* out = nullptr;
    EXPECT_EQ(Read(0, &out), 5);
    EXPECT_EQ(Joined(recorded), "reset font:40,30,161,141 dir0 slope1 0 mode3 colour:light1");
    EXPECT_EQ(cell_.candinf, out);
    ZOK2FreeCandInf(out);

    struct Case {
        int font, colour;
        const char* expected;
    };
    const Case cases[] = {
        {1, 0, "reset colour:light1"},
        {0, 1, "reset font:40,30,161,141 dir0 slope1 0 mode3"},
    };
    for (const Case& k : cases) {
        ResetCell();
        recorded.clear();
        suppressFontCallback = k.font;
        suppressColourCallback = k.colour;
        const int status = Read(0, &out);
        EXPECT_EQ(status, k.colour ? 0 : 5);
        EXPECT_EQ(Joined(recorded), k.expected);
        ZOK2FreeCandInf(out);
    }
}

TEST_F(CellTest, LineRectanglesComeFromTheChain) {
    InkRow(3);
    script.lines = {{0x82A0, 0x82A2}, {0x82A4}};
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(Read(0, &out), 0);
    ASSERT_EQ(Records(out), 5);
    // Segmentation works in the components' bounding box (52, 80): the
    // script puts boxes of 24 x 24 at a 30-dot pitch 10 dots inside it.
    const ZOK_RECT first{62, 90, 54, 24}, second{62, 120, 24, 24};
    int index = 0;
    for (const _ZOK_CandInf* r = out; r; r = r->next, ++index) {
        EXPECT_TRUE(SameRect(r->lineRect, index < 3 ? first : second))
            << index << ": " << r->lineRect.x << "," << r->lineRect.y << "," << r->lineRect.width << ","
            << r->lineRect.height;
    }
    ZOK2FreeCandInf(out);
}

// The passes of each direction, in order, whatever the parameter word; the
// vertical passes run with the italic switch off, which is back after.
TEST_F(CellTest, FixedPassesOfEachDirection) {
    InkRow(3);
    RecordPasses();
    const std::string common = "clearLang limit1 post smallKana recheckKanji limit0 post unify";
    struct Case {
        int direction;
        std::string passes;
    };
    const Case cases[] = {
        {0, "width " + common + " italic endArea"},
        {1, common + " digitsV:0 sideways:0 resetItalic"},
    };
    for (uint32_t word : {0u, 0xFFFFFFFFu, 0x00A06A00u}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::to_string(word) + " direction " + std::to_string(k.direction));
            recogParameters = word;
            ResetCell();
            recorded.clear();
            _ZOK_CandInf* out = nullptr;
            ASSERT_EQ(Read(k.direction, &out), 0);
            EXPECT_EQ(Joined(recorded), k.passes);
            EXPECT_EQ(g_pConst->italicPass, 1);
            EXPECT_EQ(g_pConst->SavedCount(), 0);
            ZOK2FreeCandInf(out);
        }
    }
}

// The save of the vertical passes holds over a nested area recognition
// inside them: the area call undoes only what it saved itself.
TEST_F(CellTest, VerticalPassSaveHoldsOverANestedAreaCall) {
    InkRow(3);
    recogParameters = 0;  // the nested area runs no passes of its own
    static ZOK_IMAGE* nestedPage;
    static int nestedStatus;
    nestedPage = &page_.image();
    nestedStatus = -1;
    csCalls.recheckDigitsVertical = [](_ZOK_CandInf**, const ZOK_IMAGE*) {
        recorded.push_back("digitsV:" + std::to_string(g_pConst->italicPass));
        ZOK_RECT area{40, 30, 200, 150};
        _ZOK_CandInf* chain = nullptr;
        nestedStatus = ZOK2CharRecog(nestedPage, 0, &area, 0, &chain);
        ZOK2FreeCandInf(chain);
        recorded.push_back("after area:" + std::to_string(g_pConst->italicPass));
    };
    static bool raiseAfter;
    raiseAfter = false;
    csCalls.recogSidewaysRuns = [](_ZOK_CandInf**, const ZOK_IMAGE*) {
        recorded.push_back("sideways:" + std::to_string(g_pConst->italicPass));
        if (raiseAfter) CsFatalError(518);
    };
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(Read(kCellModeVertical, &out), 0);
    EXPECT_EQ(nestedStatus, 0);
    EXPECT_EQ(Joined(recorded), "digitsV:0 after area:0 sideways:0");
    EXPECT_EQ(g_pConst->italicPass, 1);
    EXPECT_EQ(ZOKCs_kind, kRecoveryAll);
    ZOK2FreeCandInf(out);

    // A fatal error after the nested area has returned comes back to the
    // cell frame, not to the finished area's.
    ResetCell();
    recorded.clear();
    raiseAfter = true;
    EXPECT_EQ(Read(kCellModeVertical, &out), 518);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(nestedStatus, 0);
    EXPECT_EQ(g_pConst->italicPass, 1);
    EXPECT_EQ(ZOKCs_kind, kRecoveryAll);
    EXPECT_EQ(GetEngineConst().jumpDepth, -1);
}

// The reduced variant: a box list the caller set is used as it is; no
// callbacks, no Latin-script pass.
TEST_F(CellTest, FieldVariantReadsWithoutTheFrontEndsSteps) {
    InkRow(3);
    RecordCallbacks(5);
    RecordPasses();
    g_westrecReady = 1;
    ZOKCharClass = static_cast<int16_t>(0xFF00);
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(ZOKCellCharRecogForField(&page_.image(), &cell_, 0, &out), 0);
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(cell_.candinf, out);
    EXPECT_EQ(cell_.boxlist, nullptr);
    const std::string passes = Joined(recorded);
    EXPECT_EQ(passes.find("latin"), std::string::npos);
    EXPECT_EQ(passes.find("reset"), std::string::npos);
    EXPECT_EQ(passes.find("font"), std::string::npos);
    EXPECT_EQ(passes.find("colour"), std::string::npos);
    ZOK2FreeCandInf(out);

    // A box list of NULL set by the caller means no components.
    ResetCell();
    cell_.boxlist = nullptr;
    cell_.mode = 7;
    ASSERT_EQ(ZOKCellCharRecogForField(&page_.image(), &cell_, 1, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(cell_.mode, 1);
}

TEST(CellMeasures, MostlyDigitsAndBoundingRectangle) {
    struct Case {
        std::vector<uint16_t> codes;
        bool digits;
    };
    const Case cases[] = {
        {{}, false},
        {{10, 0x8140}, false},
        {{0x824F, 0x82A0}, true},
        {{0x8258, 0x82A0, 0x82A2}, false},
        {{0x8250, 10, 0x8140, 0x8251, 0x82A0}, true},
        {{0x824E, 0x8259}, false},
    };
    for (const Case& k : cases) {
        std::vector<_ZOK_CandInf> records(k.codes.size());
        for (size_t i = 0; i < k.codes.size(); ++i) {
            records[i] = _ZOK_CandInf{};
            records[i].nominee[0].code = k.codes[i];
            records[i].next = i + 1 < k.codes.size() ? &records[i + 1] : nullptr;
        }
        EXPECT_EQ(TBF_IsMostlyDigits(records.empty() ? nullptr : &records[0]), k.digits) << k.codes.size();
    }
    _OUTBOX b{}, a{};
    a.x1 = 10, a.y1 = 20, a.x2 = 15, a.y2 = 40, a.next = &b;
    b.x1 = 5, b.y1 = 30, b.x2 = 30, b.y2 = 35;
    const ZOK_RECT r = TBF_BoundingRectOfBoxes(&a);
    EXPECT_TRUE(SameRect(r, ZOK_RECT{5, 20, 26, 21}));
}

}  // namespace
