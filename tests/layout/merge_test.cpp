// The merge judges and the neighbour merging passes.
#include <gtest/gtest.h>

#include "kanji/layout/components.h"
#include "kanji/layout/merge_rules.h"
#include "kanji/layout/neighbour_merge.h"
#include "tests/layout/layout_fixture.h"

using layouttest::Chain;
using layouttest::Count;
using layouttest::MakeBox;
using layouttest::WorkScope;

namespace {
LayoutBox* Line(int x1, int y1, int x2, int y2, int kind, int thickness) {
    LayoutBox* b = MakeBox(x1, y1, x2, y2, -1, kind);
    b->thickness = static_cast<int16_t>(thickness);
    return b;
}
}  // namespace

TEST(JudgeMerge, QuickRules) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    // Two horizontal lines: gap 9 under g = 10 merges whatever lies around.
    LayoutBox* l = Line(0, 0, 99, 9, 0, 10);
    LayoutBox* r = Line(109, 0, 199, 9, 0, 10);
    LayoutBox* blocker = Line(0, 12, 300, 80, 1, 60);
    EXPECT_EQ(JudgeMergeH(l, r, nullptr, blocker, nullptr, blocker, 10), 1);
    // At a gap of g they go to the rule of their key: 5 (BL = BR), the shared
    // box is of the across kind and large: (a) both along: merge.
    LayoutBox* r2 = Line(110, 0, 199, 9, 0, 10);
    EXPECT_EQ(JudgeMergeH(l, r2, nullptr, blocker, nullptr, blocker, 10), 1);
    // Without the shared box, rule 0 merges at a gap under 3 g; 40 is not.
    LayoutBox* far = Line(140, 0, 199, 9, 0, 10);
    EXPECT_EQ(JudgeMergeH(l, far, nullptr, nullptr, nullptr, nullptr, 10), 0);
    // Undecided pair: gap + 1 under a tenth of g merges at once.
    LayoutBox* u1 = Line(0, 0, 9, 9, -1, 10);
    LayoutBox* u2 = Line(12, 0, 21, 9, -1, 10);
    LayoutBox* vertical = Line(0, 10, 30, 60, 1, 30);
    EXPECT_EQ(JudgeMergeH(u1, u2, nullptr, vertical, nullptr, nullptr, 40), 1);  // 3 < 4
    // A gap of 3 x the left thickness is never merged by a rule.
    LayoutBox* t1 = Line(0, 0, 3, 9, -1, 4);
    LayoutBox* t2 = Line(16, 0, 19, 9, -1, 4);
    EXPECT_EQ(JudgeMergeH(t1, t2, nullptr, nullptr, nullptr, nullptr, 20), 0);
    LayoutBox* t3 = Line(15, 0, 18, 9, -1, 4);  // gap 11 < 12: rule 0 merges
    EXPECT_EQ(JudgeMergeH(t1, t3, nullptr, nullptr, nullptr, nullptr, 20), 1);
}

TEST(JudgeMerge, Rule7KeepsAcrossPairApartRule14Merges) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    LayoutBox* l = Line(0, 20, 9, 39, 1, 10);
    LayoutBox* r = Line(15, 20, 24, 39, 1, 10);
    LayoutBox* below = Line(0, 45, 30, 64, -1, 20);
    LayoutBox* ar = Line(15, 0, 24, 15, -1, 10);
    EXPECT_EQ(JudgeMergeH(l, r, nullptr, below, ar, below, 4), 0);  // rule 7
    EXPECT_EQ(g_mergeRules[7], &MergeRuleH7);
    LayoutBox* above = Line(0, 0, 30, 15, -1, 16);
    LayoutBox* bl = Line(0, 45, 9, 64, -1, 10);
    EXPECT_EQ(JudgeMergeH(l, r, above, bl, above, nullptr, 4), 1);  // rule 14
    // Not large enough: 2 x 9 is not above 20.
    LayoutBox* thin = Line(0, 6, 30, 14, -1, 9);
    EXPECT_EQ(JudgeMergeH(l, r, thin, bl, thin, nullptr, 4), 0);
}

