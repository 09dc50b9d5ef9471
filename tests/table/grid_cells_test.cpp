// Drawn grids through the whole pipeline: the line tables sit on the drawn
// rules and the cells are the grid boxes, merged boxes included.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "tests/table/table_fixture.h"

namespace {

using tabletest::DrawGrid;
using tabletest::TableStateTest;
using tabletest::ValidateTable;

struct CellKey {
    int x, y, w, h;
    bool operator<(const CellKey& o) const { return std::tie(x, y, w, h) < std::tie(o.x, o.y, o.w, o.h); }
};

std::set<CellKey> CellsOf(const ZOK_TABLECTL* t) {
    std::set<CellKey> cells;
    for (int k = 0; k < t->hltables->count; ++k) {
        const _ZOK_lineTable* lt = t->hltables->table[k];
        for (int i = 0; i < lt->maxIndex; ++i)
            if (const ZOK_Cell* c = lt->line[i]->celldata) cells.insert({c->x, c->y, c->width, c->height});
    }
    return cells;
}

class GridCellsTest : public TableStateTest {};

TEST_F(GridCellsTest, ThreeByThreeLinesGiveFourCellsOnTheirTopSegments) {
    testkit::Bitmap page(600, 400);
    DrawGrid(&page, 50, 40, {150, 150}, {200, 200}, 3);
    ZOK_RECT rect{40, 30, 430, 330};
    ZOK_TABLECTL* table = nullptr;
    ASSERT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &table), 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ValidateTable(table), "");
    EXPECT_EQ(table->hltables->count, 3);
    EXPECT_EQ(table->vltables->count, 3);
    EXPECT_EQ(CellsOf(table).size(), 4u);
    ZOK2FreeTableInf(table);
}


// A 4 x 3 grid (4 rows, 3 columns) with one box merged across two columns
// and one merged across two rows; cells as (column, row, column span, row span).
TEST_F(GridCellsTest, MergedBoxesGiveOneCellEach) {
    const int x0 = 60, y0 = 50, cw = 180, rh = 110, t = 3;
    testkit::Bitmap page(700, 600);
    DrawGrid(&page, x0, y0, {rh, rh, rh, rh}, {cw, cw, cw}, t);
    page.FillRect(x0 + cw, y0 + t + 1, t, rh - t - 2, false);           // row 0: columns 0-1 merged
    page.FillRect(x0 + 2 * cw + t + 1, y0 + 2 * rh, cw - t - 2, t, false);  // column 2: rows 1-2 merged
    ZOK_RECT rect{40, 30, 600, 500};
    ZOK_TABLECTL* table = nullptr;
    ASSERT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &table), 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(ValidateTable(table), "");
    ASSERT_EQ(table->hltables->count, 5);
    ASSERT_EQ(table->vltables->count, 4);
    std::set<std::tuple<int, int, int, int>> got, want;
    auto indexOf = [](const ZOK_LineTables* ts, int pos) {
        for (int i = 0; i < ts->count; ++i)
            if (ts->table[i]->y == pos) return i;
        return -1;
    };
    for (const CellKey& c : CellsOf(table)) {
        const int col = indexOf(table->vltables, c.x), row = indexOf(table->hltables, c.y);
        const int col2 = indexOf(table->vltables, c.x + c.w), row2 = indexOf(table->hltables, c.y + c.h);
        got.insert({col, row, col2 - col, row2 - row});
    }
    want = {{0, 0, 2, 1}, {2, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 2}, {0, 2, 1, 1},
            {1, 2, 1, 1}, {0, 3, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1}};
    EXPECT_EQ(got, want);
    ZOK2FreeTableInf(table);
}

}  // namespace
