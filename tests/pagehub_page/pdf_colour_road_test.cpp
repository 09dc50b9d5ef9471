// ZOKPdfPreProc on 8- and 24-bit pages with the real engine: which regions
// get records, the count of records holding layers, white-on-black text,
// rectangles past the page, and every allocation failure freed by
// ZOKFreeRegionImage and the next page start.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "platform/basis/page/page_flags.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/dib_builder.h"

namespace {
using testkit::DibBlock;
using testkit::Rgb;

// Draws ink blocks whose dots can be counted in advance and checks the layers ZOKPdfPreProc
// returns against that exact number. The host's linked region list goes in and an array of records
// comes out, in list order but without entries for figures, so list and array positions can
// differ. The array goes back to ZOKFreeRegionImage together with the same list, while the
// background mask stays with the page until the next page start. The fixture starts the engine
// before each test and shuts it down after.
constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kInk{0, 0, 0};
constexpr int kW = 240, kH = 120, kDpi = 300;

// Holds the host's region list in a vector, with next pointers that lead into that same vector. A
// copy of a HostList would still point into the original's records.
struct HostList {
    std::vector<PdfRegionInfo> records;
    // Each region is given as x, y, width, height and kind. At least one is needed, because the
    // resolution is written to the first record without a check.
    explicit HostList(std::initializer_list<std::vector<int>> regions) {
        for (const auto& r : regions) {
            PdfRegionInfo info{};
            info.x = int16_t(r[0]), info.y = int16_t(r[1]), info.width = int16_t(r[2]), info.height = int16_t(r[3]);
            info.kind = uint16_t(r[4]);
            records.push_back(info);
        }
        // Only the head of the list carries the resolution; the other records keep 0.
        records[0].xDpi = kDpi, records[0].yDpi = kDpi;
        // Linked only after the last push_back, since a growing vector moves its elements and
        // earlier pointers would dangle. The last record keeps its null next.
        for (size_t i = 0; i + 1 < records.size(); ++i) records[i].next = &records[i + 1];
    }
    PdfRegionInfo* head() { return records.data(); }
};

// Character-sized blocks of ink, 10 x 14 dots, in a row from (x, y).
bool InBlocks(int px, int py, int x, int y, int count) {
    // Blocks repeat every 16 dots, 10 of ink and 6 of gap. Five of them from x = 10 start at 10,
    // 26, 42, 58 and 74 and end at column 83.
    for (int i = 0; i < count; ++i) {
        const int bx = x + i * 16;
        if (px >= bx && px < bx + 10 && py >= y && py < y + 14) return true;
    }
    return false;
}

// Ink blocks at (10, 10) and (10, 50); a black band with white blocks at
// (130, 80).
DibBlock TestPage() {
    return testkit::ColourDib(kW, kH, [](int x, int y) {
        if (InBlocks(x, y, 10, 10, 5) || InBlocks(x, y, 10, 50, 5)) return kInk;
        // The band covers columns 125 to 234 and rows 75 to 104. Its white blocks cover columns
        // 135 to 208 and rows 83 to 96, so there is black on every side of them.
        if (x >= 125 && x < 235 && y >= 75 && y < 105) return InBlocks(x, y, 135, 83, 5) ? kPaper : kInk;
        return kPaper;
    });
}

// Counts the set bits of a layer's mask, leftmost dot in the highest bit: x = 9 is byte 1, shifted
// right by 6. It stops at the layer's width, so padding bits at the end of a row are not counted.
int SlotDots(const PdfLayer& layer) {
    int dots = 0;
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
            dots += (layer.rows[static_cast<size_t>(y) * layer.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
    return dots;
}

class PdfColourRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    }
    // The page is ended first, while the engine is still up, and only then is the engine
    // terminated.
    void TearDown() override {
        ZOKSetOriginalImage(nullptr, 0, 0);
        ZOKTerminateKanjiRecog();
    }
};

TEST_F(PdfColourRoad, FiguresOnlyGiveNoRecordAndLeaveThePage) {
    DibBlock page = TestPage();
    const std::vector<uint8_t> before(page.bytes(), page.bytes() + page.size());
    HostList list{{5, 5, 80, 25, 3}, {5, 45, 80, 25, 4}};
    // A marker that is compared but never dereferenced. It shows that out is not written at all
    // when no region earns a record, which a null start could not tell from a null being stored.
    PdfRegionLayers* const untouched = reinterpret_cast<PdfRegionLayers*>(0x10);
    PdfRegionLayers* out = untouched;
    EXPECT_EQ(ZOKPdfPreProc(page.header(), list.head(), &out), 0);
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(std::memcmp(before.data(), page.bytes(), page.size()), 0);
}

TEST_F(PdfColourRoad, RecordsInListOrderAndTheCountOfThoseWithLayers) {
    DibBlock page = TestPage();
    // A figure over ink, two text regions with ink, a table (host kind 2)
    // without any.
    HostList list{{5, 45, 90, 25, 3}, {5, 5, 90, 25, 0}, {5, 45, 90, 25, 1}, {100, 5, 20, 20, 2}};
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);  // the host's current page
    PdfRegionLayers* out = nullptr;
    ASSERT_EQ(ZOKPdfPreProc(page.header(), list.head(), &out), 0);
    ASSERT_NE(out, nullptr);
    // The total stands in the first record only; the others keep 0. It is 2 of 3 here, because the
    // table region has no ink.
    EXPECT_EQ(out[0].recordsWithLayers, 2);
    EXPECT_EQ(out[1].recordsWithLayers, 0);
    ASSERT_EQ(out[0].layerCount, 1);
    ASSERT_EQ(out[1].layerCount, 1);
    EXPECT_EQ(out[2].layerCount, 0) << "the table's record is there, without layers";
    for (int k = 0; k < 2; ++k) {
        const PdfLayer& layer = out[k].slots[0];
        EXPECT_EQ(layer.red + layer.green + layer.blue, 0) << k;
        EXPECT_EQ(layer.x, 5);
        // The figure at the head of the list takes no place in the array, so out[0] is the second
        // region of the list, at y = 5, and out[1] the third, at y = 45.
        EXPECT_EQ(layer.y, k == 0 ? 5 : 45);
        EXPECT_EQ(layer.regionWidth, 90);
        EXPECT_EQ(layer.width, 90);
        // Five blocks of 10 x 14 dots make 700: no ink is lost and nothing else is counted as ink.
        EXPECT_EQ(SlotDots(layer), 5 * 10 * 14) << k;
    }
    EXPECT_EQ(m_pdfBkgFlag, 1) << "the background mask stands for the page";
    EXPECT_NE(g_page.backgroundMask.data, nullptr);
    ZOKFreeRegionImage(list.head(), out);
    // The same bitmap is set again, yet it counts as a new page start and releases the mask.
    // Freeing the records alone does not do that.
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    EXPECT_EQ(m_pdfBkgFlag, 0) << "released at the next page start";
    EXPECT_EQ(g_page.backgroundMask.data, nullptr);
}

