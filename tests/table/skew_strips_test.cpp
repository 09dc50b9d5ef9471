// Border skew, character size, border peaks, the strip grid, projections
// and ink removal, checked on small drawn pages and hand-made profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kanji/table/structure/border_skew.h"
#include "kanji/table/rules/peaks.h"
#include "kanji/table/rules/strips.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_work.h"
#include "platform/basis/process/memory.h"
#include "tests/table/table_fixture.h"

namespace {

using tabletest::TableStateTest;

// Base for tests that need the buffers of g_tableWork. The area is allocated after the base set-up
// and freed before the base tear-down; a failed allocation ends the test before its body runs.
class WorkAreaTest : public TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        ASSERT_EQ(TBF_AllocWorkArea(), 0);
    }
    void TearDown() override {
        TBF_FreeWorkArea();
        TableStateTest::TearDown();
    }
};

// A line from (x0, y0) to (x1, y1), `thick` dots thick, drawn column by column.
void DrawSlantedHLine(testkit::Bitmap* page, int x0, int y0, int x1, int y1, int thick) {
    // y is the top dot of the line, found by linear interpolation: from (100, 100) to (900, 108),
    // column 500 gets y 104. x1 must be greater than x0, or the division is by zero or nothing is
    // drawn.
    for (int x = x0; x <= x1; ++x) {
        const int y = y0 + static_cast<int>(std::lround(double(y1 - y0) * (x - x0) / (x1 - x0)));
        page->FillRect(x, y, 1, thick);
    }
}

using BorderSkewTest = WorkAreaTest;

TEST_F(BorderSkewTest, SignAndSizeOfTheBorderSlope) {
    // Borders falling 8 dots over 800 to the right: slope +0.01 (y grows with x).
    testkit::Bitmap page(1000, 600);
    DrawSlantedHLine(&page, 100, 100, 900, 108, 3);
    DrawSlantedHLine(&page, 100, 500, 900, 508, 3);
    page.FillRect(100, 100, 3, 410);
    page.FillRect(900, 108, 3, 403);
    // The rectangle leaves 5 to 10 dots of white paper around the ink, so the borders have to be
    // found from outside.
    ZOK_RECT rect{95, 90, 815, 430};
    const float slope = TBF_EstimateBorderSkew(&rect, &page.image());
    // The tolerance of 0.002 is 1.6 dots of rise over the 800-dot border.
    EXPECT_NEAR(slope, 0.01, 0.002);
}

