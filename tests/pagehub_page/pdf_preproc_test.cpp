// The compact-PDF exports: the whole-page layer of a 1-bit page, the region
// chain built from the host's list (kinds, white-on-black text, clipping),
// the statuses before anything changes, the page context after a call on
// another bitmap than the current page, and freeing by the records' own
// counts (the leak check and the allocator's failure hook watch it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/pdf/pdf_region_chain.h"
#include "pagehub/src/recognition/text_recheck.h"
#include "platform/basis/page/page_flags.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub/front_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {
using testkit::Bitmap;
using testkit::DibBlock;

// The host's region list, linked in order.
struct HostList {
    // The next pointers lead into this vector's own storage, so a record added after construction,
    // or a copy of the whole list, would leave links to the wrong memory.
    std::vector<PdfRegionInfo> records;
    // Each inner vector is x, y, width, height and host kind. All five must be given, as they are
    // read by index without a size check.
    HostList(std::initializer_list<std::vector<int>> regions, int dpi = 300) {
        for (const auto& r : regions) {
            PdfRegionInfo info{};
            info.x = int16_t(r[0]), info.y = int16_t(r[1]), info.width = int16_t(r[2]), info.height = int16_t(r[3]);
            info.kind = uint16_t(r[4]);
            records.push_back(info);
        }
        // An empty list still gets one zeroed record, so that head() and the resolution below have
        // something to stand on.
        if (records.empty()) records.push_back(PdfRegionInfo{});
        // Only the head carries the resolution; the later records keep 0.
        records[0].xDpi = int16_t(dpi), records[0].yDpi = int16_t(dpi);
        // Linking waits until the last push_back, because growth of the vector moves the records.
        // The last record keeps the null next of its value initialisation, which ends the list.
        for (size_t i = 0; i + 1 < records.size(); ++i) records[i].next = &records[i + 1];
    }
    PdfRegionInfo* head() { return records.data(); }
};

// Unpacks a layer into a bitmap, the leftmost dot in the highest bit. Dot x = 10 is read from byte
// 1 with mask 0x20. Rows are stepped by bytesPerRow and not by the width, so padding bits at a
// row's end are not read.
Bitmap LayerDots(const PdfLayer& layer) {
    Bitmap bits(layer.width, layer.height);
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            bits.Set(x, y, (layer.rows[static_cast<size_t>(y) * layer.bytesPerRow + x / 8] & (0x80 >> (x % 8))) != 0);
    return bits;
}

// A pattern without symmetry, so that a mirrored, flipped or shifted copy differs. The second
// block ends on the page's last column and row: for 61 x 37 it covers columns 52 to 60 and rows 32
// to 36, which puts ink into the partly used last byte of a row.
Bitmap Page(int w, int h) {
    Bitmap bits(w, h);
    bits.FillRect(3, 4, 20, 7);
    bits.FillRect(w - 9, h - 5, 9, 5);
    for (int x = 0; x < w; x += 3) bits.Set(x, h / 2);
    return bits;
}

class PdfPreProc : public ::testing::Test {
protected:
    // The page context keeps the host's bitmap pointer, and the bitmaps are locals of the test
    // body, already destroyed here. Clearing the page stops the next test from starting on a
    // dangling one.
    void TearDown() override { ZOKSetOriginalImage(nullptr, 0, 0); }
};

