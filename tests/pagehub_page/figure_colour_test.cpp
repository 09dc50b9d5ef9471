// The mean colour under a mask: clipping at the page's edges (and the
// clipped size written back), the bits of a row that are read, empty masks
// and the 1-bit rules.
#include <gtest/gtest.h>

#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "pagehub/src/colours/figure_colour.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/colours/rect_colour.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {
using testkit::Bitmap;
using testkit::DibBlock;
using testkit::Rgb;

// A mask of `rows` rows of two bytes each, every row the same bytes.
struct Mask {
    std::vector<uint8_t> bytes;
    ZOK_IMAGE image{};
    Mask(int width, int rows, uint8_t first, uint8_t second) : bytes(static_cast<size_t>(rows) * 2) {
        for (int r = 0; r < rows; ++r) bytes[2 * r] = first, bytes[2 * r + 1] = second;
        image = ZOK_IMAGE{bytes.data(), int16_t(width), int16_t(rows), 2};
    }
};

class FigureColour : public ::testing::Test {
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
    DoubleControls engine_;
};

TEST_F(FigureColour, ClipsAtThePageAndReadsWholeBytesThenTheBitsLeft) {
    // 16 x 4, pixel (x, y) = (10 x, 40 y, 200).
    DibBlock dib = testkit::ColourDib(16, 4, [](int x, int y) { return Rgb{uint8_t(10 * x), uint8_t(40 * y), 200}; });
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    struct Case {
        int x, y, width, rows;
        uint8_t first, second;
        int result;
        int32_t colour;
        int clippedWidth, clippedRows;
    };
    const Case cases[] = {
        // 10 wide at x 8: the last 2 columns lie beyond the edge; pixels 8..15 are read.
        {8, 0, 10, 1, 0xFF, 0xFF, 0, ColourValue(115, 0, 200), 8, 1},
        // 13 wide: one whole byte and 5 bits of the next; pixels 13..15 are not read.
        {0, 0, 13, 1, 0xFF, 0xFF, 0, ColourValue(60, 0, 200), 13, 1},
        // starting left of the page: only pixels 0..4 are on it.
        {-3, 0, 8, 1, 0xFF, 0x00, 0, ColourValue(20, 0, 200), 8, 1},
        // 5 rows from row 2: 2 rows remain, rows 2 and 3.
        {0, 2, 8, 5, 0x80, 0x00, 0, ColourValue(0, 100, 200), 8, 2},
        // above the page: only row 0 is on it.
        {0, -1, 8, 2, 0x80, 0x00, 0, ColourValue(0, 0, 200), 8, 2},
        {0, 0, 16, 4, 0x00, 0x00, -1, 0, 16, 4},     // all zero
        {20, 0, 8, 1, 0xFF, 0xFF, -1, 0, -4, 1},      // beyond the right edge: nothing counts
        {0, 4, 8, 1, 0xFF, 0xFF, -1, 0, 8, 0},        // below the page: no row
        {100000, 0, 8, 1, 0xFF, 0xFF, -1, 0, INT16_MIN, 1},  // far beyond: the size stays negative
    };
    for (const Case& c : cases) {
        Mask mask(c.width, c.rows, c.first, c.second);
        int32_t colour = 0x5A5A5A;
        EXPECT_EQ(ExtractFigureColor(c.x, c.y, &mask.image, &colour), c.result) << c.x << "," << c.y;
        EXPECT_EQ(colour, c.colour) << c.x << "," << c.y;
        EXPECT_EQ(mask.image.width, c.clippedWidth) << c.x << "," << c.y;
        EXPECT_EQ(mask.image.height, c.clippedRows) << c.x << "," << c.y;
    }
    Mask mask(8, 1, 0xFF, 0);
    EXPECT_EQ(ExtractFigureColor(0, 0, nullptr, nullptr), -1);
    int32_t colour = 3;
    EXPECT_EQ(ExtractFigureColor(0, 0, &mask.image, nullptr), -1);
    ASSERT_EQ(ZOKSetOriginalImage(nullptr, 0, 0), 0);
    EXPECT_EQ(ExtractFigureColor(0, 0, &mask.image, &colour), -1);
    EXPECT_EQ(colour, 3);  // no page: untouched
}

// A 1-bit page (white-on-black block on its left half): without the figure
// colour mode the origin decides, mask or no mask; with it the colour table
// is read and the mean red decides.
TEST_F(FigureColour, OneBitPages) {
    Bitmap page(32, 8);
    page.FillRect(0, 0, 16, 8);
    DibBlock dib = testkit::OneBitDib(page);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    ZOK_RECT block{0, 0, 16, 8};
    ASSERT_EQ(ZOKAddRect(&block, 1), 0);
    ASSERT_EQ(SetCurrentImage(0, nullptr, &g_page.copyImage), 0);
    ASSERT_EQ(IsPixelReversed(3, 3), 1);
    struct Case {
        int figureMode, x;
        uint8_t bits;
        int result;
        int32_t colour;
    };
    const Case cases[] = {
        {0, 3, 0x00, 0, kColourWhite},  // empty mask, origin in the block
        {0, 20, 0x00, 0, kColourBlack},
        {0, 20, 0xFF, 0, kColourBlack},
        {1, 3, 0xFF, 0, kColourBlack},  // reads black dots: entry 1 is black
        {1, 20, 0xFF, 0, kColourWhite},
        {1, 12, 0xFF, 0, kColourBlack},  // 4 black and 4 white: mean red 127 is not above 128
        {1, 20, 0x00, -1, 0},
    };
    for (const Case& c : cases) {
        g_figColorMode = c.figureMode;
        Mask mask(8, 2, c.bits, 0);
        int32_t colour = 0x777777;
        EXPECT_EQ(ExtractFigureColor(c.x, 2, &mask.image, &colour), c.result) << c.figureMode << " at " << c.x;
        EXPECT_EQ(colour, c.colour) << c.figureMode << " at " << c.x;
    }
}

}  // namespace
