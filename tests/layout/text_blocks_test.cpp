// Text blocks from line boxes, blocks of the other boxes, small and figure
// blocks, and the joining of small lines.
#include "kanji/layout/text_blocks.h"

#include <gtest/gtest.h>

#include "kanji/charseg/memory/seg_limits.h"
#include "tests/layout/layout_fixture.h"

using namespace layouttest;

namespace {
// Checks how line boxes grow into text blocks, how a block's rectangle reaches over small marks
// beside it, how undecided blocks are dropped or classified, and how a small line joins a larger
// one. The boxes are made by hand, and the bitmap holds ink only where a test draws it, so
// geometry and ink can be tested apart. Growing and joining change the boxes and lists in place,
// which is why many checks look at the seed, the list head or the block passed in rather than at a
// returned value.
struct ResolutionGuard {
    int32_t saved = imgResolution;
    ~ResolutionGuard() { imgResolution = saved; }
};

// The thickness is given apart from the corners, so a box can be higher than its line size, as in
// the test with rows 10 to 29 and size 10.
LayoutBox* LineBox(int x1, int y1, int x2, int y2, int thickness) {
    LayoutBox* b = MakeBox(x1, y1, x2, y2, -1, kBoxHorizontal);
    b->thickness = static_cast<int16_t>(thickness);
    return b;
}
}  // namespace

TEST(GrowText, GapLimit) {
    // The gap is the number of blank rows between the lines: the seed ends at row 29 and the next
    // line starts at 30 + gap. With a line gap of 5 the last gap that joins is 15; with 40 it is
    // 30, so a large line gap does not carry the limit up with it.
    struct Case {
        int gap, lineGap;
        bool joined;
    } cases[] = {{12, 5, true}, {15, 5, true}, {16, 5, false}, {30, 40, true}, {31, 40, false}};
    for (const Case& c : cases) {
        WorkScope scope;
        testkit::Bitmap page(300, 200);
        LayoutLists lists{};
        LayoutBox* seed = LineBox(10, 10, 200, 29, 20);
        LayoutBox* next = LineBox(10, 30 + c.gap, 200, 49 + c.gap, 20);
        lists.chars = Chain({seed, next});
        // The seed already counts as one line, so joining the next brings lineCount to 2.
        TextBlockInfo info{0, 20, -1, 1};
        LayoutRect* r = GrowTextBlockH(seed, &info, page.image().data, page.image().bytesPerRow, c.lineGap, &lists);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->y2 == 49 + c.gap, c.joined) << c.gap << "/" << c.lineGap;
        if (c.joined) {
            EXPECT_EQ(info.lineCount, 2);
            EXPECT_EQ(info.lastGap, c.gap);
        }
    }
}

TEST(GrowText, BigLineCountsAsTwo) {
    // A line twice as thick has a much tighter limit: at line gap 5 it joins over 2 blank rows but
    // not over 4, where a line of equal size still joins over 15.
    struct Case {
        int gap;
        bool joined;
    } cases[] = {{2, true}, {4, false}};
    for (const Case& c : cases) {
        WorkScope scope;
        testkit::Bitmap page(300, 200);
        LayoutLists lists{};
        LayoutBox* seed = LineBox(10, 10, 200, 29, 20);
        LayoutBox* big = LineBox(10, 30 + c.gap, 200, 69 + c.gap, 40);
        lists.chars = Chain({seed, big});
        TextBlockInfo info{0, 20, -1, 1};
        GrowTextBlockH(seed, &info, page.image().data, page.image().bytesPerRow, 5, &lists);
        // The seed box itself is stretched to the end of the joined line, here row 71 for a gap of
        // 2.
        EXPECT_EQ(seed->y2 == 69 + c.gap, c.joined) << c.gap;
        if (c.joined) {
            // The size stays that of the seed, and the 40-dot line adds two to the count: 1 + 2 =
            // 3.
            EXPECT_EQ(info.charSize, 20);
            EXPECT_EQ(info.lineCount, 3);
        }
    }
}

TEST(GrowText, BlackDotInTheGapPreventsJoin) {
    WorkScope scope;
    testkit::Bitmap page(300, 200);
    // Row 35 lies in the blank rows 30 to 39 and within the columns of both lines. Without this
    // dot the gap of 10 would be small enough to join at line gap 5.
    page.Set(100, 35);
    LayoutLists lists{};
    LayoutBox* seed = LineBox(10, 10, 200, 29, 20);
    lists.chars = Chain({seed, LineBox(10, 40, 200, 59, 20)});
    TextBlockInfo info{0, 20, -1, 1};
    GrowTextBlockH(seed, &info, page.image().data, page.image().bytesPerRow, 5, &lists);
    EXPECT_EQ(seed->y2, 29);
}

