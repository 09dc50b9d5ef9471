// List operations for rules, figures and reading order.
#include "kanji/layout/list_ops.h"

#include <gtest/gtest.h>

#include "kanji/layout/block_pool.h"
#include "tests/layout/layout_fixture.h"

using layouttest::Chain;
using layouttest::Count;
using layouttest::MakeBox;
using layouttest::WorkScope;

namespace {
LayoutBlock* BlockAt(int x1, int y1, int x2, int y2, int kind) {
    LayoutRect* r = TakeLayoutRect();
    *r = LayoutRect{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                    static_cast<int16_t>(y2)};
    LayoutBlock* b = CreateLayoutBlock(1, r, nullptr);
    b->kind = static_cast<int16_t>(kind);
    return b;
}
}  // namespace

// A piece with exactly the rule's corners counts as inside and is dropped; one reaching a single
// dot past its right end (100 against 99) stays.
TEST(ListOps, DropRulesInsideRules) {
    WorkScope scope;
    LayoutBox* rule = MakeBox(0, 10, 99, 11);
    LayoutBox* same = MakeBox(0, 10, 99, 11);
    LayoutBox* longer = MakeBox(0, 10, 100, 11);
    LayoutBox* pieces = Chain({same, longer});
    LayoutBox* rules = rule;
    DropRulesInsideRules(&pieces, &rules);
    EXPECT_EQ(pieces, longer);
    EXPECT_EQ(Count(pieces), 1);
}

// The horizontal piece lies inside all three large boxes. With inclusive corners a and b are both
// 201 wide and wideL 301, so width alone leaves a tie, which goes to a, the earlier in the list.
// The outside piece starts at x 400, past every large box, and stays in its list.
TEST(ListOps, AttachToNarrowestFirstOnTies) {
    WorkScope scope;
    LayoutBox* wideL = MakeBox(0, 0, 300, 100);
    LayoutBox* a = MakeBox(10, 0, 210, 100);
    LayoutBox* b = MakeBox(5, 0, 205, 50);  // same width as a
    LayoutBox* piece = MakeBox(20, 20, 200, 21);
    LayoutBox* outside = MakeBox(400, 20, 500, 21);
    LayoutBox* large = Chain({wideL, a, b});
    LayoutBox* pieces = Chain({piece, outside});
    AttachHRulesToLarge(&pieces, &large);
    EXPECT_EQ(a->pieces, piece);
    EXPECT_EQ(b->pieces, nullptr);
    EXPECT_EQ(pieces, outside);
    LayoutBox* vpiece = MakeBox(20, 10, 21, 40);
    LayoutBox* vpieces = vpiece;
    AttachVRulesToLarge(&vpieces, &large);
    // Vertical pieces are matched by height instead: b is 51 high, the other two 101.
    EXPECT_EQ(b->pieces, vpiece);  // smallest height
}

// Counted inclusively, big is 41 by 41 and keep 41 by 40, so one side of 40 is enough to hold a
// box back at the limit of 40.
TEST(ListOps, MoveBigChars) {
    WorkScope scope;
    LayoutLists lists{};
    LayoutBox* big = MakeBox(0, 0, 40, 40);
    LayoutBox* keep = MakeBox(0, 0, 40, 39);
    lists.chars = Chain({big, keep});
    MoveBigCharsToLarge(&lists, 40);
    EXPECT_EQ(lists.chars, keep);
    EXPECT_EQ(lists.large, big);
    EXPECT_EQ(big->kind, kBoxLargeNonText);
}

TEST(ListOps, TakeBlocksOfKindReverses) {
    WorkScope scope;
    LayoutBlock* a = BlockAt(0, 0, 1, 1, 5);
    LayoutBlock* b = BlockAt(0, 0, 1, 1, 0);
    LayoutBlock* c = BlockAt(0, 0, 1, 1, 5);
    a->next = b;
    b->next = c;
    LayoutBlock* head = a;
    LayoutBlock* taken = TakeBlocksOfKind(&head, 5);
    EXPECT_EQ(head, b);
    EXPECT_EQ(b->next, nullptr);
    // The taken blocks come out in reverse list order, c before a, while b is left alone as the
    // new head.
    EXPECT_EQ(taken, c);
    EXPECT_EQ(c->next, a);
}

// The end of v at (11, 99) is one dot from h's corner at (10, 100) in both directions, so the two
// form an L and neither is split off. Only lone goes to the vertical list, and v must then be
// relinked to text across the gap.
TEST(ListOps, SeparatorsInAnLStay) {
    WorkScope scope;
    LayoutBlock* h = BlockAt(10, 100, 200, 101, kBlockSeparator);
    LayoutBlock* v = BlockAt(10, 20, 11, 99, kBlockSeparator);   // bottom-right (11, 99) near h's top-left
    LayoutBlock* lone = BlockAt(300, 10, 301, 200, kBlockSeparator);
    LayoutBlock* text = BlockAt(20, 20, 100, 90, 0);
    h->next = v;
    v->next = lone;
    lone->next = text;
    LayoutBlock* head = h;
    LayoutBlock *hs = nullptr, *vs = nullptr;
    SplitSeparators(&head, &hs, &vs);
    EXPECT_EQ(hs, nullptr);
    EXPECT_EQ(vs, lone);
    EXPECT_EQ(head, h);
    EXPECT_EQ(h->next, v);
    EXPECT_EQ(v->next, text);
}

TEST(ListOps, GroupRefsLimit) {
    WorkScope scope;
    LayoutBlock* head = nullptr;
    for (int i = 0; i < 1000; ++i) head = AppendBlockList(BlockAt(i, 0, i + 1, 1, 0), head);
    GroupRef* first = MakeGroupRefs(head, 1000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0].column, -1);
    EXPECT_EQ(first[0].order, -1);
    EXPECT_EQ(first[0].block, head);
    EXPECT_NE(MakeGroupRefs(head, 1000), nullptr);
    // The entries are used up across calls: two requests for 1000 succeed within one scope and the
    // third gets null.
    EXPECT_EQ(MakeGroupRefs(head, 1000), nullptr);
    EXPECT_EQ(MakeGroupRefs(head, 0), nullptr);
    // Linking in entry order.
    std::swap(first[0].block, first[1].block);
    // After the swap the entries no longer follow the list, so the checks below tell entry order
    // from the old links. Linking three entries also cuts the chain of 1000 blocks after the
    // third.
    LayoutBlock* linked = LinkGroupRefs(first, 3);
    EXPECT_EQ(linked, first[0].block);
    EXPECT_EQ(first[0].block->next, first[1].block);
    EXPECT_EQ(first[2].block->next, nullptr);
    EXPECT_EQ(LinkGroupRefs(nullptr, 3), nullptr);
}
