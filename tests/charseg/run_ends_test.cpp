// Groups and run ends over a piece's box array, on six hand-built boxes
// 10 dots long and 12 dots apart along the line (starts 0, 12, ... 60), with
// the groups {0}, {1..4}, {5} in `range` and the group mark on boxes 2 and
// 3. Each case is read along x (code 0) and along y (code 1).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/decision/run_ends.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {

constexpr int kBoxes = 6;
constexpr int kLength = 10;
constexpr int kStep = 12;

class RunEnds : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        ASSERT_NE(range, nullptr);
        const bool vertical = GetParam() == 1;
        for (int i = 0; i < kBoxes; ++i) {
            const int16_t a = static_cast<int16_t>(i * kStep), b = static_cast<int16_t>(i * kStep + kLength - 1);
            boxes_[i] = vertical ? _BSBOX{5, a, 30, b, 0, 0, nullptr, nullptr} : _BSBOX{a, 5, b, 30, 0, 0, nullptr, nullptr};
            ptrs_[i] = &boxes_[i];
        }
        boxes_[2].flags = boxes_[3].flags = kBoxGroupMark;
        const int16_t groups[kBoxes] = {0, 4, -1, -1, 1, 5};
        for (int i = 0; i < kBoxes; ++i) range[i] = groups[i];
    }
    void TearDown() override { CsFreeWorkMemory(); }
    std::array<_BSBOX, kBoxes> boxes_{};
    std::array<_BSBOX*, kBoxes + 1> ptrs_{};
};

TEST_P(RunEnds, GroupBounds) {
    const int expected[kBoxes][2] = {{0, 0}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {5, 5}};
    for (int i = 0; i < kBoxes; ++i) {
        int first = -9, last = -9;
        CsGroupBounds(i, &first, &last);
        EXPECT_EQ(first, expected[i][0]) << i;
        EXPECT_EQ(last, expected[i][1]) << i;
    }
}

TEST_P(RunEnds, RunWithinStaysInItsGroupAndSize) {
    const auto within = GetParam() == 1 ? CsRunWithinV : CsRunWithinH;
    const struct {
        int i, size, end;
    } cases[] = {
        {1, 34, 3},   // box 3 ends 34 dots after box 1 starts: taken
        {1, 33, 2},   // one dot short
        {1, 100, 4},  // the group ends at 4 though box 5 would fit
        {0, 100, 0},  // a group of one box
        {1, 5, 1},    // not even the next box fits: the run is box i alone
        {6, 100, 6},  // at the count: the count
    };
    for (const auto& c : cases) EXPECT_EQ(within(ptrs_.data(), kBoxes, c.i, c.size), c.end) << c.i << " " << c.size;
}

// The touching pieces of one box cut at its valleys are read whole up to
// 140 % of the size (a Latin m is wider than its line is high).
TEST_P(RunEnds, RunWithinTakesTheTouchingValleyPiecesWhole) {
    const bool vertical = GetParam() == 1;
    const auto within = vertical ? CsRunWithinV : CsRunWithinH;
    // Boxes 1-3 become touching pieces 12-21, 22-31, 32-41.
    for (int i = 1; i <= 3; ++i) {
        const int16_t a = static_cast<int16_t>(12 + (i - 1) * kLength), b = static_cast<int16_t>(a + kLength - 1);
        (vertical ? boxes_[i].y1 : boxes_[i].x1) = a;
        (vertical ? boxes_[i].y2 : boxes_[i].x2) = b;
        boxes_[i].flags |= kBoxValleyPiece;
    }
    const struct {
        const char* what;
        int i, size, end;
        bool apart;  // box 3 moved two dots away from box 2
    } cases[] = {
        {"the whole box at 120 % of the size", 1, 25, 3, false},
        {"wider than 140 % of the size", 1, 21, 2, false},
        {"a piece apart from the rest", 1, 25, 2, true},
        {"from the second piece", 2, 15, 3, false},
    };
    for (const auto& c : cases) {
        int16_t& start = vertical ? boxes_[3].y1 : boxes_[3].x1;
        int16_t& end = vertical ? boxes_[3].y2 : boxes_[3].x2;
        const int16_t shift = c.apart ? 2 : 0;
        start = static_cast<int16_t>(32 + shift), end = static_cast<int16_t>(41 + shift);
        EXPECT_EQ(within(ptrs_.data(), kBoxes, c.i, c.size), c.end) << c.what;
    }
}

TEST_P(RunEnds, RunEndKeepsTheMarkOfItsFirstBox) {
    const int code = GetParam();
    const struct {
        int i, size, end;
    } cases[] = {
        {1, 100, 1},  // unmarked: the marked box 2 ends the run at once
        {2, 100, 3},  // marked: box 3 is marked, box 4 is not
        {2, 21, 2},   // marked, but box 3 ends 22 dots after box 2 starts
        {4, 100, 4},  // the last box of its group
        {0, 100, 0},
        {6, 100, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(CsRunEnd(ptrs_.data(), kBoxes, c.i, c.size, code), c.end) << c.i;
    // The steps themselves stop one before `end`, whatever follows.
    const auto marked = code == 1 ? CsRunEndMarkedV : CsRunEndMarkedH;
    const auto unmarked = code == 1 ? CsRunEndUnmarkedV : CsRunEndUnmarkedH;
    EXPECT_EQ(marked(ptrs_.data(), 3, 2, 100), 2);
    EXPECT_EQ(marked(ptrs_.data(), 6, 2, 100), 3);
    EXPECT_EQ(unmarked(ptrs_.data(), 6, 4, 100), 5);
    EXPECT_EQ(unmarked(ptrs_.data(), 6, 0, 100), 1);
}

TEST_P(RunEnds, MissingBoxInARunIsFatal) {
    // Box 2 is read by both walks; box 3 only by the walk that ignores marks.
    for (int gap : {2, 3}) {
        _BSBOX* const saved = ptrs_[gap];
        ptrs_[gap] = nullptr;
        int code = 0;
        {
            CsRecoveryGuard guard(kRecoveryArea);
            try {
                CsRunEnd(ptrs_.data(), kBoxes, 1, 100, GetParam());
                (GetParam() == 1 ? CsRunWithinV : CsRunWithinH)(ptrs_.data(), kBoxes, 1, 100);
            } catch (const CsFatalException& e) {
                code = e.code;
            }
        }
        EXPECT_EQ(code, kAreaBrokenChain) << gap;
        ptrs_[gap] = saved;
    }
}

INSTANTIATE_TEST_SUITE_P(AlongXAndY, RunEnds, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param ? "Vertical" : "Horizontal"); });

}  // namespace
