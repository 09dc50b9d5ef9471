// The page exports without an engine: page start and end, the box list,
// the pointer exports and the allocator.
#include <gtest/gtest.h>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "platform/basis/page/box_list.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/dib_builder.h"

namespace {
using testkit::DibBlock;

// Drives the page state through the exports with small striped bitmaps and no recognizer started.
// A test sets a page, makes its binary images where it needs them, and compares the results with
// g_page, the block list and the count of live blocks. That state is global, so each test depends
// on the fixture ending the page of the one before. GreyPage paints columns 0, 4, 8 and so on
// black and the rest white, which gives the binary page both kinds of dot.
DibBlock GreyPage(int w, int h) {
    return testkit::ColourDib(w, h, [](int x, int) {
        const uint8_t v = x % 4 == 0 ? 0 : 255;
        return testkit::Rgb{v, v, v};
    });
}

class PageLife : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so no page or box list carries over into the
    // next test.
    void TearDown() override { EndPage(); }
};

TEST_F(PageLife, PointerExportBeforeAnyPageGivesAnEmptyRecord) {
    // The invalid start value shows that the export really writes the pointer; a null start could
    // not be told from a null result.
    ZOK_IMAGE* image = reinterpret_cast<ZOK_IMAGE*>(1);
    // The return value is the argument itself, which is why a null argument below comes back as
    // null.
    EXPECT_EQ(ZOKGetMImagePtr(&image), &image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data, nullptr);
    EXPECT_EQ(image->width, 0);
    EXPECT_EQ(ZOKGetMImagePtr(nullptr), nullptr);
    EXPECT_EQ(ZOKGetCopyImagePtr(nullptr), nullptr);
    EXPECT_EQ(ZOKGetRotateImagePtr(nullptr), nullptr);
    ZOK_IMAGE* rotated = nullptr;
    ZOKGetRotateImagePtr(&rotated);
    ASSERT_NE(rotated, nullptr);
    EXPECT_EQ(rotated->data, nullptr);
}

TEST_F(PageLife, SecondPageFreesTheFirstsImagesAndANullBitmapEndsThePage) {
    DibBlock first = GreyPage(40, 20);
    DibBlock second = GreyPage(30, 10);
    // Counted after both bitmaps exist, so that only blocks made by the page exports can move the
    // figure.
    const long before = ZOKBasisLiveBlocks();
    ASSERT_EQ(ZOKSetOriginalImage(first.header(), 300, 300), 0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);  // the first page frees nothing and makes nothing yet
    ZOK_IMAGE* copy = nullptr;
    ZOKGetCopyImagePtr(&copy);
    ASSERT_EQ(SetCurrentImage_AutoRotateExport(0, nullptr, copy), 0);  // binary page and copy made
    EXPECT_EQ(ZOKBasisLiveBlocks(), before + 2);
    ASSERT_EQ(ZOKSetOriginalImage(second.header(), 300, 300), 0);
    // Both images of the first page are gone, and none are made for the second until something
    // asks for them.
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    // The page holds the host's own header pointer rather than a copy of the bitmap.
    EXPECT_EQ(g_page.colourPage, second.header());
    ASSERT_EQ(ZOKSetOriginalImage(nullptr, 0, 0), 0);
    EXPECT_EQ(g_page.colourPage, nullptr);
    ZOK_RECT rect{0, 0, 1, 1};
    EXPECT_EQ(ZOKAddRect(&rect, 1), 2);  // no page
}

TEST_F(PageLife, UnacceptablePagesGive1542) {
    DibBlock wide(8, 8, 1, 2);
    // Only the header lies; the block still holds 8 x 8 dots. The call must refuse from the header
    // before it touches any row.
    wide.header()->biWidth = 32768;  // would wrap the 16-bit binary page to a negative width
    EXPECT_EQ(ZOKSetOriginalImage(wide.header(), 300, 300), 1542);
    DibBlock rle(8, 8, 8, 256);
    rle.header()->biCompression = 1;  // rows would be read as uncompressed, past the block
    // Size 0 counts as not stated, so the compression field alone is the reason for the refusal.
    rle.header()->biSizeImage = 0;
    EXPECT_EQ(ZOKSetOriginalImage(rle.header(), 300, 300), 1542);
    EXPECT_EQ(g_page.colourPage, nullptr);
}

TEST_F(PageLife, ResolutionZeroIsTakenAs400Dpi) {
    DibBlock page = GreyPage(8, 8);
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 0, -5), 0);
    EXPECT_EQ(g_page.xDpi, 400);
    EXPECT_EQ(g_page.yDpi, 400);
    EXPECT_EQ(g_page.enlargementOn, 0);  // a 24-bit page of unknown resolution is not enlarged
    // The axes are set independently: x = 0 falls back to 400 while y takes the 150 given.
    EXPECT_EQ(ZOKSetResolution(0, 150), 0);
    EXPECT_EQ(g_page.xDpi, 400);
    EXPECT_EQ(g_page.yDpi, 150);
}

