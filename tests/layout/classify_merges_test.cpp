// Unions and moves of the component classification, on boxes made by hand
// and on small ASCII pages.
#include "kanji/layout/classify_merges.h"

#include <gtest/gtest.h>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/components.h"
#include "kanji/layout/layout_settings.h"
#include "tests/layout/layout_fixture.h"

using layouttest::Chain;
using layouttest::Count;
using layouttest::MakeBox;
using layouttest::WorkScope;

namespace {
LayoutLists* Label(testkit::Bitmap& page) {
    ZOK_IMAGE& im = page.image();
    return LabelComponents(im.data, im.bytesPerRow, 0, 0, im.width, im.height);
}

// Restores the resolution and the reversed rectangles after a test.
struct SettingsGuard {
    int32_t resolution = imgResolution;
    ~SettingsGuard() {
        imgResolution = resolution;
        g_layoutReverseRects = nullptr;
        g_diagBoxDeleteMode = 0;
    }
};
}  // namespace

TEST(JoinBox, UnionAndSums) {
    WorkScope scope;
    LayoutBox* a = MakeBox(10, 10, 20, 20, 50);
    LayoutBox* b = MakeBox(5, 15, 30, 18, 7);
    a->gapRight = 3;
    b->gapRight = 9;
    a->gapBelow = 4;
    b->gapBelow = 8;
    b->kind = 1;
    JoinBox(a, b);
    EXPECT_EQ(a->x1, 5);
    EXPECT_EQ(a->x2, 30);
    EXPECT_EQ(a->y1, 10);
    EXPECT_EQ(a->y2, 20);
    EXPECT_EQ(a->dots, 57);
    EXPECT_EQ(a->count, 2);
    EXPECT_EQ(a->gapRight, 9);
    EXPECT_EQ(a->gapBelow, 4);
    EXPECT_EQ(a->kind, -1);
    EXPECT_EQ(a->thickness, 11);
}

TEST(BoxOps, EraseInsideOneByteAndAcrossBytes) {
    testkit::Bitmap page(32, 4);
    page.FillRect(0, 0, 32, 4);
    WorkScope scope;
    LayoutBox* a = MakeBox(2, 0, 5, 1);    // inside one byte
    LayoutBox* b = MakeBox(6, 2, 25, 3);  // across three bytes
    EraseBoxes(page.image().data, page.image().bytesPerRow, Chain({a, b}));
    EXPECT_EQ(testkit::ToAscii(page), (std::vector<std::string>{
                                          "##....##########################",
                                          "##....##########################",
                                          "######....................######",
                                          "######....................######",
                                      }));
}

TEST(BoxOps, StrokeMeasures) {
    testkit::Bitmap page = testkit::FromAscii({
        "#.#.#.#",
        "#.#.#.#",
        ".......",
        "#######",
    });
    WorkScope scope;
    LayoutBox* box = MakeBox(0, 0, 6, 3);
    const auto& im = page.image();
    // Rows: 4, 4, (empty), 1 -> 10 x 9 / 3 = 30.
    EXPECT_EQ(GetMeanRowRuns(im.data, im.bytesPerRow, box), 30);
    // Columns: 2 runs in the odd ones, 1 in the even ones: 10 x 11 / 7 = 15.
    EXPECT_EQ(GetMeanColumnRuns(im.data, im.bytesPerRow, box), 15);
    LayoutBox* empty = MakeBox(0, 2, 6, 2);
    EXPECT_EQ(GetMeanRowRuns(im.data, im.bytesPerRow, empty), 0);
    EXPECT_EQ(GetMeanColumnRuns(im.data, im.bytesPerRow, empty), 0);
}

