// Faint-print test, bucket filling and sorting, and their capacity checks.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/common/recovery/fatal_error.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/charseg/labelling/outbox_buckets.h"
#include "kanji/charseg/labelling/outbox_sort.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

class Buckets : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
    }
    void TearDown() override {
        ZOKSetKasureThresh(4, 5, 0);
        ZOKCs_AET_MAX = kDefaultAetMax;
        CsFreeWorkMemory();
        ZOKBasisFailAllocation(0);
    }
};

_OUTBOX MakeBox(int x1, int y1, int w, int h) {
    _OUTBOX o{};
    o.state = static_cast<int16_t>(x1);
    o.seedY = static_cast<int16_t>(y1);
    o.x1 = static_cast<int16_t>(x1);
    o.y1 = static_cast<int16_t>(y1);
    o.x2 = static_cast<int16_t>(x1 + w - 1);
    o.y2 = static_cast<int16_t>(y1 + h - 1);
    return o;
}

_OUTBOX* Chain(std::vector<_OUTBOX>& boxes) {
    for (size_t i = 0; i + 1 < boxes.size(); ++i) boxes[i].next = &boxes[i + 1];
    if (!boxes.empty()) boxes.back().next = nullptr;
    return boxes.empty() ? nullptr : &boxes[0];
}

bool Filed(const _OUTBOX* box) {
    for (int b = 0; b < outBoxHistCount; ++b)
        for (const _OUTBOX* o = outBoxList[b]; o; o = o->next)
            if (o == box) return true;
    return false;
}

// A 640 x 400 page of 1000 blocks of 8 x 8 dots on a 16-dot grid; the first
// `specks` blocks are single dots instead (isolated 1 x 1 specks once
// reduced 4:1).
Bitmap SpeckPage(int specks) {
    Bitmap b(640, 400);
    for (int i = 0; i < 1000; ++i) {
        const int x = (i % 40) * 16, y = (i / 40) * 16;
        if (i < specks) b.Set(x, y);
        else b.FillRect(x, y, 8, 8);
    }
    return b;
}

TEST_F(Buckets, FaintAreaThresholds) {
    struct Case {
        int specks, minBoxes;
        int want;
    } cases[] = {{6, 0, 1}, {5, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        Bitmap page = SpeckPage(c.specks);
        ZOKSetKasureThresh(4, 5, c.minBoxes);
        EXPECT_EQ(IsFaintArea(&page.image(), 0, 0, 640, 400), c.want) << c.specks;
    }
    // With faintMinBoxes 10, eight boxes are never faint, even all specks.
    Bitmap few(200, 40);
    for (int i = 0; i < 8; ++i) few.Set(i * 16, 0);
    ZOKSetKasureThresh(4, 5, 10);
    EXPECT_EQ(IsFaintArea(&few.image(), 0, 0, 200, 40), 0);
    ZOKSetKasureThresh(4, 5, 0);
    EXPECT_EQ(IsFaintArea(&few.image(), 0, 0, 200, 40), 1);
    // A speck inside another box is no isolated speck.
    Bitmap inside(64, 64);
    inside.FillRect(0, 0, 40, 4);
    inside.FillRect(0, 36, 40, 4);
    inside.FillRect(0, 0, 4, 40);
    inside.FillRect(36, 0, 4, 40);
    inside.Set(20, 20);
    EXPECT_EQ(IsFaintArea(&inside.image(), 0, 0, 64, 64), 0);
    // Memory failure and areas outside the image: not faint.
    Bitmap page = SpeckPage(6);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(IsFaintArea(&page.image(), 0, 0, 640, 400), 0);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(IsFaintArea(&page.image(), 700, 0, 50, 50), 0);
    EXPECT_EQ(IsFaintArea(nullptr, 0, 0, 10, 10), 0);
    EXPECT_EQ(IsFaintArea(&page.image(), -100, -100, 900, 900), 1);
    ZOK2CsLabelFree();
}

// Specks far inside a box that spans the page (a frame) are inside it,
// wherever they lie; the same specks beside the frame are isolated.
TEST_F(Buckets, FaintAreaSpecksInsideALargeFrame) {
    constexpr int kSide = 1024;
    constexpr int kFrame = 800;
    constexpr int kSpecks = 10;
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        Bitmap page(kSide, kSide);
        page.FillRect(0, 0, kFrame, 4);
        page.FillRect(0, kFrame - 4, kFrame, 4);
        page.FillRect(0, 0, 4, kFrame);
        page.FillRect(kFrame - 4, 0, 4, kFrame);
        for (int i = 0; i < 100; ++i) page.FillRect(32 + (i % 10) * 64, 32 + (i / 10) * 64, 8, 8);
        for (int i = 0; i < kSpecks; ++i) {
            if (inside) page.Set(60 + i * 70, 700 - i * 64);
            else page.Set(kFrame + 40 + (i % 2) * 60, 40 + i * 90);
        }
        EXPECT_EQ(IsFaintArea(&page.image(), 0, 0, kSide, kSide), inside ? 0 : 1);
        ZOK2CsLabelFree();
    }
}

