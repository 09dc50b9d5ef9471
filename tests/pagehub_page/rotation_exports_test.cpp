// The rotation and slope exports. Quarter turns of rendered pages are
// checked against netpbm's pamflip; slopes by their size, corners and the
// copy they give at 0 degrees; straightening against the engine double,
// which scripts the engine's skew statuses and angle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "tests/pagehub/front_fixture.h"
#include "tests/pagehub_page/rotation_tools.h"

namespace {
using testkit::DibBlock;
constexpr int kDpi = 300;
// 300 dots per inch over 0.0254 metres per inch is 11811.02, rounded to a whole number.
constexpr int32_t kPelsPerMetre300 = 11811;
// Has more digits than a float can hold exactly, so the tests can tell whether it passed through
// single precision.
constexpr double kEngineAngle = 7.654321;  // large enough to move dots of a small page

// Asks for the running test's name, so it must be called from a fixture or a test body; outside
// one current_test_info() gives null.
std::string TestDir(const char* group) {
    return testkit::ScratchDir(std::string(group) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Same size, bit count and pixel colours.
bool SameColours(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
    // Dots are compared by colour and not by bytes, so row padding and the order of the colour
    // table make no difference. A dot that cannot be read in either DIB counts as a mismatch. The
    // resolution is left out, as the exports treat it differently for copies and turns.
    if (a->biWidth != b->biWidth || a->biHeight != b->biHeight || a->biBitCount != b->biBitCount) return false;
    for (int y = 0; y < a->biHeight; ++y) {
        for (int x = 0; x < a->biWidth; ++x) {
            basis::Bgr ca{}, cb{};
            if (!basis::GetDIBColour(a, x, y, &ca) || !basis::GetDIBColour(b, x, y, &cb)) return false;
            if (ca.red != cb.red || ca.green != cb.green || ca.blue != cb.blue) return false;
        }
    }
    return true;
}

class RotationExports : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestDir("rotation");
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    }
    // The page DIBs are locals of the test bodies and already gone when this runs, so the library
    // is told to hold none. CopiesBadIndicesAndNoPage counts on starting without a page.
    void TearDown() override { ZOKSetOriginalImage(nullptr, 0, 0); }
    std::string dir_;
};

TEST_F(RotationExports, QuarterTurnsOfRenderedPagesEqualPamflip) {
    if (!testkit::HaveProgram("pamflip")) GTEST_SKIP() << "pamflip is not installed";
    testkit::Bitmap bits;
    if (!rotationtest::RenderPage("頁を回す試験の文章です。\n二行目もある。", false, kDpi, &bits))
        GTEST_SKIP() << "no Japanese font installed";
    // The index counts clockwise quarter turns: 3 is 270 degrees clockwise, which pamflip calls
    // -ccw.
    const struct {
        int index;
        const char* flip;
    } turns[] = {{1, "-cw"}, {2, "-r180"}, {3, "-ccw"}};
    for (int bitCount : {1, 8, 24}) {
        DibBlock page = rotationtest::PageDib(bits, bitCount);
        const std::string ppm = dir_ + "/page.ppm";
        ASSERT_TRUE(rotationtest::WriteDibAsPpm(page.header(), ppm));
        ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
        // Each picture is expected from the same page.ppm, so a turn must start from the loaded
        // page and leave it unchanged; turning the previous result would already fail at index 2.
        for (const auto& t : turns) {
            SCOPED_TRACE(std::to_string(bitCount) + " bits, index " + std::to_string(t.index));
            const std::string flipped = dir_ + "/flipped.ppm";
            ASSERT_EQ(testkit::RunCommand("pamflip " + std::string(t.flip) + " " + ppm + " > " + flipped), 0);
            imagetest::Picture expected;
            ASSERT_TRUE(imagetest::ReadPnm(flipped, &expected));
            BITMAPINFOHEADER* turned = nullptr;
            ASSERT_EQ(ZOKColor_RotateImageManual(t.index, &turned), 0);
            ASSERT_NE(turned, nullptr);
            EXPECT_EQ(turned->biBitCount, bitCount);
            EXPECT_EQ(imagetest::Differences(turned, expected), 0);
            if (t.index != 2) {
                EXPECT_EQ(turned->biXPelsPerMeter, 0);  // a quarter-turned DIB carries no resolution
            }
            // The returned DIB belongs to the caller, who gives it back through ZOKFreeImage.
            ZOKFreeImage(turned);
        }
    }
}

TEST_F(RotationExports, CopiesBadIndicesAndNoPage) {
    BITMAPINFOHEADER* out = reinterpret_cast<BITMAPINFOHEADER*>(&out);  // not left as it was
    EXPECT_EQ(ZOKColor_RotateImageManual(1, &out), 18);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(ZOK2Color_SlopeImageManual(1.0, &out), 18);
    // There is no page here either, yet the answer is 2 and not 18: the missing out pointer is
    // noticed first.
    EXPECT_EQ(ZOKColor_RotateImageManual(1, nullptr), 2);

    std::mt19937 rng(26);
    // A width of 37 takes 111 bytes a row at 24 bits, padded to 112, so a copy that forgot the
    // padding would shift the colours.
    DibBlock page = testkit::ColourDibOf(testkit::RandomBitmap(37, 21, rng, 3), {0, 0, 0}, {255, 255, 255});
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    ASSERT_EQ(ZOKColor_RotateImageManual(0, &out), 0);
    EXPECT_TRUE(SameColours(out, page.header()));
    EXPECT_EQ(out->biXPelsPerMeter, kPelsPerMetre300);  // a copy keeps the loaded resolution
    ZOKFreeImage(out);
    for (int index : {4, -1}) {
        // Made non-null again for each index, so the null below shows that the failing call
        // cleared it.
        out = reinterpret_cast<BITMAPINFOHEADER*>(&out);
        EXPECT_EQ(ZOKColor_RotateImageManual(index, &out), 1) << index;
        EXPECT_EQ(out, nullptr);
    }
    // No turn at 0 degrees, in either precision.
    ASSERT_EQ(ZOK2Color_SlopeImageManual(0.0, &out), 0);
    EXPECT_TRUE(SameColours(out, page.header()));
    ZOKFreeImage(out);
    ASSERT_EQ(ZOKColor_SlopeImageManual(0.0f, &out), 0);
    EXPECT_TRUE(SameColours(out, page.header()));
    ZOKFreeImage(out);
}

TEST_F(RotationExports, SlopingKeepsTheSizeAndLeavesBlackCorners) {
    // Plain light paper, so a black dot in the result can come from nothing but the fill.
    DibBlock page = testkit::ColourDib(120, 80, [](int, int) { return testkit::Rgb{250, 250, 250}; });
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    for (bool single : {false, true}) {
        BITMAPINFOHEADER* out = nullptr;
        ASSERT_EQ(single ? ZOKColor_SlopeImageManual(2.0f, &out) : ZOK2Color_SlopeImageManual(2.0, &out), 0);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->biWidth, 120);
        EXPECT_EQ(out->biHeight, 80);
        EXPECT_EQ(out->biBitCount, 24);
        // For a turn about the middle, sin 2 degrees is about 0.035: a corner moves some 2.1 rows
        // (60 x 0.035) and 1.4 columns (40 x 0.035), which takes each of the four past an edge of
        // the page, where there is no colour to fetch.
        for (auto corner : {std::pair{0, 0}, std::pair{119, 0}, std::pair{0, 79}, std::pair{119, 79}}) {
            basis::Bgr c{};
            ASSERT_TRUE(basis::GetDIBColour(out, corner.first, corner.second, &c));
            EXPECT_EQ(c.red + c.green + c.blue, 0) << corner.first << "," << corner.second;
        }
        basis::Bgr centre{};
        ASSERT_TRUE(basis::GetDIBColour(out, 60, 40, &centre));
        EXPECT_EQ(centre.red, 250);
        ZOKFreeImage(out);
    }
}