TEST(BoxOps, MoveBoxClosesTheGap) {
    WorkScope scope;
    LayoutBox* a = MakeBox(0, 0, 1, 1);
    LayoutBox* b = MakeBox(0, 0, 1, 1);
    LayoutBox* c = MakeBox(0, 0, 1, 1);
    LayoutBox* from = Chain({a, b, c});
    LayoutBox* to = nullptr;
    MoveBox(&from, &to, b, a, c);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(to, b);
    MoveBox(&from, &to, a, nullptr, c);
    EXPECT_EQ(from, c);
    EXPECT_EQ(to, a);
    EXPECT_EQ(a->next, b);
}

struct DropCase {
    int resolution, width, kind, size;
    bool dropped;
};
class DropLarge : public ::testing::TestWithParam<DropCase> {};
TEST_P(DropLarge, Limit) {
    SettingsGuard guard;
    const DropCase& c = GetParam();
    imgResolution = c.resolution;
    WorkScope scope;
    LayoutBox* keep = MakeBox(0, 0, 10, 10);
    LayoutBox* box = MakeBox(0, 0, c.width - 1, 10, -1, c.kind);
    LayoutBox* list = Chain({box, keep});
    DropLargeBoxes(&list, c.size);
    EXPECT_EQ(Count(list), c.dropped ? 1 : 2);
    EXPECT_EQ(list == keep, c.dropped);
}
INSTANTIATE_TEST_SUITE_P(Cases, DropLarge,
                         ::testing::Values(DropCase{300, 450, -1, 0, true}, DropCase{300, 449, -1, 0, false},
                                           DropCase{300, 450, kBoxTableCandidate, 0, false},
                                           DropCase{600, 450, -1, 0, false}, DropCase{600, 900, 4, 0, true},
                                           DropCase{300, 100, -1, 100, true}));

TEST(MergeOverlapping, PartnersNeedTwoColumnsAndRows) {
    // Pairs of solid 6x6 squares overlapping by a given amount; a single
    // shared column or row is not enough.
    struct Case {
        int dx, dy;
        bool joined;
    } cases[] = {{5, 0, false}, {4, 0, true}, {0, 5, false}, {0, 4, true}, {4, 4, true}, {5, 5, false}};
    for (const Case& c : cases) {
        WorkScope scope;
        testkit::Bitmap page(40, 40);
        page.FillRect(2, 2, 6, 6);
        page.FillRect(2 + c.dx, 2 + c.dy, 6, 6);
        LayoutLists lists{};
        // Boxes as overlapping characters would be, without labelling them
        // together: A first (smaller top edge).
        LayoutBox* a = MakeBox(2, 2, 7, 7, 36);
        LayoutBox* b = MakeBox(2 + c.dx, 2 + c.dy, 7 + c.dx, 7 + c.dy, 36);
        lists.chars = Chain({a, b});
        MergeOverlappingBoxes(page.image().data, page.image().bytesPerRow, &lists);
        EXPECT_EQ(Count(lists.chars), c.joined ? 1 : 2) << c.dx << "," << c.dy;
        EXPECT_EQ(Count(lists.large), 0);
    }
}