TEST_F(BorderSkewTest, MissingTopBorderAndSteepBorders) {
    struct Case {
        const char* name;
        int rise;        // dots over the 150-dot borders
        bool top;        // a top border is drawn
        float expected;  // kTableNoBorderSkew, or 0 beyond 10 degrees
    };
    // The two outcomes must stay apart: kTableNoBorderSkew says that no slope could be measured,
    // while 0 replaces a slope that was measured but is too steep.
    const Case cases[] = {
        {"no top border", 0, false, kTableNoBorderSkew},
        {"borders at about 10.6 degrees", 28, true, 0.0f},
        {"borders at about -10.6 degrees", -28, true, 0.0f},
    };
    // Each border is a staircase whose treads lie under the ten probes (14
    // dots apart here), so that every probe sees a level piece of line.
    auto stairs = [](testkit::Bitmap* page, int left, int y0, int rise) {
        // Each tread starts 3 dots before its probe and is 14 dots long, so treads meet without a
        // gap. With a rise of 28 the last one (k = 9) lies 25 dots below the first.
        for (int k = 0; k < 10; ++k) {
            const int y = y0 + static_cast<int>(std::lround(rise * k / 10.0));
            page->FillRect(left + 12 + 14 * k - 3, y, 14, 3);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::Bitmap page(300, 300);
        // The start height depends on the sign so that both staircases stay inside the rectangle
        // (y 50 to 199): rising ones start lower down, and the bottom one at 195 climbs to 170.
        const int topLeft = c.rise >= 0 ? 53 : 83, bottomLeft = c.rise >= 0 ? 165 : 195;
        if (c.top) stairs(&page, 50, topLeft, c.rise);
        stairs(&page, 50, bottomLeft, c.rise);
        ZOK_RECT rect{50, 50, 151, 150};
        // An exact comparison of floats works because both expected values are fixed results, not
        // measurements.
        EXPECT_EQ(TBF_EstimateBorderSkew(&rect, &page.image()), c.expected);
    }
}

using PeakTest = WorkAreaTest;

TEST_F(PeakTest, RunTouchingTheLastIndexStillGivesAPeak) {
    std::vector<int16_t> profile(60, 0);
    // The run reaches index 59, the last one, so no lower value follows to end it; the search has
    // to close it at the end of the profile.
    for (int i = 56; i < 60; ++i) profile[i] = 40;
    std::vector<int16_t> peaks(60);
    int count = 0;
    TBF_FindBorderPeaks(profile.data(), 60, 24, peaks.data(), &count, 20, 40);
    ASSERT_EQ(count, 1);
    EXPECT_GE(peaks[0], 56);
}

TEST_F(PeakTest, WeakPeakNextToAStrongOneGoes) {
    // Peaks 40 dots apart: one at 95 % of the reference, one at 20 %.
    std::vector<int16_t> profile(120, 0);
    profile[30] = 95;
    profile[31] = 95;
    profile[70] = 20;
    profile[71] = 20;
    std::vector<int16_t> peaks(120);
    int count = 0;
    TBF_FindBorderPeaks(profile.data(), 120, 10, peaks.data(), &count, 20, 100);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(peaks[0], 31, 1);
}

TEST_F(PeakTest, BusyPeakBufferGivesNoPeaks) {
    std::vector<int16_t> profile(40, 0);
    profile[20] = 50;
    std::vector<int16_t> peaks(40);
    // Starting from -1 shows that the call itself writes the 0, instead of leaving the count
    // untouched.
    int count = -1;
    g_tableWork.peakBusy = 1;
    TBF_FindBorderPeaks(profile.data(), 40, 10, peaks.data(), &count, 20, 50);
    // g_tableWork is shared by the tests, so the flag is cleared before the check; left set, it
    // would make later peak searches return nothing.
    g_tableWork.peakBusy = 0;
    EXPECT_EQ(count, 0);
}

TEST_F(TableStateTest, CharacterSizeNeedsMoreThanThirtyComponents) {
    struct Case {
        int count;
        int side;
        int size, charMax, charMin;
    };
    // At 31 boxes of side 40 the limits are one and a half times and half the size, 60 and 20.
    // With 30 boxes, or with boxes of side 170, the defaults 45, 67 and 10 come back.
    const Case cases[] = {{30, 40, 45, 67, 10}, {31, 40, 40, 60, 20}, {31, 170, 45, 67, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<_OUTBOX> boxes(c.count);
        for (int i = 0; i < c.count; ++i) {
            boxes[i] = _OUTBOX{};
            boxes[i].x1 = static_cast<int16_t>(i * 200);
            boxes[i].y1 = 0;
            boxes[i].x2 = static_cast<int16_t>(i * 200 + c.side - 1);
            boxes[i].y2 = static_cast<int16_t>(c.side - 1);
            // The list runs through the vector's own elements and ends in null. The vector has its
            // full size from the start, so these pointers stay valid.
            boxes[i].next = i + 1 < c.count ? &boxes[i + 1] : nullptr;
        }
        EXPECT_EQ(TBF_EstimateCharSize(boxes.data()), c.size);
        EXPECT_EQ(g_tableParams.charMax, c.charMax);
        EXPECT_EQ(g_tableParams.charMin, c.charMin);
    }
}

TEST_F(TableStateTest, StripGridOfLevelTables) {
    struct Case {
        int w, h;
        int columns, rows, g, i, lastW, lastH;
    };
    // The last strip takes what is left: 1000 - 5 * 167 = 165 dots across and 500 - 2 * 167 = 166
    // down.
    const Case cases[] = {
        {1000, 500, 6, 3, 167, 167, 165, 166},
        {6000, 6000, 26, 26, 231, 231, 6000 - 25 * 231, 6000 - 25 * 231},
    };
    static TableStripRect strips[kStripCount];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        // The skew is no argument of TBF_MakeStripGrid, so it has to be set before each grid is
        // made, or the step of an earlier call would apply.
        TBF_SetSkewStep(0.0f);
        ZOK_RECT table{10, 20, static_cast<int16_t>(c.w), static_cast<int16_t>(c.h)};
        const TableStripGrid g = TBF_MakeStripGrid(&table, strips);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.stripWidth, c.g);
        EXPECT_EQ(g.stripHeight, c.i);
        EXPECT_EQ(strips[c.columns - 1].width, c.lastW);
        // Rows of the strip array are kStripsMax apart, however few columns the grid uses, so this
        // is the first strip of the last row.
        EXPECT_EQ(strips[(c.rows - 1) * kStripsMax].height, c.lastH);
    }
}

