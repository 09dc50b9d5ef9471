// The ruled-table test: the mapping of a layout region to the page and the
// five tests on hand-built line tables.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/ruled_table.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_recog.h"
#include "tests/kit/page_builder.h"
#include "tests/table/table_fixture.h"

namespace {

// One segment along a line. Both ends are inclusive, so 0 to 879 is 880 dots; style 0 is an unseen
// segment and 1 a ruled one.
struct Piece {
    int start, end, style;
};
// A line table to build: pos is its y for a horizontal line and its x for a vertical one, and the
// pieces run along the other axis.
struct Line {
    int pos;
    std::vector<Piece> pieces;
};

class RuledTableTest : public tabletest::TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        // Tests here overwrite this global, so TearDown puts the old value back for whatever runs
        // next in the same process.
        savedResolution = imgResolution;
    }
    void TearDown() override {
        for (ZOK_TABLECTL* t : tables) ZOK2FreeTableInf(t);
        imgResolution = savedResolution;
        TableStateTest::TearDown();
    }
    // Builds a table from plain descriptions, horizontal lines first. The fixture keeps the
    // pointer and frees the table in TearDown, so callers must not free it. The segments get null
    // crossing tables, and sizes and positions must fit in 16 bits.
    ZOK_TABLECTL* Build(int xl, int yl, const std::vector<Line>& h, const std::vector<Line>& v) {
        ZOK_TABLECTL* t = tabletest::NewEmptyTable();
        tables.push_back(t);
        t->xl = static_cast<int16_t>(xl);
        t->yl = static_cast<int16_t>(yl);
        TableOperationFrame frame;
        for (const Line& l : h) {
            _ZOK_lineTable* lt = TBF_InsertLineTable(t->hltables, static_cast<int16_t>(l.pos));
            for (const Piece& p : l.pieces) TBF_InsertHSegment(lt, p.start, l.pos, p.end, l.pos, nullptr, nullptr, 2, p.style);
        }
        for (const Line& l : v) {
            _ZOK_lineTable* lt = TBF_InsertLineTable(t->vltables, static_cast<int16_t>(l.pos));
            for (const Piece& p : l.pieces) TBF_InsertVSegment(lt, l.pos, p.start, l.pos, p.end, nullptr, nullptr, 2, p.style);
        }
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; an
        // invalid table is reported and still handed back.
        EXPECT_EQ(tabletest::ValidateTable(t), "");
        return t;
    }
    std::vector<ZOK_TABLECTL*> tables;
    int32_t savedResolution = 0;
};

// Each line is one piece starting at 0: EvenLines(3, 100, 880) gives lines at 0, 100 and 200, each
// from 0 to 879.
std::vector<Line> EvenLines(int n, int step, int length, int style = 1) {
    std::vector<Line> lines;
    for (int i = 0; i < n; ++i) lines.push_back({i * step, {{0, length - 1, style}}});
    return lines;
}

TEST_F(RuledTableTest, RegionMapsToThePageAt200Dpi) {
    imgResolution = 200;
    testkit::Bitmap page(400, 300);
    const TBF_Region region = {10, 10, 60, 40};
    ZOK_TABLECTL* table = nullptr;
    ZOK_RECT rect = {};
    ZOK2SetTableRectChangeFlag(0);
    // The page is blank and the outcome does not matter here; the rectangle is what the test
    // checks.
    int status = TBF_RecogRegionTable(&table, &region, &rect, &page.image());
    if (table != nullptr) ZOK2FreeTableInf(table);
    (void)status;
    // The numbers fit a factor of 2 and a margin of 5 dots: the left edge is 10 * 2 - 5 = 15 and
    // the last column 60 * 2 + 5 = 125, which makes the width 111.
    EXPECT_EQ(rect.x, 15);
    EXPECT_EQ(rect.y, 15);
    EXPECT_EQ(rect.width, 111);
    EXPECT_EQ(rect.height, 71);
    // At 300 dpi the factor is 4, and a region at the page corner is clipped.
    imgResolution = 300;
    const TBF_Region corner = {0, 0, 99, 70};
    TBF_RecogRegionTable(&table, &corner, &rect, &page.image());
    if (table != nullptr) ZOK2FreeTableInf(table);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 0);
    // With factor 4 and a margin of 10, the right edge 99 * 4 + 10 = 406 is cut at the page's last
    // column, 399. The bottom, 70 * 4 + 10 = 290, fits, so the height is 291.
    EXPECT_EQ(rect.width, 400);
    EXPECT_EQ(rect.height, 291);
}

