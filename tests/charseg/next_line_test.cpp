// Moving on after a finished piece: to the next piece without writing
// anything, or past one newline record to the next line, the region ending
// after its last line; the piece's counters start again each time.
#include <gtest/gtest.h>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/driver/line_step.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"

namespace {

class NextLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        CsResetCounters();
        // Line one has two pieces, line two one.
        first_.nextPiece = &second_;
        first_.nextLine = second_.nextLine = &third_;
        first_.boxes = &boxes_[0];
        second_.boxes = &boxes_[1];
        third_.boxes = &boxes_[2];
        region_.firstLine = region_.curLine = &first_;
        region_.curBox = &boxes_[0];
        region_.lineCount = 2;
        regionInf[0] = &region_;
    }
    void TearDown() override {
        regionInf[0] = nullptr;
        CsEndArea();
    }
    void Dirty() {
        csNextBox = csDecidedBoxes = csLineBoxCount = 7;
        region_.prevSize = region_.prevGap = 30;
        region_.prevFlags = 4;
        region_.refBox = &boxes_[0];
    }
    void ExpectFresh() {
        EXPECT_EQ(csNextBox, 0);
        EXPECT_EQ(csDecidedBoxes, 0);
        EXPECT_EQ(csLineBoxCount, 0);
        EXPECT_EQ(region_.prevSize, -1);
        EXPECT_EQ(region_.prevGap, -1);
        EXPECT_EQ(region_.prevFlags, 0);
    }
    _BSBOX boxes_[3]{};
    csLine first_{}, second_{}, third_{};
    _LNINF region_{};
};

TEST_F(NextLineTest, PiecesThenLinesThenTheEnd) {
    Dirty();
    EXPECT_EQ(CsNextLine(0, 5), 5);  // to the second piece: nothing written
    EXPECT_EQ(region_.curLine, &second_);
    EXPECT_EQ(region_.curBox, &boxes_[1]);
    EXPECT_EQ(region_.refBox, nullptr);
    EXPECT_EQ(charBox[5], nullptr);
    ExpectFresh();

    Dirty();
    EXPECT_EQ(CsNextLine(0, 9), 10);  // the line ends: one newline record
    ASSERT_NE(charBox[9], nullptr);
    EXPECT_EQ(charBox[9]->nominee[0].code, kLineEndCode);
    EXPECT_EQ(GetBoxNextIndex(charBox[9]), 10);
    EXPECT_EQ(charBox[10], nullptr);
    EXPECT_EQ(region_.curLine, &third_);
    EXPECT_EQ(region_.curBox, &boxes_[2]);
    ExpectFresh();

    EXPECT_EQ(CsNextLine(0, 14), 15);  // after the last line the region is done
    EXPECT_EQ(charBox[14]->nominee[0].code, kLineEndCode);
    EXPECT_EQ(region_.curLine, nullptr);
}

TEST_F(NextLineTest, NoRoomForTheNewline) {
    region_.curLine = &second_;
    // No frame is armed: the fatal error comes back, nothing is written.
    EXPECT_EQ(CsNextLine(0, ZOKCs_CHAR_MAX - 1), ZOKCs_CHAR_MAX - 1);
    EXPECT_EQ(charBox[ZOKCs_CHAR_MAX - 1], nullptr);
    EXPECT_EQ(region_.curLine, &second_);
}

}  // namespace
