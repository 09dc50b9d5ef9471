// Text block merging.
#include "kanji/layout/block_merge.h"

#include <gtest/gtest.h>

#include "tests/layout/layout_fixture.h"

using namespace layouttest;

namespace {
// Gives a block of kind 0 that also carries line information, its character size and line count.
// Tests that need a block without lines call MakeBlock alone.
LayoutBlock* Text(int x1, int y1, int x2, int y2, int size, int lines = 1) {
    LayoutBlock* b = MakeBlock(x1, y1, x2, y2, 0);
    MakeInfo(b, size, lines);
    return b;
}
}  // namespace

TEST(BlockMerge, WindowSizes) {
    // The sizes stand on both sides of each limit for a block of size 20: 14 and 30 are still
    // collected, 13 and 31 are not, so both ends of the range are inclusive.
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
    // The union is written into the first block in place, its bottom going from 119 to 179, and
    // rects[0] and bound must both follow.
    EXPECT_EQ(b->rects[0].y2, 179);
    EXPECT_EQ(b->bound->y2, 179);
    EXPECT_EQ(s->kind, kBlockDropped);
}

TEST(BlockMerge, OneDotOutsideTheWindow) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    LayoutBlock* b = Text(100, 100, 300, 119, 20);
    LayoutBlock* in = Text(80, 120, 320, 179, 20);   // exactly the window: along 20, across 60
    // Only the left edge differs from the block above, 21 dots out instead of 20, so the refusal
    // comes from the limit along the line alone.
    LayoutBlock* out = Text(79, 120, 320, 179, 20);  // one dot beyond
    MergeGroup g{};
    EXPECT_EQ(CollectNeighboursInWindow(b, Link({b, in}), &g), 1);
    // The same group is passed a second time, so the 0 also requires that nothing found by the
    // first call is counted again.
    EXPECT_EQ(CollectNeighboursInWindow(b, Link({b, out}), &g), 0);
}

TEST(BlockMerge, ElevenCandidatesNoMerge) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    LayoutBlock* b = Text(100, 100, 300, 119, 20);
    std::vector<LayoutBlock*> v{b};
    // Eleven boxes, 11 dots wide and 15 apart, run from column 100 to 260, all under the block and
    // five blank rows below it.
    for (int i = 0; i < 11; ++i) v.push_back(Text(100 + i * 15, 125, 110 + i * 15, 140, 20));
    MergeGroup g{};
    // One candidate too many gives 0, not a list cut off at ten. The block itself is in the list
    // as well and is not counted, as the 10 out of eleven entries below shows.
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
    // Its size equals the reference size, so the conflict comes only from its columns 250 to 350
    // crossing the right edge at 300.
    LayoutBlock* partly = Text(250, 150, 350, 160, 20);
    EXPECT_EQ(HasMergeConflict(partly, &u, 20), 1);
    LayoutBlock* sameSize = Text(150, 150, 200, 160, 24);
    EXPECT_EQ(HasMergeConflict(sameSize, &u, 20), 0);
    // 20/3 is 6 in integer arithmetic, which puts the limit at 26 and makes 27 the first size
    // refused.
    LayoutBlock* otherSize = Text(150, 150, 200, 160, 27);  // beyond 20 + 20/3
    EXPECT_EQ(HasMergeConflict(otherSize, &u, 20), 1);
    const LayoutRect inner{150, 150, 160, 160};
    EXPECT_EQ(CornerContainment(&u, &inner), 1);
    // Shares rows 150 to 160 with the outer rectangle but starts at column 400, past its edge at
    // 300; common rows alone do not count.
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
    // A block already marked dropped is still collected here, so this collector does not treat
    // that kind as gone.
    LayoutBlock* s2 = MakeBlock(310, 202, 330, 218, kBlockDropped);
    EXPECT_EQ(CollectAlignedNeighbours(big, Link({big, s2}), &g), 1);
}

TEST(BlockMerge, InnerTextBlocksDropped) {
    WorkScope scope;
    LayoutBlock* outer = Text(0, 0, 100, 100, 20);
    LayoutBlock* inner = Text(10, 10, 50, 50, 10);
    // Lies inside the outer block just as the text does, and must survive because of its kind.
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
    // Compares pointers: the piece shares the line's information instead of getting a copy, so a
    // change made through one block shows in the other.
    EXPECT_EQ(piece->textInfo, line->textInfo);
    LayoutBlock* big = MakeBlock(110, 0, 140, 40, kBlockSparse);  // both sides above 25
    // The list starting at line still holds the piece, which has become text by now, and even so
    // the tall block is refused.
    EXPECT_EQ(AdoptTextKind(big, line), 0);
}

