// The Latin-run pass and its acceptance test, on small chains, with the
// recognizer double bound and scripted.
#include <gtest/gtest.h>

#include "kanji/char/features/page_facts.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/codes/latin_codes.h"
#include "kanji/japanese/latin_runs.h"
#include "tests/westrec/westrec_fixture.h"

using namespace westrectest;

namespace {

// Most chains below use settled records; a 0 in the same place makes a record unsettled, which
// changes what the pass takes.
constexpr uint16_t S = kFlagSettled;
constexpr uint16_t kA = 0x8260, kB = 0x8261, kC = 0x8262, kD = 0x8263;
constexpr uint16_t kHira = 0x82A0, kKata = 0x8341, kKanji = 0x889F, kBar = 0x815B;

// Boxes are 18 wide at a pitch of 20, so At(0) covers x 10 to 27 and At(1) 30 to 47, with two dots
// between neighbours.
ZOK_RECT At(int i) { return ZOK_RECT{int16_t(10 + 20 * i), 10, 18, 20}; }

class LatinRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // The test opens the double itself before the engine binds it. The handle gives access to
        // the control record, and the tests rely on both loads reaching that same record.
        own_ = ZokLoadLibrary(DoublePath(true).c_str());
        ASSERT_NE(own_, nullptr) << ZokModuleError();
        c_ = ControlOf(own_);
        *c_ = westrecdouble::Control{};
        ZOK2InitENGProc(ZokLoadLibrary(DoublePath(true).c_str()));
        ASSERT_EQ(g_westrecReady, 1);
        // A blank image of 60 rows, 64 bytes each, enough for 500 dots at 8 to a byte. image_ only
        // points into bits_, so bits_ must not be resized afterwards.
        bits_.assign(64 * 60, 0);
        image_ = ZOK_IMAGE{bits_.data(), 500, 60, 64};
        // The two resolutions differ on purpose: a pass that swapped x and y would fail the checks
        // for 300 and 301.
        ZOK2JSetOriginalImage(nullptr, 300, 301);
    }
    void TearDown() override {
        // The cancel test installs a callback; clearing it here keeps it from reaching the next
        // test.
        ZOK2SetRecogCallBack(nullptr);
        ZOK2TerminateENGProc();
        // The test's own handle is released last, after the engine has let go of the double, so c_
        // stays usable throughout the test.
        ZokFreeLibrary(own_);
    }
    // Appends one scripted result after those already queued. Assigning a fresh Control sets
    // resultCount back and so drops the script.
    void Script(int status, std::vector<westrecdouble::ScriptRecord> records) {
        auto& r = c_->results[c_->resultCount++];
        r.status = status;
        r.count = int(records.size());
        for (size_t i = 0; i < records.size(); ++i) r.records[i] = records[i];
    }
    ZokModule* own_ = nullptr;
    westrecdouble::Control* c_ = nullptr;
    std::vector<uint8_t> bits_;
    ZOK_IMAGE image_{};
};

struct RunCase {
    const char* name;
    std::vector<Rec> chain;
    // How many times the recognizer must be called for the chain, which is the number of runs that
    // qualified.
    int calls;
};