// The grid never overshoots: at skews up to 10 degrees every strip has a
// positive side and lies inside the table, and the strips tile it exactly.
TEST_F(TableStateTest, StripGridStaysInsideTheTableAtLargeSkews) {
    struct Case {
        int w, h;
        float skew;
    };
    const Case cases[] = {{300, 300, 0.1745f}, {1155, 400, 0.0873f}, {783, 783, 0.1047f}, {300, 200, -0.1745f}};
    static TableStripRect strips[kStripCount];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        TBF_SetSkewStep(c.skew);
        ZOK_RECT table{5, 7, static_cast<int16_t>(c.w), static_cast<int16_t>(c.h)};
        const TableStripGrid g = TBF_MakeStripGrid(&table, strips);
        long area = 0;
        for (int r = 0; r < g.rows; ++r)
            for (int k = 0; k < g.columns; ++k) {
                const TableStripRect& s = strips[r * kStripsMax + k];
                ASSERT_GT(s.width, 0);
                ASSERT_GT(s.height, 0);
                ASSERT_LE(s.x + s.width, table.x + c.w);
                ASSERT_LE(s.y + s.height, table.y + c.h);
                area += long(s.width) * s.height;
            }
        // Every strip lies inside the table, so a gap alone would make the sum too small and an
        // overlap alone too large.
        EXPECT_EQ(area, long(c.w) * c.h);
    }
    TBF_SetSkewStep(0.1745f);
    // 1 / 0.1745 is 5.73, cut to 5. A table 300 dots wide then gets 19 columns, against 6 for the
    // level one of 1000 dots.
    EXPECT_EQ(g_tableParams.g_tableSkewStep, 5);
    ZOK_RECT narrow{0, 0, 300, 300};
    EXPECT_EQ(TBF_MakeStripGrid(&narrow, strips).columns, 19);
}

TEST_F(TableStateTest, SkewStepAndSign) {
    struct Case {
        float skew;
        int step, sign;
    };
    // The step is the whole part of 1 / |skew|, kept between 1 and 10000 here: a level table gets
    // 10000 instead of a division by zero, and 1.5 gets 1 instead of 0. The sign is stored
    // separately and is 1 for zero.
    const Case cases[] = {{0.0f, 10000, 1}, {0.01f, 100, 1}, {-0.01f, 100, -1}, {1.5f, 1, 1}};
    for (const Case& c : cases) {
        TBF_SetSkewStep(c.skew);
        EXPECT_EQ(g_tableParams.g_tableSkewStep, c.step) << c.skew;
        EXPECT_EQ(g_tableSkewSign, c.sign) << c.skew;
    }
}