// Blocks of the page's character size (10) whose rectangles overlap over
// ink by half a character or more along their lines (by any number of rows
// across them) become one; rectangles that meet over blank paper or by
// fewer columns, blocks of the other direction, loose boxes without lines
// and lines of specks stay apart.
TEST(BlockMerge, OverlappingTextBlocksJoin) {
    struct Case {
        const char* name;
        LayoutRect second;
        int secondKind;
        int secondSize;  // 0: a block without lines
        bool inkInCommon;
        bool joined;
    } cases[] = {
        {"overInk", {90, 45, 190, 70}, 0, 10, true, true},
        {"overBlankPaper", {90, 45, 190, 70}, 0, 10, false, false},
        {"apart", {10, 60, 100, 80}, 0, 10, true, false},
        {"otherDirection", {90, 45, 190, 70}, 1, 10, true, false},
        {"oneRowInCommon", {90, 50, 190, 70}, 0, 10, true, true},
        {"fourColumnsInCommon", {106, 45, 190, 70}, 0, 10, true, false},
        {"fiveColumnsInCommon", {105, 45, 190, 70}, 0, 10, true, true},
        {"withoutLines", {90, 45, 190, 70}, 0, 0, true, false},
        {"linesOfSpecks", {90, 45, 190, 70}, 0, 5, true, false},
        {"largerLines", {90, 45, 190, 70}, 0, 13, true, true},
    };
    for (const Case& c : cases) {
        WorkScope scope;
        scope.work()->direction.charSize = 10;
        testkit::Bitmap page(200, 100);
        // These letters fill rows 10 to 29 only, while the second block starts at row 45 or lower,
        // so the common area is blank unless the stroke below is drawn.
        page.FillRect(10, 10, 100, 20, true);  // the first block's letters
        // Covers columns 106 to 108 and rows 48 to 50. It therefore lies in the common area even
        // with one row (50) or four columns (106 to 109) in common, and the four-column case fails
        // on width, not for lack of ink.
        if (c.inkInCommon) page.FillRect(106, 48, 3, 3, true);  // a stroke where the two meet
        LayoutBlock* a = Text(10, 10, 109, 50, 10, 3);
        LayoutBlock* b = MakeBlock(c.second.x1, c.second.y1, c.second.x2, c.second.y2, c.secondKind);
        if (c.secondSize > 0) MakeInfo(b, c.secondSize, 2);
        JoinOverlappingTextBlocks(Link({a, b}), page.image().data, page.image().bytesPerRow);
        EXPECT_EQ(b->kind == kBlockDropped, c.joined) << c.name;
        if (c.joined) {
            EXPECT_EQ(a->rects[0].x2, 190) << c.name;
            EXPECT_EQ(a->rects[0].y2, 70) << c.name;
            EXPECT_EQ(a->bound->y2, 70) << c.name;
            // The line counts are added, three of the first block and two of the second.
            EXPECT_EQ(a->textInfo->lineCount, 5) << c.name;
        } else {
            EXPECT_EQ(a->rects[0].x2, 109) << c.name;
        }
    }
}

// The block joined in hands its children to the union (conversion leaves
// a dropped block out with its children), and a text child of the union's
// direction that lies inside it is dropped: the union's reading holds its
// characters already.
TEST(BlockMerge, JoinedBlockKeepsItsChildren) {
    WorkScope scope;
    scope.work()->direction.charSize = 10;
    testkit::Bitmap page(200, 100);
    page.FillRect(95, 47, 10, 3, true);  // ink where the two meet
    LayoutBlock* a = Text(10, 10, 109, 50, 10, 3);
    LayoutBlock* b = Text(90, 45, 190, 70, 10, 2);
    LayoutBlock* figure = MakeBlock(150, 55, 160, 65, kBlockFigure);
    LayoutBlock* piece = Text(120, 60, 130, 68, 10);
    // The parent links are set by hand here, so the join has both the child list and each parent
    // pointer to move.
    figure->parent = b, piece->parent = b;
    b->child = Link({figure, piece});
    JoinOverlappingTextBlocks(Link({a, b}), page.image().data, page.image().bytesPerRow);
    ASSERT_EQ(b->kind, kBlockDropped);
    // The dropped block must let go of its children, or they would be reachable from two parents.
    EXPECT_EQ(b->child, nullptr);
    EXPECT_EQ(a->child, figure);
    EXPECT_EQ(figure->parent, a);
    EXPECT_EQ(figure->kind, kBlockFigure);
    EXPECT_EQ(piece->parent, a);
    // The piece at 120,60 to 130,68 is outside the first block but inside the union, which reaches
    // 190,70. It is dropped by kind only and still gets its new parent.
    EXPECT_EQ(piece->kind, kBlockDropped);
}
