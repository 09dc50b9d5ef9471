// Reading order of the top-level blocks.
#include "kanji/layout/reading_order.h"

#include <gtest/gtest.h>

#include "tests/layout/layout_fixture.h"

#include <string>
#include <vector>

using namespace layouttest;

TEST(ReadingOrder, TwoColumnsLeftFirst) {
    WorkScope scope;
    LayoutBlock* r2 = MakeBlock(110, 60, 190, 90, 0);
    LayoutBlock* l1 = MakeBlock(10, 10, 90, 50, 0);
    LayoutBlock* r1 = MakeBlock(110, 10, 190, 50, 0);
    LayoutBlock* l2 = MakeBlock(10, 60, 90, 90, 0);
    MakeInfo(r2, 10, 3);
    MakeInfo(l1, 10, 3);
    MakeInfo(r1, 10, 3);
    MakeInfo(l2, 10, 3);
    LayoutBlock* ordered = OrderLayoutBlocks(Link({r2, l1, r1, l2}), 0, 0, 200, 100);
    EXPECT_EQ(Order(ordered), (std::vector<LayoutBlock*>{l1, l2, r1, r2}));
}

TEST(ReadingOrder, SeparatorSplitsGroupsAndComesLast) {
    WorkScope scope;
    LayoutBlock* below = MakeBlock(10, 120, 90, 150, 0);
    LayoutBlock* aboveRight = MakeBlock(110, 10, 190, 90, 0);
    LayoutBlock* aboveLeft = MakeBlock(10, 10, 90, 90, 0);
    LayoutBlock* figure = MakeBlock(110, 120, 190, 190, kBlockFigure);
    LayoutBlock* rule = MakeBlock(0, 100, 199, 101, kBlockSeparator);
    for (LayoutBlock* b : {below, aboveRight, aboveLeft}) MakeInfo(b, 10, 3);
    LayoutBlock* ordered = OrderLayoutBlocks(Link({below, rule, figure, aboveRight, aboveLeft}), 0, 0, 200, 200);
    EXPECT_EQ(Order(ordered), (std::vector<LayoutBlock*>{aboveLeft, aboveRight, below, figure, rule}));
    // A separator whose bottom is within 9 dots of the area top does not cut.
    WorkScope scope2;
    LayoutBlock* a = MakeBlock(10, 20, 90, 60, 0);
    LayoutBlock* b = MakeBlock(110, 12, 190, 60, 0);
    LayoutBlock* c = MakeBlock(110, 70, 190, 90, 0);
    for (LayoutBlock* x : {a, b, c}) MakeInfo(x, 10, 3);
    LayoutBlock* topRule = MakeBlock(100, 2, 199, 9, kBlockSeparator);
    LayoutBlock* o2 = OrderLayoutBlocks(Link({c, topRule, b, a}), 0, 0, 200, 100);
    EXPECT_EQ(Order(o2), (std::vector<LayoutBlock*>{a, b, c, topRule}));
}

TEST(ReadingOrder, HeadingIsWidenedAndReadFirst) {
    WorkScope scope;
    LayoutBlock* heading = MakeBlock(60, 5, 140, 15, 0);  // one line, alone in its rows
    LayoutBlock* left = MakeBlock(10, 30, 90, 90, 0);
    LayoutBlock* right = MakeBlock(110, 30, 190, 90, 0);
    MakeInfo(heading, 10, 1);
    MakeInfo(left, 10, 5);
    MakeInfo(right, 10, 5);
    LayoutBlock* ordered = OrderLayoutBlocks(Link({right, left, heading}), 0, 0, 200, 100);
    EXPECT_EQ(Order(ordered), (std::vector<LayoutBlock*>{heading, left, right}));
    EXPECT_EQ(heading->bound->x1, 0);
    EXPECT_EQ(heading->bound->x2, 199);
    EXPECT_EQ(heading->rects[0].x1, 60);  // the rectangle stays
}

TEST(ReadingOrder, VerticalWritingRightToLeft) {
    WorkScope scope;
    LayoutBlock* left = MakeBlock(10, 10, 40, 190, 1);
    LayoutBlock* right = MakeBlock(60, 10, 90, 190, 1);
    LayoutBlock* small = MakeBlock(100, 10, 190, 20, 0);  // less kind-0 area
    LayoutBlock* v = MakeBlock(50, 5, 51, 195, kBlockSeparator);
    LayoutBlock* h = MakeBlock(0, 198, 199, 199, kBlockSeparator);
    for (LayoutBlock* x : {left, right}) MakeInfo(x, 10, 3);
    MakeInfo(small, 10, 2);
    LayoutBlock* ordered = OrderLayoutBlocks(Link({left, h, small, v, right}), 0, 0, 200, 200);
    const auto order = Order(ordered);
    ASSERT_EQ(order.size(), 5u);
    // Text first (right before left), then the vertical separator, then the horizontal one.
    EXPECT_EQ(order[3], v);
    EXPECT_EQ(order[4], h);
    const auto posRight = std::find(order.begin(), order.end(), right) - order.begin();
    const auto posLeft = std::find(order.begin(), order.end(), left) - order.begin();
    EXPECT_LT(posRight, posLeft);
}

