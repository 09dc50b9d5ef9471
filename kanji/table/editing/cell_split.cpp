// Cell splits of the table-line append. A new vertical line at x cuts the
// cell below a horizontal line that strictly contains x into a left part
// (the old cell, shrunk) and a right part (a new cell hung on the segment
// piece that starts at x); a new horizontal line at y cuts the cell whose
// left edge is xStart into an upper part (the old cell) and a lower part
// (a new cell hung on the new segment starting at xStart). Both parts are
// marked as not labelled; the old cell's candidate chain stays with it.
//
// Grid boxes are in the table frame, corners in the image frame. Corners
// are inner corners: those on the cut lie half the new line's width inside
// it on either side. On a level table the cut lies at the line's own
// position, the other coordinate interpolated along the old cell's edge
// (truncated toward zero). On a skewed table the line's position is not an
// image coordinate (the table frame is turned about the table's centre),
// so the cut is put at its share of the grid box along the edge (rounded),
// which follows the measured rules as the old corners do. An edge of no
// extent (a narrow cell between thick rules, or a host-built cell) gives
// its first corner as it is.
#include <cstdint>

#include "kanji/table/editing/line_edit.h"
#include "kanji/table/structure/line_pool.h"

namespace {

// Corner indices in ZOK_Cell::corner.
constexpr int kTopLeftX = 0, kTopLeftY = 1, kTopRightX = 2, kTopRightY = 3;
constexpr int kBottomLeftX = 4, kBottomLeftY = 5, kBottomRightX = 6, kBottomRightY = 7;

// Inner corners lie inside a rule by half its width; the appended line is
// one dot wide, so the corners on the cut lie one dot off it on each side.
constexpr int kAppendedLineWidth = 1;                      // dots
constexpr int kCutInset = (kAppendedLineWidth + 1) / 2;  // dots

// n / d rounded to the nearest integer, halves away from zero (d > 0).
int RoundedRatio(int64_t n, int64_t d) { return static_cast<int>(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d)); }

// Where a cut at `cut` (an x when `vertical`, else a y) meets the edge
// from (x0, y0) to (x1, y1) of a cell whose grid box runs from gridStart
// over gridExtent along the cut's axis.
// False (the first corner given) when the edge has no extent.
bool EdgeCrossing(bool level, bool vertical, int cut, int gridStart, int gridExtent, int x0, int y0, int x1, int y1,
                  int* x, int* y) {
    *x = x0;
    *y = y0;
    if (level) {
        const int a0 = vertical ? x0 : y0, a1 = vertical ? x1 : y1;
        const int o0 = vertical ? y0 : x0, o1 = vertical ? y1 : x1;
        if (a1 == a0) return false;
        const int other = o0 + (o1 - o0) * (cut - a0) / (a1 - a0);
        *(vertical ? x : y) = cut;
        *(vertical ? y : x) = other;
        return true;
    }
    if (gridExtent <= 0) return false;
    const int64_t share = cut - gridStart;
    *x = x0 + RoundedRatio((x1 - x0) * share, gridExtent);
    *y = y0 + RoundedRatio((y1 - y0) * share, gridExtent);
    return true;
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
    const bool level = table->si == 0;
    int xt, yt, xb, yb;
    const int it = EdgeCrossing(level, true, x, old->x, old->width, k[kTopLeftX], k[kTopLeftY], k[kTopRightX],
                                k[kTopRightY], &xt, &yt)
                       ? kCutInset
                       : 0;
    const int ib = EdgeCrossing(level, true, x, old->x, old->width, k[kBottomLeftX], k[kBottomLeftY],
                                k[kBottomRightX], k[kBottomRightY], &xb, &yb)
                       ? kCutInset
                       : 0;
    const int16_t corner[8] = {static_cast<int16_t>(xt + it), static_cast<int16_t>(yt),
                               k[kTopRightX],                 k[kTopRightY],
                               static_cast<int16_t>(xb + ib), static_cast<int16_t>(yb),
                               k[kBottomRightX],              k[kBottomRightY]};
    ZOK_Cell* right = TBF_NewCell(x, yStart, old->x + old->width - x, yEnd - yStart, corner);
    right->boxlist = CellNotLabelled();
    top->line[piece]->celldata = right;
    old->corner[kTopRightX] = static_cast<int16_t>(xt - it);
    old->corner[kTopRightY] = static_cast<int16_t>(yt);
    old->corner[kBottomRightX] = static_cast<int16_t>(xb - ib);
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
    const bool level = table->si == 0;
    int xl, yl, xr, yr;
    const int il = EdgeCrossing(level, false, y, old->y, old->height, k[kTopLeftX], k[kTopLeftY], k[kBottomLeftX],
                                k[kBottomLeftY], &xl, &yl)
                       ? kCutInset
                       : 0;
    const int ir = EdgeCrossing(level, false, y, old->y, old->height, k[kTopRightX], k[kTopRightY],
                                k[kBottomRightX], k[kBottomRightY], &xr, &yr)
                       ? kCutInset
                       : 0;
    const int16_t corner[8] = {static_cast<int16_t>(xl), static_cast<int16_t>(yl + il),
                               static_cast<int16_t>(xr), static_cast<int16_t>(yr + ir),
                               k[kBottomLeftX],          k[kBottomLeftY],
                               k[kBottomRightX],         k[kBottomRightY]};
    ZOK_Cell* lower = TBF_NewCell(xStart, y, xEnd - xStart, old->y + old->height - y, corner);
    lower->boxlist = CellNotLabelled();
    line->line[piece]->celldata = lower;
    old->corner[kBottomLeftX] = static_cast<int16_t>(xl);
    old->corner[kBottomLeftY] = static_cast<int16_t>(yl - il);
    old->corner[kBottomRightX] = static_cast<int16_t>(xr);
    old->corner[kBottomRightY] = static_cast<int16_t>(yr - ir);
    old->height = static_cast<int16_t>(y - old->y);
    old->boxlist = CellNotLabelled();
    return 0;
}
