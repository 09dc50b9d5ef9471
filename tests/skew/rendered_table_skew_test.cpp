// A ruled table drawn by the table page maker and turned by ImageMagick by
// +-1 degree is straightened from the table recognizer's skew alone: no
// coarse search and no layout run, and the correction comes within 0.2
// degree (the bound of the recognizer's own sine) of the negated turn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kanji/skew/skew_instruments.h"
#include "kanji/skew/skew_measure.h"
#include "kanji/skew/straighten.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/turned_pages.h"
#include "tools/tablepages/table_pages.h"

namespace {

constexpr double kTableAngleToleranceDegrees = 0.2;

zoktables::TableDesign Form() {
    zoktables::TableDesign design;
    design.pageWidth = 1400;
    design.pageHeight = 1000;
    design.left = 220;
    design.top = 180;
    design.rowHeights = {110, 130, 120, 140};
    design.columnWidths = {260, 300, 280};
    zoktables::RuleStyle rule;
    rule.thickness = 3;
    design.hRules.assign(5, rule);
    design.vRules.assign(4, rule);
    design.texts = {{0, 0, "氏名"}, {0, 1, "住所と電話番号"}, {1, 0, "山田太郎"}, {1, 2, "東京都"}};
    return design;
}

TEST(RenderedTableSkew, CorrectedFromTheTableAlone) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no training font";
    g_skewInstruments = EngineSkewInstruments();
    const zoktables::TablePage made = zoktables::MakeTablePage(Form());
    ASSERT_EQ(made.error, "");
    testkit::Bitmap level(made.width, made.height);
    for (int y = 0; y < made.height; ++y)
        for (int x = 0; x < made.width; ++x)
            if (made.page[static_cast<size_t>(y) * made.width + x]) level.Set(x, y);
    for (double degrees : {1.0, -1.0}) {
        SCOPED_TRACE(degrees);
        testkit::Bitmap page;
        ASSERT_TRUE(testkit::TurnWithMagick(level, degrees, testkit::ScratchDir("table_skew"), &page));
        g_skewCallCounts = {};
        ASSERT_EQ(ZOK2TurnImageAutoManual(&page.image(), 0.0, 1), 0);
        EXPECT_NEAR(ZOK2GetLastAngle(), -degrees, kTableAngleToleranceDegrees);
        EXPECT_EQ(g_skewCallCounts.searches, 0);
        EXPECT_EQ(g_skewCallCounts.layouts, 0);
    }
}

}  // namespace
