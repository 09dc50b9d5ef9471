// Small turns of real print against ImageMagick's turn of the same page:
// a few lines of prose set in a training face are turned by RotateImage and
// by `convert -distort SRT` (then thresholded at 50 %), and the two must
// agree in weight and in shape. A turn that plots dots forward and doubles
// rows to close its holes comes out about a tenth heavier at these sizes,
// with the narrow gaps inside the characters filled in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>

#include "kanji/imagelib/image/rotate_image.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/turned_pages.h"

namespace {

using testkit::Bitmap;

long BlackDots(const Bitmap& b) {
    long n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) n += b.Get(x, y);
    return n;
}

// Share of a's black dots with no black dot of b within one dot.
double StrayShare(const Bitmap& a, const Bitmap& b) {
    long black = 0, stray = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!a.Get(x, y)) continue;
            ++black;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < b.width() && ny < b.height() && b.Get(nx, ny);
                }
            stray += !near;
        }
    return black ? static_cast<double>(stray) / black : 0.0;
}

TEST(RotateAgainstMagick, SmallTurnsOfPrintKeepTheirWeightAndShape) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no training font";
    // Odd sides: both tools then turn about the same dot.
    testkit::TextPageLayout layout;
    layout.width = 801;
    layout.height = 301;
    layout.margin = 40;
    const Bitmap page = testkit::TextPage(zokglyphs::TrainingFonts().front(), layout);
    ASSERT_GT(page.width(), 0);
    const std::string dir = testkit::ScratchDir("rotate_magick_" + std::to_string(getpid()));

    constexpr double kWeightTolerance = 0.03;  // share of ImageMagick's black dots
    constexpr double kStrayLimit = 0.01;       // share of black dots farther than a dot from the other's
    for (double degrees : {0.7, -3.0}) {
        Bitmap magick;
        ASSERT_TRUE(testkit::TurnWithMagick(page, degrees, dir, &magick)) << degrees;
        const double a = degrees * M_PI / 180.0;
        Bitmap ours(page.width(), page.height());
        ASSERT_EQ(RotateImage(&page.image(), &ours.image(), std::sin(a), std::cos(a)), 1);
        const double weight = static_cast<double>(BlackDots(ours)) / BlackDots(magick);
        EXPECT_NEAR(weight, 1.0, kWeightTolerance) << degrees << " degrees";
        EXPECT_LE(StrayShare(ours, magick), kStrayLimit) << degrees << " degrees";
        EXPECT_LE(StrayShare(magick, ours), kStrayLimit) << degrees << " degrees";
    }
}

}  // namespace
