// Block reconciliation, nesting and verification.
#include "kanji/layout/block_verify.h"

#include <gtest/gtest.h>

#include <string>

#include "kanji/charseg/memory/seg_limits.h"
#include "tests/layout/layout_fixture.h"

using namespace layouttest;

namespace {
struct ResolutionGuard {
    int32_t saved = imgResolution;
    ~ResolutionGuard() { imgResolution = saved; }
};
}  // namespace

TEST(FrameContact, Classes) {
    const LayoutRect f{10, 10, 20, 20};
    struct Case {
        LayoutRect r;
        int code;
    } cases[] = {
        {{12, 5, 18, 10}, 1},   // top, horizontal inside
        {{12, 15, 18, 25}, 2},  // bottom
        {{5, 5, 12, 25}, 7},    // across with left
        {{5, 12, 25, 18}, 12},  // inside vertically, across horizontally
        {{12, 12, 18, 18}, 16}, // inside both
        {{5, 5, 25, 25}, 32},   // across both
        {{30, 12, 40, 18}, 0},  // apart
    };
    for (const Case& c : cases) EXPECT_EQ(FrameContactCode(&c.r, &f), c.code) << c.r.x1 << "," << c.r.y1;
}

TEST(BlockCover, AreaShareAndRest) {
    WorkScope scope;
    LayoutBlock* a = MakeBlock(0, 0, 9, 9, 0);      // 100
    LayoutBlock* big = MakeBlock(0, 0, 9, 8, 2);    // covers 90: not more than 90 per cent, but rest 10 < 200
    EXPECT_TRUE(IsBlockCovered(a, big));
    LayoutBlock* large = MakeBlock(0, 0, 99, 99, 0);  // 10,000
    LayoutBlock* most = MakeBlock(0, 0, 99, 90, 0);   // 9,100: 91 per cent
    LayoutBlock* less = MakeBlock(0, 0, 99, 89, 0);   // 9,000: rest 1,000
    EXPECT_TRUE(IsBlockCovered(large, most));
    EXPECT_FALSE(IsBlockCovered(large, less));
    LayoutRect small{0, 0, 49, 49};
    EXPECT_TRUE(IsSmallBlock(100, 100, &small));
    LayoutRect wide{0, 0, 79, 9};  // 80 of 100 wide: not small in a wide area
    EXPECT_FALSE(IsSmallBlock(50, 100, &wide));
}

TEST(Verify, NarrowTallLineDroppedAt200) {
    ResolutionGuard guard;
    imgResolution = 200;  // T3 = 3, T10 = 10, T20 = 20
    WorkScope scope;
    testkit::Bitmap page(200, 200);
    LayoutBlock* thin = MakeBlock(50, 50, 54, 79, 0);  // 5 x 30
    LayoutBlock* ok = MakeBlock(100, 100, 129, 109, 0);  // 30 x 10, blank frame
    LayoutBlock* many = MakeBlock(10, 150, 12, 190, 0);  // 3 x 41, but four lines of size 3 > T2 = 2
    MakeInfo(many, 3, 4);
    LayoutBlock* list = Link({thin, ok, many});
    VerifyTextBlocks(page.image().data, page.image().bytesPerRow, list, 0, 0, 200, 200);
    EXPECT_EQ(thin->kind, kBlockDropped);
    EXPECT_EQ(ok->kind, 0);
    EXPECT_EQ(many->kind, 0);
    imgResolution = 300;  // T2 = 1, T3 = 2, T10 = 7, T20 = 15: 5 x 30 still dropped
    LayoutBlock* thin2 = MakeBlock(50, 50, 54, 79, 0);
    VerifyTextBlocks(page.image().data, page.image().bytesPerRow, thin2, 0, 0, 200, 200);
    EXPECT_EQ(thin2->kind, kBlockDropped);
}

TEST(Verify, OneDotOnASmallFrame) {
    // A 3 x 3 block's frame sides are 5 + 5 + 3 + 3 = 16 dots: one dot is
    // 6 per cent; a 4 x 4 block's are 20: 5 per cent.
    WorkScope scope;
    testkit::Bitmap page(100, 100);
    page.Set(9, 9);  // on the top row of both frames
    const auto& im = page.image();
    const LayoutRect r3{10, 10, 12, 12}, r4{10, 10, 13, 13};
    EXPECT_EQ(IsFrameClearTotal(&r3, im.data, im.bytesPerRow, nullptr, 0, 0, 100, 100), 0);
    EXPECT_EQ(IsFrameClearTotal(&r4, im.data, im.bytesPerRow, nullptr, 0, 0, 100, 100), 1);
}

