// The managed-host family's page: which host DIBs it refuses (before reading
// past their header), the copy it owns and the resolution it starts the page
// at, a failed load that keeps the old page, the end of the family with the
// engine never started, and the turning exports that replace the page.
// The engine is the recording double; its DIB allocator is played by a
// handler, as the conversion to 24 bits needs one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kBitFields = 3;
constexpr int kNoPage = 18;
constexpr int kBadPage = 1542;

std::string Scratch(const char* name) { return testkit::ScratchDir(std::string("managed-") + name + "-" + std::to_string(getpid())); }

// The engine's DIB allocator as the double's handler: header, a table of
// 2^bits entries below 16 bits (white, black), rows; one block.
uint8_t* CreateDibArea(unsigned width, unsigned height, unsigned bitCount) {
    const uint32_t entries = bitCount < 16 ? (1U << bitCount) : 0;
    const uint64_t bytes = 40 + entries * 4 + GetDIBRowBytes(width, bitCount) * height;
    auto* block = static_cast<uint8_t*>(ZOK2MemCalloc(1, bytes));
    if (block == nullptr) return nullptr;
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
    h->biSize = 40;
    h->biWidth = static_cast<int32_t>(width);
    h->biHeight = static_cast<int32_t>(height);
    h->biPlanes = 1;
    h->biBitCount = static_cast<uint16_t>(bitCount);
    if (entries >= 2) std::memset(block + 40, 0xFF, 3);
    return block;
}

class ManagedPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        engine_.setHandler("ZOK2CreateDIBArea", reinterpret_cast<void*>(&CreateDibArea));
    }
    void TearDown() override { ZOKTerminateCS(); }
    DoubleControls engine_;
};

// A 32-bit DIB (blue, green, red, unused per dot) of one colour.
std::vector<uint8_t> WideDib(int width, int height, int pelsPerMetre, testkit::Rgb colour) {
    std::vector<uint8_t> block(40 + static_cast<size_t>(width) * height * 4);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    h->biSize = 40;
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 32;
    h->biXPelsPerMeter = h->biYPelsPerMeter = pelsPerMetre;
    for (size_t i = 40; i < block.size(); i += 4) {
        block[i] = colour.blue;
        block[i + 1] = colour.green;
        block[i + 2] = colour.red;
    }
    return block;
}

TEST_F(ManagedPage, RefusedDibsGive1542BeforeAnythingIsCopied) {
    testkit::DibBlock sixteen(8, 8, 16, 0);
    // A run-length DIB in a block of exactly its coded size: a copy at the
    // uncompressed size would read far past it (ASan).
    const uint8_t codedRows[] = {8, 1, 0, 0, 8, 1, 0, 1};
    std::vector<uint8_t> rle(40 + 256 * 4 + sizeof codedRows);
    auto* rleHeader = reinterpret_cast<BITMAPINFOHEADER*>(rle.data());
    rleHeader->biSize = 40;
    rleHeader->biWidth = 64;
    rleHeader->biHeight = 64;
    rleHeader->biPlanes = 1;
    rleHeader->biBitCount = 8;
    rleHeader->biCompression = kRle8;
    rleHeader->biSizeImage = sizeof codedRows;
    std::memcpy(rle.data() + 40 + 256 * 4, codedRows, sizeof codedRows);
    std::vector<uint8_t> topDown = WideDib(4, 4, 0, {0, 0, 0});
    reinterpret_cast<BITMAPINFOHEADER*>(topDown.data())->biHeight = -4;
    std::vector<uint8_t> shortHeader = WideDib(4, 4, 0, {0, 0, 0});
    reinterpret_cast<BITMAPINFOHEADER*>(shortHeader.data())->biSize = 12;
    testkit::DibBlock eightBitFields(8, 8, 8, 256);
    eightBitFields.header()->biCompression = kBitFields;

    struct Case {
        const char* what;
        BITMAPINFOHEADER* dib;
    } cases[] = {{"null", nullptr},
                 {"16 bits, no bit fields", sixteen.header()},
                 {"run-length 8 bits", rleHeader},
                 {"32 bits top-down", reinterpret_cast<BITMAPINFOHEADER*>(topDown.data())},
                 {"32 bits, 12-byte header", reinterpret_cast<BITMAPINFOHEADER*>(shortHeader.data())},
                 {"8 bits with bit fields", eightBitFields.header()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZOKSetImageCS(c.dib), kBadPage);
        ZOK_RECT rect{};
        EXPECT_EQ(ZOKGetImageRectCS(&rect), kNoPage);
        EXPECT_EQ(g_page.colourPage, nullptr);
    }
}

TEST_F(ManagedPage, TheCopyBecomesThePageAtTheResolutionOfItsHeader) {
    struct Case {
        int32_t pelsPerMetre;
        int32_t dpi;
    } cases[] = {{11811, 300}, {3937, 100}, {15748, 400}, {0, 400}, {-100, 400}, {19, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pelsPerMetre);
        testkit::DibBlock host = testkit::ColourDib(40, 24, [](int x, int) { return testkit::Rgb{uint8_t(x * 6), 80, 200}; });
        host.header()->biXPelsPerMeter = c.pelsPerMetre;
        host.header()->biYPelsPerMeter = 1;  // only the x field counts
        ASSERT_EQ(ZOKSetImageCS(host.header()), 0);
        ASSERT_NE(g_page.colourPage, nullptr);
        EXPECT_NE(g_page.colourPage, host.header());
        EXPECT_EQ(std::memcmp(g_page.colourPage, host.header(), host.size()), 0);
        EXPECT_EQ(g_page.xDpi, c.dpi);
        EXPECT_EQ(g_page.yDpi, c.dpi);
        ZOK_RECT rect{};
        ASSERT_EQ(ZOKGetImageRectCS(&rect), 0);
        EXPECT_EQ(rect.x, 0);
        EXPECT_EQ(rect.y, 0);
        EXPECT_EQ(rect.width, 40);
        EXPECT_EQ(rect.height, 24);
    }
}

