// Test support for table-line editing: a table built by hand as a host
// would build it (line tables at exact positions, one segment per grid edge
// between two crossings, a cell per grid box with its inner corners inset
// by one dot, merged boxes as one cell), and the grid of a table read back
// as (row, column, row span, column span) of its cells.
#pragma once
#include <set>
#include <tuple>
#include <vector>

#include "kanji/table/structure/table_records.h"

namespace tabletest {

struct HandGrid {
    int x0 = 100, y0 = 60;       // table origin, page dots
    std::vector<int> xs, ys;     // positions of the vertical and horizontal lines, table frame
    struct Merge {
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Merge> merges;
};

// The table, selected as the pool owner; freed with ZOK2FreeTableInf.
ZOK_TABLECTL* BuildHandGrid(const HandGrid& grid);

using GridCell = std::tuple<int, int, int, int>;  // row, column, row span, column span
// A cell by the indices of its line tables (the nearest to each edge).
GridCell KeyOf(const ZOK_TABLECTL* table, const ZOK_Cell* cell);
std::set<GridCell> GridOf(const ZOK_TABLECTL* table);

// Every cell of the table, in line-table order.
std::vector<ZOK_Cell*> CellsOf(const ZOK_TABLECTL* table);

}  // namespace tabletest
