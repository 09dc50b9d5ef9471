// Cell labelling on small hand-drawn cells: the choice between the whole
// cell and strips by the skew step of the cell's own table, border pieces
// dropped and strokes kept, characters cut by seams coming back whole,
// stray dots, oversized components and stray lines, and the narrow and
// steep cells whose strips used to pass the inner area.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "kanji/imagelib/image/label.h"
#include "kanji/table/cells/cell_label.h"
#include "kanji/table/structure/table_params.h"
#include "tests/kit/page_builder.h"
#include "tests/table/table_fixture.h"

namespace {

using Box = std::tuple<int, int, int, int>;  // x1, y1, x2, y2

class CellLabelTest : public tabletest::TableStateTest {
protected:
    void TearDown() override {
        ZOK2CsLabelFree();
        tabletest::TableStateTest::TearDown();
    }
};

// A table control and one cell, with the inner corners of an upright box
// (left, top) - (right, bottom) in the image frame; the table origin is 0.
struct Cell {
    ZOK_TABLECTL table{};
    ZOK_Cell cell{};
    std::vector<ZOK_AloneLine> alone;

    Cell(int left, int top, int right, int bottom, int si) {
        table.si = si;
        table.co = 10000;
        cell.x = static_cast<int16_t>(left);
        cell.y = static_cast<int16_t>(top);
        cell.width = static_cast<int16_t>(right - left);
        cell.height = static_cast<int16_t>(bottom - top);
        SetCorners(left, top, right, top, left, bottom, right, bottom);
        cell.boxlist = CellNotLabelled();
    }
    void SetCorners(int tlx, int tly, int trx, int try_, int blx, int bly, int brx, int bry) {
        const int v[8] = {tlx, tly, trx, try_, blx, bly, brx, bry};
        for (int i = 0; i < 8; ++i) cell.corner[i] = static_cast<int16_t>(v[i]);
    }
    std::vector<Box> Label(const testkit::Bitmap& page, bool forForm = false) {
        table.aloneline = alone.empty() ? nullptr : alone.data();
        table.alonelinenum = static_cast<int16_t>(alone.size());
        if (forForm)
            ZOKTBF_LabelOneCellForForm(&table, &page.image(), &cell);
        else
            ZOK2TBF_LabelOneCell(&table, &page.image(), &cell);
        std::vector<Box> boxes;
        for (const _OUTBOX* b = cell.boxlist; b != nullptr; b = b->next) boxes.emplace_back(b->x1, b->y1, b->x2, b->y2);
        std::sort(boxes.begin(), boxes.end());
        return boxes;
    }
};

// The inner corners 1 dot inside a solid frame of `thickness` dots whose
// outer edge is (x, y, w, h).
void DrawFrame(testkit::Bitmap* page, int x, int y, int w, int h, int thickness) {
    page->FillRect(x, y, w, thickness);
    page->FillRect(x, y + h - thickness, w, thickness);
    page->FillRect(x, y, thickness, h);
    page->FillRect(x + w - thickness, y, thickness, h);
}

TEST_F(CellLabelTest, NullArgumentsLeaveTheCellAlone) {
    testkit::Bitmap page(40, 40);
    Cell c(0, 0, 30, 30, 0);
    ZOK2TBF_LabelOneCell(nullptr, &page.image(), &c.cell);
    ZOK2TBF_LabelOneCell(&c.table, nullptr, &c.cell);
    ZOKTBF_LabelOneCellForForm(&c.table, &page.image(), nullptr);
    EXPECT_EQ(c.cell.boxlist, CellNotLabelled());
}

// The top border slants down from (10, 10) to (110, 30): the whole-cell
// labeller starts below the lower corner and cuts the blob at its top, the
// strips follow the border and see all of it.
TEST_F(CellLabelTest, WholeOrStripsBySkewStepOfTheCellsOwnTable) {
    struct Case {
        const char* name;
        int si;           // step 10000 / si
        int gridWidth;
        int globalStep;   // left by some later recognition
        int blobTop;      // y1 the blob comes back with
    };
    const Case cases[] = {
        {"level table: whole", 0, 100, 5, 31},
        {"width below 2S: whole", 1000, 19, 10000, 31},
        {"width exactly 2S: two columns", 1000, 20, 10000, 25},
        {"wide cell: columns", 1000, 100, 10000, 25},
    };
    testkit::Bitmap page(200, 100);
    page.FillRect(20, 25, 11, 16);  // blob x 20..30, y 25..40
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_tableParams.g_tableSkewStep = static_cast<int16_t>(k.globalStep);
        Cell c(10, 10, 110, 80, k.si);
        c.cell.width = static_cast<int16_t>(k.gridWidth);
        c.cell.height = 15;  // below 2S: never rows
        c.SetCorners(10, 10, 110, 30, 10, 80, 110, 80);
        EXPECT_EQ(c.Label(page), (std::vector<Box>{{20, k.blobTop, 30, 40}}));
    }
}

