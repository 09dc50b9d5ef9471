// The record of the blocks' white-on-black judgement: the decisions come
// back only for the same dots and the same walk over the blocks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pagehub/src/page/block_judgement.h"

namespace {

// Owns rows of 4 bytes and a ZOK_IMAGE that points into them. A copy would still point at the
// first object's rows, so it is handed on by pointer.
struct Image {
    std::vector<uint8_t> rows;
    ZOK_IMAGE image{};
    Image(int16_t width, int16_t height) : rows(static_cast<size_t>(height) * 4, 0x0F) {
        image = ZOK_IMAGE{rows.data(), width, height, 4};
    }
};

// The first block covers the whole 32 x 10 image and the second lies inside it, so a record of
// this walk needs two decisions.
BlockWalk TwoBlocks() {
    BlockWalk walk;
    walk.Add(0, 0, 31, 9);
    walk.Add(2, 2, 5, 5);
    return walk;
}

struct Case {
    const char* name;
    std::function<void(Image*, BlockWalk*)> change;
    bool recalled;
};

class Recall : public ::testing::TestWithParam<Case> {};

TEST_P(Recall, OnlyTheSameDotsAndWalk) {
    Image judged(32, 10);
    BlockJudgement record;
    BlockWalk kept = TwoBlocks();
    // The mode is on in the kept walk so that the cases which change the rectangle or switch the
    // mode off differ from it in something that counts.
    kept.rectMode = true;
    kept.rect = ZOK_RECT{1, 1, 8, 8};
    record.Keep(judged.image, kept, {1, 0});
    Image source(32, 10);  // another buffer with the same dots
    BlockWalk walk = kept;
    GetParam().change(&source, &walk);
    const std::vector<uint8_t>* decisions = record.Recall(source.image, walk);
    ASSERT_EQ(decisions != nullptr, GetParam().recalled);
    if (decisions != nullptr) {
        EXPECT_EQ(*decisions, (std::vector<uint8_t>{1, 0}));
    }
    record.Forget();
    // After Forget even the judged image with its own walk finds nothing.
    EXPECT_EQ(record.Recall(judged.image, kept), nullptr);
}

// The cases with a height of 9 or a width of 31 leave the bytes and the row length as they were,
// so the sides have to be compared by themselves and not only the dots.
const Case kCases[] = {
    {"Same", [](Image*, BlockWalk*) {}, true},
    {"OneDotOfTheLastRow", [](Image* i, BlockWalk*) { i->rows.back() ^= 1; }, false},
    {"FewerRows", [](Image* i, BlockWalk*) { i->image.height = 9; }, false},
    {"NarrowerWithTheSameRows", [](Image* i, BlockWalk*) { i->image.width = 31; }, false},
    {"ABlockMore", [](Image*, BlockWalk* w) { w->Add(0, 0, 1, 1); }, false},
    {"ABlockMoved", [](Image*, BlockWalk* w) { w->corners[4] = 3; }, false},
    {"AnotherRectangle", [](Image*, BlockWalk* w) { w->rect.width = 9; }, false},
    {"NotTheRectangleMode", [](Image*, BlockWalk* w) { w->rectMode = false; }, false},
};

INSTANTIATE_TEST_SUITE_P(Changes, Recall, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(BlockJudgementKeep, DecisionsThatDoNotFitTheWalkAreNotKept) {
    Image judged(32, 10);
    BlockJudgement record;
    // One decision for a walk of two blocks: nothing may be kept, as the second block would have
    // no answer.
    record.Keep(judged.image, TwoBlocks(), {1});
    EXPECT_EQ(record.Recall(judged.image, TwoBlocks()), nullptr);
}

TEST(BlockJudgementKeep, TheRectangleCountsOnlyInTheRectangleMode) {
    Image judged(32, 10);
    BlockJudgement record;
    record.Keep(judged.image, TwoBlocks(), {0, 0});
    BlockWalk other = TwoBlocks();
    // Neither walk turns the rectangle mode on, so this rectangle must not stop the recall.
    other.rect = ZOK_RECT{3, 3, 3, 3};
    EXPECT_NE(record.Recall(judged.image, other), nullptr);
}

}  // namespace
