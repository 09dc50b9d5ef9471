// The page's block list: order of adding, removal, settling, and the
// white-on-black test and inversion of a block.
#include <gtest/gtest.h>

#include <vector>

#include "platform/basis/page/box_list.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

// A box reduced to the fields worth comparing. The link and the reversed mark are left out, so
// whole lists can be compared by value.
struct Corners {
    int32_t left, top, right, bottom, value1, value2;
    bool operator==(const Corners&) const = default;
};

// Copies the list from head to tail, so the result stays valid after boxes are removed. The walk
// relies on the last box having a null link.
std::vector<Corners> ListNow() {
    std::vector<Corners> boxes;
    for (const ReserveBox* b = GetBlockPtr(); b; b = b->next)
        boxes.push_back({b->left, b->top, b->right, b->bottom, b->value1, b->value2});
    return boxes;
}

// The block list is shared by the whole process, so it is emptied on both sides of each test and
// no test sees another's boxes.
class BoxList : public ::testing::Test {
protected:
    void SetUp() override { BASIS_RemoveAll(); }
    void TearDown() override { BASIS_RemoveAll(); }
};

TEST_F(BoxList, HeadTailRemoveAndEmpty) {
    EXPECT_EQ(GetBlockPtr(), nullptr);
    EXPECT_EQ(BASIS_AddToTail(10, 10, 19, 29, 1, 1), 0);
    EXPECT_EQ(BASIS_AddToTail(30, 0, 39, 9, -2, 0), 0);
    EXPECT_EQ(BASIS_AddToHead(0, 0, 99, 99, 1, 1), 0);
    EXPECT_EQ(ListNow(), (std::vector<Corners>{{0, 0, 99, 99, 1, 1}, {10, 10, 19, 29, 1, 1}, {30, 0, 39, 9, -2, 0}}));
    EXPECT_EQ(BASIS_GetReserveBox(), GetBlockPtr());

    // Boxes store inclusive corners, while removal takes a position and size: x 30 with width 10
    // names the box whose right edge is 39. The rectangle must match the box exactly.
    const ZOK_RECT last{30, 0, 10, 10};
    EXPECT_EQ(BASIS_RemoveBoxAt(&last), 0);
    EXPECT_EQ(BASIS_AddToTail(50, 50, 50, 50, 7, 8), 0);  // the tail follows a removal at the end
    EXPECT_EQ(ListNow(), (std::vector<Corners>{{0, 0, 99, 99, 1, 1}, {10, 10, 19, 29, 1, 1}, {50, 50, 50, 50, 7, 8}}));
    const ZOK_RECT first{0, 0, 100, 100};
    EXPECT_EQ(BASIS_RemoveBoxAt(&first), 0);
    EXPECT_EQ(BASIS_RemoveBoxAt(&first), 2);  // no longer there
    const ZOK_RECT empty{10, 10, 0, 5};
    EXPECT_EQ(BASIS_RemoveBoxAt(&empty), 2);
    EXPECT_EQ(BASIS_RemoveBoxAt(nullptr), 2);
    EXPECT_EQ(ListNow(), (std::vector<Corners>{{10, 10, 19, 29, 1, 1}, {50, 50, 50, 50, 7, 8}}));

    EXPECT_EQ(BASIS_RemoveAll(), 0);
    EXPECT_EQ(GetBlockPtr(), nullptr);
    EXPECT_EQ(BASIS_AddToHead(1, 1, 2, 2, 0, 0), 0);  // head and tail both reset
    EXPECT_EQ(BASIS_AddToTail(3, 3, 4, 4, 0, 0), 0);
    EXPECT_EQ(ListNow().size(), 2u);
}

// Negative corners and a right or bottom edge before its opposite are refused with 2; equal edges
// are valid and make a box one dot wide or high. A failed allocation returns 1 and must leave
// neither a block nor a list entry behind.
TEST_F(BoxList, RefusesBadBoxesAndMemoryFailure) {
    EXPECT_EQ(BASIS_AddToTail(-1, 0, 5, 5, 1, 1), 2);
    EXPECT_EQ(BASIS_AddToTail(0, -1, 5, 5, 1, 1), 2);
    EXPECT_EQ(BASIS_AddToHead(6, 0, 5, 5, 1, 1), 2);
    EXPECT_EQ(BASIS_AddToHead(0, 6, 5, 5, 1, 1), 2);
    const long live = ZOKBasisLiveBlocks();
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(BASIS_AddToTail(0, 0, 5, 5, 1, 1), 1);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(BASIS_AddToHead(0, 0, 5, 5, 1, 1), 1);
    // Zero disarms the failure hook.
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live);
    EXPECT_EQ(GetBlockPtr(), nullptr);
}

