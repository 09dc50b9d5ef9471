// The slope that a region reads from a few vertical columns of a turned
// page. The page is set in a training face and turned by ImageMagick;
// the area is the upright box of the chosen columns' turned dots, as layout
// boxes them on a turned page. A column 3,000 dots long turned 2 degrees
// drifts more than the gap between columns, so the box takes in the ends
// of the neighbouring columns, cut at its sides; the slope must still be
// the columns' own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/turned_pages.h"

namespace {

using testkit::Bitmap;

constexpr int kPageWidth = 460;    // dots: five columns of 10.5 pt text at 300 dpi
constexpr int kPageHeight = 3300;  // dots: columns of 70 characters, as long as on A4
constexpr int kPageMargin = 40;
constexpr int kColumnSlackDots = 8;  // a turned dot this near a column is the column's
constexpr double kSlopeUnit = 10000.0;  // slopes are tangents in 1/10000
constexpr double kPi = 3.14159265358979323846;
constexpr int kToleranceUnits = 17;  // 0.1 degree as a tangent in 1/10000
constexpr int kVerticalText = 1;  // the direction argument of a region

// Runs of inked dot columns of the page, right first: the text columns.
std::vector<std::pair<int, int>> ColumnsOf(const Bitmap& page) {
    std::vector<std::pair<int, int>> columns;
    int open = -1;
    for (int x = page.width() - 1; x >= -1; --x) {
        bool ink = false;
        for (int y = 0; x >= 0 && y < page.height() && !ink; ++y) ink = page.Get(x, y);
        if (ink && open < 0) open = x;
        if (!ink && open >= 0) {
            columns.push_back({x + 1, open});
            open = -1;
        }
    }
    return columns;
}

// The box that layout gives the columns [first, first + count) of the
// straight page once the page is turned: every black dot of the turned page
// is taken back through the turn about the page's centre and counted when it
// falls within a few dots of one of those columns.
ZOK_RECT TurnedColumnsBox(const Bitmap& turned, const std::vector<std::pair<int, int>>& columns, int first, int count,
                          double degrees) {
    const double a = degrees * kPi / 180.0, cs = std::cos(a), sn = std::sin(a);
    const double cx = turned.width() / 2.0, cy = turned.height() / 2.0;
    const int left = columns[first + count - 1].first - kColumnSlackDots;
    const int right = columns[first].second + kColumnSlackDots;
    int x0 = turned.width(), y0 = turned.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x) {
            if (!turned.Get(x, y)) continue;
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double sx = cx + dx * cs + dy * sn;  // clockwise turn undone
            if (sx < left || sx > right + 1) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    if (x1 < 0) return ZOK_RECT{0, 0, 0, 0};
    return ZOK_RECT{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1 - x0 + 1),
                    static_cast<int16_t>(y1 - y0 + 1)};
}

class TurnedColumnsSlope : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
        if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no training font";
        CsResetCallTable();
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
    }
    void TearDown() override {
        Release();
        CsFreeWorkMemory();
        CsResetCallTable();
    }
    static void Release() {
        if (regionInf) CsFreeRegion(0);
        ZOK2CsLabelFree();
        FreeBSBOXPool();
    }
};

TEST_F(TurnedColumnsSlope, NeighboursCutByTheAreaLeaveTheColumnsSlope) {
    const std::string dir = testkit::ScratchDir("vertical_area_slope_" + std::to_string(getpid()));
    testkit::TextPageLayout pageLayout;
    pageLayout.kind = testkit::TextPageKind::kVertical;
    pageLayout.width = kPageWidth;
    pageLayout.height = kPageHeight;
    pageLayout.margin = kPageMargin;
    const Bitmap straight = testkit::TextPage(zokglyphs::TrainingFonts().front(), pageLayout);
    ASSERT_GT(straight.width(), 0);
    const auto columns = ColumnsOf(straight);
    ASSERT_GE(columns.size(), 5u);

    const struct {
        double degrees;  // ImageMagick's turn, clockwise
        struct {
            int first, count;  // columns of the area, counted from the right
        } areas[2];
    } cases[] = {
        {2.0, {{1, 2}, {1, 3}}},
        {-2.0, {{2, 3}, {2, 2}}},
    };
    for (const auto& c : cases) {
        Bitmap page;
        ASSERT_TRUE(testkit::TurnWithMagick(straight, c.degrees, dir, &page));
        for (const auto& a : c.areas) {
            SCOPED_TRACE("turned " + std::to_string(c.degrees) + ", columns " + std::to_string(a.first) + " to " +
                         std::to_string(a.first + a.count - 1));
            ZOK_RECT area = TurnedColumnsBox(page, columns, a.first, a.count, c.degrees);
            ASSERT_GT(area.width, 0);
            ASSERT_EQ(CsCreateRegion(&area, kVerticalText, 0, &page.image()), 1);
            const int slope = regionInf[0]->slope;
            Release();
            // A clockwise turn moves the columns left going down: a negative drift.
            const double want = -std::tan(c.degrees * kPi / 180.0) * kSlopeUnit;
            EXPECT_NEAR(slope, want, kToleranceUnits);
        }
    }
    testkit::RunCommand("rm -rf '" + dir + "'");
}

}  // namespace
