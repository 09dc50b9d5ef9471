// The image-operation exports: the copy image that the engine operations
// leave for the next engine call (through the recording double), the noise
// removal that cleans the binary page for the rest of the page (through the
// real engine), and the fresh binary image built into a host record.
#include <gtest/gtest.h>

#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "tests/pagehub/front_fixture.h"
#include "tests/pagehub_page/rotation_tools.h"

namespace {
using testkit::DibBlock;
constexpr int kDpi = 300;
constexpr int kWidth = 48;
constexpr int kHeight = 32;

DibBlock Page() {
    return testkit::ColourDib(kWidth, kHeight, [](int x, int y) {
        const uint8_t v = (x > 30 && y > 20) ? 10 : 245;
        return testkit::Rgb{v, v, v};
    });
}

// Marks the rectangle's first row black: what "the engine changed the
// copy" looks like to the test.
int MarkFirstRow(ZOK_IMAGE* image, ZOK_RECT* rect, int) {
    for (int x = rect->x; x < rect->x + rect->width; ++x)
        image->data[static_cast<size_t>(rect->y) * image->bytesPerRow + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return 0;
}

class ImageOps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fronttest::BindFullDouble(engine_)); }
    void TearDown() override {
        EndPage();
        engine_.reset();
    }
    DoubleControls engine_;
};

TEST_F(ImageOps, TheExpandedCopyIsWhatTheNextAreaCallSees) {
    engine_.setHandler("ZOK2ImageExpansion", reinterpret_cast<void*>(&MarkFirstRow));
    ZOK_RECT rect{4, 4, 10, 6};
    EXPECT_EQ(ZOKColorImageExpansion(&rect, 1), 18);
    DibBlock page = Page();
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    EXPECT_EQ(ZOKColorImageExpansion(nullptr, 1), 2);
    ASSERT_EQ(ZOKColorImageExpansion(&rect, 1), 0);
    const ZokDoubleCall* call = engine_.LastOf("ZOK2ImageExpansion");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args[2].value, 1);
    ZOK_IMAGE* copy = nullptr;
    ZOKGetCopyImagePtr(&copy);
    ASSERT_NE(copy->data, nullptr);
    const testkit::Bitmap expanded = rotationtest::DotsOf(*copy);
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(expanded.Get(x, 4), x >= 4 && x < 14) << x;

    int cursor = 0;
    _ZOK_CandInf* out = nullptr;
    ASSERT_EQ(ZOK2ColorPartCharRecog(0, &rect, 0, &cursor, &out), 0);
    const ZokDoubleCall* area = engine_.LastOf("ZOK2PartCharRecog");
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->hasImage);
    EXPECT_EQ(testkit::CountDifferences(rotationtest::DotsOf(area->image), expanded), 0);
    EXPECT_EQ(g_page.copyImage.data, nullptr);  // freed after the area call
    ZOKFreeCandInf(out);
}

TEST_F(ImageOps, EveryOperationReachesTheEngineOnTheCopyAndPassesItsStatus) {
    DibBlock page = Page();
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    const struct {
        const char* entry;
        int (*call)(ZOK_RECT*);
        int n;  // the count handed on, -1 when none
    } cases[] = {
        {"ZOK2ImageExpansion", [](ZOK_RECT* r) { return ZOKColorImageExpansion(r, 2); }, 2},
        {"ZOK2ImageContraction", [](ZOK_RECT* r) { return ZOKColorImageContraction(r, 3); }, 3},
        {"ZOK2ImageReverseForTopic", [](ZOK_RECT* r) { return ZOKColorImageReverseForTopic(r); }, -1},
    };
    ZOK_RECT rect{1, 2, 20, 10};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        engine_.setResult(c.entry, 1);
        EXPECT_EQ(c.call(&rect), 1);
        const ZokDoubleCall* call = engine_.LastOf(c.entry);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(reinterpret_cast<ZOK_IMAGE*>(call->args[0].value), &g_page.copyImage);
        EXPECT_EQ(call->rect.width, 20);
        if (c.n >= 0) {
            EXPECT_EQ(call->args[2].value, c.n);
        }
        EXPECT_NE(g_page.copyImage.data, nullptr);  // left for the next call
    }
}

