// Real pages come back straight: A4 pages at 300 dpi set in a training face,
// turned by ImageMagick, straightened by the engine with its own
// instruments (table recognition and area recognition, engine started from
// the dictionaries). ImageMagick turns positive angles clockwise, so the
// correction is the negated angle; a small tilt, a blank page and a page
// holding only a figure come back byte for byte. The bench runs the whole
// table of pages and angles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kanji/imagelib/image/label.h"
#include "kanji/skew/skew_instruments.h"
#include "kanji/skew/skew_measure.h"
#include "kanji/skew/straighten.h"
#include "tests/skew/skew_engine_suite.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/turned_pages.h"

namespace {

using testkit::Bitmap;

constexpr double kAngleToleranceDegrees = 0.1;

struct PageCase {
    const char* name;
    testkit::TextPageKind kind;
    double degrees;
};

class RenderedSkew : public SkewEngineTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(RenderedSkew, ComesBackStraight) {
    const PageCase& c = GetParam();
    testkit::TextPageLayout pageLayout;
    pageLayout.kind = c.kind;
    Bitmap straight = testkit::TextPage(zokglyphs::TrainingFonts().front(), pageLayout);
    ASSERT_GT(straight.width(), 0);
    Bitmap page;
    ASSERT_TRUE(testkit::TurnWithMagick(straight, c.degrees, Dir("rendered_skew_"), &page));
    Bitmap turned = testkit::CopyOf(page);
    ASSERT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 0);
    if (std::fabs(c.degrees) < 0.4) {
        EXPECT_EQ(ZOK2GetLastAngle(), 0.0);
        EXPECT_EQ(testkit::CountDifferences(page, turned), 0);
    } else {
        EXPECT_NEAR(ZOK2GetLastAngle(), -c.degrees, kAngleToleranceDegrees);
    }
    EXPECT_EQ(LabelPoolBlocks(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, RenderedSkew,
                         ::testing::Values(PageCase{"HorizontalPlus3", testkit::TextPageKind::kOneColumn, 3.0},
                                           PageCase{"VerticalMinus4", testkit::TextPageKind::kVertical, -4.0},
                                           PageCase{"TwoColumnsPlus0p3", testkit::TextPageKind::kTwoColumns, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

class UntextedPages : public SkewEngineTest {};

TEST_F(UntextedPages, BlankAndFigurePagesStayAsTheyAre) {
    Bitmap blank(testkit::kA4WidthDots, testkit::kA4HeightDots);
    EXPECT_EQ(ZOK2TurnImageAutoManual(&blank.image(), 0.0, 1), 0);
    EXPECT_EQ(testkit::CountDifferences(blank, Bitmap(testkit::kA4WidthDots, testkit::kA4HeightDots)), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), 0.0);

    Bitmap figure = testkit::FigurePage(testkit::kA4WidthDots / 2, testkit::kA4HeightDots / 2, Dir("rendered_skew_"));
    ASSERT_GT(figure.width(), 0);
    Bitmap before = testkit::CopyOf(figure);
    EXPECT_EQ(ZOK2TurnImageAutoManual(&figure.image(), 0.0, 1), 0);
    EXPECT_EQ(testkit::CountDifferences(figure, before), 0);
    EXPECT_EQ(ZOK2GetLastAngle(), 0.0);
}

}  // namespace