// The test reduces in bands of four rows from the image's top: an area
// sees every dot of the bands it touches (a speck one row above it in the
// same band counts), nothing of the other bands, and the last band of an
// image whose height is no multiple of four.
TEST_F(Buckets, FaintAreaSeesTheBandsItTouches) {
    Bitmap page(200, 43);
    for (int i = 0; i < 8; ++i) page.FillRect(i * 16, 8, 8, 8);  // rows 8-15: letters
    page.Set(150, 17);                                           // band of rows 16-19
    page.Set(150, 42);                                           // last band, rows 40-42
    const struct Case {
        int y, height, want;
    } cases[] = {
        {0, 16, 0},   // the letters alone
        {0, 18, 1},   // reaches the speck's row
        {18, 20, 1},  // starts below the speck, in its band
        {20, 20, 0},  // bands 20-39: nothing there
        {40, 3, 1},   // the short last band
        {38, 10, 1},  // runs past the last row
        {0, 43, 1},   // the whole image
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsFaintArea(&page.image(), 0, c.y, 200, c.height), c.want) << c.y << " " << c.height;
    ZOK2CsLabelFree();
}

TEST_F(Buckets, InitSizesTheBuckets) {
    CsInitOutBoxBuckets(1000, 50);
    EXPECT_EQ(outBoxHistCount, 10);
    EXPECT_EQ(outBoxHistDot, 100);
    CsInitOutBoxBuckets(101, 50);
    EXPECT_EQ(outBoxHistCount, 2);
    // Too thick for 50 buckets of 100 dots: fewer, longer buckets.
    CsInitOutBoxBuckets(4000, 4000);
    EXPECT_EQ(outBoxHistCount, 72030 / 4000);
    EXPECT_EQ(outBoxHistDot, 3999 / 18 + 1);
    // Longer than 50 buckets of 100 dots: the buckets grow instead.
    CsInitOutBoxBuckets(9504, 10);
    EXPECT_EQ(outBoxHistCount, 50);
    EXPECT_EQ(outBoxHistDot, 9503 / 50 + 1);
    EXPECT_LE((9504 - 1) / outBoxHistDot, outBoxHistCount - 1);
    CsInitOutBoxBuckets(0, 10);
    EXPECT_EQ(outBoxHistCount, 0);
    // Thicker than the whole histogram: capacity error, no division by zero.
    CsRecoveryGuard guard(kRecoveryArea);
    try {
        CsInitOutBoxBuckets(100, ZOKCs_SEPA_HIST_SIZE + 1);
        ADD_FAILURE() << "no fatal error";
    } catch (const CsFatalException& e) {
        EXPECT_EQ(e.code, 518);
    }
}

TEST_F(Buckets, DropRules) {
    Bitmap blank(400, 200);
    std::vector<_OUTBOX> boxes = {
        MakeBox(10, 10, 1, 1),   // 0: a dot: only in faint print (H); never (V)
        MakeBox(20, 10, 1, 2),   // 1: kept by H, dropped by V
        MakeBox(30, 10, 1, 60),  // 2: aspect 1: dropped
        MakeBox(40, 10, 2, 60),  // 3: aspect 3: kept
        MakeBox(50, 0, 5, 150),  // 4: aspect 3: kept
        MakeBox(0, 0, 400, 20),  // 5: 400 long: dropped
        MakeBox(150, 30, 20, 20),
    };
    CsInitOutBoxBuckets(400, 200);
    CsFillOutBoxBucketsH(0, 0, 400, 200, Chain(boxes), &blank.image());
    const bool wantH[] = {false, true, false, true, true, false, true};
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(Filed(&boxes[i]), wantH[i]) << i;
    // Buckets by left edge, histogram rows per bucket across y.
    EXPECT_EQ(outBoxList[1], &boxes[6]);
    EXPECT_EQ(outBoxHist[1 * 200 + 30], 1);
    EXPECT_EQ(outBoxHist[1 * 200 + 49], 1);
    EXPECT_EQ(outBoxHist[1 * 200 + 50], 0);
    EXPECT_EQ(outBoxHist[0 * 200 + 10], 2);  // the 2 x 60 and 5 x 150 boxes; the 1 x 2 is too small to count
    EXPECT_EQ(outBoxHist[0 * 200 + 100], 1);

    CsInitOutBoxBuckets(200, 400);
    CsFillOutBoxBucketsV(0, 0, 400, 200, Chain(boxes));
    const bool wantV[] = {false, false, false, true, true, false, true};
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(Filed(&boxes[i]), wantV[i]) << i;
    EXPECT_EQ(outBoxHist[0 * 400 + 150], 1);  // V counts columns
    EXPECT_EQ(outBoxHist[0 * 400 + 50], 1);   // the 5 x 150 box, bucket 0 by its top
}

