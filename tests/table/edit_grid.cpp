// Test support for table-line editing (see edit_grid.h).
#include "tests/table/edit_grid.h"

#include <cstdlib>

#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "tests/table/table_fixture.h"

namespace tabletest {

namespace {

// Passed as the width of the segments and added to the last line position, so a table whose last
// vertical line is at 200 gets an xl of 202.
constexpr int kRuleWidth = 2;    // dots
constexpr int kCornerInset = 1;  // dots inside the rules

// Spans are half-open: a merge at row 1 with rowSpan 2 covers rows 1 and 2, not row 3.
bool Inside(const HandGrid::Merge& m, int row, int column) {
    return row >= m.row && row < m.row + m.rowSpan && column >= m.column && column < m.column + m.columnSpan;
}

// True when the horizontal edge above box (row, column) lies inside a merge.
bool HiddenH(const HandGrid& g, int row, int column) {
    // The merge's own top row is left out because its upper edge is the border of the merged box.
    // With rows 1 and 2 merged, the edge above row 2 is hidden and the one above row 1 stays.
    for (const auto& m : g.merges)
        if (Inside(m, row, column) && row > m.row) return true;
    return false;
}
bool HiddenV(const HandGrid& g, int row, int column) {
    // Same rule for the edge left of the box: with columns 0 and 1 merged, the edge at column 1 is
    // hidden.
    for (const auto& m : g.merges)
        if (Inside(m, row, column) && column > m.column) return true;
    return false;
}

// Writes without a capacity check, so the caller must keep the segment count within what line can
// hold.
void Append(_ZOK_lineTable* lt, ZOK_line* s) { lt->line[lt->maxIndex++] = s; }

// Vertical line tables also keep their position in y, so this serves both directions. A tie goes
// to the lower index; an empty list gives -1.
int Nearest(const ZOK_LineTables* tables, int position) {
    int best = -1, bestDistance = 1 << 30;
    for (int i = 0; i < tables->count; ++i) {
        int d = std::abs(tables->table[i]->y - position);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

}  // namespace

// Needs non-empty, ascending xs and ys. Line tables come first, since segments point at the tables
// they cross, and cells last, since they hang on segments.
ZOK_TABLECTL* BuildHandGrid(const HandGrid& g) {
    ZOK_TABLECTL* table = NewEmptyTable();
    if (table == nullptr) return nullptr;
    TableOperationFrame frame;
    table->x0 = static_cast<int16_t>(g.x0);
    table->y0 = static_cast<int16_t>(g.y0);
    table->xl = static_cast<int16_t>(g.xs.back() + kRuleWidth);
    table->yl = static_cast<int16_t>(g.ys.back() + kRuleWidth);
    table->co = 10000;
    std::vector<_ZOK_lineTable*> h, v;
    // h[i] and v[j] stand for ys[i] and xs[j], so the loops below address line tables by grid
    // index.
    for (int y : g.ys) h.push_back(TBF_InsertLineTable(table->hltables, static_cast<int16_t>(y)));
    for (int x : g.xs) v.push_back(TBF_InsertLineTable(table->vltables, static_cast<int16_t>(x)));
    const int rows = static_cast<int>(g.ys.size()) - 1, columns = static_cast<int>(g.xs.size()) - 1;
    // Edges inside a merge get no segment, so a segment's index in its line table can be lower
    // than its column.
    for (int i = 0; i <= rows; ++i)
        for (int c = 0; c < columns; ++c)
            if (i == 0 || i == rows || !HiddenH(g, i, c))
                Append(h[i], TBF_NewSegment(g.xs[c], g.ys[i], g.xs[c + 1], g.ys[i], v[c], v[c + 1], kRuleWidth,
                                            kSegStyleSolid));
    for (int j = 0; j <= columns; ++j)
        for (int r = 0; r < rows; ++r)
            if (j == 0 || j == columns || !HiddenV(g, r, j))
                Append(v[j], TBF_NewSegment(g.xs[j], g.ys[r], g.xs[j], g.ys[r + 1], h[r], h[r + 1], kRuleWidth,
                                            kSegStyleSolid));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            int rs = 1, cs = 1;
            bool covered = false;
            // A box in a merge but not at its origin gets no cell; the origin box takes the
            // merge's spans. Merges must not overlap, or the last one sets the spans.
            for (const auto& m : g.merges) {
                if (!Inside(m, r, c)) continue;
                if (m.row != r || m.column != c) covered = true;
                rs = m.rowSpan, cs = m.columnSpan;
            }
            if (covered) continue;
            const int l = g.xs[c] + kCornerInset, t = g.ys[r] + kCornerInset;
            const int rr = g.xs[c + cs] - kCornerInset, b = g.ys[r + rs] - kCornerInset;
            const int16_t corner[8] = {int16_t(l), int16_t(t), int16_t(rr), int16_t(t),
                                       int16_t(l), int16_t(b), int16_t(rr), int16_t(b)};
            ZOK_Cell* cell = TBF_NewCell(g.xs[c], g.ys[r], g.xs[c + cs] - g.xs[c], g.ys[r + rs] - g.ys[r], corner);
            cell->boxlist = CellNotLabelled();
            // The segment is found by its left crossing because hidden edges shift the indices. A
            // merged cell hangs on its leftmost top segment alone, so CellsOf lists it once.
            for (int i = 0; i < h[r]->maxIndex; ++i)
                if (h[r]->line[i]->norm_table1 == v[c]) h[r]->line[i]->celldata = cell;
        }
    return table;
}

// Spans are differences of line indices, so edges a few dots off their line still give the same
// key.
GridCell KeyOf(const ZOK_TABLECTL* t, const ZOK_Cell* c) {
    int r = Nearest(t->hltables, c->y), r2 = Nearest(t->hltables, c->y + c->height);
    int col = Nearest(t->vltables, c->x), col2 = Nearest(t->vltables, c->x + c->width);
    return {r, col, r2 - r, col2 - col};
}

// Cells with equal keys collapse into one entry; the size of CellsOf shows such duplicates.
std::set<GridCell> GridOf(const ZOK_TABLECTL* t) {
    std::set<GridCell> cells;
    for (const ZOK_Cell* c : CellsOf(t)) cells.insert(KeyOf(t, c));
    return cells;
}

std::vector<ZOK_Cell*> CellsOf(const ZOK_TABLECTL* t) {
    std::vector<ZOK_Cell*> cells;
    for (int i = 0; t != nullptr && t->hltables != nullptr && i < t->hltables->count; ++i) {
        const _ZOK_lineTable* h = t->hltables->table[i];
        for (int k = 0; k < h->maxIndex; ++k)
            if (h->line[k]->celldata != nullptr) cells.push_back(h->line[k]->celldata);
    }
    return cells;
}

}  // namespace tabletest
