// Rules from runs and the decisions on large components.
#include "kanji/layout/rules_figures.h"

#include <gtest/gtest.h>

#include "kanji/layout/components.h"
#include "kanji/layout/layout_settings.h"
#include "tests/layout/layout_fixture.h"

using layouttest::Chain;
using layouttest::Count;
using layouttest::MakeBox;
using layouttest::WorkScope;

namespace {
struct PassPageGuard {
    ~PassPageGuard() { g_layoutPassPage = nullptr; }
};

LayoutBox* RulesH(testkit::Bitmap& page) {
    const auto& im = page.image();
    return FindRunRulesH(im.data, im.bytesPerRow, 0, 0, im.width, im.height);
}
}  // namespace

TEST(RunRules, LengthAndAspect) {
    struct Case {
        int length, rows;
        int found;
    } cases[] = {{25, 2, 0}, {26, 2, 1}, {26, 3, 0}, {200, 6, 1}};
    for (const Case& c : cases) {
        WorkScope scope(300, 40);
        testkit::Bitmap page(300, 40);
        page.FillRect(5, 10, c.length, c.rows);
        LayoutBox* rules = RulesH(page);
        ASSERT_EQ(Count(rules), c.found) << c.length << "x" << c.rows;
        if (c.found) {
            EXPECT_EQ(rules->kind, kRunRuleH);
            EXPECT_EQ(rules->x1, 5);
            EXPECT_EQ(rules->y1, 10);
            EXPECT_EQ(rules->y2, 10 + c.rows - 1);
            EXPECT_EQ(rules->dots, c.length * c.rows);
        }
    }
}

TEST(RunRules, LengthsBeyondFactorTwoAreNotLinked) {
    WorkScope scope(300, 40);
    testkit::Bitmap page(300, 40);
    page.FillRect(10, 20, 70, 2);  // a 70-dot rule
    page.FillRect(10, 18, 30, 2);  // a 30-dot run right on top of it
    LayoutBox* rules = RulesH(page);
    // Two rules: the 30-dot runs start a box of their own.
    ASSERT_EQ(Count(rules), 2);
    const LayoutBox* shortOne = rules->x2 == 39 ? rules : rules->next;
    const LayoutBox* longOne = shortOne == rules ? rules->next : rules;
    EXPECT_EQ(shortOne->x2, 39);
    EXPECT_EQ(shortOne->y1, 18);
    EXPECT_EQ(shortOne->y2, 19);
    EXPECT_EQ(longOne->x2, 79);
    EXPECT_EQ(longOne->y1, 20);
}

TEST(RunRules, VerticalTwin) {
    WorkScope scope(40, 300);
    testkit::Bitmap page(40, 300);
    page.FillRect(10, 5, 2, 100);
    page.FillRect(20, 5, 3, 25);  // too short
    const auto& im = page.image();
    LayoutBox* rules = FindRunRulesV(im.data, im.bytesPerRow, 0, 0, 40, 300);
    ASSERT_EQ(Count(rules), 1);
    EXPECT_EQ(rules->kind, kRunRuleV);
    EXPECT_EQ(rules->x1, 10);
    EXPECT_EQ(rules->y2, 104);
}

TEST(RunRules, AreaWithinOneByte) {
    WorkScope scope(300, 40);
    testkit::Bitmap page(300, 40);
    page.FillRect(0, 10, 300, 2);
    const auto& im = page.image();
    EXPECT_EQ(FindRunRulesH(im.data, im.bytesPerRow, 8, 0, 8, 40), nullptr);
}

TEST(RulesFigures, WithoutPassPageLargeBoxesStayKind4) {
    PassPageGuard guard;
    g_layoutPassPage = nullptr;
    WorkScope scope(400, 400);
    testkit::Bitmap page(400, 400);
    page.FillRect(50, 50, 150, 2);  // a rule inside the large box
    LayoutLists lists{};
    LayoutBox* big = MakeBox(40, 40, 250, 250, 5000);
    lists.large = big;
    const auto& im = page.image();
    SeparateRulesAndFigures(im.data, im.bytesPerRow, &lists, 0, 0, 400, 400);
    EXPECT_EQ(lists.large, big);
    EXPECT_EQ(big->kind, kBoxLargeNonText);
    ASSERT_NE(big->pieces, nullptr);
    EXPECT_EQ(big->pieces->kind, kRunRuleH);
}