// The engine's last angle as the double gives it.
double EngineAngle() { return kEngineAngle; }

class Straightening : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        // The cast drops the function's type, so the compiler cannot check that a handler's
        // parameters and result match the engine entry it replaces; a change to either must be
        // made by hand on both sides. This one hands out real blocks for the sloped DIBs.
        engine_.setHandler("ZOK2CreateDIBArea", reinterpret_cast<void*>(&rotationtest::CreateDibArea));
        engine_.setHandler("ZOK2GetLastAngle", reinterpret_cast<void*>(&EngineAngle));
        std::mt19937 rng(7);
        // Held by the fixture so that the bitmap outlives the test body and is still there when
        // TearDown ends the page.
        page_ = std::make_unique<DibBlock>(
            testkit::ColourDibOf(testkit::RandomBitmap(40, 30, rng, 4), {10, 10, 10}, {240, 240, 240}));
    }
    // The page ends while the double is still in place, and the double is reset after it.
    void TearDown() override {
        EndPage();
        engine_.reset();
    }
    DoubleControls engine_;
    std::unique_ptr<DibBlock> page_;
};

TEST_F(Straightening, SlopeAutoReturnsTheEnginesAngleAndThePageSlopedByIt) {
    double angle = 9.0;
    BITMAPINFOHEADER* out = nullptr;
    EXPECT_EQ(ZOK2Color_SlopeImageAuto(&angle, 0, &out), 18);
    // The 9.0 set above is overwritten even though the call fails, so a caller cannot take an old
    // angle for a new one.
    EXPECT_EQ(angle, 0.0);
    ASSERT_EQ(ZOKSetOriginalImage(page_->header(), kDpi, kDpi), 0);

    ASSERT_EQ(ZOK2Color_SlopeImageAuto(&angle, 0, &out), 0);
    // The angle is narrowed to float on its way out although the parameter is a double; the next
    // line makes sure the difference is visible.
    EXPECT_EQ(angle, static_cast<double>(static_cast<float>(kEngineAngle)));
    EXPECT_NE(angle, kEngineAngle);
    // The second argument, 0 here, asks for the angle alone; with 1 the sloped page comes back
    // too.
    EXPECT_EQ(out, nullptr);
    const ZokDoubleCall* turn = engine_.LastOf("ZOK2TurnImageAutoManual");
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->args[1].real, 0.0);
    EXPECT_EQ(turn->args[2].value, 1);  // automatic estimation
    ASSERT_TRUE(turn->hasImage);
    EXPECT_EQ(turn->image.width, 40);
    EXPECT_EQ(reinterpret_cast<ZOK_IMAGE*>(turn->args[0].value), &g_page.copyImage);

    ASSERT_EQ(ZOK2Color_SlopeImageAuto(&angle, 1, &out), 0);
    ASSERT_NE(out, nullptr);
    BITMAPINFOHEADER* manual = nullptr;
    ASSERT_EQ(ZOK2Color_SlopeImageManual(angle, &manual), 0);
    EXPECT_TRUE(SameColours(out, manual));
    // Guards the comparison above, which two unturned copies would pass as well.
    EXPECT_FALSE(SameColours(out, page_->header()));
    ZOKFreeImage(manual);
    ZOKFreeImage(out);

    float single = 5.0f;
    ASSERT_EQ(ZOKColor_SlopeImageAuto(&single, 0, &out), 0);
    EXPECT_EQ(single, static_cast<float>(kEngineAngle));
    EXPECT_EQ(out, nullptr);
}