TEST(ReadingOrder, VerticalSeparatorTakesBlockBelow) {
    WorkScope scope;
    LayoutBlock* sep = MakeBlock(50, 10, 52, 100, kBlockSeparator);
    LayoutBlock* piece = MakeBlock(50, 108, 53, 150, kBlockSeparator);  // 8 below its end, width within 10
    LayoutBlock* text = MakeBlock(100, 10, 150, 50, 0);
    LayoutBlock* list = Link({text, piece});
    ExtendVerticalSeparators(sep, &list);
    EXPECT_EQ(sep->bound->y2, 150);
    EXPECT_EQ(sep->rects[0].y2, 150);
    EXPECT_EQ(Order(list), (std::vector<LayoutBlock*>{text}));
}

TEST(ReadingOrder, CountsAndDominance) {
    WorkScope scope;
    LayoutBlock* a = MakeBlock(0, 0, 10, 10, 0);
    LayoutBlock* b = MakeBlock(0, 0, 20, 20, 1);
    LayoutBlock* c = MakeBlock(0, 0, 20, 20, 2);
    LayoutBlock* d = MakeBlock(0, 0, 20, 20, 0x80);
    CountBlockKinds(Link({a, b, c, d}));
    const int16_t* counts = scope.work()->orderCounts;
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[4], 1);
    a->next = nullptr;
    b->next = nullptr;
    EXPECT_TRUE(IsVerticalTextDominant(a, b));
    EXPECT_FALSE(IsVerticalTextDominant(b, a));  // kinds do not match their lists
}

// Pages of real documents, in area dots of 200 x 400: each case lists its
// blocks (corners, kind, lines) in the order they should be read.
namespace {
struct PlacedBlock {
    int x1, y1, x2, y2, kind, lines;
};
struct DocumentCase {
    const char* name;
    std::vector<PlacedBlock> blocks;  // in reading order
};

class DocumentOrder : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentOrder, ReadsAsAReaderWould) {
    PageSettingsGuard guard;
    imgResolution = 300;  // pictures from 18 reduced dots a side are read in order
    WorkScope scope;
    const DocumentCase& c = GetParam();
    std::vector<LayoutBlock*> blocks;
    for (const PlacedBlock& p : c.blocks) {
        blocks.push_back(MakeBlock(p.x1, p.y1, p.x2, p.y2, p.kind));
        if (p.kind == kBlockHorizontalText) MakeInfo(blocks.back(), 10, p.lines);
    }
    std::vector<LayoutBlock*> given(blocks.rbegin(), blocks.rend());  // the block list comes in any order
    EXPECT_EQ(Order(OrderLayoutBlocks(Link(given), 0, 0, 200, 400)), blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentOrder,
    ::testing::Values(
        // A running head and its page number over two columns, a footer under them.
        DocumentCase{"runningHeadAndFooter",
                     {{10, 4, 60, 12, 0, 1}, {180, 4, 190, 12, 0, 1}, {10, 40, 90, 360, 0, 20},
                      {110, 40, 190, 360, 0, 20}, {10, 385, 80, 393, 0, 1}, {170, 385, 190, 393, 0, 1}}},
        // The number alone at the right end of the head's row, the footer centred.
        DocumentCase{"numberOnlyAndCentredFooter",
                     {{185, 4, 190, 12, 0, 1}, {10, 40, 190, 360, 0, 20}, {95, 385, 105, 393, 0, 1}}},
        // On a tilted page the footer's number lies wholly above its text.
        DocumentCase{"tiltedFooter",
                     {{10, 40, 190, 360, 0, 20}, {10, 388, 80, 396, 0, 1}, {170, 376, 190, 384, 0, 1}}},
        // A drawing at the top of the right column, its caption under it.
        DocumentCase{"figureTopOfRightColumn",
                     {{10, 20, 90, 380, 0, 25}, {110, 20, 190, 120, kBlockFigure, 0},
                      {120, 126, 180, 134, 0, 1}, {110, 145, 190, 380, 0, 15}}},
        // A picture in a one-column page between two paragraphs.
        DocumentCase{"figureBetweenParagraphs",
                     {{10, 20, 190, 100, 0, 8}, {50, 110, 150, 200, kBlockSparse, 0}, {10, 210, 190, 380, 0, 15}}},
        // A table at the top of the page, the text under it.
        DocumentCase{"tableAtTop", {{10, 10, 150, 90, kBlockTable, 0}, {10, 110, 190, 380, 0, 20}}}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });
}  // namespace

TEST(ReadingOrder, PictureKeepsItsBound) {
    PageSettingsGuard guard;
    imgResolution = 300;
    WorkScope scope;
    LayoutBlock* text = MakeBlock(10, 10, 190, 90, 0);
    MakeInfo(text, 10, 8);
    LayoutBlock* figure = MakeBlock(50, 110, 150, 200, kBlockFigure);  // alone in its rows
    LayoutBlock* ordered = OrderLayoutBlocks(Link({figure, text}), 0, 0, 200, 400);
    EXPECT_EQ(Order(ordered), (std::vector<LayoutBlock*>{text, figure}));
    EXPECT_EQ(figure->bound->x1, 50);
    EXPECT_EQ(figure->bound->x2, 150);
}
