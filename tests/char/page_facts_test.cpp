// Page facts: the colour flag from the bitmap header (and a null header),
// and the reverse-rectangle list copy with its memory failure.
#include <gtest/gtest.h>

#include <cstring>

#include "kanji/char/features/page_facts.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"

namespace {

TEST(PageFacts, ColourFlagFromTheHeader) {
    uint8_t header[40] = {};
    header[14] = 1;  // 1 bit per pixel, no compression
    EXPECT_EQ(ZOK2JSetOriginalImage(header, 300, 200), 0);
    EXPECT_FALSE(OriginalImageIsColour());
    EXPECT_EQ(OriginalImageFirstValue(), 300);
    EXPECT_EQ(OriginalImageSecondValue(), 200);
    header[14] = 24;
    ZOK2JSetOriginalImage(header, 0, 0);
    EXPECT_TRUE(OriginalImageIsColour());
    header[14] = 1;
    header[16] = 3;  // 1 bit but a compression in the low half of the field
    ZOK2JSetOriginalImage(header, 0, 0);
    EXPECT_TRUE(OriginalImageIsColour());
    EXPECT_EQ(ZOK2JSetOriginalImage(nullptr, 1, 2), 0);
    EXPECT_FALSE(OriginalImageIsColour());
}

TEST(PageFacts, ReverseRectListIsCopiedInOrder) {
    ZOK_BOX_LIST c{5, 6, 7, 8, nullptr}, b{1, 2, 3, 4, &c}, a{-1, 0, 9, 9, &b};
    EXPECT_EQ(ZOK2JSetReverseRect(&a), 1);
    const ReverseRectNode* n = ReverseRectList();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->x1, -1);
    EXPECT_EQ(n->next->x2, 3);
    EXPECT_EQ(n->next->next->y2, 8);
    EXPECT_EQ(n->next->next->next, nullptr);
    EXPECT_EQ(ZOK2JSetReverseRect(nullptr), 1);
    EXPECT_EQ(ReverseRectList(), nullptr);
    const long before = ZOKBasisLiveBlocks();
    ZOKBasisFailAllocation(2);
    EXPECT_EQ(ZOK2JSetReverseRect(&a), 0);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(ReverseRectList(), nullptr);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    ZOK2JSetReverseRect(&a);
    FreeReverseRectList();
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
}

}  // namespace