TEST(MergeOverlapping, DenseBoxGoesToLarge) {
    // A box crossed by many strokes (a hatched figure) is not joined but moved.
    testkit::Bitmap page(60, 20);
    for (int x = 0; x < 60; x += 2) page.FillRect(x, 0, 1, 10);     // hatching, 1 run per column... rows
    for (int y = 0; y < 10; y += 2) page.FillRect(0, y, 60, 1);
    WorkScope scope;
    LayoutLists lists{};
    LayoutBox* hatch = MakeBox(0, 0, 9, 9, 75);  // 10 x 10 of the hatching: row measure 10 x (5 x 1 + 5 x 5) / 10 = 30
    LayoutBox* other = MakeBox(4, 4, 12, 12, 20);
    lists.chars = Chain({hatch, other});
    const auto& im = page.image();
    EXPECT_EQ(GetMeanRowRuns(im.data, im.bytesPerRow, hatch), 30);
    MergeOverlappingBoxes(im.data, im.bytesPerRow, &lists);
    EXPECT_EQ(Count(lists.chars), 1);  // 30 tenths is not dense: joined
    // A denser one: 60 columns of single dots in every row of a wide box.
    testkit::Bitmap comb(60, 20);
    for (int x = 0; x < 60; x += 2) comb.FillRect(x, 0, 1, 10);
    LayoutLists lists2{};
    LayoutBox* wide = MakeBox(0, 0, 59, 9, 300);  // row measure 300 tenths, taller than wide? no: wide -> columns
    LayoutBox* tall = MakeBox(0, 0, 9, 11, 50);   // tall: row measure = 10 x 5 = 50... with 12 rows
    lists2.chars = Chain({tall, wide});
    const auto& cm = comb.image();
    EXPECT_EQ(GetMeanRowRuns(cm.data, cm.bytesPerRow, tall), 50);
    MergeOverlappingBoxes(cm.data, cm.bytesPerRow, &lists2);
    // tall: m = 50 (not > 55), s = 10: not dense. wide: column measure 10: not dense. Joined.
    EXPECT_EQ(Count(lists2.chars), 1);
    testkit::Bitmap fine(60, 20);
    for (int x = 0; x < 60; x += 2) fine.FillRect(x, 0, 1, 12);
    LayoutLists lists3{};
    LayoutBox* t1 = MakeBox(0, 0, 11, 13, 80);  // row measure 60 > 55: dense
    LayoutBox* t2 = MakeBox(5, 5, 15, 19, 40);
    lists3.chars = Chain({t1, t2});
    const auto& fm = fine.image();
    EXPECT_EQ(GetMeanRowRuns(fm.data, fm.bytesPerRow, t1), 60);
    MergeOverlappingBoxes(fm.data, fm.bytesPerRow, &lists3);
    EXPECT_EQ(Count(lists3.chars), 1);
    EXPECT_EQ(lists3.chars, t2);
    EXPECT_EQ(lists3.large, t1);
}

TEST(MergeOverlapping, ReversedBorderKeepsBoxesApart) {
    SettingsGuard guard;
    LayoutReverseRect r{0, 0, 7, 7, nullptr};
    g_layoutReverseRects = &r;
    testkit::Bitmap page(20, 20);
    WorkScope scope;
    LayoutLists lists{};
    LayoutBox* a = MakeBox(2, 2, 7, 7, 36);   // inside the reversed rectangle
    LayoutBox* b = MakeBox(4, 4, 12, 12, 36);  // not
    lists.chars = Chain({a, b});
    MergeOverlappingBoxes(page.image().data, page.image().bytesPerRow, &lists);
    EXPECT_EQ(Count(lists.chars), 2);
}

TEST(InSameReverseArea, FirstRectangleDecides) {
    SettingsGuard guard;
    LayoutReverseRect second{0, 0, 100, 100, nullptr};
    LayoutReverseRect first{10, 10, 20, 20, &second};
    g_layoutReverseRects = &first;
    EXPECT_EQ(InSameReverseArea(12, 12, 15, 15, 30, 30, 40, 40), 0);  // first holds one
    EXPECT_EQ(InSameReverseArea(12, 12, 15, 15, 16, 16, 18, 18), 1);  // first holds both
    EXPECT_EQ(InSameReverseArea(30, 30, 40, 40, 50, 50, 60, 60), 1);  // second holds both
    EXPECT_EQ(InSameReverseArea(30, 30, 40, 40, 150, 150, 160, 160), 0);
    EXPECT_EQ(InSameReverseArea(130, 130, 140, 140, 150, 150, 160, 160), 1);  // none
    g_layoutReverseRects = nullptr;
    EXPECT_EQ(InSameReverseArea(12, 12, 15, 15, 30, 30, 40, 40), 1);
}