TEST_F(RuledTableTest, FullLengthLinesNeedMoreThanFive) {
    const ZOK_RECT rect = {0, 0, 1000, 600};
    // 3 horizontal lines of 880 dots (88 %) and 2 or 3 vertical lines.
    ZOK_TABLECTL* five = Build(1000, 600, EvenLines(3, 100, 880), EvenLines(2, 400, 600));
    ZOK_TABLECTL* six = Build(1000, 600, EvenLines(3, 100, 880), EvenLines(3, 400, 600));
    // 869 dots is short; a leading unseen segment ends the sum at once.
    ZOK_TABLECTL* shortOnes =
        Build(1000, 600, {{0, {{0, 868, 1}}}, {100, {{0, 400, 0}, {401, 999, 1}}}}, EvenLines(4, 300, 600));
    EXPECT_EQ(TBF_TestFullLengthLines(five, &rect), 0);
    EXPECT_EQ(TBF_TestFullLengthLines(six, &rect), 1);
    // The four vertical lines are full length; if both horizontal ones counted as well, the sum
    // would be six and the result 1.
    EXPECT_EQ(TBF_TestFullLengthLines(shortOnes, &rect), 0);
}

TEST_F(RuledTableTest, FrameTest) {
    const std::vector<Line> h = EvenLines(3, 100, 900);
    struct Case {
        int topStyle, bottomStyle, leftStyle, rightStyle, want;
    };
    // In these cases one ruled side alone fails, even between a ruled top and bottom. A missing
    // top is accepted with both sides ruled, a missing bottom under a ruled top is not.
    const Case cases[] = {
        {1, 1, 1, 0, 0},  // top and bottom, left side only
        {1, 1, 0, 0, 1},  // top and bottom, no side
        {1, 1, 1, 1, 1},
        {0, 1, 1, 1, 1},  // the bottom ruled, both sides
        {1, 0, 1, 1, 0},  // the top ruled only
        {0, 0, 1, 1, 1},
        {0, 0, 1, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.topStyle << k.bottomStyle << k.leftStyle << k.rightStyle);
        std::vector<Line> hl = h;
        // Styles are changed in a copy. The middle line of each direction stays ruled in every
        // case, so just the frame varies.
        hl.front().pieces[0].style = k.topStyle;
        hl.back().pieces[0].style = k.bottomStyle;
        std::vector<Line> vl = {{0, {{0, 200, k.leftStyle}}}, {450, {{0, 200, 1}}}, {899, {{0, 200, k.rightStyle}}}};
        EXPECT_EQ(TBF_TestFrame(Build(900, 201, hl, vl)), k.want);
    }
    // Having no vertical line tables differs from having unseen sides: the ruled top and bottom
    // pass in the second case above but fail here.
    EXPECT_EQ(TBF_TestFrame(Build(900, 201, h, {})), 0);
}

TEST_F(RuledTableTest, LineSpacingAt400Dpi) {
    imgResolution = 400;  // s = 30
    // The height is divided by the number of lines (4), not by the gaps between them (3), and the
    // result must exceed s: 30 fails and 31 passes.
    EXPECT_EQ(TBF_TestLineSpacing(Build(310, 120, EvenLines(4, 30, 310), EvenLines(2, 300, 120))), 0);  // 120/4 = 30
    EXPECT_EQ(TBF_TestLineSpacing(Build(310, 124, EvenLines(4, 31, 310), EvenLines(2, 300, 124))), 1);  // 124/4 = 31
    EXPECT_EQ(TBF_TestLineSpacing(Build(60, 124, EvenLines(4, 31, 60), EvenLines(2, 30, 124))), 0);     // 60/2 = 30
    // Both spacings are wide enough here (150 and 50), so the height to width ratio of 6 is what
    // refuses the table.
    EXPECT_EQ(TBF_TestLineSpacing(Build(100, 600, EvenLines(4, 150, 100), EvenLines(2, 99, 600))), 0);   // 600/100 > 5
}

TEST_F(RuledTableTest, VerticalCoverageDecidesWhenHorizontalFails) {
    // Horizontal lines solid but each pair separated by a line whose pieces
    // never join: the joined span stays below half.
    std::vector<Line> h;
    // Four solid lines at 0, 100, 200 and 300 alternate with three whose ruled ink ends at 200, so
    // no two solid lines are neighbours.
    for (int i = 0; i < 7; ++i) {
        if (i % 2 == 0)
            h.push_back({i * 50, {{0, 400, 1}, {401, 899, 1}}});
        else
            h.push_back({i * 50, {{0, 200, 1}, {260, 899, 0}}});
    }
    const std::vector<Line> v = {{0, {{0, 300, 1}}}, {450, {{0, 300, 1}}}, {899, {{0, 300, 1}}}};
    ZOK_TABLECTL* t = Build(900, 301, h, v);
    EXPECT_EQ(TBF_TestHLineCoverage(t), 0);
    EXPECT_EQ(TBF_TestVLineCoverage(t), 1);
    // Two counting vertical lines are not enough.
    ZOK_TABLECTL* two = Build(900, 301, h, {{0, {{0, 300, 1}}}, {450, {{0, 100, 1}}}, {899, {{0, 300, 1}}}});
    // The middle line is ruled over 101 of 301 dots, about a third, and does not count.
    EXPECT_EQ(TBF_TestVLineCoverage(two), 0);
    // Solid lines next to one another pass the horizontal test.
    std::vector<Line> joined;
    for (int i = 0; i < 4; ++i) joined.push_back({i * 50, {{0, 400, 1}, {401, 899, 1}}});
    EXPECT_EQ(TBF_TestHLineCoverage(Build(900, 151, joined, v)), 1);
}

}  // namespace