TEST_F(LatinRuns, WhichRunsAreSent) {
    const std::vector<RunCase> cases = {
        // The kana ends the run and clears the all-Latin flag: three taken, not four.
        {"three capitals and a kana", {{kA, 700, S, At(0)}, {kB, 700, S, At(1)}, {kC, 700, S, At(2)}, {kHira, 700, S, At(3)}}, 0},
        {"two capitals", {{kA, 700, S, At(0)}, {kB, 700, S, At(1)}}, 1},
        {"two capitals and a kana", {{kA, 700, S, At(0)}, {kB, 700, S, At(1)}, {kHira, 700, S, At(2)}}, 0},
        // Four poor unsettled kanji qualify by their mean.
        {"four poor kanji", {{kKanji, 830, 0, At(0)}, {kKanji, 830, 0, At(1)}, {kKanji, 820, 0, At(2)}, {kKanji, 900, 0, At(3)}}, 1},
        {"an unsettled kanji at 819 is not taken", {{kKanji, 819, 0, At(0)}, {kKanji, 830, 0, At(1)}, {kKanji, 820, 0, At(2)}, {kKanji, 900, 0, At(3)}}, 0},
        // A comma is Latin-like and taken at any distance: four at a mean of 775, and of 776.
        {"four at a mean of 775", {{kKanji, 820, 0, At(0)}, {kKanji, 820, 0, At(1)}, {kKanji, 820, 0, At(2)}, {0x8143, 640, S, At(3)}, {kHira, 700, S, At(4)}}, 0},
        {"four at a mean of 776", {{kKanji, 820, 0, At(0)}, {kKanji, 820, 0, At(1)}, {kKanji, 820, 0, At(2)}, {0x8143, 644, S, At(3)}, {kHira, 700, S, At(4)}}, 1},
        // A settled ー after katakana starts nothing; the run starts at Ａ.
        {"settled bar after katakana", {{kKata, 700, S, At(0)}, {kBar, 700, S, At(1)}, {kA, 700, S, At(2)}, {kB, 700, S, At(3)}}, 1},
        // The same ー unsettled, or after a kanji, starts a run that holds ー (class 0).
        {"unsettled bar after katakana", {{kKata, 700, S, At(0)}, {kBar, 700, 0, At(1)}, {kA, 700, S, At(2)}, {kB, 700, S, At(3)}}, 0},
        {"settled bar after kanji", {{kKanji, 700, S, At(0)}, {kBar, 700, S, At(1)}, {kA, 700, S, At(2)}, {kB, 700, S, At(3)}}, 0},
        {"a record flagged 0x1000 is passed over", {{kA, 700, 0x1000 | S, At(0)}, {kB, 700, S, At(1)}}, 0},
        {"a width-0 record ends the run", {{kA, 700, S, At(0)}, {kB, 700, S, ZOK_RECT{30, 10, 0, 20}}, {kC, 700, S, At(2)}}, 0},
        {"a line end ends the run", {{kA, 700, S, At(0)}, {kLineEndCode, 0, S, ZOK_RECT{}}, {kC, 700, S, At(2)}, {kD, 700, S, At(3)}}, 1},
    };
    for (const RunCase& k : cases) {
        SCOPED_TRACE(k.name);
        *c_ = westrecdouble::Control{};
        _ZOK_CandInf* chain = MakeChain(k.chain);
        const auto before = Codes(chain);
        // The pass gets the address of the head pointer, because a run at the head can be replaced
        // and the chain then begins with another record.
        RecogLatinRuns(&image_, &chain);
        EXPECT_EQ(c_->recogCalls, k.calls);
        EXPECT_EQ(Codes(chain), before);  // nothing scripted: no result replaces anything
        ZOK2FreeCandInf(chain);
    }
}

TEST_F(LatinRuns, PassSetsResolutionAndSpeedModes) {
    _ZOK_CandInf* chain = MakeChain({{kA, 700, S, At(0)}, {kB, 700, S, At(1)}});
    // The log is emptied after the setup, so events[0] is the first thing the pass itself does.
    c_->eventCount = 0;
    RecogLatinRuns(&image_, &chain);
    // The four events in order are the resolution, speed mode 0, the recognizer call, and speed
    // mode 1 again.
    ASSERT_EQ(c_->eventCount, 4);
    EXPECT_EQ(c_->events[0].kind, 'R');
    EXPECT_EQ(c_->lastXResolution, 300);
    EXPECT_EQ(c_->lastYResolution, 301);
    EXPECT_EQ(c_->events[1].kind, 'S');
    EXPECT_EQ(c_->events[1].value, 0);
    EXPECT_EQ(c_->events[2].kind, 'C');
    EXPECT_EQ(c_->events[3].kind, 'S');
    EXPECT_EQ(c_->events[3].value, 1);
    // The box is the union widened by one dot, with the recognizer's arguments 1 and 0.
    EXPECT_EQ(c_->lastBox.x, 9);
    // At(0) and At(1) together cover x 10 to 48 and y 10 to 30; one dot more on each side gives 9,
    // 9 and a size of 40 by 22.
    EXPECT_EQ(c_->lastBox.y, 9);
    EXPECT_EQ(c_->lastBox.width, 40);
    EXPECT_EQ(c_->lastBox.height, 22);
    EXPECT_EQ(c_->lastKind, 1);
    EXPECT_EQ(c_->lastFlag, 0);
    ZOK2FreeCandInf(chain);
}