TEST_F(Straightening, AnEngineStatusComesBackUnchanged) {
    ASSERT_EQ(ZOKSetOriginalImage(page_->header(), kDpi, kDpi), 0);
    // 1 and 2 are also statuses the exports give themselves, for a bad index and a null pointer;
    // from the engine they pass through just like 517.
    for (int status : {2, 1, 517}) {
        engine_.setResult("ZOK2TurnImageAutoManual", status);
        double angle = 3.0;
        BITMAPINFOHEADER* out = reinterpret_cast<BITMAPINFOHEADER*>(&out);
        EXPECT_EQ(ZOK2Color_SlopeImageAuto(&angle, 1, &out), status);
        EXPECT_EQ(angle, 0.0);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(ZOKColor_TurnImageAutoManual(0.5, 0), status);
    }
    // The last call of the loop came from ZOKColor_TurnImageAutoManual, which hands on its angle
    // and flag as given, where the automatic slope sends 0.0 and 1.
    const ZokDoubleCall* turn = engine_.LastOf("ZOK2TurnImageAutoManual");
    EXPECT_EQ(turn->args[1].real, 0.5);
    EXPECT_EQ(turn->args[2].value, 0);
}

TEST_F(Straightening, TheLocalTurnLeavesTheAngleAndThePageAsItWas) {
    ASSERT_EQ(ZOKSetOriginalImage(page_->header(), kDpi, kDpi), 0);
    EXPECT_EQ(ZOKColor_TurnLocalImageAutoManual(0.0, 1, nullptr), 2);
    DibBlock bad = testkit::ColourDib(10, 10, [](int, int) { return testkit::Rgb{0, 0, 0}; });
    bad.header()->biSize = 12;  // not a header this system reads
    EXPECT_EQ(ZOKColor_TurnLocalImageAutoManual(0.0, 1, bad.header()), 1542);
    // Both refusals above came before the engine was asked.
    EXPECT_EQ(engine_.CountOf("ZOK2TurnImageAutoManual"), 0);

    // 64 by 24 differs from the fixture's 40 by 30 page, so the recorded size tells which image
    // the engine was given.
    DibBlock local = testkit::ColourDib(64, 24, [](int x, int) {
        const uint8_t v = x % 9 < 3 ? 0 : 255;
        return testkit::Rgb{v, v, v};
    });
    engine_.setResult("ZOK2TurnImageAutoManual", 0);
    EXPECT_EQ(ZOKColor_TurnLocalImageAutoManual(0.0, 1, local.header()), 0);
    const ZokDoubleCall* turn = engine_.LastOf("ZOK2TurnImageAutoManual");
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->image.width, 64);
    EXPECT_EQ(turn->image.height, 24);
    EXPECT_EQ(ZOK_GetLastAngle(), kEngineAngle);
    // The local image is let go once the turn is done, and the page's own copy was not made for
    // it.
    EXPECT_EQ(g_page.localImage.data, nullptr);
    EXPECT_EQ(g_page.copyImage.data, nullptr);
    EXPECT_EQ(g_page.binaryPageStale, 1);  // the page was not even binarised
}

// Uses no fixture, as both bind an engine. The page is loaded and the arguments are good, so 17
// can stand for nothing but the missing engine.
TEST(StraighteningUnbound, NothingIsReachedWithoutTheEngine) {
    std::mt19937 rng(3);
    DibBlock page = testkit::ColourDibOf(testkit::RandomBitmap(20, 20, rng, 4), {0, 0, 0}, {255, 255, 255});
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), kDpi, kDpi), 0);
    EXPECT_EQ(ZOK_GetLastAngle(), 0.0);
    EXPECT_EQ(ZOKColor_TurnImageAutoManual(1.0, 0), 17);
    EXPECT_EQ(ZOKColor_TurnLocalImageAutoManual(1.0, 0, page.header()), 17);
    double angle = 1.0;
    BITMAPINFOHEADER* out = nullptr;
    EXPECT_EQ(ZOK2Color_SlopeImageAuto(&angle, 1, &out), 17);
    EXPECT_EQ(out, nullptr);
    EndPage();
}

}  // namespace
