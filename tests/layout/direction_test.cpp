// Writing direction, modal sizes and gaps, and line building.
#include "kanji/layout/direction.h"

#include <gtest/gtest.h>

#include "kanji/layout/components.h"
#include "kanji/layout/dot_tests.h"
#include "kanji/layout/layout_settings.h"
#include "tests/layout/layout_fixture.h"

using layouttest::Chain;
using layouttest::Count;
using layouttest::MakeBox;
using layouttest::WorkScope;

namespace {
struct ModeGuard {
    uint16_t saved = g_layoutMode;
    ~ModeGuard() { g_layoutMode = saved; }
};
}  // namespace

TEST(ModalCharSize, NeighbourBinsAndLongBoxes) {
    WorkScope scope;
    // Three 20x20 boxes, one 12x12 box 3 times as wide (36 x 12): counts 2 extra at 12.
    LayoutBox* list = Chain({MakeBox(0, 0, 19, 19), MakeBox(30, 0, 49, 19), MakeBox(60, 0, 79, 19),
                             MakeBox(0, 40, 35, 51)});
    // Each side enters its bin and both neighbours, so a single size ties
    // over three bins and the later one wins: 19, 20 and 21 get 6 each, 11 to
    // 13 get 3 each (1 + 2 for the width three times the height).
    EXPECT_EQ(GetModalCharSize(list), 21);
    LayoutBox* longOne = Chain({MakeBox(0, 0, 19, 19), MakeBox(0, 40, 59, 51)});  // 60 x 12: k = 5
    EXPECT_EQ(GetModalCharSize(longOne), 13);  // 11 to 13 get 5 each, 19 to 21 only 2
    EXPECT_EQ(GetModalCharSize(nullptr), 100);
    // Ties go to the later bin.
    EXPECT_EQ(GetModalCharSize(Chain({MakeBox(0, 0, 9, 9), MakeBox(20, 0, 39, 19)})), 21);
}

TEST(ModalGap, FirstOverlappingBoxOnly) {
    WorkScope scope(200, 200);
    LayoutLists lists{};
    LayoutBox* a = MakeBox(0, 0, 9, 9);
    LayoutBox* b = MakeBox(14, 0, 23, 9);   // gap 4
    LayoutBox* c = MakeBox(28, 2, 37, 11);  // gap 4
    LayoutBox* d = MakeBox(40, 50, 49, 59); // alone on its row
    lists.chars = Chain({d, c, b, a});
    short peak = 0;
    EXPECT_EQ(GetModalGapH(&lists, &peak), 5);  // bins 3, 4, 5 tie at 2; the later wins
    EXPECT_EQ(peak, 2);
    EXPECT_EQ(a->gapRight, 4);
    EXPECT_EQ(d->gapRight, 0);
    // No box overlaps another's rows: the mode is D - 1 with no count.
    LayoutLists lone{};
    lone.chars = Chain({MakeBox(0, 0, 9, 9), MakeBox(20, 20, 29, 29)});
    EXPECT_EQ(GetModalGapH(&lone, &peak), 199);
    EXPECT_EQ(peak, 0);
    // Heights beyond a factor 2 contribute nothing.
    LayoutLists mixed{};
    mixed.chars = Chain({MakeBox(0, 0, 9, 9), MakeBox(15, 0, 24, 19)});
    EXPECT_EQ(GetModalGapH(&mixed, &peak), 199);
}

namespace {
// Rows of square characters: `rows` rows of `perRow` boxes of size s,
// character gap cg, line gap lg.
LayoutBox* Grid(int rows, int perRow, int s, int cg, int lg) {
    std::vector<LayoutBox*> v;
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < perRow; ++i) {
            const int x = 2 + i * (s + cg), y = 2 + r * (s + lg);
            v.push_back(MakeBox(x, y, x + s - 1, y + s - 1));
        }
    return Chain(v);
}
}  // namespace

TEST(WritingDirection, VotesDecideAbove50) {
    // Rows of squares (20 x 20) and tall boxes (10 x 20), 3 apart along the
    // rows, 30 between rows: the gap peaks say horizontal, the tall boxes
    // vote vertical. Above 50 votes the shapes decide; with 50 or fewer the
    // peak counts do.
    struct Case {
        int tall;
        int expected;
    } cases[] = {{51, 1}, {50, 0}, {10, 0}};
    for (const Case& c : cases) {
        WorkScope scope(2000, 2000);
        std::vector<LayoutBox*> v;
        for (int i = 0; i < c.tall + 60; ++i) {
            const int x = (i % 30) * 23, y = (i / 30) * 50;
            const int w = i < c.tall ? 10 : 20;
            v.push_back(MakeBox(x, y, x + w - 1, y + 19));
        }
        LayoutLists lists{};
        lists.chars = Chain(v);
        LayoutDirection* dir = EstimateWritingDirection(&lists);
        ASSERT_NE(dir, nullptr);
        EXPECT_EQ(dir->direction, c.expected) << c.tall;
    }
}