TEST_F(PdfPreProc, OneBitPageGivesOneBlackLayerOfTheWholePageWhateverTheList) {
    const Bitmap bits = Page(61, 37);
    // The process id keeps test processes that run side by side out of each other's directory.
    const std::string dir = testkit::ScratchDir("pdf_one_bit_" + std::to_string(getpid()));
    ASSERT_TRUE(testkit::WritePbm(dir + "/page.pbm", bits));
    Bitmap fromFile;
    ASSERT_TRUE(testkit::ReadPbm(dir + "/page.pbm", &fromFile));
    HostList figuresOnly{{0, 0, 10, 10, 3}, {5, 5, 10, 10, 4}};
    HostList threeTexts{{0, 0, 10, 10, 0}, {20, 0, 10, 10, 1}, {0, 20, 10, 10, 2}};
    HostList pastThePage{{-40, -40, 500, 500, 0}};
    // Three lists that would differ if they were read: no text region at all, three of them, and
    // one rectangle far larger than the page. The expectations below are the same for each.
    HostList* lists[] = {&figuresOnly, &threeTexts, &pastThePage};
    for (HostList* list : lists) {
        DibBlock dib = testkit::OneBitDib(bits);
        PdfRegionLayers* out = nullptr;
        ASSERT_EQ(ZOKPdfPreProc(dib.header(), list->head(), &out), 0);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->recordsWithLayers, 1);
        ASSERT_EQ(out->layerCount, 1);
        const PdfLayer& layer = out->slots[0];
        // The OR is 0 only when all three channels are 0, so one check covers black.
        EXPECT_EQ(layer.red | layer.green | layer.blue, 0);
        EXPECT_EQ(layer.width, 61);
        EXPECT_EQ(layer.height, 37);
        // 61 dots need 7 full bytes and 5 bits more, hence 8 bytes.
        EXPECT_EQ(layer.bytesPerRow, 8);
        EXPECT_EQ(layer.x | layer.y, 0);
        EXPECT_EQ(layer.regionWidth, 61);
        EXPECT_EQ(layer.regionHeight, 37);
        EXPECT_EQ(testkit::CountDifferences(LayerDots(layer), fromFile), 0);
        EXPECT_EQ(out->slots[1].rows, nullptr);
        EXPECT_EQ(m_pdfBkgFlag, 0) << "a 1-bit page has no background";
        ZOKFreeRegionImage(list->head(), out);
    }
}

TEST_F(PdfPreProc, NullArgumentsGive2AndChangeNothing) {
    DibBlock current = testkit::OneBitDib(Page(40, 30));
    ASSERT_EQ(ZOKSetOriginalImage(current.header(), 200, 200), 0);
    ZOK_IMAGE* binary = nullptr;
    ZOKGetMImagePtr(&binary);
    DibBlock other = testkit::OneBitDib(Page(50, 20));
    HostList list{{0, 0, 5, 5, 0}};
    // A non-null marker that is only compared, not followed. Had out started as null, a call that
    // wrote null into it would go unnoticed.
    PdfRegionLayers* const untouched = reinterpret_cast<PdfRegionLayers*>(0x10);
    PdfRegionLayers* out = untouched;
    EXPECT_EQ(ZOKPdfPreProc(nullptr, list.head(), &out), 2);
    EXPECT_EQ(ZOKPdfPreProc(other.header(), nullptr, &out), 2);
    EXPECT_EQ(ZOKPdfPreProc(other.header(), list.head(), nullptr), 2);
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(g_page.colourPage, current.header());
    EXPECT_EQ(g_page.xDpi, 200);
    EXPECT_EQ(g_page.binaryPageStale, 1) << "no page start, no preparation";
}

TEST_F(PdfPreProc, ColourPagesNeedTheEngineAndOneBitPagesDoNot) {
    // Nothing is bound in this process.
    DibBlock colour = testkit::ColourDib(20, 20, [](int, int) { return testkit::Rgb{255, 255, 255}; });
    DibBlock grey(20, 20, 8, 256);
    HostList list{{0, 0, 10, 10, 0}};
    PdfRegionLayers* out = nullptr;
    // 17 is the status for missing engine entries. It has to come before the page start, which the
    // null colourPage below confirms.
    EXPECT_EQ(ZOKPdfPreProc(colour.header(), list.head(), &out), 17);
    EXPECT_EQ(ZOKPdfPreProc(grey.header(), list.head(), &out), 17);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(g_page.colourPage, nullptr) << "nothing started";
    DibBlock oneBit = testkit::OneBitDib(Page(30, 30));
    EXPECT_EQ(ZOKPdfPreProc(oneBit.header(), list.head(), &out), 0);
    ASSERT_NE(out, nullptr);
    // The list may be null here, because the records carry the counts that the free needs.
    ZOKFreeRegionImage(nullptr, out);
}

TEST_F(PdfPreProc, OtherDepthsAndRefusedPages) {
    HostList list{{0, 0, 10, 10, 0}};
    DibBlock fourBits(16, 16, 4, 16);
    PdfRegionLayers* const untouched = reinterpret_cast<PdfRegionLayers*>(0x10);
    PdfRegionLayers* out = untouched;
    // A depth without layers ends with status 0 and leaves out as it was, so status 0 alone does
    // not tell a caller that there are records to read or free.
    EXPECT_EQ(ZOKPdfPreProc(fourBits.header(), list.head(), &out), 0);
    EXPECT_EQ(out, untouched);
    DibBlock refused = testkit::OneBitDib(Page(16, 16));
    // A compressed bitmap is refused by the page start. Its status is passed on, distinct from the
    // 2 of null arguments.
    refused.header()->biCompression = 1;
    EXPECT_EQ(ZOKPdfPreProc(refused.header(), list.head(), &out), 1542);
    EXPECT_EQ(out, untouched);
}