// Two boxes are repeats when all four corners agree, whatever their values. The first copy stays,
// so the whole page keeps values 1, 1 and loses the later 3, 3. The box ending at row 8 differs in
// one corner and survives.
TEST_F(BoxList, SettlingDropsRepeatedCornersAndClearsMarks) {
    // A second layout call adds the whole page again at the head.
    ASSERT_EQ(BASIS_AddToHead(0, 0, 49, 49, 1, 1), 0);
    ASSERT_EQ(BASIS_AddToTail(5, 5, 9, 9, -2, 0), 0);
    ASSERT_EQ(BASIS_AddToTail(0, 0, 49, 49, 3, 3), 0);
    ASSERT_EQ(BASIS_AddToTail(5, 5, 9, 9, 4, 4), 0);
    ASSERT_EQ(BASIS_AddToTail(5, 5, 9, 8, 1, 1), 0);
    // The mark is set by hand, so that settling has something to clear.
    GetBlockPtr()->reversed = 1;
    EXPECT_EQ(BASIS_SetReserveBox(), 0);
    EXPECT_EQ(ListNow(), (std::vector<Corners>{{0, 0, 49, 49, 1, 1}, {5, 5, 9, 9, -2, 0}, {5, 5, 9, 8, 1, 1}}));
    for (const ReserveBox* b = GetBlockPtr(); b; b = b->next) EXPECT_EQ(b->reversed, 0);
    ASSERT_EQ(BASIS_AddToTail(20, 20, 30, 30, 1, 1), 0);  // the tail is right after drops
    EXPECT_EQ(ListNow().back(), (Corners{20, 20, 30, 30, 1, 1}));
}

// The second pass repeats all 3000 boxes with value1 set to 1. Only copies with value1 0 may
// remain, in their order of adding, which shows that the earlier box wins even when its repeat is
// thousands of places away.
TEST_F(BoxList, SettlingALongListKeepsFirstCopies) {
    constexpr int kBoxes = 3000;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < kBoxes; ++i) ASSERT_EQ(BASIS_AddToTail(i, 0, i + 5, 5, pass, i), 0);
    EXPECT_EQ(BASIS_SetReserveBox(), 0);
    const auto boxes = ListNow();
    ASSERT_EQ(boxes.size(), static_cast<size_t>(kBoxes));
    for (int i = 0; i < kBoxes; ++i) EXPECT_EQ(boxes[i], (Corners{i, 0, i + 5, 5, 0, i}));
}

// A box counts as white on black only when more than half of its dots are black. Its edges are
// inclusive, so columns 1 to 10 and rows 1 to 4 make 40 dots.
TEST(ReverseBlock, JudgesAndInvertsOnlyTheBox) {
    testkit::Bitmap page = testkit::FromAscii({
        "..............",
        ".##########...",
        ".#..####..#...",
        ".#..#..#..#...",
        ".##########...",
        "..............",
    });
    const ReserveBox block{1, 1, 10, 4, 1, 1, 0, nullptr};
    EXPECT_NE(JudgeReverse(&page.image(), &block), 0);  // 30 of 40 dots black
    const ReserveBox whole{0, 0, 13, 5, 1, 1, 0, nullptr};
    EXPECT_EQ(JudgeReverse(&page.image(), &whole), 0);  // 30 of 84
    // Columns 1 to 4 of rows 2 and 3 hold 4 black dots out of 8.
    const ReserveBox half{1, 2, 4, 3, 1, 1, 0, nullptr};
    EXPECT_EQ(JudgeReverse(&page.image(), &half), 0);   // exactly half is not reversed

    // Garbage in the padding of each row must stay and must not be counted.
    for (int y = 0; y < page.height(); ++y) page.image().data[y * page.image().bytesPerRow + 1] |= 0x03;
    // The right edge is cut back to column 13, so columns 11 to 13 turn black while column 0 stays
    // white.
    const ReserveBox beyond{1, 1, 500, 4, 1, 1, 0, nullptr};  // clipped to the image
    ASSERT_EQ(BASIS_ReverseRect(&page.image(), &beyond), 0);
    EXPECT_EQ(testkit::ToAscii(page), (std::vector<std::string>{
                                          "..............",
                                          "...........###",
                                          "..##....##.###",
                                          "..##.##.##.###",
                                          "...........###",
                                          "..............",
                                      }));
    // A row of 14 dots leaves the two low bits of its second byte as padding. Inverting whole
    // bytes would have turned them to 0.
    for (int y = 0; y < page.height(); ++y) EXPECT_EQ(page.image().data[y * page.image().bytesPerRow + 1] & 0x03, 0x03);

    // A box wholly outside the image is no error: it is judged not reversed, and inverting it
    // succeeds with nothing to do. A null argument differs: the judge still answers 0, but the
    // inversion returns 2.
    const ReserveBox off{100, 100, 120, 120, 0, 0, 0, nullptr};
    EXPECT_EQ(JudgeReverse(&page.image(), &off), 0);
    EXPECT_EQ(BASIS_ReverseRect(&page.image(), &off), 0);
    EXPECT_EQ(JudgeReverse(nullptr, &block), 0);
    EXPECT_EQ(JudgeReverse(&page.image(), nullptr), 0);
    EXPECT_EQ(BASIS_ReverseRect(nullptr, &block), 2);
    EXPECT_EQ(BASIS_ReverseRect(&page.image(), nullptr), 2);
}

}  // namespace
