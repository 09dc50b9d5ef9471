// Cell splits of the table-line append. A new vertical line at x cuts the
// cell below a horizontal line that strictly contains x into a left part
// (the old cell, shrunk) and a right part (a new cell hung on the segment
// piece that starts at x); a new horizontal line at y cuts the cell whose
// left edge is xStart into an upper part (the old cell) and a lower part
// (a new cell hung on the new segment starting at xStart). The corners on
// the cut are interpolated along the old cell's edges; an edge of no extent
// (a narrow cell between thick rules, or a host-built cell) takes the value
// of its first corner. Both parts are marked as not labelled; the old
// cell's candidate chain stays with it.
#include "kanji/table/line_edit.h"
#include "kanji/table/line_pool.h"

namespace {

// Corner indices in ZOK_Cell::corner.
constexpr int kTopLeftX = 0, kTopLeftY = 1, kTopRightX = 2, kTopRightY = 3;
constexpr int kBottomLeftX = 4, kBottomLeftY = 5, kBottomRightX = 6, kBottomRightY = 7;

// The value at t on the line through (t0, v0) and (t1, v1), truncated toward
// zero; v0 when the line has no extent along t.
int Interpolate(int t, int t0, int v0, int t1, int v1) {
    if (t1 == t0) return v0;
    return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
}

_ZOK_lineTable* HTableAt(const ZOK_TABLECTL* table, int y) {
    const int i = TBF_FindHLineTable(table, y, false);
    return i >= 0 ? table->hltables->table[i] : nullptr;
}

// Index of the first segment from `from` on that starts at a crossing
// table positioned at `position`; -1 when none.
int FirstStartingAt(const _ZOK_lineTable* lt, int from, int position) {
    for (int i = from; i < lt->maxIndex; ++i) {
        const ZOK_line* s = lt->line[i];
        if (s->norm_table1 != nullptr && s->norm_table1->y == position) return i;
    }
    return -1;
}

}  // namespace

int TBF_SplitCellsByVLine(ZOK_TABLECTL* table, int x, int yStart, int yEnd) {
    _ZOK_lineTable* top = HTableAt(table, yStart);
    if (top == nullptr) return kCellSplitNoCell;
    int found = -1;
    for (int i = 0; i < top->maxIndex && found < 0; ++i) {
        const ZOK_Cell* c = top->line[i]->celldata;
        if (c != nullptr && c->x < x && x < c->x + c->width) found = i;
    }
    if (found < 0) return kCellSplitNoCell;
    ZOK_Cell* old = top->line[found]->celldata;
    const int piece = FirstStartingAt(top, found, x);
    if (piece < 0) return kCellSplitNoCell;
    if (top->line[piece]->celldata != nullptr) return kCellSplitTaken;
    const int16_t* k = old->corner;
    const int yt = Interpolate(x, k[kTopLeftX], k[kTopLeftY], k[kTopRightX], k[kTopRightY]);
    const int yb = Interpolate(x, k[kBottomLeftX], k[kBottomLeftY], k[kBottomRightX], k[kBottomRightY]);
    const int16_t corner[8] = {static_cast<int16_t>(x), static_cast<int16_t>(yt), k[kTopRightX], k[kTopRightY],
                               static_cast<int16_t>(x), static_cast<int16_t>(yb), k[kBottomRightX], k[kBottomRightY]};
    ZOK_Cell* right = TBF_NewCell(x, yStart, old->x + old->width - x, yEnd - yStart, corner);
    right->boxlist = CellNotLabelled();
    top->line[piece]->celldata = right;
    old->corner[kTopRightX] = static_cast<int16_t>(x);
    old->corner[kTopRightY] = static_cast<int16_t>(yt);
    old->corner[kBottomRightX] = static_cast<int16_t>(x);
    old->corner[kBottomRightY] = static_cast<int16_t>(yb);
    old->width = static_cast<int16_t>(x - old->x);
    old->boxlist = CellNotLabelled();
    return 0;
}

int TBF_SplitCellsByHLine(ZOK_TABLECTL* table, int y, int xStart, int xEnd) {
    if (table == nullptr || table->hltables == nullptr) return kCellSplitNoCell;
    ZOK_Cell* old = nullptr;
    for (int t = 0; t < table->hltables->count && old == nullptr; ++t) {
        const _ZOK_lineTable* lt = table->hltables->table[t];
        for (int i = 0; i < lt->maxIndex && old == nullptr; ++i) {
            ZOK_Cell* c = lt->line[i]->celldata;
            if (c != nullptr && c->x == xStart && c->y < y && y < c->y + c->height) old = c;
        }
    }
    if (old == nullptr) return kCellSplitNoCell;
    _ZOK_lineTable* line = HTableAt(table, y);
    if (line == nullptr) return kCellSplitNoCell;
    const int piece = FirstStartingAt(line, 0, xStart);
    if (piece < 0) return kCellSplitNoCell;
    if (line->line[piece]->celldata != nullptr) return kCellSplitTaken;
    const int16_t* k = old->corner;
    const int xl = Interpolate(y, k[kTopLeftY], k[kTopLeftX], k[kBottomLeftY], k[kBottomLeftX]);
    const int xr = Interpolate(y, k[kTopRightY], k[kTopRightX], k[kBottomRightY], k[kBottomRightX]);
    const int16_t corner[8] = {static_cast<int16_t>(xl), static_cast<int16_t>(y), static_cast<int16_t>(xr),
                               static_cast<int16_t>(y),  k[kBottomLeftX],         k[kBottomLeftY],
                               k[kBottomRightX],         k[kBottomRightY]};
    ZOK_Cell* lower = TBF_NewCell(xStart, y, xEnd - xStart, old->y + old->height - y, corner);
    lower->boxlist = CellNotLabelled();
    line->line[piece]->celldata = lower;
    old->corner[kBottomLeftX] = static_cast<int16_t>(xl);
    old->corner[kBottomLeftY] = static_cast<int16_t>(y);
    old->corner[kBottomRightX] = static_cast<int16_t>(xr);
    old->corner[kBottomRightY] = static_cast<int16_t>(y);
    old->height = static_cast<int16_t>(y - old->y);
    old->boxlist = CellNotLabelled();
    return 0;
}