// When the bitmap is not the current page, the current page comes back
// whole: its own binary page, size and resolution, never the other page's.
TEST_F(PdfPreProc, TheCurrentPageIsStartedAgainAfterACallOnAnotherBitmap) {
    const Bitmap small = Page(40, 30);
    DibBlock current = testkit::OneBitDib(small);
    // Larger in both directions than the current page, so a binary page left over from it would
    // show in the width check and in the dot comparison.
    DibBlock larger = testkit::OneBitDib(Page(90, 70));
    HostList list{{0, 0, 5, 5, 0}};
    // 600 and 500 differ from each other and from the page's 200 and 240, so both a leftover
    // resolution and swapped axes would show.
    list.records[0].xDpi = 600, list.records[0].yDpi = 500;

    ASSERT_EQ(ZOKSetOriginalImage(current.header(), 200, 240), 0);
    PdfRegionLayers* out = nullptr;
    ASSERT_EQ(ZOKPdfPreProc(larger.header(), list.head(), &out), 0);
    EXPECT_EQ(out->slots[0].width, 90);
    ZOKFreeRegionImage(list.head(), out);
    EXPECT_EQ(g_page.colourPage, current.header());
    EXPECT_EQ(g_page.xDpi, 200);
    EXPECT_EQ(g_page.yDpi, 240);
    // Asking for a new binary page tests more than the restored pointer: its dots must come from
    // the small page again.
    ZOK_IMAGE fresh{};
    ASSERT_EQ(ZOKSetBinaryImage(&fresh), 0);
    EXPECT_EQ(fresh.width, 40);
    EXPECT_EQ(testkit::CountDifferences(Bitmap::Adopt(fresh), small), 0);

    // No page before the call: none after it.
    ZOKSetOriginalImage(nullptr, 0, 0);
    ASSERT_EQ(ZOKPdfPreProc(larger.header(), list.head(), &out), 0);
    ZOKFreeRegionImage(list.head(), out);
    EXPECT_EQ(g_page.colourPage, nullptr);

    // The current page itself: it stays the page, with the list's resolution.
    ASSERT_EQ(ZOKSetOriginalImage(current.header(), 200, 240), 0);
    // The same header as the current page, so nothing is put back afterwards and the head's 600
    // dpi replaces the 200 set just before.
    ASSERT_EQ(ZOKPdfPreProc(current.header(), list.head(), &out), 0);
    ZOKFreeRegionImage(list.head(), out);
    EXPECT_EQ(g_page.colourPage, current.header());
    EXPECT_EQ(g_page.xDpi, 600);
    EXPECT_EQ(g_page.binaryPage.width, 40);
}