// After ink removal each strip profile equals a count, made here dot by
// dot, of the page without the character-sized components.
TEST_F(WorkAreaTest, ProfilesAfterInkRemovalEqualABruteForceCount) {
    testkit::Bitmap page(520, 420);
    tabletest::DrawGrid(&page, 10, 10, {190, 190}, {240, 240}, 2);
    std::vector<_OUTBOX> chars;
    // Characters across strip boundaries (strips of 167 x 137 here).
    const int at[][2] = {{150, 120}, {170, 300}, {330, 130}, {60, 60}, {400, 270}};
    for (auto& p : at) {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if ((x * 7 + y * 3) % 5 < 2) page.Set(p[0] + x, p[1] + y);
        _OUTBOX b{};
        b.x1 = static_cast<int16_t>(p[0]);
        b.y1 = static_cast<int16_t>(p[1]);
        b.x2 = static_cast<int16_t>(p[0] + 29);
        b.y2 = static_cast<int16_t>(p[1] + 29);
        chars.push_back(b);
    }
    // The boxes are linked after the last push_back, because a growing vector moves its elements
    // and would leave earlier links dangling.
    for (size_t i = 0; i + 1 < chars.size(); ++i) chars[i].next = &chars[i + 1];
    // The limits are set by hand, as no size estimate runs in this test; the side of 30 lies
    // between them, so all five boxes count as characters.
    g_tableParams.charMin = 10;
    g_tableParams.charMax = 60;
    ZOK_RECT table{5, 5, 500, 410};
    const TableStripGrid g = TBF_ProjectTable(&page.image(), &table, 0.0f, &g_tableWork, chars.data());
    ASSERT_EQ(g.columns, 3);
    ASSERT_EQ(g.rows, 3);
    testkit::Bitmap clean = testkit::CopyOf(page);
    // None of the boxes touches a rule of the grid, so clearing the whole 30 x 30 square removes
    // the character and nothing else.
    for (auto& p : at) clean.FillRect(p[0], p[1], 30, 30, false);
    for (int k = 0; k < g.columns; ++k)
        for (int y = 0; y < table.height; ++y) {
            int n = 0;
            for (int x = k * g.stripWidth; x < std::min<int>(table.width, (k + 1) * g.stripWidth); ++x)
                n += clean.Get(table.x + x, table.y + y);
            // Row profiles are stored one strip column after another, table.height values each.
            // The last strip is cut at the table's edge: it counts x 334 to 499, not to 500.
            ASSERT_EQ(g_tableWork.rowProfiles[k * table.height + y], n) << "column " << k << " row " << y;
        }
    for (int r = 0; r < g.rows; ++r)
        for (int x = 0; x < table.width; ++x) {
            int n = 0;
            for (int y = r * g.stripHeight; y < std::min<int>(table.height, (r + 1) * g.stripHeight); ++y)
                n += clean.Get(table.x + x, table.y + y);
            // Column profiles are laid out the other way, table.width values for each strip row.
            ASSERT_EQ(g_tableWork.colProfiles[r * table.width + x], n) << "row " << r << " column " << x;
        }
}

TEST_F(WorkAreaTest, SmallComponentsGoToTheirStripList) {
    struct Case {
        int w, h;
        bool listed;
    };
    // The limit is 12 dots and holds for each side separately: 13 in one direction is enough to
    // keep a box off the list.
    const Case cases[] = {{12, 12, true}, {13, 12, false}, {12, 13, false}, {1, 1, true}};
    for (const Case& c : cases) {
        _OUTBOX b{};
        b.x1 = 200;
        b.y1 = 30;
        b.x2 = static_cast<int16_t>(200 + c.w - 1);
        b.y2 = static_cast<int16_t>(30 + c.h - 1);
        TBF_BucketSmallBoxes(g_tableWork.smallBoxes, 10, 10, 167, 167, 3, 3, &b);
        // The box starts 190 dots right of and 20 below the origin (10, 10). With strips of 167
        // that is column 1 of row 0, hence index 1.
        EXPECT_EQ(g_tableWork.smallBoxes[0 * kStripsMax + 1] == &b, c.listed) << c.w << "x" << c.h;
    }
}

TEST(IntSqrt, NewtonFrom65535) {
    // The root is rounded down: 99999999 gives 9999 although its root is nearly 10000, and 3 gives
    // 1. The exact squares 4 and 100000000 show that the result is not one too low.
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {99999999, 9999}, {100000000, 10000}, {99990000, 9999}};
    for (auto& c : cases) EXPECT_EQ(TBF_IntSqrt(c[0]), c[1]) << c[0];
}

}  // namespace
