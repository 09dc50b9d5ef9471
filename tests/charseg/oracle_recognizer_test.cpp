// The oracle recognizer of the test kit in segmentation's recognizer entry:
// its scores for an exact box, fragments, a merge and an empty box of a set
// page, the scripted answers, the fatal exit at a chosen call into an armed
// frame, and the entry put back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "kanji/char/entry/recog_entry.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/recovery/fatal_error.h"
#include "tests/kit/oracle_recognizer.h"
#include "tools/glyphs/page_setter.h"

namespace {

using testkit::OracleRecognizer;

// PageBox and _OTBOX both hold inclusive corners, so the values carry over unchanged. The casts
// are needed because brace initialisation refuses an implicit narrowing to int16_t.
_OTBOX BoxOf(const zokglyphs::PageBox& b) {
    return _OTBOX{static_cast<int16_t>(b.x1), static_cast<int16_t>(b.y1), static_cast<int16_t>(b.x2),
                  static_cast<int16_t>(b.y2)};
}

// What one call left behind. The two outputs start at -1, so a value the recognizer never wrote
// can be told from a real 0.
struct Answer {
    int result = 0;
    _ZOK_CandInf record{};
    int confidence = -1, second = -1;
};

// One call through the table's entry, on a record that starts settled with
// a marker code, so that what the recognizer leaves alone shows.
Answer Ask(const zokglyphs::SetPage& page, _OTBOX box) {
    // The rest of the record is zero, so a candidate list ends at the first code of 0.
    Answer a;
    a.record.flags = kFlagSettled;
    a.record.nominee[0] = ZOK_NOMINEE{0x1234, 1, 0};
    _OTBOX* pbox = &box;
    // This goes through the table, so an OracleRecognizer must be alive in the caller; otherwise
    // the call reaches ZOKRecogKanji. The height counts both edge rows: y1 = 10 and y2 = 49 give
    // 40.
    a.result = csCalls.recognize(&a.record, &page.image, &pbox, page.emDots, box.y2 - box.y1 + 1, page.emDots,
                                 &a.confidence, &a.second);
    return a;
}

class Oracle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(zokglyphs::TrainingFonts().empty());
        ASSERT_TRUE(renderer_.Open(zokglyphs::TrainingFonts()[0]));
        zokglyphs::PageLayout layout;
        layout.pixelSize = 40;
        page_ = zokglyphs::SetText(renderer_, "田口", layout);
        ASSERT_TRUE(page_.ok) << page_.error;
        // Guards the two index accesses below; a failed ASSERT in SetUp also keeps the test body
        // from running.
        ASSERT_EQ(page_.glyphs.size(), 2u);
        first_ = BoxOf(page_.glyphs[0].box);
        second_ = BoxOf(page_.glyphs[1].box);
    }
    zokglyphs::Renderer renderer_;
    zokglyphs::SetPage page_;
    _OTBOX first_{}, second_{};
};