TEST(BuildBlocks, LinesBecomeOneTextBlock) {
    WorkScope scope;
    testkit::Bitmap page(300, 200);
    LayoutLists lists{};
    lists.chars = Chain({LineBox(10, 10, 200, 29, 20), LineBox(10, 40, 200, 59, 20), LineBox(10, 70, 200, 89, 20)});
    LayoutDirection dir{0, 20, 10, 3};
    LayoutBlock* blocks = BuildTextBlocks(page.image().data, page.image().bytesPerRow, &lists, &dir);
    ASSERT_EQ(Order(blocks).size(), 1u);
    EXPECT_EQ(blocks->kind, 0);
    ASSERT_NE(blocks->textInfo, nullptr);
    EXPECT_EQ(blocks->textInfo->lineCount, 3);
    EXPECT_EQ(blocks->rects[0].y2, 89);
    // Lines taken into a block leave the character list, so nothing remains to be made into a
    // second block.
    EXPECT_EQ(lists.chars, nullptr);
}

// The marks filed as noise that a one-line block's rectangle reaches over
// (a line of size 10 from column 100 to 159): a stop up to half a character
// after the line, a dash up to a whole character before or after it
// ("- 7 -"), nothing off the line's rows; a speck of two dots or a flat
// mark along the top of the line is no dash.
TEST(BuildBlocks, RectangleTakesMarksAtTheLineEnds) {
    // Distances count the blank columns between line and mark. The stop at 163 leaves 3, within
    // half of size 10, and the one at 166 leaves 6. The dash at 170 leaves exactly 10 and is
    // taken; at 171 it leaves 11 and is not. The 3 x 2 mark at 168 leaves 8, too far for a stop,
    // so it is taken as a dash.
    struct Case {
        const char* name;
        int x1, y1, x2, y2;  // the mark
        int left, right;     // the block's rectangle then
    } cases[] = {
        {"stopAfter", 163, 24, 165, 26, 100, 165},    {"stopTooFar", 166, 24, 168, 26, 100, 159},
        {"stopBefore", 95, 24, 97, 26, 100, 159},     {"dashBefore", 85, 19, 90, 19, 85, 159},
        {"dashAfter", 170, 19, 175, 19, 100, 175},    {"dashTooFar", 171, 19, 176, 19, 100, 159},
        {"dashOffTheLine", 85, 5, 90, 5, 100, 159},   {"turnedDash", 168, 19, 170, 20, 100, 170},
        {"speckBefore", 96, 19, 97, 19, 100, 159},    {"dashAtTheTop", 85, 10, 90, 10, 100, 159},
    };
    for (const Case& c : cases) {
        WorkScope scope;
        testkit::Bitmap page(300, 200);
        LayoutLists lists{};
        lists.chars = Chain({LineBox(100, 10, 159, 29, 10)});
        // The mark exists only as a noise box, as the page stays blank. The dot count is 3 for
        // every case, so the corners alone make the difference.
        lists.noise = MakeBox(c.x1, c.y1, c.x2, c.y2, 3);
        LayoutDirection dir{0, 10, 10, 3};
        LayoutBlock* blocks = BuildTextBlocks(page.image().data, page.image().bytesPerRow, &lists, &dir);
        ASSERT_NE(blocks, nullptr) << c.name;
        EXPECT_EQ(blocks->rects[0].x1, c.left) << c.name;
        EXPECT_EQ(blocks->rects[0].x2, c.right) << c.name;
    }
}