TEST(JudgeMerge, Rule15GapsAroundThePairMustAgree) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    struct Case {
        int belowTop;
        int merged;
    } cases[] = {{60, 1}, {62, 1}, {63, 0}, {58, 1}, {57, 0}};
    for (const Case& c : cases) {
        LayoutBox* l = Line(0, 30, 19, 49, -1, 20);
        LayoutBox* r = Line(32, 30, 51, 49, -1, 20);
        LayoutBox* x = Line(0, 10, 51, 19, 0, 15);  // the same line above both: a = 10
        LayoutBox* bl = Line(0, c.belowTop, 19, c.belowTop + 19, -1, 20);
        LayoutBox* br = Line(32, c.belowTop, 51, c.belowTop + 19, -1, 20);
        EXPECT_EQ(JudgeMergeH(l, r, x, bl, x, br, 10), c.merged) << c.belowTop;
    }
}

TEST(JudgeMerge, VerticalJudgeIsTheTwin) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    LayoutBox* u = Line(0, 0, 9, 99, 1, 10);
    LayoutBox* d = Line(0, 109, 9, 199, 1, 10);
    EXPECT_EQ(JudgeMergeV(u, d, nullptr, nullptr, nullptr, nullptr, 10), 1);
    LayoutBox* h1 = Line(0, 0, 99, 9, 0, 10);
    LayoutBox* h2 = Line(0, 12, 99, 21, 0, 10);
    // Two horizontal lines one above the other are across pairs for the
    // vertical judge: rule 0 refuses.
    EXPECT_EQ(JudgeMergeV(h1, h2, nullptr, nullptr, nullptr, nullptr, 10), 0);
}

namespace {
// Runs one horizontal (or vertical) pass over the boxes on a blank page.
void RunPass(bool horizontal, LayoutLists* lists, int g) {
    static testkit::Bitmap page(400, 400);
    if (horizontal)
        MergeNeighbourBoxesH(page.image().data, page.image().bytesPerRow, lists, static_cast<short>(g));
    else
        MergeNeighbourBoxesV(page.image().data, page.image().bytesPerRow, lists, static_cast<short>(g));
}
}  // namespace

TEST(MergePass, OneBoxUnchanged) {
    WorkScope scope;
    LayoutLists lists{};
    LayoutBox* a = MakeBox(0, 0, 9, 9);
    lists.chars = a;
    RunPass(true, &lists, 10);
    EXPECT_EQ(lists.chars, a);
    EXPECT_EQ(a->next, nullptr);
}

TEST(MergePass, MergedShapeDecidesKind) {
    struct Case {
        int secondX1;
        int kind;
    } cases[] = {{9, -1}, {10, 0}};  // 16 x 10 stays undecided, 17 x 10 is a line
    for (const Case& c : cases) {
        WorkScope scope;
        scope.work()->direction.charSize = 10;
        LayoutLists lists{};
        lists.chars = Chain({MakeBox(0, 0, 6, 9), MakeBox(c.secondX1, 0, c.secondX1 + 6, 9)});
        RunPass(true, &lists, 10);
        ASSERT_EQ(Count(lists.chars), 1);
        EXPECT_EQ(lists.chars->kind, c.kind);
        EXPECT_EQ(lists.chars->thickness, 10);  // the height of undecided boxes
    }
}

TEST(MergePass, RefusedPairEndsTheScan) {
    WorkScope scope;
    scope.work()->direction.charSize = 10;
    LayoutLists lists{};
    LayoutBox* a = MakeBox(0, 0, 9, 9);
    LayoutBox* b = MakeBox(80, 0, 89, 9);  // gap 70: refused (over 3 x thickness)
    LayoutBox* c = MakeBox(11, 0, 20, 9);  // next to a by left edge
    lists.chars = Chain({a, b, c});
    RunPass(true, &lists, 10);
    // a merges with c (next by left edge), then b is refused for the union.
    EXPECT_EQ(Count(lists.chars), 2);
    // Sorted by left edge the list is rebuilt descending.
    EXPECT_EQ(lists.chars, b);
}