struct LargeCase {
    const char* name;
    int x1, y1, x2, y2;
    int ownPercent;
    enum { Large, Chars, Dropped } result;
};
class LargeDecision : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeDecision, Decides) {
    PassPageGuard guard;
    const LargeCase& c = GetParam();
    WorkScope scope(400, 400);
    testkit::Bitmap page(400, 400);
    const int w = c.x2 - c.x1 + 1, h = c.y2 - c.y1 + 1;
    // Black inside the box as much as the component carries.
    const int rows = h * c.ownPercent / 100;
    page.FillRect(c.x1, c.y1, w, rows);
    ZOK_IMAGE full{};
    g_layoutPassPage = &full;
    LayoutLists lists{};
    LayoutBox* b = MakeBox(c.x1, c.y1, c.x2, c.y2, w * rows);
    lists.large = b;
    const auto& im = page.image();
    SeparateRulesAndFigures(im.data, im.bytesPerRow, &lists, 0, 0, 400, 400);
    switch (c.result) {
        case LargeCase::Large:
            EXPECT_EQ(lists.large, b);
            EXPECT_EQ(b->kind, kBoxLargeNonText);
            break;
        case LargeCase::Chars:
            EXPECT_EQ(lists.large, nullptr);
            EXPECT_EQ(lists.chars, b);
            EXPECT_EQ(b->kind, kBoxUndecided);
            break;
        case LargeCase::Dropped:
            EXPECT_EQ(lists.large, nullptr);
            EXPECT_EQ(lists.chars, nullptr);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargeDecision,
    ::testing::Values(LargeCase{"picture40", 100, 100, 179, 219, 40, LargeCase::Chars},
                      LargeCase{"picture80", 100, 100, 179, 219, 80, LargeCase::Large},
                      LargeCase{"fullWidth", 0, 100, 399, 219, 40, LargeCase::Dropped},
                      LargeCase{"fullHeight", 100, 0, 179, 399, 40, LargeCase::Dropped},
                      // A dark band across the area (more than 30 rows at over 90 per cent).
                      LargeCase{"darkBand", 10, 100, 390, 160, 90, LargeCase::Dropped},
                      LargeCase{"bigFigure", 50, 50, 300, 300, 40, LargeCase::Large}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RulesFigures, FrameAroundTextIsDissolved) {
    PassPageGuard guard;
    WorkScope scope(400, 400);
    testkit::Bitmap page(400, 400);
    // A frame 200 x 150: long top and bottom rules, sides drawn as three
    // pieces of 30 rows each (short against a third of the height), with
    // text inside that is not part of the component.
    page.FillRect(50, 50, 200, 2);
    page.FillRect(50, 198, 200, 2);
    for (int x : {50, 248})
        for (int y : {50, 110, 170}) page.FillRect(x, y, 2, 30);
    page.FillRect(60, 60, 180, 130);
    ZOK_IMAGE full{};
    g_layoutPassPage = &full;
    LayoutLists lists{};
    LayoutBox* frame = MakeBox(50, 50, 249, 199, 2 * 200 * 2 + 6 * 28 * 2);
    lists.large = frame;
    const auto& im = page.image();
    SeparateRulesAndFigures(im.data, im.bytesPerRow, &lists, 0, 0, 400, 400);
    EXPECT_EQ(lists.large, nullptr);
    // The long rules and the pieces within 25 dots of them; the middle pieces
    // of the sides are discarded.
    EXPECT_EQ(Count(lists.hRules), 2);
    EXPECT_EQ(Count(lists.vRules), 4);
    EXPECT_EQ(lists.hRules->kind, kRuleLong);
    for (LayoutBox* v = lists.vRules; v; v = v->next) EXPECT_EQ(v->kind, kRuleFramePiece);
}

TEST(RulesFigures, DenseBandTests) {
    testkit::Bitmap page(200, 300);
    page.FillRect(0, 250, 200, 31);  // 31 dense rows near the bottom of a tall box
    const auto& im = page.image();
    WorkScope scope;
    EXPECT_EQ(HasDenseRowBandIn(im.data, im.bytesPerRow, 0, 250, 199, 280), 1);
    EXPECT_EQ(HasDenseRowBandIn(im.data, im.bytesPerRow, 0, 250, 199, 279), 0);  // 30 rows only
    EXPECT_EQ(HasDenseRowBand(im.data, im.bytesPerRow, MakeBox(0, 0, 199, 299)), 1);  // last 100 rows
    EXPECT_EQ(HasDenseColumnBand(im.data, im.bytesPerRow, MakeBox(0, 250, 40, 280)), 1);
}

TEST(RulesFigures, SingleRuleFrame) {
    WorkScope scope;
    LayoutBox* box = MakeBox(0, 0, 200, 100, 1000);
    LayoutBox* rule = MakeBox(0, 0, 200, 1, 950);
    EXPECT_EQ(IsFrameComponent(nullptr, box, rule, 5, 5), 1);
    rule->dots = 900;  // 90 per cent is not more than 90
    EXPECT_EQ(IsFrameComponent(nullptr, box, rule, 5, 5), 0);  // own x 2 >= black
}