TEST(Absorb, PiecesAroundDenseLargeBox) {
    WorkScope scope;
    LayoutLists lists{};
    LayoutBox* big = MakeBox(100, 100, 200, 200, 101 * 101 * 90 / 100);  // density 89 > 80
    LayoutBox* inside = MakeBox(196, 150, 204, 160);   // within the rectangle widened by 5
    LayoutBox* outside = MakeBox(207, 150, 215, 160);  // beyond it
    LayoutBox* far = MakeBox(150, 206, 160, 210);      // starts 6 below: ends the walk
    lists.large = big;
    lists.chars = Chain({far, outside, inside});
    AbsorbAroundLargeBoxes(&lists);
    EXPECT_EQ(Count(lists.chars), 2);
    EXPECT_EQ(big->x2, 204);
    EXPECT_EQ(big->count, 2);
    // Kinds must agree about being a table candidate.
    LayoutBox* table = MakeBox(300, 300, 400, 400, 101 * 101 * 90 / 100, kBoxTableCandidate);
    LayoutBox* piece = MakeBox(320, 320, 330, 330);
    LayoutLists lists2{};
    lists2.large = table;
    lists2.chars = piece;
    AbsorbAroundLargeBoxes(&lists2);
    EXPECT_EQ(Count(lists2.chars), 1);
}

TEST(Absorb, BoxAsWideAsTheLargeBox) {
    WorkScope scope;
    LayoutLists lists{};
    LayoutBox* big = MakeBox(100, 100, 199, 199, 100 * 100 * 20 / 100);  // density 20
    LayoutBox* caption = MakeBox(98, 203, 193, 210);  // 96 wide: 100 < 105; reaches rows widened by 5
    LayoutBox* narrow = MakeBox(120, 190, 150, 196);  // inside, but density is only 20
    lists.large = big;
    lists.chars = Chain({narrow, caption});
    AbsorbAroundLargeBoxes(&lists);
    EXPECT_EQ(lists.chars, narrow);
    EXPECT_EQ(big->y2, 210);
}

TEST(RulesIntoTables, LongRulesNearATable) {
    WorkScope scope;
    LayoutBox* table = MakeBox(100, 100, 190, 200, 1000, kBoxTableCandidate);
    LayoutBox* longRule = MakeBox(90, 225, 180, 226);  // within 30 rows, 91 > 91/3
    LayoutBox* shortRule = MakeBox(100, 210, 120, 211);  // 21 wide: not more than a third
    LayoutBox* farRule = MakeBox(100, 270, 180, 271);    // beyond 30 rows of the first, but...
    LayoutBox* hRules = Chain({shortRule, farRule, longRule});
    JoinHRulesIntoTables(table, &hRules);
    // ... the table grew to row 226, so the far rule (within 30 of 226? 271 > 256) stays.
    EXPECT_EQ(Count(hRules), 2);
    EXPECT_EQ(table->y2, 226);
    LayoutBox* vRule = MakeBox(215, 100, 216, 200);
    LayoutBox* vRules = vRule;
    JoinVRulesIntoTables(table, &vRules);
    EXPECT_EQ(vRules, nullptr);
    EXPECT_EQ(table->x2, 216);
}

TEST(Reclassify, TouchingCharactersReturnFromRules) {
    // A run of touching characters 10 rows high and 26 times as wide,
    // labelled as one horizontal rule: each character is a stem with four
    // bars, so a column meets 3.4 strokes on average.
    testkit::Bitmap page(300, 20);
    for (int x = 0; x < 260; x += 5) page.FillRect(x, 0, 1, 10);
    for (int y = 0; y < 10; y += 3) page.FillRect(0, y, 260, 1);
    WorkScope scope(300, 20);
    LayoutLists* lists = Label(page);
    ASSERT_NE(lists, nullptr);
    ASSERT_EQ(Count(lists->hRules), 1);
    const auto& im = page.image();
    ReclassifyBoxes(im.data, im.bytesPerRow, lists, 20);
    EXPECT_EQ(Count(lists->hRules), 0);
    ASSERT_EQ(Count(lists->chars), 1);
    EXPECT_EQ(lists->chars->kind, kBoxHorizontal);
    EXPECT_EQ(lists->chars->thickness, 10);
}