TEST_F(PdfColourRoad, MostlyBlackTextIsReadAsWhiteOnBlack) {
    DibBlock page = TestPage();
    // The region has 104 * 24 = 2496 dots, of which 700 are white letters and 1796 black, so black
    // is clearly in the majority.
    HostList list{{128, 78, 104, 24, 0}};
    PdfRegionLayers* out = nullptr;
    ASSERT_EQ(ZOKPdfPreProc(page.header(), list.head(), &out), 0);
    ASSERT_NE(out, nullptr);
    ASSERT_GE(out[0].layerCount, 1);
    const PdfLayer& layer = out[0].slots[0];
    // White adds up to 765 and the black band to 0, so a sum above 600 can only come from the
    // letters.
    EXPECT_GT(layer.red + layer.green + layer.blue, 3 * 200) << "the letters' colour, not the band's";
    EXPECT_EQ(SlotDots(layer), 5 * 10 * 14);
    ZOKFreeRegionImage(list.head(), out);
}

TEST_F(PdfColourRoad, RectanglesPastThePageAreClippedAndKeepTheirRecord) {
    DibBlock page = TestPage();
    // Wholly off the page, then past the bottom right, then a normal one.
    HostList list{{400, 400, 50, 50, 0}, {-5, 40, 300, 200, 0}, {5, 5, 90, 25, 0}};
    PdfRegionLayers* out = nullptr;
    ASSERT_EQ(ZOKPdfPreProc(page.header(), list.head(), &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0].layerCount, 0);
    // The region off the page is counted here too, although its own record holds no layer. Its
    // record also keeps its place, so out[1] and out[2] still match the list.
    EXPECT_EQ(out[0].recordsWithLayers, 3);
    ASSERT_GE(out[1].layerCount, 1);
    const PdfLayer& clipped = out[1].slots[0];
    EXPECT_EQ(clipped.x, 0);
    EXPECT_EQ(clipped.y, 40);
    // Asked for x from -5 to 294 and y from 40 to 239, the region is cut to columns 0 to 239 and
    // rows 40 to 119, that is 240 x 80 dots.
    EXPECT_EQ(clipped.regionWidth, kW);
    EXPECT_EQ(clipped.regionHeight, kH - 40);
    EXPECT_EQ(clipped.width, kW);
    EXPECT_EQ(clipped.height, kH - 40);
    ASSERT_GE(out[2].layerCount, 1);
    EXPECT_EQ(out[2].slots[0].y, 5);
    ZOKFreeRegionImage(list.head(), out);
}