TEST(MergePass, RefusalStopsBeforeAFartherPartner) {
    WorkScope scope;
    scope.work()->direction.charSize = 10;
    LayoutLists lists{};
    LayoutBox* a = MakeBox(0, 0, 9, 9);
    LayoutBox* tall = MakeBox(12, 0, 14, 59);  // side by side (the rows overlap)
    LayoutBox* c = MakeBox(16, 0, 25, 9);
    tall->kind = 1;
    tall->thickness = 3;
    lists.chars = Chain({a, tall, c});
    RunPass(true, &lists, 10);
    // a and the tall vertical box: rule 0 with an across member needs
    // 2 x s(a) >= s(tall) = 60: refused, and a's scan ends before c.
    EXPECT_EQ(a->x2, 9);
    EXPECT_EQ(a->count, 1);
}

TEST(MergePass, ContextMoreThan30AboveIsNotNoted) {
    WorkScope scope;
    LayoutWork* w = scope.work();
    LayoutBox* p = MakeBox(0, 100, 9, 109);
    LayoutBox* nearQ = MakeBox(0, 70, 9, 79);  // 20 above
    LayoutBox* farQ = MakeBox(0, 60, 9, 68);   // 31 above
    w->boxPtrs[0] = p;
    w->boxPtrs[1] = nearQ;
    w->boxPtrs[2] = farQ;
    for (int i = 0; i < 6; ++i) w->context[i] = -1;
    w->mergeCount = 3;
    EXPECT_EQ(NoteContextAboveH(0, 2, 100), 0);
    EXPECT_EQ(w->context[0], -1);
    EXPECT_EQ(NoteContextAboveH(0, 1, 100), 1);
    EXPECT_EQ(w->context[0], 1);  // p's box above
    EXPECT_EQ(w->context[3], 0);  // nearQ's box below
    // Not within g + half the larger size: 20 > 5 + 5.
    for (int i = 0; i < 6; ++i) w->context[i] = -1;
    EXPECT_EQ(NoteContextAboveH(0, 1, 5), 0);
    w->mergeCount = 0;
}

TEST(MergePass, VerticalPassKeepsLongHorizontalLinesApart) {
    struct Case {
        int pieces;
        int expected;
    } cases[] = {{5, 2}, {4, 1}};
    for (const Case& c : cases) {
        WorkScope scope;
        scope.work()->direction.charSize = 10;
        LayoutLists lists{};
        LayoutBox* u = MakeBox(0, 0, 15, 39, -1, 1);
        u->thickness = 16;
        LayoutBox* d = MakeBox(0, 42, 29, 51, -1, 0);
        d->thickness = 10;
        d->count = static_cast<int16_t>(c.pieces);
        lists.chars = Chain({u, d});
        RunPass(false, &lists, 10);
        EXPECT_EQ(Count(lists.chars), c.expected) << c.pieces;
    }
}

TEST(MergePass, RowOfCharactersBecomesALine) {
    WorkScope scope;
    scope.work()->direction.charSize = 20;
    LayoutLists lists{};
    std::vector<LayoutBox*> v;
    for (int i = 0; i < 6; ++i) v.push_back(MakeBox(i * 24, 10, i * 24 + 19, 29));
    lists.chars = Chain(v);
    LayoutDirection dir{0, 20, 12, 4};
    testkit::Bitmap page(400, 100);
    MergeNeighbourBoxes(page.image().data, page.image().bytesPerRow, &lists, &dir);
    ASSERT_EQ(Count(lists.chars), 1);
    EXPECT_EQ(lists.chars->kind, 0);
    EXPECT_EQ(lists.chars->count, 6);
}