TEST(WritingDirection, VotesUnderOnePercentApartUseTheGaps) {
    // 51 tall against 50 wide: the votes are taken, but they differ by less
    // than 1 per cent, so the modal gaps decide; a box twice as long as
    // thick counts as two touching characters, so both modes are 0 and the
    // tie gives horizontal writing.
    WorkScope scope(3000, 3000);
    std::vector<LayoutBox*> v;
    for (int i = 0; i < 50; ++i) v.push_back(MakeBox(i * 40, 0, i * 40 + 19, 9));
    for (int i = 0; i < 51; ++i) v.push_back(MakeBox(2500, 100 + i * 25, 2509, 119 + i * 25));
    LayoutLists lists{};
    lists.chars = Chain(v);
    LayoutDirection* dir = EstimateWritingDirection(&lists);
    EXPECT_EQ(dir->direction, 0);
    EXPECT_EQ(dir->charGap, 0);
}

TEST(WritingDirection, FewVotesUseGapPeaks) {
    // Square characters in rows: close along x, far along y.
    WorkScope scope(500, 500);
    LayoutLists lists{};
    lists.chars = Grid(4, 10, 20, 3, 15);
    LayoutDirection* dir = EstimateWritingDirection(&lists);
    // Modes are one above the uniform values (ties over three bins).
    EXPECT_EQ(dir->direction, 0);
    EXPECT_EQ(dir->charSize, 21);
    EXPECT_EQ(dir->charGap, 4);
    EXPECT_EQ(dir->lineGap, 16);
    // Columns: close along y.
    WorkScope scope2(500, 500);
    LayoutLists cols{};
    std::vector<LayoutBox*> v;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 10; ++i) v.push_back(MakeBox(2 + c * 35, 2 + i * 23, 21 + c * 35, 21 + i * 23));
    cols.chars = Chain(v);
    dir = EstimateWritingDirection(&cols);
    EXPECT_EQ(dir->direction, 1);
    EXPECT_EQ(dir->charGap, 4);
    EXPECT_EQ(dir->lineGap, 16);
}

TEST(WritingDirection, NoEvidenceIsHorizontal) {
    WorkScope scope(100, 100);
    LayoutLists lists{};
    lists.chars = MakeBox(10, 10, 19, 19);
    LayoutDirection* dir = EstimateWritingDirection(&lists);
    EXPECT_EQ(dir->direction, 0);  // both modes are D - 1
    EXPECT_EQ(dir->lineGap, kMinLineGap + 92);  // 99: no raise for a gap of 7 or more
    EXPECT_EQ(lists.chars->gapRight, 99);       // the modal gap fills an empty gap
}

TEST(WritingDirection, WeakLineGapPeakBecomes7) {
    // Two rows 3 apart (line gap 3) and scattered line gaps elsewhere: weak peak.
    WorkScope scope(600, 600);
    std::vector<LayoutBox*> v;
    for (int i = 0; i < 10; ++i) {
        v.push_back(MakeBox(i * 25, 0, i * 25 + 19, 19));
        v.push_back(MakeBox(i * 25, 23, i * 25 + 19, 42));                 // 3 below
        v.push_back(MakeBox(i * 25, 60 + i * 9, i * 25 + 19, 79 + i * 9));  // 17.. below: spread
    }
    LayoutLists lists{};
    lists.chars = Chain(v);
    LayoutDirection* dir = EstimateWritingDirection(&lists);
    EXPECT_EQ(dir->direction, 0);
    EXPECT_EQ(dir->lineGap, 7);
    // A strong peak keeps 3.
    WorkScope scope2(600, 600);
    LayoutLists strong{};
    strong.chars = Grid(6, 10, 20, 5, 2);
    dir = EstimateWritingDirection(&strong);
    EXPECT_EQ(dir->lineGap, 3);  // gaps of 2: mode 3, all the weight in its three bins
}

