// The rectangle colour measurement: the mean of every pixel against
// ImageMagick's mean over the same (clipped) rectangle of pages that
// netpbm's ppmtobmp wrote at 1, 4, 8 and 24 bits, and the ink and paper
// kinds, the 1-bit rules and the other bit counts on hand-made pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/colours/rect_colour.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub/front_fixture.h"
#include "tests/pagehub_page/image_tools.h"

namespace {
using testkit::Bitmap;
using testkit::DibBlock;
using testkit::Rgb;

constexpr int kBmpFileHeaderBytes = 14;

// A DIB read from a BMP file: the file without its 14-byte header, 8-byte aligned.
struct FileDib {
    std::vector<uint64_t> storage;
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(storage.data()); }
    bool Load(const std::string& path) {
        const std::string bytes = imagetest::ReadBytes(path);
        if (bytes.size() <= kBmpFileHeaderBytes + sizeof(BITMAPINFOHEADER)) return false;
        storage.assign((bytes.size() - kBmpFileHeaderBytes + 7) / 8, 0);
        std::memcpy(storage.data(), bytes.data() + kBmpFileHeaderBytes, bytes.size() - kBmpFileHeaderBytes);
        return true;
    }
};

class RectColour : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        g_figColorMode = 0;
    }
    void TearDown() override {
        g_figColorMode = 0;
        EndPage();
        engine_.reset();
    }
    // The copy image of the page, made as the colour callbacks make it.
    ZOK_IMAGE& Copy() {
        EXPECT_EQ(SetCurrentImage(0, nullptr, &g_page.copyImage), 0);
        return g_page.copyImage;
    }
    static void SetInk(ZOK_IMAGE& image, int x, int y) {
        image.data[y * image.bytesPerRow + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    static void ClearImage(ZOK_IMAGE& image) { std::memset(image.data, 0, size_t(image.bytesPerRow) * image.height); }
    DoubleControls engine_;
};

struct Mean {
    double red = -1, green = -1, blue = -1;
};
// ImageMagick's mean of each channel over the rectangle, 0..255 as reals.
Mean MagickMean(const std::string& file, int x, int y, int w, int h) {
    char geometry[64];
    std::snprintf(geometry, sizeof geometry, "%dx%d+%d+%d", w, h, x, y);
    const std::string out = file + ".mean";
    const std::string command = "convert " + file + " -crop " + geometry +
                                " +repage -format '%[fx:mean.r*255] %[fx:mean.g*255] %[fx:mean.b*255]' info: > " + out;
    Mean m;
    if (testkit::RunCommand(command) != 0) return m;
    std::sscanf(testkit::ReadFileText(out).c_str(), "%lf %lf %lf", &m.red, &m.green, &m.blue);
    return m;
}

TEST_F(RectColour, EveryPixelMeanIsImageMagicksMeanAtEveryDepth) {
    for (const char* tool : {"ppmtobmp", "convert"}) {
        if (!testkit::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const std::string dir = testkit::ScratchDir("rect_colour-depths");
    constexpr int kW = 45, kH = 31;
    std::mt19937 rng(25);
    const std::string many = dir + "/many.ppm", two = dir + "/two.ppm";
    ASSERT_TRUE(imagetest::WritePpm(many, imagetest::RandomPicture(kW, kH, 14, rng)));
    ASSERT_TRUE(imagetest::WritePpm(two, imagetest::RandomPicture(kW, kH, 2, rng)));
    struct Depth {
        int bits;
        const std::string* source;
    };
    const Depth depths[] = {{4, &many}, {8, &many}, {24, &many}, {1, &two}};
    struct Area {
        int x, y, w, h;
    };
    const Area areas[] = {
        {3, 2, 10, 7},     // inside
        {0, 0, kW, kH},    // the whole page
        {40, 0, 5, 31},    // on the right edge
        {0, 27, 45, 4},    // on the bottom edge
        {-4, -3, 9, 8},    // partly above and left of the page
        {38, 25, 20, 20},  // partly beyond the right and bottom edges
        {44, 30, 1, 1},    // the last pixel
    };
    for (const Depth& d : depths) {
        const std::string bmp = dir + "/page" + std::to_string(d.bits) + ".bmp";
        ASSERT_EQ(testkit::RunCommand("ppmtobmp -bpp=" + std::to_string(d.bits) + " " + *d.source + " > " + bmp +
                                      " 2>/dev/null"),
                  0);
        FileDib dib;
        ASSERT_TRUE(dib.Load(bmp));
        ASSERT_EQ(dib.header()->biBitCount, d.bits);
        ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
        g_figColorMode = d.bits == 1;
        for (const Area& a : areas) {
            const int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
            const int x1 = std::min(a.x + a.w, kW), y1 = std::min(a.y + a.h, kH);
            int32_t colour = -1;
            ASSERT_EQ(GetRectColor(a.x, a.y, a.w, a.h, &colour, kKindAll), 0) << d.bits;
            const Mean m = MagickMean(*d.source, x0, y0, x1 - x0, y1 - y0);
            const double r = m.red, g = m.green, b = m.blue;
            ASSERT_GE(b, 0);
            const std::string where = std::to_string(d.bits) + " bits at " + std::to_string(a.x) + "," +
                                      std::to_string(a.y) + " " + std::to_string(a.w) + "x" + std::to_string(a.h);
            if (d.bits == 1) {
                EXPECT_EQ(colour, static_cast<int>(r) > 128 ? kColourWhite : kColourBlack) << where << " red " << r;
                continue;
            }
            EXPECT_NEAR(ColourRed(colour), static_cast<int>(r), 1) << where;
            EXPECT_NEAR(ColourGreen(colour), static_cast<int>(g), 1) << where;
            EXPECT_NEAR(ColourBlue(colour), static_cast<int>(b), 1) << where;
        }
        ASSERT_EQ(ZOKSetOriginalImage(nullptr, 0, 0), 0);
    }
}

// A 16 x 3 page whose pixel (x, y) is (10 x, 40 y, 200).
Rgb Ramp(int x, int y) { return Rgb{uint8_t(10 * x), uint8_t(40 * y), 200}; }

TEST_F(RectColour, InkAndPaperKindsCountTheirPixelsOnly) {
    DibBlock dib = testkit::ColourDib(16, 3, Ramp);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_IMAGE& copy = Copy();
    ClearImage(copy);
    SetInk(copy, 2, 0);   // row 0: ink in the first byte only
    SetInk(copy, 5, 1);   // row 1: ink in both bytes
    SetInk(copy, 12, 1);
    struct Case {
        int x, y, w, h, kind, result;
        int32_t colour;
    };
    const Case cases[] = {
        // ink at (2, 0), (5, 1), (12, 1): red (20 + 50 + 120) / 3, green (0 + 40 + 40) / 3
        {0, 0, 16, 3, kKindInk, 0, ColourValue(63, 26, 200)},
        {0, 0, 4, 1, kKindInk, 0, ColourValue(20, 0, 200)},
        {0, 0, 16, 1, kKindPaper, 0, ColourValue(115, 0, 200)},  // row 0, second byte: red 80..150
        {0, 0, 16, 3, kKindPaper, 0, ColourValue(88, 53, 200)},  // row 0 byte 1 and all of row 2
        {0, 1, 16, 1, kKindPaper, -1, 0},                        // ink in every byte
        {6, 2, 3, 1, kKindInk, -1, 0},                           // no ink at all
        {0, 3, 16, 1, kKindAll, -1, 0},                          // below the page
        {20, 0, 4, 4, kKindAll, -1, 0},                          // right of the page
    };
    for (const Case& c : cases) {
        int32_t colour = 0x12345678;
        EXPECT_EQ(GetRectColor(c.x, c.y, c.w, c.h, &colour, c.kind), c.result) << c.x << "," << c.y << " kind " << c.kind;
        if (c.result == 0) {
            EXPECT_EQ(colour, c.colour) << std::hex << colour;
        }
    }
    // The binary page judges instead of the copy when told to: it holds no ink here.
    g_page.useCopyImage = 0;
    std::memset(g_page.binaryPage.data, 0, size_t(g_page.binaryPage.bytesPerRow) * g_page.binaryPage.height);
    int32_t colour = 0;
    EXPECT_EQ(GetRectColor(0, 0, 16, 3, &colour, kKindInk), -1);
    g_page.useCopyImage = 1;
}

TEST_F(RectColour, NoPageAndBadArgumentsLeaveTheColourAlone) {
    int32_t colour = 77;
    EXPECT_EQ(GetRectColor(0, 0, 4, 4, &colour, kKindAll), -1);
    EXPECT_EQ(colour, 77);
    DibBlock dib = testkit::ColourDib(8, 8, Ramp);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    EXPECT_EQ(GetRectColor(0, 0, 4, 4, &colour, 3), -1);
    EXPECT_EQ(colour, 77);
    EXPECT_EQ(GetRectColor(0, 0, 4, 4, nullptr, kKindAll), -1);
    EXPECT_EQ(GetRectColor(0, 0, -4, 4, &colour, kKindAll), -1);
    EXPECT_EQ(colour, 0);
}

// A 1-bit page with a white-on-black block on its left half: the first
// counted pixel decides, by whether it lies in the block.
TEST_F(RectColour, OneBitPageTakesItsFirstCountedPixel) {
    Bitmap page(40, 20);
    page.FillRect(0, 0, 20, 20);
    page.Set(5, 5, false);  // a white letter dot in the block
    page.Set(30, 6, true);  // black ink outside it
    DibBlock dib = testkit::OneBitDib(page);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_RECT block{0, 0, 20, 20};
    ASSERT_EQ(ZOKAddRect(&block, 1), 0);
    ZOK_IMAGE& copy = Copy();
    ASSERT_EQ(IsPixelReversed(5, 5), 1);
    // The copy as the engine's inversion of the block leaves it: the
    // letter dot is ink, the rest of the block paper.
    ClearImage(copy);
    SetInk(copy, 5, 5);
    SetInk(copy, 31, 5);
    SetInk(copy, 30, 6);
    struct Case {
        int x, y, w, h, kind;
        int32_t colour;
    };
    const Case cases[] = {
        {0, 5, 40, 3, kKindInk, kColourWhite},   // first ink (5, 5) in the block, more ink outside
        {0, 6, 40, 3, kKindInk, kColourBlack},   // first ink (30, 6) outside
        {24, 0, 8, 8, kKindAll, kColourBlack},   // outside the block
        {0, 0, 8, 8, kKindAll, kColourWhite},    // inside the block
        {0, 0, 8, 8, kKindPaper, kColourBlack},  // paper of the block
        {24, 0, 8, 8, kKindPaper, kColourWhite},
    };
    for (const Case& c : cases) {
        int32_t colour = 0;
        EXPECT_EQ(GetRectColor(c.x, c.y, c.w, c.h, &colour, c.kind), 0);
        EXPECT_EQ(colour, c.colour) << c.x << "," << c.y << " kind " << c.kind;
    }
}

TEST_F(RectColour, FourBitPixelZeroIsTheHighNibbleAndShortTablesReadWhite) {
    DibBlock dib(4, 1, 4, 3);
    dib.SetPalette(0, Rgb{0, 0, 0});
    dib.SetPalette(1, Rgb{200, 10, 20});
    dib.SetPalette(2, Rgb{30, 40, 250});
    dib.Row(0)[0] = 0x12;
    dib.Row(0)[1] = 0x9F;  // indices 9 and 15 lie past the three entries
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    const int32_t expected[] = {ColourValue(200, 10, 20), ColourValue(30, 40, 250), kColourWhite, kColourWhite};
    for (int x = 0; x < 4; ++x) {
        int32_t colour = 0;
        ASSERT_EQ(GetRectColor(x, 0, 1, 1, &colour, kKindAll), 0);
        EXPECT_EQ(colour, expected[x]) << x;
    }
}

// 16- and 32-bit pages are read by the same table (5-5-5 words times 8;
// blue, green, red, unused bytes), here laid under a page of the same size.
TEST_F(RectColour, SixteenAndThirtyTwoBitPixels) {
    DibBlock base = testkit::ColourDib(2, 1, Ramp);
    ASSERT_EQ(ZOKSetOriginalImage(base.header(), 300, 300), 0);
    Copy();
    DibBlock sixteen(2, 1, 16, 0);
    const uint16_t word = (3 << 10) | (17 << 5) | 31;  // red 3, green 17, blue 31
    sixteen.Row(0)[2] = word & 0xFF;
    sixteen.Row(0)[3] = word >> 8;
    DibBlock thirtyTwo(2, 1, 32, 0);
    const uint8_t bgrx[] = {9, 8, 7, 0xEE};
    std::memcpy(thirtyTwo.Row(0) + 4, bgrx, 4);
    DibBlock twelve(2, 1, 12, 0);
    BITMAPINFOHEADER* const real = g_page.colourPage;
    struct Case {
        BITMAPINFOHEADER* page;
        int result;
        int32_t colour;
    };
    const Case cases[] = {
        {sixteen.header(), 0, ColourValue(24, 136, 248)},
        {thirtyTwo.header(), 0, ColourValue(7, 8, 9)},
        {twelve.header(), -1, 0},
    };
    for (const Case& c : cases) {
        g_page.colourPage = c.page;
        int32_t colour = 5;
        EXPECT_EQ(GetRectColor(1, 0, 1, 1, &colour, kKindAll), c.result) << c.page->biBitCount;
        EXPECT_EQ(colour, c.colour) << c.page->biBitCount;
    }
    g_page.colourPage = real;
}

}  // namespace