TEST_F(Oracle, ScoresBoxesByTheirOverlapWithTheTruth) {
    OracleRecognizer oracle(page_.glyphs);
    const _OTBOX f = first_;
    const int16_t midX = static_cast<int16_t>((f.x1 + f.x2) / 2), midY = static_cast<int16_t>((f.y1 + f.y2) / 2);
    // Expected answers per box. A bar from x1 to x1 + 5 is six columns wide, and the box from midY
    // to midY is a single row that still touches both glyphs, so it scores like the merge. In the
    // refused row the code 0x1234, the score 1, the settled flag and the confidence -1 are simply
    // what Ask put there.
    const struct {
        const char* name;
        _OTBOX box;
        int result;
        uint16_t code0, score0, code1, score1;
        bool settled;
        int confidence;
    } cases[] = {
        {"exact", f, 0, 0x9363, 700, 0x9752, 880, true, 2},
        {"one dot loose", {int16_t(f.x1 - 1), int16_t(f.y1 - 1), f.x2, f.y2}, 0, 0x9363, 700, 0x9752, 880, true, 2},
        {"left bar", {f.x1, f.y1, int16_t(f.x1 + 5), f.y2}, 0, 0x8250, 950, 0, 0, false, 1},
        {"top quarter", {f.x1, f.y1, midX, int16_t(f.y1 + 5)}, 0, 0x836D, 950, 0, 0, false, 1},
        {"merge of two", {f.x1, std::min(f.y1, second_.y1), second_.x2, std::max(f.y2, second_.y2)}, 0, 0x889F, 1000,
         0, 0, false, 1},
        {"right half and a neighbour", {midX, midY, int16_t(second_.x1 + 3), midY}, 0, 0x889F, 1000, 0, 0, false, 1},
        {"empty margin", {0, 0, 5, 5}, testkit::kOracleRefused, 0x1234, 1, 0, 0, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = Ask(page_, c.box);
        EXPECT_EQ(a.result, c.result);
        EXPECT_EQ(a.record.nominee[0].code, c.code0);
        EXPECT_EQ(a.record.nominee[0].score, c.score0);
        EXPECT_EQ(a.record.nominee[1].code, c.code1);
        EXPECT_EQ(a.record.nominee[1].score, c.score1);
        // No case yields more than two candidates, so the third must still be the zero that ends
        // the list.
        EXPECT_EQ(a.record.nominee[2].code, 0);
        EXPECT_EQ((a.record.flags & kFlagSettled) != 0, c.settled);
        EXPECT_EQ(a.confidence, c.confidence);
        if (c.result == 0) {
            EXPECT_EQ(a.second, 0);
        }
    }
    // The refused box counts as a call too: seven rows, seven calls.
    EXPECT_EQ(oracle.Calls(), static_cast<int>(std::size(cases)));
}

TEST_F(Oracle, ScriptedBoxesGetTheirListsAndOthersTheTruth) {
    OracleRecognizer oracle(page_.glyphs);
    const _OTBOX scripted{1, 2, 30, 40}, refused{3, 3, 9, 9};
    // A script holds the box, its candidate list, whether the record ends settled, and the result
    // to return.
    oracle.Script({scripted, {{0x82A0, 500, 0}, {0x82A2, 600, 0}, {0x82A4, 650, 0}}, true, 0});
    oracle.Script({refused, {}, false, 3});
    oracle.Script({first_, {{0x82A0, 910, 0}}, false, 0});  // a script wins over the truth

    const Answer a = Ask(page_, scripted);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.record.nominee[2].code, 0x82A4);
    EXPECT_EQ(a.record.nominee[2].score, 650);
    // Three scripted candidates, so the fourth entry is the end of the list.
    EXPECT_EQ(a.record.nominee[3].code, 0);
    EXPECT_TRUE(a.record.flags & kFlagSettled);
    const Answer r = Ask(page_, refused);
    EXPECT_EQ(r.result, 3);
    // A nonzero scripted result leaves the record alone: the marker is still there.
    EXPECT_EQ(r.record.nominee[0].code, 0x1234);
    const Answer s = Ask(page_, first_);
    EXPECT_EQ(s.record.nominee[0].score, 910);
    // Ask hands the record over settled, so a clear flag means the oracle removed it. From the
    // truth this box would have come back settled with 700.
    EXPECT_FALSE(s.record.flags & kFlagSettled);
    EXPECT_EQ(Ask(page_, second_).record.nominee[0].code, 0x8CFB);  // 口 from the truth
    // Boxes are logged in call order, the refused one included, so it sits at index 1.
    ASSERT_EQ(oracle.Boxes().size(), 4u);
    EXPECT_EQ(oracle.Boxes()[1].x1, refused.x1);
}

TEST_F(Oracle, RaisesTheFatalJumpAtTheChosenCallIntoTheArmedFrame) {
    // The entry before any oracle exists, compared again after the block to show that the
    // destructor put it back.
    EXPECT_EQ(csCalls.recognize, &ZOKRecogKanji);
    {
        OracleRecognizer oracle(page_.glyphs);
        // Calls count from 1: the first Ask returns normally and the second leaves with 516.
        oracle.FatalAt(2, 516);
        EXPECT_EQ(Ask(page_, first_).result, 0);
        int caught = 0;
        {
            // Declared outside the try, so the frame is still armed when the exception is caught,
            // and gone before the third call.
            CsRecoveryGuard frame(kRecoveryArea);
            ASSERT_TRUE(frame.Armed());
            try {
                Ask(page_, second_);
                ADD_FAILURE() << "the fatal exit returned";
            } catch (const CsFatalException& e) {
                caught = e.code;
            }
        }
        EXPECT_EQ(caught, 516);
        EXPECT_EQ(Ask(page_, second_).result, 0);  // only the chosen call leaves
        // The call that threw is counted as well: one before it, itself, one after.
        EXPECT_EQ(oracle.Calls(), 3);
        EXPECT_EQ(csCalls.recognize, &OracleRecognizer::Recognize);
    }
    EXPECT_EQ(csCalls.recognize, &ZOKRecogKanji);
}

}  // namespace