// A character left over from line building (the 7 of "- 7 -", 5 by 10)
// becomes a block of its own that reaches over the dashes a blank before
// and after it.
TEST(BuildBlocks, LooseCharacterTakesTheDashesBesideIt) {
    WorkScope scope;
    testkit::Bitmap page(300, 200);
    LayoutLists lists{};
    lists.chars = MakeBox(100, 10, 104, 19, 30);
    // Each dash is 6 blank columns from the character, 94 to 99 and 105 to 110: more than half of
    // size 10 but less than the whole.
    lists.noise = Chain({MakeBox(90, 14, 93, 14, 4), MakeBox(111, 14, 114, 14, 4)});
    LayoutDirection dir{0, 10, 10, 3};
    LayoutBlock* blocks = BuildTextBlocks(page.image().data, page.image().bytesPerRow, &lists, &dir);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->kind, kBlockHorizontalText);
    EXPECT_EQ(blocks->rects[0].x1, 90);
    EXPECT_EQ(blocks->rects[0].x2, 114);
    // The bound has to grow together with the rectangle, or the two would disagree about where the
    // block ends.
    EXPECT_EQ(blocks->bound->x2, 114);
}

TEST(SmallUndecided, DependsOnResolution) {
    ResolutionGuard guard;
    for (int dpi : {300, 200}) {
        imgResolution = dpi;
        WorkScope scope;
        // The same 40 x 40 block is dropped at 300 and kept at 200, so the size limit depends on
        // the resolution.
        LayoutBlock* b = MakeBlock(0, 0, 39, 39, kBlockDropped);
        LayoutBlock* list = b;
        // Takes the address of the list head, because the head itself may be dropped; here that
        // leaves an empty list.
        DropSmallUndecidedBlocks(&list);
        EXPECT_EQ(list == nullptr, dpi == 300) << dpi;
    }
}

TEST(FigureBlocks, ByDensity) {
    ResolutionGuard guard;
    imgResolution = 300;
    WorkScope scope;
    testkit::Bitmap page(300, 300);
    page.FillRect(0, 0, 60, 60);                                           // solid
    // 18 black dots in each row of a block 60 wide are 30 per cent, which makes it sparse, while
    // the full square becomes a figure.
    for (int y = 100; y < 160; ++y) page.FillRect(100, y, 18, 1);           // 30 per cent
    LayoutLists lists{};
    LayoutBlock* solid = MakeBlock(0, 0, 59, 59, kBlockDropped);
    LayoutBlock* sparse = MakeBlock(100, 100, 159, 159, kBlockDropped);
    LayoutBlock* rule = MakeBlock(0, 200, 199, 201, kBlockSeparator);  // 200 x 2 at 300 dpi: too thin
    LayoutBlock* text = MakeBlock(0, 250, 100, 270, 0);
    const auto& im = page.image();
    ClassifyFigureBlocks(Link({solid, sparse, rule, text}), im.data, im.bytesPerRow, &lists);
    EXPECT_EQ(solid->kind, kBlockFigure);
    EXPECT_EQ(sparse->kind, kBlockSparse);
    // Only the loss of the separator kind is fixed here; either of the two new kinds will do.
    EXPECT_TRUE(rule->kind == kBlockFigure || rule->kind == kBlockSparse);
    EXPECT_EQ(text->kind, 0);
}

TEST(FigureBlocks, CoveredRectangles) {
    const LayoutRect rects[2] = {{0, 0, 9, 9}, {10, 0, 19, 9}};
    // The first rectangle runs from column 5 to 15, so neither of the two covers it alone, but
    // they meet without a gap at 9 and 10 and cover it together. The second runs on to column 25,
    // past the end at 19.
    const LayoutRect across{5, 2, 15, 8}, beyond{5, 2, 25, 8};
    EXPECT_EQ(IsRectCovered(&across, 2, rects), 1);
    EXPECT_EQ(IsRectCovered(&beyond, 2, rects), 0);
    // With a count of 0 the array is not considered, and nothing counts as covered.
    EXPECT_EQ(IsRectCovered(&across, 0, rects), 0);
}

TEST(SmallLines, SmallLineAboveJoinsTheLine) {
    WorkScope scope;
    LayoutLists lists{};
    LayoutBox* ruby = MakeBox(20, 10, 60, 15);      // 6 high, above the line
    LayoutBox* line = LineBox(10, 18, 200, 37, 20);  // 2 below it
    lists.chars = Chain({line, ruby});
    JoinSmallLinesH(&lists, 12);
    EXPECT_EQ(Count(lists.chars), 1);
    // The small box survives although it came second in the list: it takes over the line's kind
    // and lower edge, and the line's own box leaves the list. Code that holds a pointer to the
    // line box must not expect to find it there afterwards.
    EXPECT_EQ(lists.chars, ruby);
    EXPECT_EQ(ruby->kind, kBoxHorizontal);
    EXPECT_EQ(ruby->y2, 37);
}