// Page limits on 50 x 40 dots: x = 40 with width 10 ends exactly at 50 and is accepted, x = 41
// ends at 51 and is refused. Of the type only the low 16 bits count, so 0x10001 is taken as 1.
TEST_F(PageLife, AddRectTable) {
    DibBlock page = GreyPage(50, 40);
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 300, 300), 0);
    struct Case {
        const char* what;
        ZOK_RECT rect;
        int type;
        int expected;
    } cases[] = {
        {"type 1", {0, 0, 10, 10}, 1, 0},
        {"type 2", {10, 0, 10, 10}, 2, 0},
        {"type 3", {20, 0, 10, 10}, 3, 0},
        {"type 4", {30, 0, 10, 10}, 4, 2},
        {"type 0", {30, 0, 10, 10}, 0, 2},
        {"type 0x10001 reads as 1", {0, 20, 5, 5}, 0x10001, 0},
        {"on the edge", {40, 30, 10, 10}, 2, 0},
        {"one dot past the right edge", {41, 30, 10, 10}, 2, 2},
        {"one dot past the bottom", {40, 31, 10, 10}, 2, 2},
        {"empty", {5, 5, 0, 3}, 2, 2},
        {"negative x", {-1, 5, 3, 3}, 2, 2},
    };
    for (const Case& c : cases) {
        ZOK_IMAGE* copy = nullptr;
        ZOKGetCopyImagePtr(&copy);
        // The copy is made anew for every row because each ZOKAddRect call frees it, refused ones
        // included. Without this the check after the call would pass on a pointer that was null
        // already.
        ASSERT_EQ(SetCurrentImage_AutoRotateExport(0, nullptr, copy), 0);
        ASSERT_NE(copy->data, nullptr);
        ZOK_RECT rect = c.rect;
        EXPECT_EQ(ZOKAddRect(&rect, c.type), c.expected) << c.what;
        EXPECT_EQ(copy->data, nullptr) << c.what << ": the copy image is freed on every path";
    }
    EXPECT_EQ(ZOKAddRect(nullptr, 1), 2);
}

TEST_F(PageLife, ABoxAddedTwiceIsKeptOnceAndDeleteSaysWhetherOneWent) {
    DibBlock page = GreyPage(50, 40);
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 300, 300), 0);
    ZOK_RECT rect{2, 3, 10, 10};
    ASSERT_EQ(ZOKAddRect(&rect, 1), 0);
    // Adding the same rectangle again also reports success; only the count of boxes shows that no
    // second one was stored.
    ASSERT_EQ(ZOKAddRect(&rect, 1), 0);
    int boxes = 0;
    for (ReserveBox* b = GetBlockPtr(); b != nullptr; b = b->next) ++boxes;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(ZOKDeleteRect(&rect), 0);
    // The box went with the first delete, so the second finds nothing and returns 2. Deleting all
    // boxes returns 0 even on an empty list.
    EXPECT_EQ(ZOKDeleteRect(&rect), 2);
    EXPECT_EQ(ZOKDeleteRect(nullptr), 2);
    EXPECT_EQ(ZOKDeleteAllRect(), 0);
}

TEST_F(PageLife, BackgroundIsANewDibFreedByTheHostAndLeavesTheCopy) {
    DibBlock page = GreyPage(30, 20);
    ZOK_RECT rect{1, 1, 10, 10};
    EXPECT_EQ(ZOKGetBgndImage(&rect), nullptr);  // no page
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 300, 300), 0);
    const long before = ZOKBasisLiveBlocks();
    BITMAPINFOHEADER* background = ZOKGetBgndImage(&rect);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->biWidth, 10);
    EXPECT_EQ(background->biHeight, 10);
    EXPECT_EQ(background->biBitCount, 24);
    EXPECT_EQ(ZOKFreeImage(background), 1);
    EXPECT_EQ(ZOKGetBgndImage(nullptr), nullptr);
    // Ends at 25 + 10 = 35 on a page 30 dots wide. A rectangle that sticks out gets no background
    // at all; it is not clipped.
    ZOK_RECT off{25, 1, 10, 10};
    EXPECT_EQ(ZOKGetBgndImage(&off), nullptr);
    EXPECT_NE(g_page.copyImage.data, nullptr);  // prepared in mode 0 and left in place
    EXPECT_EQ(ZOKBasisLiveBlocks(), before + 2);  // the binary page and the copy, nothing else
}

TEST_F(PageLife, MemoryExports) {
    EXPECT_EQ(ZOKMemAlloc(-1), nullptr);
    void* block = ZOKMemAlloc(16);
    ASSERT_NE(block, nullptr);
    // A refused resize leaves the old block valid and still owned by the caller, which is why the
    // same pointer can be resized next.
    EXPECT_EQ(ZOKMemReAlloc(block, -4), nullptr);
    block = ZOKMemReAlloc(block, 64);
    ASSERT_NE(block, nullptr);
    ZOKMemFree(block);
    ZOKMemFree(nullptr);
}
}  // namespace
