// Block pool limits, block list operations and the fixed quicksort scheme.
#include "kanji/layout/block_pool.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/layout/layout_fixture.h"

using layouttest::WorkScope;

namespace {
// Takes one rectangle for the coordinates before creating the block. CreateLayoutBlock needs a
// further rectangle for the bound, so the result is nullptr when either request finds the pool
// full. The coordinates are narrowed to 16 bits.
LayoutBlock* BlockAt(int x1, int y1, int x2, int y2) {
    LayoutRect* r = TakeLayoutRect();
    if (!r) return nullptr;
    *r = LayoutRect{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                    static_cast<int16_t>(y2)};
    return CreateLayoutBlock(1, r, nullptr);
}

// Overwrites every next pointer, so earlier links of these blocks are lost, and ends the list with
// nullptr. The entries must not be null; an empty vector gives an empty list.
LayoutBlock* Link(const std::vector<LayoutBlock*>& blocks) {
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i]->next = i + 1 < blocks.size() ? blocks[i + 1] : nullptr;
    return blocks.empty() ? nullptr : blocks[0];
}

// Follows next until nullptr, so a list with a cycle would never return.
std::vector<LayoutBlock*> Order(LayoutBlock* head) {
    std::vector<LayoutBlock*> v;
    for (; head; head = head->next) v.push_back(head);
    return v;
}
}  // namespace

TEST(LayoutWork, SizesAndCounters) {
    WorkScope scope(300, 500);
    ASSERT_EQ(scope.code(), 0);
    LayoutWork* w = scope.work();
    EXPECT_EQ(w->xEnd, 300);
    EXPECT_EQ(w->yEnd, 500);
    // The extent is the longer side, max(300, 500) = 500; the histogram needs at least one bin
    // more.
    EXPECT_EQ(w->extent, 500);
    EXPECT_EQ(w->boxCount + w->blockCount + w->rectCount + w->groupRefCount + w->textInfoCount, 0);
    // The histogram always has the 101 bins of the size histogram, even for a
    // small rectangle.
    EXPECT_GE(w->histogramBins, 501);
    EXPECT_GT(LayoutWorkBytes(500), LayoutWorkBytes(100));
}

TEST(LayoutWork, SmallAreaStillHoldsSizeHistogram) {
    WorkScope scope(10, 20);
    ASSERT_EQ(scope.code(), 0);
    EXPECT_GE(scope.work()->histogramBins, kCharSizeBins);
}

// No WorkScope here: the test needs a state in which no work area exists.
TEST(LayoutWork, FailuresAndBadLimits) {
    EXPECT_EQ(AllocLayoutWork(0, 10), 2);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(AllocLayoutWork(100, 100), kLayoutNoMemory);
    // A failed allocation must leave no current work area behind, which is what makes the block
    // creation below return nullptr.
    EXPECT_EQ(CurrentLayoutWork(), nullptr);
    EXPECT_EQ(CreateLayoutBlock(0, nullptr, nullptr), nullptr);  // no call running
}

TEST(BlockPool, BlockLimit) {
    WorkScope scope;
    ASSERT_EQ(scope.code(), 0);
    for (int i = 0; i < kMaxLayoutBlocks; ++i) ASSERT_NE(CreateLayoutBlock(0, nullptr, nullptr), nullptr) << i;
    EXPECT_EQ(CreateLayoutBlock(0, nullptr, nullptr), nullptr);
}

TEST(BlockPool, RectangleLimitTakesTheLastSlot) {
    WorkScope scope;
    for (int i = 0; i < kMaxLayoutRects - 1; ++i) ASSERT_NE(TakeLayoutRect(), nullptr);
    // The loop left one slot. BlockAt takes it for its coordinates, and nothing remains for the
    // bound. The taken slot is not given back, so rectCount stays at the limit while blockCount
    // stays 0.
    EXPECT_EQ(BlockAt(0, 0, 1, 1), nullptr);  // its own rectangle took the last slot
    EXPECT_EQ(scope.work()->rectCount, kMaxLayoutRects);
    EXPECT_EQ(scope.work()->blockCount, 0);
}

TEST(BlockPool, CreationAndBound) {
    WorkScope scope;
    LayoutRect* rects = TakeLayoutRect();
    ASSERT_NE(TakeLayoutRect(), nullptr);  // the second rectangle follows in the pool
    rects[0] = {10, 20, 30, 40};
    rects[1] = {5, 25, 35, 38};
    LayoutBlock* b = CreateLayoutBlock(2, rects, nullptr);
    ASSERT_NE(b, nullptr);
    // A new block counts as dropped until a caller gives it another kind.
    EXPECT_EQ(b->kind, kBlockDropped);
    EXPECT_EQ(b->textInfo, nullptr);
    // The bound is a rectangle of its own holding the union: x1 = min(10, 5), y1 = min(20, 25), x2
    // = max(30, 35), y2 = max(40, 38). Neither input has all four values, so copying one would
    // fail.
    EXPECT_NE(b->bound, rects);
    EXPECT_EQ(b->bound->x1, 5);
    EXPECT_EQ(b->bound->y1, 20);
    EXPECT_EQ(b->bound->x2, 35);
    EXPECT_EQ(b->bound->y2, 40);
}

