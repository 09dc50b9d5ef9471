// Conversion of blocks into the region tree, clipping and freeing.
#include "kanji/layout/region_tree.h"

#include <gtest/gtest.h>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/block_pool.h"
#include "kanji/layout/layout_settings.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/layout/layout_fixture.h"

using layouttest::WorkScope;

namespace {
// Checks how layout blocks, measured in reduced dots, become a tree of regions in page dots, and
// how rectangles are clipped and regions freed. The scale follows the global imgResolution, so
// tests that set it first create a guard that puts the old value back. Blocks are built inside a
// WorkScope and the tests do not free them, while a finished region tree is handed to
// ZOK2FreeRegionInf. The limit and memory tests compare the number of live memory blocks around a
// failing call to show that no half-built tree stays behind.
struct ResolutionGuard {
    // Read when the guard is created, so the guard must be declared before imgResolution changes.
    // Its destructor also runs when an ASSERT leaves the test early.
    int32_t saved = imgResolution;
    ~ResolutionGuard() { imgResolution = saved; }
};

// Corners are inclusive: x from 10 to 19 means 10 dots. Coordinates must fit into int16_t, since
// the casts would change larger ones.
LayoutBlock* BlockAt(int x1, int y1, int x2, int y2, int kind) {
    LayoutRect* r = TakeLayoutRect();
    *r = LayoutRect{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                    static_cast<int16_t>(y2)};
    LayoutBlock* b = CreateLayoutBlock(1, r, nullptr);
    b->kind = static_cast<int16_t>(kind);
    return b;
}

// The image has no pixel data, so it suits only calls that need nothing but the page size.
ZOK_IMAGE PageOf(int w, int h) { return ZOK_IMAGE{nullptr, static_cast<int16_t>(w), static_cast<int16_t>(h), 0}; }
}  // namespace

TEST(Resolution, FactorChangesAt300) {
    ResolutionGuard guard;
    ZOK2LayoutSetResolution(300);
    EXPECT_EQ(LayoutReductionFactor(), 4);
    ZOK2LayoutSetResolution(299);
    EXPECT_EQ(LayoutReductionFactor(), 2);
    EXPECT_EQ(ZOK2LayoutGetResolution(), 299);
}

struct ConvertCase {
    int resolution;
    ZOK_RECT piece, bound;
};
class Convert : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Convert, PiecesAndBound) {
    ResolutionGuard guard;
    const ConvertCase& c = GetParam();
    imgResolution = c.resolution;
    WorkScope scope;
    // 10 columns by 5 rows. Factor 4 moves the corner to (40, 80) and makes the size 40 x 20;
    // factor 2 gives (20, 40) and a bound of 20 x 10.
    LayoutBlock* b = BlockAt(10, 20, 19, 24, kBlockVerticalText);
    const ZOK_IMAGE page = PageOf(2000, 2000);
    _ZOK_REGN* tree = reinterpret_cast<_ZOK_REGN*>(1);
    ASSERT_EQ(ConvertLayoutBlocks(b, nullptr, &page, &tree), 0);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->type, kBlockVerticalText);
    EXPECT_EQ(tree->rectCount, 1);
    EXPECT_EQ(tree->reserved1 + tree->reserved2, 0);
    const ZOK_RECT& p = tree->rects[0];
    EXPECT_EQ((std::vector<int>{p.x, p.y, p.width, p.height}),
              (std::vector<int>{c.piece.x, c.piece.y, c.piece.width, c.piece.height}));
    const ZOK_RECT& q = *tree->bound;
    EXPECT_EQ((std::vector<int>{q.x, q.y, q.width, q.height}),
              (std::vector<int>{c.bound.x, c.bound.y, c.bound.width, c.bound.height}));
    ZOK2FreeRegionInf(tree);
}

// At factor 2 the pieces are 4 page dots wider and higher than the corners
// give; the bound is not.
INSTANTIATE_TEST_SUITE_P(Factors, Convert,
                         ::testing::Values(ConvertCase{300, {40, 80, 40, 20}, {40, 80, 40, 20}},
                                           ConvertCase{299, {20, 40, 24, 14}, {20, 40, 20, 10}}));

struct ClipCase {
    ZOK_RECT in, out;
};
class Clip : public ::testing::TestWithParam<ClipCase> {};
TEST_P(Clip, ToPage) {
    const ZOK_IMAGE page = PageOf(100, 50);
    ZOK_RECT r = GetParam().in;
    ClipRectToImage(&r, &page);
    const ZOK_RECT& e = GetParam().out;
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{e.x, e.y, e.width, e.height}));
}
// On the 100 x 50 page a start at (90, 40) leaves 10 dots each way. A start beyond the page, (150,
// 60), moves back to the last dot (99, 49) with size 1 x 1, but a start equal to the page size,
// (100, 50), stays where it is and only its size shrinks to 1 x 1.
INSTANTIATE_TEST_SUITE_P(Cases, Clip,
                         ::testing::Values(ClipCase{{10, 10, 20, 20}, {10, 10, 20, 20}},
                                           ClipCase{{90, 40, 20, 20}, {90, 40, 10, 10}},
                                           ClipCase{{150, 60, 20, 20}, {99, 49, 1, 1}},
                                           ClipCase{{100, 50, 5, 5}, {100, 50, 1, 1}}));

