// Twofold enlargement of 24-bit pages.
#include <gtest/gtest.h>

#include <random>

#include "pagehub/src/page/resize_image.h"
#include "tests/kit/dib_builder.h"

namespace {
using testkit::DibBlock;
using testkit::Rgb;

// Reads one dot straight from the packed DIB: the dots follow the 40-byte header with no colour
// table between, and row 0 is the bottom one. Only valid for 24 bits a dot, and x and yFromBottom
// are not checked.
Rgb Pixel(BITMAPINFOHEADER* dib, int x, int yFromBottom) {
    // Rows are padded to a multiple of 4 bytes: 14 dots take 42 bytes, so the step is 44.
    const int row = (dib->biWidth * 24 + 31) / 32 * 4;
    const uint8_t* p = reinterpret_cast<uint8_t*>(dib) + 40 + row * yFromBottom + x * 3;
    // The bytes of a dot lie blue, green, red, so they are turned round here.
    return Rgb{p[2], p[1], p[0]};
}

class Enlargement : public ::testing::Test {
protected:
    // The tests free no result themselves, and the resize state is global, so it is dropped after
    // each test.
    void TearDown() override { ReleaseResizeImage(); }
};

TEST_F(Enlargement, OneDotBecomesFourCopies) {
    DibBlock dib = testkit::ColourDib(1, 1, [](int, int) { return Rgb{10, 120, 250}; });
    BITMAPINFOHEADER* out = EnlargeDIB(dib.header(), 2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->biWidth, 2);
    EXPECT_EQ(out->biHeight, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const Rgb p = Pixel(out, x, y);
            EXPECT_EQ(p.red, 10);
            EXPECT_EQ(p.green, 120);
            EXPECT_EQ(p.blue, 250);
        }
}

TEST_F(Enlargement, OneColourStaysOneColourAndTheHeaderIsTheResults) {
    DibBlock dib = testkit::ColourDib(7, 5, [](int, int) { return Rgb{33, 66, 99}; });
    // Dots per metre must double with the dots, so that the page keeps its physical size: 3937
    // becomes 7874.
    dib.header()->biXPelsPerMeter = 3937;
    dib.header()->biYPelsPerMeter = 5906;
    BITMAPINFOHEADER* out = EnlargeDIB(dib.header(), 2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->biSize, 40u);
    EXPECT_EQ(out->biWidth, 14);
    EXPECT_EQ(out->biHeight, 10);
    EXPECT_EQ(out->biBitCount, 24);
    EXPECT_EQ(out->biPlanes, 1);
    EXPECT_EQ(out->biCompression, 0u);
    EXPECT_EQ(out->biSizeImage, 10u * 44);
    EXPECT_EQ(out->biXPelsPerMeter, 7874);
    EXPECT_EQ(out->biYPelsPerMeter, 11812);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 14; ++x) EXPECT_EQ(Pixel(out, x, y).green, 66) << x << "," << y;
    // With no resolution set by the test, the doubled value must still be 0.
    DibBlock bare = testkit::ColourDib(2, 2, [](int, int) { return Rgb{0, 0, 0}; });
    out = EnlargeDIB(bare.header(), 2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->biXPelsPerMeter, 0);
}

TEST_F(Enlargement, OnlyTwofold) {
    DibBlock dib = testkit::ColourDib(3, 3, [](int, int) { return Rgb{1, 2, 3}; });
    ASSERT_NE(EnlargeDIB(dib.header(), 2), nullptr);
    // Asked after a successful twofold call, so the earlier result must not be handed out again.
    EXPECT_EQ(EnlargeDIB(dib.header(), 3), nullptr);
    EXPECT_EQ(CreateResizeImage(), 1);
}

TEST_F(Enlargement, AVerticalEdgeGetsAQuarterAndThreeQuarters) {
    DibBlock dib = testkit::ColourDib(4, 4, [](int x, int) {
        const uint8_t v = x < 2 ? 0 : 255;
        return Rgb{v, v, v};
    });
    BITMAPINFOHEADER* out = EnlargeDIB(dib.header(), 2);
    ASSERT_NE(out, nullptr);
    for (int y = 1; y <= 5; ++y) {  // inner rows
        // Output dot 3 has its centre at source position (3 + 0.5) / 2 - 0.5 = 1.25, a quarter of
        // the way from column 1 (0) to column 2 (255): 63.75, cut to 63. Dot 4 lies at 1.75:
        // 191.25, cut to 191.
        EXPECT_EQ(Pixel(out, 3, y).red, 63) << y;
        EXPECT_EQ(Pixel(out, 4, y).red, 191) << y;
    }
}

TEST_F(Enlargement, InnerDotsEqualTheFloatingPointSample) {
    // The fixed seed gives the same sizes and colours in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        // Sizes run from 1 to 9, which brings in different row paddings and pages one dot wide or
        // high, where a dot has no neighbour on that axis.
        const int w = 1 + static_cast<int>(rng() % 9);
        const int h = 1 + static_cast<int>(rng() % 9);
        std::vector<Rgb> colours(static_cast<size_t>(w * h));
        for (Rgb& c : colours) c = Rgb{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
        DibBlock dib = testkit::ColourDib(w, h, [&](int x, int y) { return colours[static_cast<size_t>(y * w + x)]; });
        BITMAPINFOHEADER* out = EnlargeDIB(dib.header(), 2);
        ASSERT_NE(out, nullptr);
        for (int y = 0; y < 2 * h; ++y)
            for (int x = 0; x < 2 * w; ++x) {
                // Takes output coordinates and must be asked before the next EnlargeDIB call,
                // while the global still belongs to this page.
                const ResizePixel s = g_resizeImage->SampleBilinear(x, y);
                const Rgb p = Pixel(out, x, y);
                ASSERT_EQ(p.blue, s.blue) << w << "x" << h << " at " << x << "," << y;
                ASSERT_EQ(p.green, s.green);
                ASSERT_EQ(p.red, s.red);
            }
    }
}
}  // namespace