TEST(ImageOpsUnbound, TheOperationsGive17) {
    DibBlock page = Page();
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    ZOK_RECT rect{0, 0, 8, 8};
    EXPECT_EQ(ZOKColorImageExpansion(&rect, 1), 17);
    EXPECT_EQ(ZOKColorImageContraction(&rect, 1), 17);
    EXPECT_EQ(ZOKColorImageReverseForTopic(&rect), 17);
    EXPECT_EQ(ZOKClearNoiseImage(&rect, 2), 17);
    EndPage();
}

// Noise removal with the real engine: stray dots of at most 2 x 2 go, the
// text and a 3 x 3 blot stay, in the binary page and in the copies made
// from it later.
TEST(ClearNoiseImage, SmallStrayDotsAreGoneFromEveryLaterCall) {
    testkit::Bitmap text;
    if (!rotationtest::RenderPage("雑音を消す", false, kDpi, &text)) GTEST_SKIP() << "no Japanese font installed";
    testkit::Bitmap bits = testkit::CopyOf(text);
    const struct {
        int x, y, w, h;
        bool stays;
    } strays[] = {{5, 5, 1, 1, false}, {15, 5, 2, 2, false}, {25, 5, 2, 1, false}, {35, 5, 3, 3, true},
                  {45, 5, 1, 3, true}};
    for (const auto& s : strays) bits.FillRect(s.x, s.y, s.w, s.h);
    DibBlock page = testkit::OneBitDib(bits);
    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    unsigned char features[256];
    ASSERT_EQ(ZOKColorGetMeshFeat49(0, 0, 16, 16, features), 0);  // leaves a copy in place
    ASSERT_NE(g_page.copyImage.data, nullptr);
    ZOK_RECT whole{0, 0, static_cast<int16_t>(bits.width()), static_cast<int16_t>(bits.height())};
    ASSERT_EQ(ZOKClearNoiseImage(&whole, 2), 0);
    EXPECT_EQ(g_page.copyImage.data, nullptr);

    ASSERT_EQ(ZOKColorGetMeshFeat49(0, 0, 16, 16, features), 0);
    ZOK_IMAGE* binary = nullptr;
    ZOK_IMAGE* copy = nullptr;
    ZOKGetMImagePtr(&binary);
    ZOKGetCopyImagePtr(&copy);
    for (const ZOK_IMAGE* image : {binary, copy}) {
        const testkit::Bitmap seen = rotationtest::DotsOf(*image);
        for (const auto& s : strays) EXPECT_EQ(seen.Get(s.x, s.y), s.stays) << s.x;
        testkit::Bitmap expected = testkit::CopyOf(text);
        for (const auto& s : strays)
            if (s.stays) expected.FillRect(s.x, s.y, s.w, s.h);
        EXPECT_EQ(testkit::CountDifferences(seen, expected), 0);
    }
    ZOKSetOriginalImage(nullptr, 0, 0);
}

TEST(SetBinaryImage, BuildsThePageAfreshAndLeavesTheStaleFlag) {
    ZOK_IMAGE record{};
    EXPECT_EQ(ZOKSetBinaryImage(nullptr), 2);
    EXPECT_EQ(ZOKSetBinaryImage(&record), 18);
    DibBlock page = Page();
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    ASSERT_EQ(g_page.binaryPageStale, 1);
    ASSERT_EQ(ZOKSetBinaryImage(&record), 0);
    EXPECT_EQ(g_page.binaryPageStale, 1);
    EXPECT_EQ(g_page.binaryPage.data, nullptr);
    ASSERT_EQ(PrepareBinaryPage(&g_page.binaryPage), 0);
    EXPECT_EQ(testkit::CountDifferences(rotationtest::DotsOf(record), rotationtest::DotsOf(g_page.binaryPage)), 0);
    EXPECT_GT(testkit::CountDifferences(rotationtest::DotsOf(record), testkit::Bitmap(kWidth, kHeight)), 0);
    // Rows already in the record are freed first (the leak check sees them).
    ASSERT_EQ(ZOKSetBinaryImage(&record), 0);
    EXPECT_EQ(g_page.binaryPageStale, 0);
    EXPECT_EQ(record.width, kWidth);
    FreeImage(&record);
    EndPage();
}

}  // namespace
