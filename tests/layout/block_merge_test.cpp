// Text block merging.
#include "kanji/layout/block_merge.h"

#include <gtest/gtest.h>

#include "tests/layout/layout_fixture.h"

using namespace layouttest;

namespace {
LayoutBlock* Text(int x1, int y1, int x2, int y2, int size, int lines = 1) {
    LayoutBlock* b = MakeBlock(x1, y1, x2, y2, 0);
    MakeInfo(b, size, lines);
    return b;
}
}  // namespace

TEST(BlockMerge, WindowSizes) {
    struct Case {
        int size;
        int collected;
    } cases[] = {{14, 1}, {13, 0}, {30, 1}, {31, 0}};
    for (const Case& c : cases) {
        WorkScope scope;
        scope.work()->direction.charSize = 20;
        LayoutBlock* b = Text(100, 100, 300, 119, 20);
        LayoutBlock* s = Text(100, 150, 300, 179, c.size);  // within 60 below
        MergeGroup g{};
        EXPECT_EQ(CollectNeighboursInWindow(b, Link({b, s}), &g), c.collected) << c.size;
    }
}

TEST(BlockMerge, MergesWithinWindowAndDropsCandidate) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    LayoutBlock* b = Text(100, 100, 300, 119, 20);
    LayoutBlock* s = Text(100, 150, 300, 179, 18);
    LayoutBlock* list = Link({b, s});
    MergeAdjacentTextBlocks(list);
    EXPECT_EQ(b->rects[0].y2, 179);
    EXPECT_EQ(b->bound->y2, 179);
    EXPECT_EQ(s->kind, kBlockDropped);
}

TEST(BlockMerge, OneDotOutsideTheWindow) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    LayoutBlock* b = Text(100, 100, 300, 119, 20);
    LayoutBlock* in = Text(80, 120, 320, 179, 20);   // exactly the window: along 20, across 60
    LayoutBlock* out = Text(79, 120, 320, 179, 20);  // one dot beyond
    MergeGroup g{};
    EXPECT_EQ(CollectNeighboursInWindow(b, Link({b, in}), &g), 1);
    EXPECT_EQ(CollectNeighboursInWindow(b, Link({b, out}), &g), 0);
}

TEST(BlockMerge, ElevenCandidatesNoMerge) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    LayoutBlock* b = Text(100, 100, 300, 119, 20);
    std::vector<LayoutBlock*> v{b};
    for (int i = 0; i < 11; ++i) v.push_back(Text(100 + i * 15, 125, 110 + i * 15, 140, 20));
    MergeGroup g{};
    EXPECT_EQ(CollectStackedNeighbours(b, Link(v), &g), 0);
    v.pop_back();
    EXPECT_EQ(CollectStackedNeighbours(b, Link(v), &g), 10);
}

TEST(BlockMerge, ConflictsRefuse) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    const LayoutRect u{100, 100, 300, 200};
    LayoutBlock* figure = MakeBlock(150, 150, 160, 160, kBlockFigure);
    EXPECT_EQ(HasMergeConflict(figure, &u, 20), 1);
    LayoutBlock* partly = Text(250, 150, 350, 160, 20);
    EXPECT_EQ(HasMergeConflict(partly, &u, 20), 1);
    LayoutBlock* sameSize = Text(150, 150, 200, 160, 24);
    EXPECT_EQ(HasMergeConflict(sameSize, &u, 20), 0);
    LayoutBlock* otherSize = Text(150, 150, 200, 160, 27);  // beyond 20 + 20/3
    EXPECT_EQ(HasMergeConflict(otherSize, &u, 20), 1);
    const LayoutRect inner{150, 150, 160, 160};
    EXPECT_EQ(CornerContainment(&u, &inner), 1);
    const LayoutRect apart{400, 150, 410, 160};
    EXPECT_EQ(CornerContainment(&u, &apart), 0);
}

TEST(BlockMerge, SmallTextNotAbsorbed) {
    WorkScope scope;
    scope.work()->direction.charSize = 17;
    LayoutBlock* b = Text(100, 100, 300, 116, 17);
    LayoutBlock* s = MakeBlock(310, 100, 330, 116, kBlockSparse);
    MergeGroup g{};
    EXPECT_EQ(CollectRowNeighbours(b, Link({b, s}), &g), 0);
    LayoutBlock* big = Text(100, 200, 300, 219, 20);
    LayoutBlock* s2 = MakeBlock(310, 202, 330, 218, kBlockDropped);
    EXPECT_EQ(CollectAlignedNeighbours(big, Link({big, s2}), &g), 1);
}

TEST(BlockMerge, InnerTextBlocksDropped) {
    WorkScope scope;
    LayoutBlock* outer = Text(0, 0, 100, 100, 20);
    LayoutBlock* inner = Text(10, 10, 50, 50, 10);
    LayoutBlock* figure = MakeBlock(60, 60, 70, 70, kBlockFigure);
    DropInnerTextBlocks(Link({outer, inner, figure}), outer);
    EXPECT_EQ(inner->kind, kBlockDropped);
    EXPECT_EQ(figure->kind, kBlockFigure);
}

TEST(BlockMerge, AdoptTextKindFromNeighbour) {
    WorkScope scope;
    LayoutBlock* line = Text(0, 10, 100, 29, 20);
    LayoutBlock* piece = MakeBlock(110, 12, 130, 28, kBlockSparse);  // 10 right of it
    EXPECT_EQ(AdoptTextKind(piece, Link({line, piece})), 1);
    EXPECT_EQ(piece->kind, 0);
    EXPECT_EQ(piece->textInfo, line->textInfo);
    LayoutBlock* big = MakeBlock(110, 0, 140, 40, kBlockSparse);  // both sides above 25
    EXPECT_EQ(AdoptTextKind(big, line), 0);
}