TEST_F(LatinRuns, AcceptedResultReplacesTheRunAtTheHead) {
    // Poor unsettled kanji: mean 900; the result at 600 with a line end at its end.
    Script(0, {{0x8270, 600, At(0)}, {0x8271, 600, At(1)}, {kLineEndCode, 0, ZOK_RECT{}}});
    _ZOK_CandInf* chain = MakeChain({{kKanji, 900, 0, At(0)}, {kKanji, 900, 0, At(1)}, {kKanji, 900, 0, At(2)},
                                     {kKanji, 900, 0, At(3)}, {kHira, 700, S, At(4)}});
    RecogLatinRuns(&image_, &chain);
    // Two records stand where four kanji stood, the result's closing line end is not carried into
    // the chain, and the kana after the run is kept.
    EXPECT_EQ(Codes(chain), (std::vector<uint16_t>{0x8270, 0x8271, kHira}));
    ZOK2FreeCandInf(chain);
}

// The run has the same poor scores as in the accepted case, and the result the same good ones, so
// only the place of the line end can decide.
TEST_F(LatinRuns, LineEndInsideTheResultRejectsIt) {
    Script(0, {{0x8270, 600, At(0)}, {kLineEndCode, 0, ZOK_RECT{}}, {0x8271, 600, At(1)}});
    _ZOK_CandInf* chain = MakeChain({{kHira, 700, S, At(0)}, {kKanji, 900, 0, At(1)}, {kKanji, 900, 0, At(2)},
                                     {kKanji, 900, 0, At(3)}, {kKanji, 900, 0, At(4)}});
    const auto before = Codes(chain);
    RecogLatinRuns(&image_, &chain);
    // One call shows that the run was sent and its result refused, not that the run failed to
    // qualify.
    EXPECT_EQ(c_->recogCalls, 1);
    EXPECT_EQ(Codes(chain), before);
    ZOK2FreeCandInf(chain);
}

TEST_F(LatinRuns, CancelStopsAfterTheFirstQualifyingRun) {
    // A kana after the capitals would be classed and clear the all-Latin flag: a line end parts them.
    const std::vector<Rec> twoRuns = {{kA, 700, S, At(0)}, {kB, 700, S, At(1)}, {kLineEndCode, 0, S, ZOK_RECT{}},
                                      {kC, 700, S, At(3)}, {kD, 700, S, At(4)}};
    for (int cancel : {0, 1}) {
        *c_ = westrecdouble::Control{};
        // A static local can be read by a lambda that captures nothing, so the callback can return
        // a different answer on each turn of the loop.
        static int answer;
        answer = cancel;
        ZOK2SetRecogCallBack([] { return answer; });
        _ZOK_CandInf* chain = MakeChain(twoRuns);
        RecogLatinRuns(&image_, &chain);
        // With an answer of 1 the first run is still sent and the second is not; with 0 both are
        // sent.
        EXPECT_EQ(c_->recogCalls, cancel ? 1 : 2);
        EXPECT_EQ(c_->events[c_->eventCount - 1].kind, 'S');  // speed mode 1 on the way out as well
        ZOK2FreeCandInf(chain);
    }
}

TEST_F(LatinRuns, NoPassAfterTerminateUntilTheNextBind) {
    // The binding is dropped but own_ keeps the double loaded, so c_ can still be read to show
    // that no call arrived.
    ZOK2TerminateENGProc();
    _ZOK_CandInf* chain = MakeChain({{kA, 700, S, At(0)}, {kB, 700, S, At(1)}});
    RecogLatinRuns(&image_, &chain);
    EXPECT_EQ(c_->recogCalls, 0);
    ZOK2InitENGProc(ZokLoadLibrary(DoublePath(true).c_str()));
    // The same chain is passed again: with the recognizer bound once more, the run that was left
    // alone before is now sent.
    RecogLatinRuns(&image_, &chain);
    EXPECT_EQ(c_->recogCalls, 1);
    ZOK2FreeCandInf(chain);
}