TEST(WritingDirection, GivenDirection) {
    ModeGuard guard;
    WorkScope scope(500, 500);
    LayoutLists lists{};
    lists.chars = Grid(4, 10, 20, 3, 15);
    g_layoutMode = kModeDirectionGiven | kModeGivenVertical;
    LayoutDirection* dir = GetWritingDirection(&lists);
    EXPECT_EQ(dir->direction, 1);
    EXPECT_EQ(dir->lineGap, 7);  // the gap along the rows (mode 4), raised to 7
    EXPECT_EQ(dir->charGap, 16);
    EXPECT_EQ(lists.chars->kind, -1);  // no vote
    g_layoutMode = kModeDirectionGiven;
    dir = GetWritingDirection(&lists);
    EXPECT_EQ(dir->direction, 0);
    EXPECT_EQ(dir->charGap, 4);
    EXPECT_EQ(dir->lineGap, 16);
}

TEST(LineBoxes, MergedShapeDecidesLineKind) {
    // Two boxes joined into 20 x 12 make a line; 19 x 12 does not.
    struct Case {
        int secondX2;
        int kind;
    } cases[] = {{19, 0}, {18, -1}};
    for (const Case& c : cases) {
        WorkScope scope(100, 100);
        testkit::Bitmap page(100, 100);
        LayoutLists lists{};
        LayoutBox* a = MakeBox(0, 10, 9, 21);
        LayoutBox* b = MakeBox(11, 10, c.secondX2, 21);
        lists.chars = Chain({a, b});
        JoinCharsIntoLinesH(page.image().data, page.image().bytesPerRow, &lists, 0, 12, 10);
        ASSERT_EQ(Count(lists.chars), 1) << c.secondX2;
        EXPECT_EQ(lists.chars->kind, c.kind);
    }
}

TEST(LineBoxes, BlackDotBetweenBlocksJoin) {
    WorkScope scope(100, 100);
    testkit::Bitmap page(100, 100);
    page.Set(10, 15);  // in the gap column
    LayoutLists lists{};
    lists.chars = Chain({MakeBox(0, 10, 9, 21), MakeBox(11, 10, 20, 21)});
    JoinCharsIntoLinesH(page.image().data, page.image().bytesPerRow, &lists, 0, 12, 10);
    EXPECT_EQ(Count(lists.chars), 2);
}

TEST(LineBoxes, RowOfCharactersBecomesOneLine) {
    WorkScope scope(400, 100);
    testkit::Bitmap page(400, 100);
    LayoutLists lists{};
    lists.chars = Grid(2, 8, 20, 3, 15);
    LayoutDirection dir{0, 20, 15, 3};
    BuildLineBoxes(page.image().data, page.image().bytesPerRow, &lists, &dir);
    ASSERT_EQ(Count(lists.chars), 2);
    for (LayoutBox* b = lists.chars; b; b = b->next) {
        EXPECT_EQ(b->kind, 0);
        EXPECT_EQ(b->count, 8);
        EXPECT_EQ(BoxWidth(b), 8 * 20 + 7 * 3);
    }
}

TEST(LineBoxes, ColumnsBecomeVerticalLines) {
    WorkScope scope(400, 400);
    testkit::Bitmap page(400, 400);
    std::vector<LayoutBox*> v;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 6; ++i) v.push_back(MakeBox(2 + c * 35, 2 + i * 23, 21 + c * 35, 21 + i * 23));
    LayoutLists lists{};
    lists.chars = Chain(v);
    LayoutDirection dir{1, 20, 15, 3};
    BuildLineBoxes(page.image().data, page.image().bytesPerRow, &lists, &dir);
    ASSERT_EQ(Count(lists.chars), 2);
    EXPECT_EQ(lists.chars->kind, 1);
    EXPECT_EQ(lists.chars->count, 6);
}

TEST(LineBoxes, GivenDirectionPlainJoinsFarApart) {
    ModeGuard guard;
    g_layoutMode = kModeDirectionGiven;
    WorkScope scope(400, 100);
    testkit::Bitmap page(400, 100);
    LayoutLists lists{};
    LayoutBox* a = MakeBox(0, 10, 9, 19);
    LayoutBox* b = MakeBox(300, 12, 309, 21);
    LayoutBox* c = MakeBox(100, 50, 109, 59);  // another row
    lists.chars = Chain({a, b, c});
    LayoutDirection dir{0, 10, 7, 3};
    BuildLineBoxes(page.image().data, page.image().bytesPerRow, &lists, &dir);
    EXPECT_EQ(Count(lists.chars), 2);
    EXPECT_EQ(a->x2, 309);
    EXPECT_EQ(a->kind, 0);
    // The limited pass stops at its reach.
    g_layoutMode = kModeDirectionGiven | kModeLimitedPasses;
    LayoutLists lim{};
    LayoutBox* d = MakeBox(0, 10, 9, 19);
    LayoutBox* e = MakeBox(300, 12, 309, 21);
    lim.chars = Chain({d, e});
    BuildLineBoxes(page.image().data, page.image().bytesPerRow, &lim, &dir);
    EXPECT_EQ(Count(lim.chars), 2);
    // A black dot between ends the plain pass too.
    g_layoutMode = kModeDirectionGiven;
    page.Set(150, 15);
    LayoutLists dotted{};
    dotted.chars = Chain({MakeBox(0, 10, 9, 19), MakeBox(300, 12, 309, 21)});
    BuildLineBoxes(page.image().data, page.image().bytesPerRow, &dotted, &dir);
    EXPECT_EQ(Count(dotted.chars), 2);
}