TEST_F(PdfPreProc, EveryAllocationFailureOnTheOneBitRoadIsFreedByTheRecords) {
    DibBlock dib = testkit::OneBitDib(Page(70, 50));
    HostList list{{0, 0, 5, 5, 0}};
    bool sawSuccess = false;
    // Fails the first allocation, then the second, and so on until a call gets through, so each
    // allocation on the way has failed once. The limit of 40 only stops an endless loop; reaching
    // it without success fails the check after the loop.
    for (int failing = 1; failing <= 40 && !sawSuccess; ++failing) {
        const long before = ZOKBasisLiveBlocks();
        PdfRegionLayers* out = nullptr;
        ZOKBasisFailAllocation(failing);
        const int status = ZOKPdfPreProc(dib.header(), list.head(), &out);
        // The hook is switched off before the checks and the frees, so that a failure still
        // pending cannot hit them.
        ZOKBasisFailAllocation(0);
        EXPECT_TRUE(status == 0 || status == 1) << failing << ": " << status;
        sawSuccess = status == 0;
        if (status == 0) {
            EXPECT_EQ(out->layerCount, 1);
        }
        ZOKFreeRegionImage(list.head(), out);
        // The page context can hold blocks of its own, so it is emptied before the live blocks are
        // compared.
        ZOKSetOriginalImage(nullptr, 0, 0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << "allocation " << failing;
    }
    EXPECT_TRUE(sawSuccess);
}

// A crash caught inside the colour layers still ends the call on the page
// the host had set, with its own size and resolution.
TEST_F(PdfPreProc, ACaughtCrashStillStartsTheCurrentPageAgain) {
    DoubleControls engine;
    ASSERT_TRUE(fronttest::BindFullDouble(engine));
    const Bitmap small = Page(40, 30);
    DibBlock current = testkit::OneBitDib(small);
    ASSERT_EQ(ZOKSetOriginalImage(current.header(), 200, 240), 0);
    // The black square covers dots 11 to 29 both ways, inside the region of 5 to 44, so the colour
    // layers have a component to work on and the engine call that crashes is reached.
    DibBlock colour = testkit::ColourDib(90, 70, [](int x, int y) {
        return (x > 10 && x < 30 && y > 10 && y < 30) ? testkit::Rgb{0, 0, 0} : testkit::Rgb{255, 255, 255};
    });
    HostList list{{5, 5, 40, 40, 0}};
    engine.crashOn("Ocr2GetRect", kDoubleNullStore);
    PdfRegionLayers* out = nullptr;
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // what the interrupted call held is not the point here
#endif
    EXPECT_EQ(ZOKPdfPreProc(colour.header(), list.head(), &out), ZOK_CRASH);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    // Disarmed before the page is used again, so that the checks below run on an engine that no
    // longer crashes.
    engine.crashOn("Ocr2GetRect", kDoubleNoCrash);
    ZOKFreeRegionImage(list.head(), out);
    EXPECT_EQ(g_page.colourPage, current.header());
    EXPECT_EQ(g_page.xDpi, 200);
    EXPECT_EQ(g_page.yDpi, 240);
    ZOK_IMAGE fresh{};
    ASSERT_EQ(ZOKSetBinaryImage(&fresh), 0);
    EXPECT_EQ(testkit::CountDifferences(Bitmap::Adopt(fresh), small), 0);
}

TEST(PdfFreeRegionImage, FreesByTheRecordsCountsNotByTheList) {
    // Three records of which the first two hold layers; the list handed to
    // the free is another one (or none).
    auto* records = static_cast<PdfRegionLayers*>(ZOKMemAlloc(3 * sizeof(PdfRegionLayers)));
    std::memset(records, 0, 3 * sizeof(PdfRegionLayers));
    // Only the first record tells how many records to walk; layerCount then tells how many slots
    // of each to free.
    records[0].recordsWithLayers = 2;
    records[0].layerCount = 3;
    records[1].layerCount = 1;
    for (int s = 0; s < 3; ++s) records[0].slots[s].rows = static_cast<uint8_t*>(ZOKMemAlloc(32));
    records[1].slots[0].rows = static_cast<uint8_t*>(ZOKMemAlloc(32));
    const long before = ZOKBasisLiveBlocks();
    // Five regions against three records: a free that followed the list would run past the end of
    // the block.
    HostList another{{0, 0, 5, 5, 0}, {0, 0, 5, 5, 0}, {0, 0, 5, 5, 1}, {0, 0, 5, 5, 2}, {0, 0, 5, 5, 0}};
    ZOKFreeRegionImage(another.head(), records);
    // Five blocks go: three rows of the first record, one of the second, and the record block
    // itself.
    EXPECT_EQ(ZOKBasisLiveBlocks(), before - 5);
    ZOKFreeRegionImage(nullptr, nullptr);
    ZOKFreeRegionImage(another.head(), nullptr);
}

// The chain from the host's list, over a binary page of 40 x 30.
TEST(PdfRegionChain, KindsReversedTextAndClipping) {
    Bitmap page(40, 30);
    page.FillRect(0, 0, 3, 2);  // a 3 x 3 box at (0, 0) holds 6 black dots
    page.Set(10, 0);
    page.Set(11, 0);
    page.Set(12, 0);
    page.Set(10, 1);
    page.Set(11, 1);  // a 3 x 3 box at (10, 0): 5 black, 4 white: 20 >= 20
    page.Set(20, 0);
    page.Set(21, 0);
    page.Set(22, 0);
    page.Set(20, 1);  // at (20, 0): 4 black, 5 white
    struct Case {
        const char* what;
        std::vector<int> host;  // x, y, w, h, kind
        int16_t kind;
        ZOK_RECT rect;
    };
    // Text turns reversed when 4 x black >= 5 x white: 6 against 3 gives 24 >= 15, 5 against 4
    // gives 20 >= 20, 4 against 5 gives 16 < 25. An empty rectangle would pass as 0 >= 0, yet must
    // keep its plain kind, as the last two cases check. Clipping moves the edges and not just the
    // origin: x = -5 with width 8 leaves columns 0 to 2, and a region wholly off the page keeps
    // its node with size 0.
    const Case cases[] = {
        {"text", {30, 10, 5, 5, 0}, kKindHorizontalText, {30, 10, 5, 5}},
        {"vertical text", {30, 10, 5, 5, 1}, kKindVerticalText, {30, 10, 5, 5}},
        {"host table", {30, 10, 5, 5, 2}, kKindTable, {30, 10, 5, 5}},
        {"host figure", {0, 0, 3, 3, 3}, kKindFigure, {0, 0, 3, 3}},
        {"host other", {0, 0, 3, 3, 4}, kKindOther, {0, 0, 3, 3}},
        {"unknown host kind", {30, 10, 5, 5, 9}, kKindHorizontalText, {30, 10, 5, 5}},
        {"mostly black text", {0, 0, 3, 3, 0}, kKindReversedHorizontal, {0, 0, 3, 3}},
        {"black 1.25 x white, vertical", {10, 0, 3, 3, 1}, kKindReversedVertical, {10, 0, 3, 3}},
        {"black below 1.25 x white", {20, 0, 3, 3, 0}, kKindHorizontalText, {20, 0, 3, 3}},
        {"a black table stays a table", {0, 0, 3, 3, 2}, kKindTable, {0, 0, 3, 3}},
        {"past the right and bottom", {35, 25, 100, 100, 0}, kKindHorizontalText, {35, 25, 5, 5}},
        {"before the left and top", {-5, -4, 8, 7, 0}, kKindReversedHorizontal, {0, 0, 3, 3}},
        {"wholly off the page", {50, 40, 10, 10, 0}, kKindHorizontalText, {40, 30, 0, 0}},
        {"negative size", {5, 5, -3, 4, 1}, kKindVerticalText, {5, 5, 0, 4}},
    };
    for (const Case& c : cases) {
        HostList list{{c.host[0], c.host[1], c.host[2], c.host[3], c.host[4]}};
        _ZOK_REGN* chain = nullptr;
        ASSERT_EQ(BuildPdfRegionChain(list.head(), &page.image(), &chain), 0);
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->type, c.kind) << c.what;
        EXPECT_EQ(chain->rectCount, 1);
        const ZOK_RECT& r = chain->rects[0];
        EXPECT_TRUE(r.x == c.rect.x && r.y == c.rect.y && r.width == c.rect.width && r.height == c.rect.height)
            << c.what << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        // The contents are compared, not the pointers, so bound may share the rectangle or have
        // its own.
        EXPECT_EQ(std::memcmp(chain->bound, chain->rects, sizeof(ZOK_RECT)), 0);
        EXPECT_EQ(chain->next, nullptr);
        FreePdfRegionChain(chain);
    }
}