TEST(Reclassify, SmallCharacterBecomesNoise) {
    testkit::Bitmap page(20, 20);
    page.FillRect(2, 2, 3, 3);  // 9 dots
    page.FillRect(10, 2, 4, 4);  // 16 dots
    WorkScope scope(20, 20);
    LayoutLists* lists = Label(page);
    ASSERT_EQ(Count(lists->chars), 2);
    const auto& im = page.image();
    ReclassifyBoxes(im.data, im.bytesPerRow, lists, 9);
    EXPECT_EQ(Count(lists->chars), 1);
    EXPECT_EQ(Count(lists->noise), 1);
    EXPECT_EQ(lists->noiseCount, 1);
    EXPECT_FALSE(page.Get(3, 3));  // erased
    EXPECT_TRUE(page.Get(11, 3));
}

TEST(Reclassify, ThinLongCharacterBecomesRule) {
    testkit::Bitmap page(200, 20);
    page.FillRect(0, 0, 150, 6);  // ratio 25, one stroke per column
    page.FillRect(0, 10, 90, 6);  // ratio 15 but solid: not a rule
    WorkScope scope(200, 60);
    testkit::Bitmap block(200, 60);
    block.FillRect(0, 0, 90, 40);
    LayoutLists lists{};
    LayoutBox* rule = MakeBox(0, 0, 149, 5);
    LayoutBox* bar = MakeBox(0, 10, 89, 15);
    lists.chars = Chain({rule, bar});
    const auto& im = page.image();
    ReclassifyBoxes(im.data, im.bytesPerRow, &lists, 10);
    EXPECT_EQ(lists.hRules, rule);
    EXPECT_EQ(lists.chars, bar);  // solid, but 6 rows are within three character sizes
    // A solid block higher than three character sizes is large.
    LayoutLists lists2{};
    LayoutBox* solid = MakeBox(0, 0, 89, 39);
    lists2.chars = solid;
    ReclassifyBoxes(block.image().data, block.image().bytesPerRow, &lists2, 10);
    EXPECT_EQ(lists2.large, solid);
}

TEST(LargeUnions, OverlapOrTouchButNotTables) {
    WorkScope scope;
    LayoutBox* a = MakeBox(0, 0, 100, 100);
    LayoutBox* b = MakeBox(101, 0, 200, 50);  // touches a's right edge? a.x2 = 100 >= 101? no
    LayoutBox* c = MakeBox(100, 60, 150, 120);
    LayoutBox* t = MakeBox(90, 90, 300, 300, -1, kBoxTableCandidate);
    LayoutBox* list = Chain({a, b, c, t});
    MergeOverlappingLargeBoxes(&list);
    // a and c overlap (column 100); the union reaches column 150 and so b.
    EXPECT_EQ(Count(list), 2);
    EXPECT_EQ(a->x2, 200);
    EXPECT_EQ(a->next, t);
}

TEST(RulePieces, BrokenRulesRejoin) {
    WorkScope scope;
    LayoutBox* p1 = MakeBox(0, 10, 99, 11);
    LayoutBox* p2 = MakeBox(124, 12, 200, 13);  // x1 25 after p1's x2, 2 rows lower
    LayoutBox* p3 = MakeBox(226, 10, 300, 11);  // 26 after p2's x2: too far
    LayoutBox* other = MakeBox(0, 18, 99, 19);  // 5 rows below the joined rule: apart
    LayoutBox* list = Chain({p3, other, p2, p1});
    JoinRulePiecesH(&list);
    EXPECT_EQ(Count(list), 3);
    EXPECT_EQ(p1->x2, 200);
    LayoutBox* v1 = MakeBox(10, 0, 11, 50);
    LayoutBox* v2 = MakeBox(12, 70, 13, 90);
    LayoutBox* vlist = Chain({v2, v1});
    JoinRulePiecesV(&vlist);
    EXPECT_EQ(Count(vlist), 1);
    EXPECT_EQ(vlist->y2, 90);
}