TEST_F(CellLabelTest, RowsWhenOnlyTheHeightReachesTwoSteps) {
    // The left border slants right from (10, 10) down to (30, 110).
    testkit::Bitmap page(100, 200);
    page.FillRect(25, 20, 16, 11);  // blob x 25..40, y 20..30
    struct Case {
        int gridHeight;
        int blobLeft;
    };
    for (const Case& k : {Case{19, 31}, Case{20, 25}}) {
        SCOPED_TRACE(k.gridHeight);
        Cell c(10, 10, 80, 110, 1000);
        c.cell.width = 15;
        c.cell.height = static_cast<int16_t>(k.gridHeight);
        c.SetCorners(10, 10, 80, 10, 30, 110, 80, 110);
        EXPECT_EQ(c.Label(page), (std::vector<Box>{{k.blobLeft, 20, 40, 30}}));
    }
}

// A rule fragment along the top border goes, a stroke of 6 dots stays, in
// the whole cell, in columns and in rows.
TEST_F(CellLabelTest, ThinPieceOnTheTopBorderDroppedStrokeKept) {
    struct Case {
        const char* name;
        int si;
        int gridWidth, gridHeight;
    };
    const Case cases[] = {
        {"whole", 0, 200, 100}, {"columns", 1000, 200, 15}, {"rows", 1000, 15, 100}};
    for (const Case& k : cases) {
        for (int high : {3, 6}) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(high));
            testkit::Bitmap page(240, 140);
            DrawFrame(&page, 8, 8, 204, 104, 2);  // inner corners (10, 10) .. (210, 110)
            Cell c(10, 10, 210, 110, k.si);
            c.cell.width = static_cast<int16_t>(k.gridWidth);
            c.cell.height = static_cast<int16_t>(k.gridHeight);
            page.FillRect(60, 11, 30, high);  // from the inner top row down
            page.FillRect(120, 50, 20, 20);   // a character inside
            std::vector<Box> want = {{120, 50, 139, 69}};
            if (high == 6) want.insert(want.begin(), Box{60, 11, 89, 16});
            EXPECT_EQ(c.Label(page), want);
        }
    }
}

// Shapes cut by seams: an arch whose two legs meet only in the next strip,
// a bar across several seams, and their mirror for rows.
TEST_F(CellLabelTest, ComponentsCutBySeamsComeBackWhole) {
    testkit::Bitmap page(240, 140);
    // S = 10: a grid width of 200 asks for 11 strips; the inner width of
    // 198 from x 11 gives 11 strips of 18 dots, seams after x 28, 46, 64, ...
    Cell c(10, 10, 210, 110, 1000);
    c.cell.height = 15;
    page.FillRect(20, 30, 20, 3);  // upper arm x 20..39
    page.FillRect(20, 50, 20, 3);  // lower arm
    page.FillRect(37, 30, 3, 23);  // joined at x 37..39, in the second strip
    page.FillRect(60, 80, 100, 4); // a bar over five seams
    EXPECT_EQ(c.Label(page), (std::vector<Box>{{20, 30, 39, 52}, {60, 80, 159, 83}}));

    testkit::Bitmap tall(140, 240);
    Cell r(10, 10, 110, 210, 1000);
    r.cell.width = 15;
    tall.FillRect(30, 20, 3, 20);
    tall.FillRect(50, 20, 3, 20);
    tall.FillRect(30, 37, 23, 3);
    tall.FillRect(80, 60, 4, 100);
    EXPECT_EQ(r.Label(tall), (std::vector<Box>{{30, 20, 52, 39}, {80, 60, 83, 159}}));
}

TEST_F(CellLabelTest, StrayDotsAndOversizedComponents) {
    testkit::Bitmap page(520, 80);
    Cell c(5, 5, 515, 75, 0);
    page.FillRect(20, 20, 2, 1);   // speck 2 x 1
    page.FillRect(30, 20, 1, 2);   // speck 1 x 2
    page.FillRect(40, 20, 3, 2);   // a dot of 3 x 2 stays
    page.FillRect(60, 40, 401, 6); // a rule 401 long
    page.FillRect(60, 60, 400, 6); // 400 stays
    const std::vector<Box> kept = {{40, 20, 42, 21}, {60, 60, 459, 65}};
    EXPECT_EQ(c.Label(page), kept);
    Cell form(5, 5, 515, 75, 0);
    EXPECT_EQ(form.Label(page, true),
              (std::vector<Box>{{20, 20, 21, 20}, {30, 20, 30, 21}, {40, 20, 42, 21}, {60, 40, 460, 45}, {60, 60, 459, 65}}));
}