TEST(PdfRegionChain, OneNodePerHostRecordInOrderAndTheLayeredCount) {
    Bitmap page(40, 30);
    HostList list{{0, 0, 5, 5, 3}, {0, 0, 5, 5, 2}, {0, 0, 5, 5, 4}, {0, 0, 5, 5, 0}, {0, 0, 5, 5, 1}};
    _ZOK_REGN* chain = nullptr;
    ASSERT_EQ(BuildPdfRegionChain(list.head(), &page.image(), &chain), 0);
    std::vector<int16_t> kinds;
    for (const _ZOK_REGN* n = chain; n != nullptr; n = n->next) kinds.push_back(n->type);
    // The host's kinds 3, 2, 4, 0, 1 come out as 2, 3, 4, 0, 1: figure and table change places,
    // the others keep their numbers.
    EXPECT_EQ(kinds, (std::vector<int16_t>{2, 3, 4, 0, 1}));
    EXPECT_EQ(CountLayeredNodes(chain), 3) << "host kind 2 (a table) has a record, host kind 3 not";
    FreePdfRegionChain(chain);

    // All 15 rounds run, without a stop at the first success, so the block count is checked for
    // completed chains as well as for failed ones.
    for (int failing = 1; failing <= 15; ++failing) {
        const long before = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(failing);
        // On entry chain still holds the address freed in the round before or above, so the null
        // expected after a failure must have been written by this call.
        const int status = BuildPdfRegionChain(list.head(), &page.image(), &chain);
        ZOKBasisFailAllocation(0);
        if (status == 0) {
            FreePdfRegionChain(chain);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(chain, nullptr);
        }
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << failing;
    }
}

}  // namespace
