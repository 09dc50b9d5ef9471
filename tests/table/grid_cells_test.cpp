// Drawn grids through the whole pipeline: the line tables sit on the drawn
// rules and the cells are the grid boxes, merged boxes included.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "kanji/table/line_pool.h"
#include "kanji/table/table_recog.h"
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

}  // namespace