TEST(Neighbours, NoteAcrossTheLine) {
    WorkScope scope;
    LayoutBox* a = MakeBox(0, 0, 9, 9, -1, 0);
    LayoutBox* b = MakeBox(0, 15, 9, 44);  // 5 below a, 30 high
    a->near = {32767, -1, 0};
    b->near = {32767, -1, 0};
    NoteVerticalNeighbour(a, b);
    EXPECT_EQ(b->near.nearGap, 5);  // a is of kind 0: the plain gap
    EXPECT_EQ(b->near.nearKind, 0);
    EXPECT_EQ(b->near.nearSize, 10);
    EXPECT_EQ(a->near.nearGap, 5);
    EXPECT_EQ(a->near.nearSize, 30);
    LayoutBox* small = MakeBox(0, 50, 9, 54);  // 5 high, 5 below b
    small->near = {32767, -1, 0};
    b->near = {32767, -1, 0};
    NoteVerticalNeighbour(small, b);
    EXPECT_EQ(b->near.nearGap, -32768);  // 3 x 5 < 30, gap 5 < 30, not a line
}

TEST(DotTests, GapsAndCounts) {
    testkit::Bitmap page(40, 10);
    page.FillRect(0, 0, 40, 10);
    WorkScope scope;
    LayoutBox* a = MakeBox(0, 0, 9, 4);
    LayoutBox* touching = MakeBox(10, 0, 19, 4);
    LayoutBox* otherRows = MakeBox(20, 5, 29, 9);
    LayoutBox* apart = MakeBox(20, 2, 29, 6);
    const auto& im = page.image();
    EXPECT_EQ(HasBlackDotBetweenH(im.data, im.bytesPerRow, a, touching), 0);
    EXPECT_EQ(HasBlackDotBetweenH(im.data, im.bytesPerRow, a, otherRows), 0);
    EXPECT_EQ(HasBlackDotBetweenH(im.data, im.bytesPerRow, a, apart), 1);
    EXPECT_EQ(HasBlackDotBetweenH(im.data, im.bytesPerRow, apart, a), 1);
    EXPECT_EQ(HasBlackDotBetweenV(im.data, im.bytesPerRow, a, MakeBox(0, 5, 9, 9)), 0);
    EXPECT_EQ(HasBlackDotBetweenV(im.data, im.bytesPerRow, a, MakeBox(0, 7, 9, 9)), 1);
    testkit::Bitmap one(16, 2);
    one.Set(3, 0);
    one.Set(4, 0);
    EXPECT_EQ(CountBlackDots(one.image().data, one.image().bytesPerRow, 3, 0, 3, 1), 1);
    EXPECT_EQ(CountBlackDots(one.image().data, one.image().bytesPerRow, 0, 0, 15, 1), 2);
    EXPECT_EQ(HasBlackDot(one.image().data, one.image().bytesPerRow, 5, 0, 15, 1), 0);
    EXPECT_EQ(HasBlackDot(one.image().data, one.image().bytesPerRow, 5, 0, 4, 1), 0);  // empty rectangle
    EXPECT_EQ(CountBlackDots(im.data, im.bytesPerRow, 3, 1, 35, 2), 66);
}

TEST(DotTests, UnlinkHead) {
    WorkScope scope;
    LayoutBox* a = MakeBox(0, 0, 1, 1);
    LayoutBox* b = MakeBox(0, 0, 1, 1);
    LayoutBox* head = Chain({a, b});
    LayoutBox* current = a;
    LayoutBox* previous = nullptr;
    UnlinkBox(&head, &current, &previous);
    EXPECT_EQ(head, b);
    EXPECT_EQ(current, b);
    EXPECT_EQ(a->next, b);  // the removed box keeps its next
}