struct AcceptCase {
    const char* name;
    std::vector<Rec> result;
    int limit;
    int accepted;
    size_t left;  // records left in the holder
};

// These cases need no recognizer: the acceptance test works on a chain and a limit alone, so there
// is no fixture.
TEST(AcceptLatinResult, Table) {
    // The mean must lie strictly below the limit: 600 and 700 give 650, which passes at 651 and
    // fails at 650. Counting the blank at 2000 would give a mean of 1300 and fail at 601.
    const std::vector<AcceptCase> cases = {
        {"mean below the limit", {{kA, 600, 0, {}}, {kB, 700, 0, {}}}, 651, 1, 2},
        {"mean equal to the limit", {{kA, 600, 0, {}}, {kB, 700, 0, {}}}, 650, 0, 2},
        {"blanks are not counted", {{kA, 600, 0, {}}, {32, 2000, 0, {}}}, 601, 1, 2},
        {"only blanks", {{32, 100, 0, {}}}, 1000, 0, 1},
        {"last line end cut off", {{kA, 600, 0, {}}, {kLineEndCode, 0, 0, {}}}, 700, 1, 1},
        {"a line end alone leaves nothing", {{kLineEndCode, 0, 0, {}}}, 700, 0, 0},
        {"line end inside", {{kA, 600, 0, {}}, {kLineEndCode, 0, 0, {}}, {kB, 600, 0, {}}}, 700, 0, 3},
    };
    for (const AcceptCase& k : cases) {
        SCOPED_TRACE(k.name);
        _ZOK_CandInf* result = MakeChain(k.result);
        EXPECT_EQ(AcceptLatinResult(&result, k.limit), k.accepted);
        // A refused result is not freed by the call: its records stay in the holder and the caller
        // frees them, as it does for an accepted one.
        EXPECT_EQ(Codes(result).size(), k.left);
        ZOK2FreeCandInf(result);
    }
}

// The three answers are independent: 0x8147 is Latin-like yet has class 0, and 0x8145 is sideways
// punctuation without being Latin-like. Rows such as 0x824E and 0x8280 sit one code before a range
// begins, to pin its edge.
TEST(LatinCodes, Classes) {
    struct Row {
        uint16_t code;
        int latinLike, cls, sidewaysPunct;
    };
    const Row rows[] = {
        {0x8143, 1, 2, 1}, {0x8145, 0, 0, 1}, {0x8147, 1, 0, 0}, {0x814B, 0, 0, 1}, {0x814C, 1, 0, 1},
        {0x8154, 1, 0, 0}, {0x815B, 1, 0, 0}, {0x815C, 1, 0, 1}, {0x815E, 1, 2, 0}, {0x8160, 0, 0, 0},
        {0x8164, 1, 0, 0}, {0x817C, 1, 2, 0}, {0x818B, 0, 0, 1}, {0x8197, 1, 0, 0}, {0x81A1, 1, 0, 0},
        {0x824E, 0, 0, 0}, {0x824F, 1, 2, 0}, {0x8258, 1, 2, 0}, {0x8260, 1, 1, 0}, {0x8279, 1, 1, 0},
        {0x8280, 0, 0, 0}, {0x8281, 1, 1, 0}, {0x829A, 1, 1, 0}, {0x836D, 1, 0, 0}, {0x836E, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // The trace prints the code in decimal, so 0x8143 shows as 33091.
        SCOPED_TRACE(r.code);
        EXPECT_EQ(IsLatinLikeCode(r.code), r.latinLike);
        EXPECT_EQ(LatinCodeClass(r.code), r.cls);
        EXPECT_EQ(IsSidewaysPunct(r.code), r.sidewaysPunct);
    }
}

}  // namespace