TEST(Verify, BorderAndTouchingSidesAreNotTested) {
    WorkScope scope;
    testkit::Bitmap page(100, 100);
    page.FillRect(0, 10, 2, 20);  // columns 0 and 1
    const auto& im = page.image();
    // The frame of the first starts at the area's edge (column 0): not tested.
    const LayoutRect atBorder{1, 10, 30, 29}, inside{2, 10, 30, 29};
    EXPECT_EQ(IsFrameClearEachSide(nullptr, &atBorder, im.data, im.bytesPerRow, 0, 0, 100, 100), 1);
    EXPECT_EQ(IsFrameClearEachSide(nullptr, &inside, im.data, im.bytesPerRow, 0, 0, 100, 100), 0);
    // Black on the top frame row, but a neighbouring block touches it there.
    testkit::Bitmap page2(100, 100);
    page2.FillRect(20, 38, 10, 3);
    LayoutBlock* self = MakeBlock(10, 40, 50, 60, 0);
    LayoutBlock* neighbour = MakeBlock(20, 30, 29, 39, 0);
    LayoutBlock* list = Link({self, neighbour});
    const auto& im2 = page2.image();
    EXPECT_EQ(IsFrameClearEachSide(list, self->rects, im2.data, im2.bytesPerRow, 0, 0, 100, 100), 1);
    LayoutBlock* alone = MakeBlock(10, 40, 50, 60, 0);
    EXPECT_EQ(IsFrameClearEachSide(alone, alone->rects, im2.data, im2.bytesPerRow, 0, 0, 100, 100), 0);
}

TEST(Verify, SlantedNeighbourLineOnTheFrame) {
    // A two-line paragraph with a full line under it, as on a page turned
    // anticlockwise: the lower line rises to the right and its end crosses
    // the paragraph's right frame column. Its rectangle ends on that
    // column, so the contact code counts it as meeting the bottom and the
    // left side only. The ink of a text line does not drop the paragraph;
    // the same ink in a figure still does.
    ResolutionGuard guard;
    imgResolution = 300;  // T20 = 15: the paragraph's sides are tested one by one
    struct Case {
        int16_t neighbourKind;
        int16_t kept;  // the paragraph's kind afterwards
    } cases[] = {{kBlockHorizontalText, kBlockHorizontalText}, {kBlockFigure, kBlockDropped}};
    for (const Case& c : cases) {
        WorkScope scope;
        testkit::Bitmap page(200, 100);
        page.FillRect(20, 20, 101, 21);  // the paragraph's ink
        page.FillRect(10, 44, 100, 10);  // the lower line ...
        page.FillRect(110, 34, 12, 10);  // ... risen at its right end, on column 121
        LayoutBlock* paragraph = MakeBlock(20, 20, 120, 40, kBlockHorizontalText);
        MakeInfo(paragraph, 10, 2);
        LayoutBlock* neighbour = MakeBlock(10, 34, 121, 60, c.neighbourKind);
        if (c.neighbourKind == kBlockHorizontalText) MakeInfo(neighbour, 10, 2);
        LayoutBlock* list = Link({paragraph, neighbour});
        VerifyTextBlocks(page.image().data, page.image().bytesPerRow, list, 0, 0, 200, 100);
        EXPECT_EQ(paragraph->kind, c.kept) << c.neighbourKind;
    }
}

TEST(ReverseBlocks, DuplicateRemovedUnlessAlone) {
    WorkScope scope;
    LayoutBlock* rev = MakeBlock(10, 10, 50, 30, 0x80);
    LayoutBlock* dup = MakeBlock(8, 8, 52, 32, 0);
    LayoutBlock* other = MakeBlock(100, 100, 150, 120, 0);
    LayoutBlock* pass = Link({dup, other});
    MergeReverseBlocks(rev, &pass);
    EXPECT_EQ(Order(pass), (std::vector<LayoutBlock*>{other}));
    EXPECT_EQ(rev->kind, 0x80);
    LayoutBlock* rev2 = MakeBlock(10, 10, 50, 30, 0x80);
    LayoutBlock* alone = MakeBlock(8, 8, 52, 32, 0);
    LayoutBlock* pass2 = alone;
    MergeReverseBlocks(rev2, &pass2);
    EXPECT_EQ(pass2, alone);
    EXPECT_EQ(rev2->kind, 0);
}