TEST(ConvertTree, ChildrenDroppedAndRelabelled) {
    ResolutionGuard guard;
    imgResolution = 400;
    WorkScope scope;
    LayoutBlock* outer = BlockAt(0, 0, 100, 100, kBlockFigure);
    LayoutBlock* dropped = BlockAt(1, 1, 2, 2, kBlockDropped);
    LayoutBlock* text = BlockAt(10, 10, 20, 20, kBlockHorizontalText);
    LayoutBlock* table = BlockAt(30, 30, 40, 40, kBlockTable);
    // The dropped block stands first among the children, so the conversion must skip it and still
    // hang the text region on the parent as first child.
    outer->child = dropped;
    dropped->next = text;
    text->next = table;
    // Relabelling works down from the outer block in place and has to come before the conversion,
    // which copies the new kinds into the regions.
    RelabelBlockKinds(outer);
    EXPECT_EQ(text->kind, kRelabelledText);
    EXPECT_EQ(table->kind, kRelabelledTable);
    EXPECT_EQ(outer->kind, kBlockFigure);
    const ZOK_IMAGE page = PageOf(1000, 1000);
    _ZOK_REGN* tree = nullptr;
    ASSERT_EQ(ConvertLayoutBlocks(outer, nullptr, &page, &tree), 0);
    ASSERT_NE(tree->child, nullptr);
    EXPECT_EQ(tree->child->type, kRelabelledText);
    EXPECT_EQ(tree->child->parent, tree);
    EXPECT_EQ(tree->child->next->type, kRelabelledTable);
    EXPECT_EQ(tree->child->next->next, nullptr);
    // Freeing the child list first unlinks it from the parent.
    ZOK2FreeRegionInf(tree->child);
    // The parent must forget the freed list, or freeing the tree next would release the children
    // twice.
    EXPECT_EQ(tree->child, nullptr);
    EXPECT_EQ(ZOK2FreeRegionInf(tree), 0);
    EXPECT_EQ(ZOK2FreeRegionInf(nullptr), 0);
}

TEST(ConvertTree, SiblingLimit) {
    WorkScope scope;
    const ZOK_IMAGE page = PageOf(1000, 1000);
    // 1499 siblings are the most that convert; one more gives kLayoutOverflow.
    for (int n : {1499, 1500}) {
        WorkScope fresh;
        LayoutBlock* head = nullptr;
        for (int i = 0; i < n; ++i) head = AppendBlockList(BlockAt(0, 0, 1, 1, 0), head);
        // Starts as a non-null value, so the nullptr expected after an overflow must have been
        // written by the call.
        _ZOK_REGN* tree = reinterpret_cast<_ZOK_REGN*>(1);
        // Counted after the blocks are built, so that only what the conversion itself allocates
        // can make a difference.
        const long before = ZOKBasisLiveBlocks();
        EXPECT_EQ(ConvertLayoutBlocks(head, nullptr, &page, &tree), n == 1500 ? kLayoutOverflow : 0);
        if (n == 1500) {
            EXPECT_EQ(tree, nullptr);
            EXPECT_EQ(ZOKBasisLiveBlocks(), before);
        }
        ZOK2FreeRegionInf(tree);
    }
}

TEST(ConvertTree, MemoryFailureLeavesNoRegion) {
    WorkScope scope;
    LayoutBlock* a = BlockAt(0, 0, 1, 1, 0);
    LayoutBlock* b = BlockAt(0, 0, 1, 1, 0);
    a->child = b;
    const ZOK_IMAGE page = PageOf(100, 100);
    // Makes each of the first six allocations fail in turn. The same two blocks serve every round,
    // so a failed conversion must leave them usable.
    for (int n = 1; n <= 6; ++n) {
        const long before = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(n);
        _ZOK_REGN* tree = nullptr;
        EXPECT_EQ(ConvertLayoutBlocks(a, nullptr, &page, &tree), kLayoutNoMemory) << n;
        EXPECT_EQ(tree, nullptr);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    }
    // Ends the forced failures, so that later tests are not hit by one.
    ZOKBasisFailAllocation(0);
}

TEST(SpansReverse, FullWidthOrHeight) {
    ResolutionGuard guard;
    imgResolution = 300;
    WorkScope scope;
    const ZOK_IMAGE page = PageOf(1000, 1000);
    const ZOK_RECT rect{0, 0, 400, 200};
    // Spanning one direction is enough: columns 0 to 99 times 4 give the full 400, though the
    // height is only 44. The last block measures 204 x 84 and fills neither side.
    EXPECT_EQ(SpansReverseRect(BlockAt(0, 0, 99, 10, 0), &rect, &page), 1);   // 400 wide
    EXPECT_EQ(SpansReverseRect(BlockAt(0, 0, 9, 49, 0), &rect, &page), 1);    // 200 high
    EXPECT_EQ(SpansReverseRect(BlockAt(0, 0, 50, 20, 0), &rect, &page), 0);
}