TEST_F(Buckets, FaintAreaKeepsDotsAndThickens) {
    Bitmap page = SpeckPage(6);
    std::vector<_OUTBOX> boxes = {MakeBox(0, 0, 1, 1), MakeBox(16, 0, 1, 1)};
    CsInitOutBoxBuckets(640, 400);
    CsFillOutBoxBucketsH(0, 0, 640, 400, Chain(boxes), &page.image());
    EXPECT_TRUE(Filed(&boxes[0]));
    EXPECT_TRUE(Filed(&boxes[1]));
    EXPECT_TRUE(page.Get(1, 0));  // thickened one dot to the right
    ZOK2CsLabelFree();
}

TEST_F(Buckets, CellsKeepEverything) {
    std::vector<_OUTBOX> boxes = {MakeBox(0, 0, 1, 1), MakeBox(5, 5, 1, 60), MakeBox(120, 5, 3, 3)};
    CsInitOutBoxBuckets(200, 100);
    CsFillCellBucketsH(0, 0, 200, 100, Chain(boxes));
    for (const auto& b : boxes) EXPECT_TRUE(Filed(&b));
    EXPECT_EQ(outBoxHist[1 * 100 + 6], 1);
    CsInitOutBoxBuckets(100, 200);
    CsFillCellBucketsV(0, 0, 200, 100, Chain(boxes));
    for (const auto& b : boxes) EXPECT_TRUE(Filed(&b));
}

TEST_F(Buckets, SortsAndTheirOrder) {
    std::vector<_OUTBOX> boxes = {MakeBox(10, 5, 5, 9), MakeBox(20, 2, 5, 3), MakeBox(30, 7, 9, 2),
                                  MakeBox(40, 1, 5, 20), MakeBox(50, 3, 2, 5)};
    CsInitOutBoxBuckets(100, 40);
    CsFillCellBucketsH(0, 0, 100, 40, Chain(boxes));
    CsSortBucketsH();
    std::vector<int> bottoms;
    for (const _OUTBOX* o = outBoxList[0]; o; o = o->next) bottoms.push_back(o->y2);
    EXPECT_EQ(bottoms, (std::vector<int>{4, 7, 8, 13, 20}));
    _OUTBOX* head = SortListByRightDesc(Chain(boxes));
    std::vector<int> rights;
    for (const _OUTBOX* o = head; o; o = o->next) rights.push_back(o->x2);
    EXPECT_EQ(rights, (std::vector<int>{51, 44, 38, 24, 14}));
    head = csListSortByDirection[1](Chain(boxes));
    std::vector<int> tops;
    for (const _OUTBOX* o = head; o; o = o->next) tops.push_back(o->y1);
    EXPECT_EQ(tops, (std::vector<int>{1, 2, 3, 5, 7}));
    head = csListSortByDirection[2](Chain(boxes));
    EXPECT_EQ(head->y2, 20);
    // No box in any bucket: no bucket in use.
    CsInitOutBoxBuckets(100, 40);
    CsSortBucketsV();
    EXPECT_EQ(outBoxHistCount, 0);
}

TEST_F(Buckets, ActiveListCapacity) {
    ZOKCs_AET_MAX = 4;
    std::vector<_OUTBOX> boxes = {MakeBox(10, 5, 5, 9), MakeBox(20, 2, 5, 3), MakeBox(30, 7, 9, 2),
                                  MakeBox(40, 1, 5, 20)};
    CsRecoveryGuard guard(kRecoveryArea);
    for (int which = 0; which < 2; ++which) {
        try {
            CsInitOutBoxBuckets(100, 40);
            if (which == 0) SortListByBottom(Chain(boxes));
            else CsFillCellBucketsH(0, 0, 100, 40, Chain(boxes));
            ADD_FAILURE() << which;
        } catch (const CsFatalException& e) {
            EXPECT_EQ(e.code, 518);
        }
    }
    boxes.pop_back();  // three boxes fit
    EXPECT_EQ(SortListByBottom(Chain(boxes))->y2, 4);
}

}  // namespace