TEST(Nesting, FigureContainers) {
    WorkScope scope;
    // Area 100 x 100. A figure over more than 60 per cent is dropped as a
    // container; the paragraph stays at top level.
    LayoutBlock* figure = MakeBlock(0, 0, 89, 89, kBlockFigure);
    LayoutBlock* para = MakeBlock(10, 10, 30, 20, 0);
    LayoutBlock* list = Link({para, figure});
    NestLayoutBlocks(&list, 100, 100);
    EXPECT_EQ(figure->kind, kBlockDropped);
    EXPECT_EQ(Order(list), (std::vector<LayoutBlock*>{para, figure}));
    // Inside a small figure the paragraph becomes its child.
    LayoutBlock* small = MakeBlock(0, 0, 39, 39, kBlockFigure);
    LayoutBlock* para2 = MakeBlock(10, 10, 30, 20, 0);
    LayoutBlock* list2 = Link({para2, small});
    NestLayoutBlocks(&list2, 100, 100);
    EXPECT_EQ(Order(list2), (std::vector<LayoutBlock*>{small}));
    EXPECT_EQ(small->child, para2);
    EXPECT_EQ(para2->parent, small);
}

// Small pictures and frames with the reduced page: a box whose black lies
// mostly in the lines of characters inside it is a frame around that text
// and gives way to it; in any other box the text blocks are the picture's
// words and are dropped with it.
namespace {
enum class Inside { kText, kTextAndSolidPicture, kBar };
struct PictureCase {
    const char* name;
    Inside inside;
    bool frameGivesWay;  // else the text is dropped as the picture's words
};

class PictureNesting : public ::testing::TestWithParam<PictureCase> {};

// Characters: 8 x 8 squares with a 2-dot gap, like letters of a line.
void Letters(testkit::Bitmap* page, int x1, int y1, int x2, int y2) {
    for (int y = y1; y + 7 <= y2; y += 12)
        for (int x = x1; x + 7 <= x2; x += 10) page->FillRect(x, y, 8, 2, true), page->FillRect(x + 3, y, 2, 8, true);
}

TEST_P(PictureNesting, FrameOrPicture) {
    WorkScope scope;
    const PictureCase& c = GetParam();
    testkit::Bitmap page(200, 100);
    // The box: an outline 1 dot wide around 10,10 - 130,60 (small in the area).
    page.FillRect(10, 10, 121, 1, true), page.FillRect(10, 60, 121, 1, true);
    page.FillRect(10, 10, 1, 51, true), page.FillRect(130, 10, 1, 51, true);
    LayoutBlock* box = MakeBlock(10, 10, 130, 60, kBlockSparse);
    LayoutBlock* text = nullptr;
    switch (c.inside) {
        case Inside::kText:
            Letters(&page, 20, 20, 120, 50);
            text = MakeBlock(20, 20, 120, 50, 0);
            MakeInfo(text, 8, 3);
            break;
        case Inside::kTextAndSolidPicture:
            Letters(&page, 20, 20, 60, 28);
            page.FillRect(70, 15, 55, 40, true);
            text = MakeBlock(20, 20, 60, 28, 0);
            MakeInfo(text, 8, 1);
            break;
        case Inside::kBar:  // a bar of a chart, found as a line
            page.FillRect(20, 30, 100, 8, true);
            text = MakeBlock(20, 30, 119, 37, 0);
            MakeInfo(text, 8, 1);
            break;
    }
    LayoutBlock* list = Link({text, box});
    NestLayoutBlocks(&list, 200, 100, page.image().data, page.image().bytesPerRow);
    if (c.frameGivesWay) {
        EXPECT_EQ(box->kind, kBlockDropped);
        EXPECT_EQ(text->kind, kBlockHorizontalText);
        EXPECT_EQ(text->parent, nullptr);
    } else {
        EXPECT_EQ(box->kind, kBlockSparse);
        EXPECT_EQ(box->child, text);
        EXPECT_EQ(text->kind, kBlockDropped);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureNesting,
                         ::testing::Values(PictureCase{"boxedNote", Inside::kText, true},
                                           PictureCase{"screenShot", Inside::kTextAndSolidPicture, false},
                                           PictureCase{"chartBar", Inside::kBar, false}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });
}  // namespace

TEST(Nesting, WithoutThePageTheTextBecomesTheChild) {
    WorkScope scope;
    LayoutBlock* small = MakeBlock(0, 0, 39, 39, kBlockFigure);
    LayoutBlock* para = MakeBlock(10, 10, 30, 20, 0);
    LayoutBlock* list = Link({para, small});
    NestLayoutBlocks(&list, 100, 100, nullptr, 0);
    EXPECT_EQ(small->child, para);
    EXPECT_EQ(para->kind, kBlockHorizontalText);
}