TEST_F(ManagedPage, A32BitDibIsConvertedTo24Bits) {
    std::vector<uint8_t> wide = WideDib(10, 6, 11811, {200, 100, 50});
    ASSERT_EQ(ZOKSetImageCS(reinterpret_cast<BITMAPINFOHEADER*>(wide.data())), 0);
    ASSERT_NE(g_page.colourPage, nullptr);
    EXPECT_EQ(g_page.colourPage->biBitCount, 24);
    EXPECT_EQ(g_page.xDpi, 300);
    const uint8_t* row = GetDIBRowFromTop(g_page.colourPage, 3);
    EXPECT_EQ(row[0], 50);   // blue
    EXPECT_EQ(row[1], 100);  // green
    EXPECT_EQ(row[2], 200);  // red
}

TEST_F(ManagedPage, AMissingFileGives1537AndTheOldPageStays) {
    const std::string dir = Scratch("load");
    testkit::DibBlock host = testkit::ColourDib(30, 20, [](int, int y) { return testkit::Rgb{uint8_t(y * 10), 0, 0}; });
    ASSERT_EQ(ZOKSetImageCS(host.header()), 0);
    BITMAPINFOHEADER* page = g_page.colourPage;
    EXPECT_EQ(ZOKLoadImageCS((dir + "/none.bmp").c_str(), 1), 1537);
    EXPECT_EQ(g_page.colourPage, page);
    ZOK_RECT rect{};
    ASSERT_EQ(ZOKGetImageRectCS(&rect), 0);
    EXPECT_EQ(rect.width, 30);
    // The old page is whole: it saves, and the file loads as the next page.
    const std::string saved = dir + "/page.jpg";
    ASSERT_EQ(ZOKSaveImageCS(saved.c_str(), 5), 1);
    ASSERT_EQ(ZOKLoadImageCS(saved.c_str(), 1), 0);
    EXPECT_NE(g_page.colourPage, page);
    ASSERT_EQ(ZOKGetImageRectCS(&rect), 0);
    EXPECT_EQ(rect.width, 30);
    EXPECT_EQ(rect.height, 20);
}

TEST(ManagedPageUnbound, TerminateEndsThePageBeforeItFreesIt) {
    testkit::DibBlock host = testkit::ColourDib(16, 16, [](int, int) { return testkit::Rgb{9, 9, 9}; });
    ASSERT_EQ(ZOKSetImageCS(host.header()), 0);
    ASSERT_NE(g_page.colourPage, nullptr);
    ZOKTerminateCS();
    EXPECT_EQ(g_page.colourPage, nullptr);
    const std::string dir = Scratch("terminate");
    EXPECT_EQ(ZOKSaveImageCS((dir + "/after.jpg").c_str(), 5), 0);  // no page: nothing read
    ZOK_RECT rect{};
    EXPECT_EQ(ZOKGetImageRectCS(&rect), kNoPage);
}

TEST_F(ManagedPage, TurningReplacesThePageAndKeepsItsResolution) {
    int index = 7;
    EXPECT_EQ(ZOKRotateImageManualCS(1), kNoPage);
    EXPECT_EQ(ZOKRotateImageAutoCS(&index), kNoPage);
    testkit::DibBlock host = testkit::ColourDib(40, 24, [](int x, int) { return testkit::Rgb{uint8_t(x), 0, 0}; });
    host.header()->biXPelsPerMeter = host.header()->biYPelsPerMeter = 11811;
    ASSERT_EQ(ZOKSetImageCS(host.header()), 0);
    ASSERT_EQ(ZOKRotateImageManualCS(1), 0);
    ZOK_RECT rect{};
    ASSERT_EQ(ZOKGetImageRectCS(&rect), 0);
    EXPECT_EQ(rect.width, 24);
    EXPECT_EQ(rect.height, 40);
    EXPECT_EQ(g_page.colourPage->biXPelsPerMeter, 11811);
    EXPECT_EQ(g_page.colourPage->biYPelsPerMeter, 11811);
    EXPECT_EQ(g_page.xDpi, 300);
    EXPECT_EQ(ZOKRotateImageManualCS(9), 1);  // the turning export's status
    EXPECT_EQ(ZOKRotateImageAutoCS(nullptr), 2);
    EXPECT_EQ(ZOKSlopeImageAutoCS(nullptr), 2);
}

TEST_F(ManagedPage, AutoRotationOfAPageWithoutRegionGivesIndex0AndKeepsThePage) {
    testkit::DibBlock host = testkit::ColourDib(40, 24, [](int, int) { return testkit::Rgb{255, 255, 255}; });
    ASSERT_EQ(ZOKSetImageCS(host.header()), 0);
    BITMAPINFOHEADER* page = g_page.colourPage;
    engine_.setResult("ZOK2LayoutRecog", 256);
    int index = 3;
    EXPECT_EQ(ZOKRotateImageAutoCS(&index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(g_page.colourPage, page);
}

}  // namespace