TEST_F(CellLabelTest, StrayLinesOfAHundredDotsRemoveWhatLiesOnThem) {
    for (int length : {99, 100}) {
        SCOPED_TRACE(length);
        testkit::Bitmap page(240, 100);
        Cell c(10, 10, 210, 90, 0);
        page.FillRect(40, 50, length + 1, 3);  // the stray line's ink, y 50..52
        page.FillRect(40, 20, 20, 20);         // a character off the line
        ZOK_AloneLine line{};
        line.norm_x1 = 40, line.norm_x2 = static_cast<int16_t>(40 + length);
        line.norm_y1 = line.norm_y2 = 51;
        line.x1 = 40, line.x2 = static_cast<int16_t>(40 + length);
        line.y1 = line.y2 = 51;
        line.width = 3;
        c.alone.push_back(line);
        std::vector<Box> want = {{40, 20, 59, 39}};
        if (length == 99) want.push_back({40, 50, 40 + length, 52});
        EXPECT_EQ(c.Label(page), want);
    }
}

// At 10 degrees (S = 5) a cell 300 wide with an inner width of 290 was cut
// into 31 strips of 10 dots, the last ones reaching the neighbour's text;
// a cell whose thick borders leave no inner width divided by zero.
TEST_F(CellLabelTest, StripsStayInsideTheInnerArea) {
    testkit::Bitmap page(420, 80);
    Cell c(10, 10, 302, 60, 1736);
    c.cell.width = 300;
    c.cell.height = 50;
    page.FillRect(100, 25, 20, 20);  // own text
    page.FillRect(303, 25, 6, 20);   // the neighbour's first stroke, past the right corner
    EXPECT_EQ(c.Label(page), (std::vector<Box>{{100, 25, 119, 44}}));

    struct Narrow {
        const char* name;
        int right, bottom;  // inner corners right / bottom; left and top at 10
        int gridWidth, gridHeight;
    };
    const Narrow cases[] = {
        {"no inner width, columns", 12, 60, 40, 10},
        {"negative inner width, rows", 11, 60, 10, 40},
        {"no inner height, columns", 60, 12, 40, 10},
        {"no inner height, whole", 60, 11, 10, 10},
    };
    testkit::Bitmap black(80, 80);
    black.FillRect(0, 0, 80, 80);
    for (const Narrow& k : cases) {
        SCOPED_TRACE(k.name);
        Cell n(10, 10, k.right, k.bottom, 1000);
        n.cell.width = static_cast<int16_t>(k.gridWidth);
        n.cell.height = static_cast<int16_t>(k.gridHeight);
        EXPECT_TRUE(n.Label(black).empty());
        EXPECT_EQ(n.cell.boxlist, nullptr);
    }
}

// Cells of any shape on a noisy page: corners outside the image, crossed
// over, skews of any size. Every component lies inside the image, and
// (under the sanitizers) nothing reads past the rows.
TEST_F(CellLabelTest, CellsOfAnyShapeStayInsideTheImage) {
    std::mt19937 rng(20261216);
    testkit::Bitmap page = testkit::RandomBitmap(203, 151, rng, 3);
    std::uniform_int_distribution<int> corner(-40, 260), size(-10, 400), skew(-10000, 10000);
    for (int n = 0; n < 300; ++n) {
        Cell c(0, 0, 10, 10, skew(rng));
        c.table.x0 = static_cast<int16_t>(corner(rng) / 4);
        c.table.y0 = static_cast<int16_t>(corner(rng) / 4);
        c.cell.width = static_cast<int16_t>(size(rng));
        c.cell.height = static_cast<int16_t>(size(rng));
        c.SetCorners(corner(rng), corner(rng), corner(rng), corner(rng), corner(rng), corner(rng), corner(rng),
                     corner(rng));
        for (const Box& b : c.Label(page, n % 2 == 1)) {
            const auto [x1, y1, x2, y2] = b;
            ASSERT_TRUE(x1 >= 0 && y1 >= 0 && x2 < page.width() && y2 < page.height() && x1 <= x2 && y1 <= y2)
                << "case " << n;
        }
        ZOK2CsLabelFree();
    }
}

}  // namespace