TEST_F(PdfColourRoad, EveryAllocationFailureIsFreedByTheRecordsAndThePageEnd) {
    HostList list{{5, 5, 90, 25, 0}, {128, 78, 104, 24, 1}, {5, 45, 90, 25, 2}};
    bool sawSuccess = false;
    // Each round fails one later allocation than the round before. The first round that succeeds
    // has gone past the last allocation the call makes, so every one has been tried by then.
    for (int failing = 1; failing <= 400 && !sawSuccess; ++failing) {
        DibBlock page = TestPage();
        const long before = ZOKBasisLiveBlocks();
        PdfRegionLayers* out = nullptr;
        ZOKBasisFailAllocation(failing);
        const int status = ZOKPdfPreProc(page.header(), list.head(), &out);
        // Switched off at once, so that the clean-up and the next round's page are not hit by the
        // failure.
        ZOKBasisFailAllocation(0);
        EXPECT_TRUE(status == 0 || status == 1) << failing << ": " << status;
        sawSuccess = status == 0;
        // Called after a failure as well: the records made up to that point are released here, and
        // the page's own images by the page end that follows.
        ZOKFreeRegionImage(list.head(), out);
        ZOKSetOriginalImage(nullptr, 0, 0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << "allocation " << failing;
    }
    // Without a success within 400 rounds some later allocations would have gone untested, so
    // running out of rounds counts as a failure.
    EXPECT_TRUE(sawSuccess);
}

TEST_F(PdfColourRoad, AGreyPageGetsLayersToo) {
    DibBlock page(kW, kH, 8, 256);
    // Each palette entry is the grey level of its own index, so the indices 20 and 240 used below
    // are also the dark and light levels seen by the engine.
    for (int i = 0; i < 256; ++i) page.SetPalette(i, Rgb{uint8_t(i), uint8_t(i), uint8_t(i)});
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) page.SetIndex(x, y, InBlocks(x, y, 10, 10, 5) ? 20 : 240);
    HostList list{{5, 5, 90, 25, 0}};
    PdfRegionLayers* out = nullptr;
    ASSERT_EQ(ZOKPdfPreProc(page.header(), list.head(), &out), 0);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out[0].layerCount, 1);
    EXPECT_EQ(SlotDots(out[0].slots[0]), 5 * 10 * 14);
    // The ink is level 20 and the paper 240. The limit of 40 leaves room for averaging but not for
    // a colour mixed with paper.
    EXPECT_LE(out[0].slots[0].red, 40);
    ZOKFreeRegionImage(list.head(), out);
}

}  // namespace