TEST(BlockPool, AppendAndReverse) {
    WorkScope scope;
    LayoutBlock* a = BlockAt(0, 0, 1, 1);
    LayoutBlock* b = BlockAt(2, 0, 3, 1);
    LayoutBlock* c = BlockAt(4, 0, 5, 1);
    EXPECT_EQ(AppendBlockList(nullptr, a), a);
    EXPECT_EQ(AppendBlockList(a, nullptr), a);
    EXPECT_EQ(AppendBlockList(a, Link({b, c})), a);
    EXPECT_EQ(Order(a), (std::vector<LayoutBlock*>{a, b, c}));
    // The head is passed by address because reversing makes the old tail the new head; a ends up
    // last.
    LayoutBlock* head = a;
    ReverseBlockList(&head);
    EXPECT_EQ(Order(head), (std::vector<LayoutBlock*>{c, b, a}));
}

// Sorting cases: keys of bound.x1, the key offset, the expected order of
// block indices.
struct SortCase {
    std::vector<int> x1;
    int key;
    bool ascending;
    // Positions in x1, not keys: for {3, 1, 2} ascending, {1, 2, 0} stands for the keys 1, 2, 3.
    std::vector<int> expected;
};

class BlockSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(BlockSort, Order) {
    WorkScope scope;
    const SortCase& c = GetParam();
    std::vector<LayoutBlock*> blocks;
    for (int x : c.x1) blocks.push_back(BlockAt(x, 0, x + 1, 1));
    LayoutBlock* head = Link(blocks);
    if (c.ascending)
        SortBlockListAsc(&head, c.key);
    else
        SortBlockListDesc(&head, c.key);
    std::vector<LayoutBlock*> expected;
    for (int i : c.expected) expected.push_back(blocks[i]);
    // Compares pointers, so blocks with equal keys are still told apart.
    EXPECT_EQ(Order(head), expected);
}

// Four equal keys, traced by index: the ends swap to {3, 1, 2, 0}, then the middle pair to {3, 2,
// 1, 0}; sorting each half swaps its pair and gives {2, 3, 0, 1}. A stable sort would break these
// cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockSort,
    ::testing::Values(SortCase{{3, 1, 2}, kKeyX1, true, {1, 2, 0}}, SortCase{{3, 1, 2}, kKeyX1, false, {0, 2, 1}},
                      // Unknown keys relink without reordering.
                      SortCase{{3, 1, 2}, 1, true, {0, 1, 2}}, SortCase{{3, 1, 2}, 8, true, {0, 1, 2}},
                      SortCase{{3, 1, 2}, -2, false, {0, 1, 2}},
                      // Equal keys: the middle-pivot scheme swaps the ends
                      // (pivot 5 stops both scans at once), not the list order.
                      SortCase{{5, 5, 5}, kKeyX1, true, {2, 1, 0}},
                      SortCase{{5, 5, 5, 5}, kKeyX1, true, {2, 3, 0, 1}}));

TEST(GroupRefSort, SwapsEverythingButReserved) {
    WorkScope scope;
    LayoutBlock* a = BlockAt(9, 0, 10, 1);
    LayoutBlock* b = BlockAt(1, 0, 2, 1);
    GroupRef refs[2]{};
    refs[0] = GroupRef{7, a, {1, 2, 3, 4}, 11, 12, 13};
    refs[1] = GroupRef{8, b, {5, 6, 7, 8}, 21, 22, 23};
    // The two bounds are the first and last index, both included. Block b starts at column 1 and a
    // at 9, so the entries swap.
    SortGroupRefsByLeft(refs, 0, 1);
    EXPECT_EQ(refs[0].block, b);
    EXPECT_EQ(refs[0].column, 8);
    EXPECT_EQ(refs[0].belowCount, 21);
    EXPECT_EQ(refs[0].aboveCount, 22);
    EXPECT_EQ(refs[0].order, 23);
    EXPECT_EQ(refs[0].reserved[0], 1);  // stays
    SortGroupRefsByColumnDesc(refs, 0, 1);
    EXPECT_EQ(refs[0].column, 8);
    // Order 13 belongs to the entry of a, which moves back to the front.
    SortGroupRefsByOrder(refs, 0, 1);
    EXPECT_EQ(refs[0].order, 13);
    SortGroupRefsByRightDesc(refs, 0, 1);
    EXPECT_EQ(refs[0].block, a);
    // Both blocks have top 0 and bottom 1, so these three sorts see only ties and their order is
    // not checked. The last sort decides alone: b ends at 2, a at 10.
    SortGroupRefsByTop(refs, 0, 1);
    SortGroupRefsByTopDesc(refs, 0, 1);
    SortGroupRefsByBottomDesc(refs, 0, 1);
    SortGroupRefsByRight(refs, 0, 1);
    EXPECT_EQ(refs[0].block, b);
}
