// Segment deletes of the table-line delete. Removing a vertical segment
// merges the cells left and right of it, removing a horizontal one the
// cells above and below; the two cells must agree in height (width), else
// the segment stays in place as an unseen rule (style 0) and nothing else
// changes. The surviving cell takes the far corners and grows, loses its
// candidate chain (both chains are freed, so nothing is left to be freed a
// second time with the table) and is marked as not labelled; the other cell
// is freed. Where no segment of the deleted line continues past one of its
// ends, the two segments of the crossing line that met there become one.
// Cells beside a horizontal segment are found by the position of its start
// crossing table, which is what a cell's x is measured in.
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/table/editing/line_edit.h"
#include "kanji/table/structure/line_ops.h"
#include "platform/basis/process/memory.h"

namespace {

// Corner indices in ZOK_Cell::corner.
constexpr int kTopRight = 2, kBottomLeft = 4, kBottomRight = 6;

// Frees a cell that no longer exists and clears the segment holding it.
void FreeCellOf(ZOK_TABLECTL* table, ZOK_Cell* cell) {
    for (int t = 0; t < table->hltables->count; ++t) {
        _ZOK_lineTable* lt = table->hltables->table[t];
        for (int i = 0; i < lt->maxIndex; ++i)
            if (lt->line[i]->celldata == cell) lt->line[i]->celldata = nullptr;
    }
    ZOK2FreeCandInf(cell->candinf);
    cell->candinf = nullptr;
    ZOK2MemFree(cell);
}

// The survivor of a merge: its own chain goes, and it is read again.
void ResetSurvivor(ZOK_Cell* cell) {
    ZOK2FreeCandInf(cell->candinf);
    cell->candinf = nullptr;
    cell->boxlist = CellNotLabelled();
}

// Joins segment i with the next one when that one starts at the crossing
// table (and, when `cellFree`, carries no cell).
void JoinAt(_ZOK_lineTable* lt, const _ZOK_lineTable* crossing, bool cellFree) {
    if (lt == nullptr || crossing == nullptr) return;
    int i = 0;
    while (i < lt->maxIndex && lt->line[i]->norm_table2 != crossing) ++i;
    if (i + 1 >= lt->maxIndex) return;
    ZOK_line* s = lt->line[i];
    const ZOK_line* next = lt->line[i + 1];
    if (next->norm_table1 != crossing || (cellFree && next->celldata != nullptr)) return;
    s->x2 = next->x2;
    s->y2 = next->y2;
    s->norm_table2 = next->norm_table2;
    if (s->style == kSegStyleUnseen) {
        s->style = next->style;
        s->width = next->width;
    }
    TBF_RemoveSegmentAt(lt, i + 1);
}

// Whether the segments before and after `index` continue the line at its ends.
bool ContinuesBefore(const _ZOK_lineTable* lt, int index) {
    return index > 0 && lt->line[index - 1]->norm_table2 == lt->line[index]->norm_table1;
}
bool ContinuesAfter(const _ZOK_lineTable* lt, int index) {
    return index + 1 < lt->maxIndex && lt->line[index + 1]->norm_table1 == lt->line[index]->norm_table2;
}

}  // namespace

void TBF_FindCellsBesideV(const ZOK_TABLECTL* table, const _ZOK_lineTable* vTable, const ZOK_line* segment,
                          ZOK_Cell** left, ZOK_Cell** right) {
    if (left == nullptr || right == nullptr) return;
    *left = *right = nullptr;
    if (table == nullptr || vTable == nullptr || segment == nullptr || segment->norm_table1 == nullptr) return;
    const _ZOK_lineTable* top = segment->norm_table1;
    const int x = vTable->x;
    int i = 0;
    while (i < top->maxIndex &&
           (top->line[i]->celldata == nullptr || top->line[i]->celldata->x + top->line[i]->celldata->width != x))
        ++i;
    if (i >= top->maxIndex) return;
    *left = top->line[i]->celldata;
    for (; i < top->maxIndex; ++i) {
        if (top->line[i]->celldata != nullptr && top->line[i]->celldata->x == x) {
            *right = top->line[i]->celldata;
            return;
        }
    }
}

void TBF_FindCellsBesideH(const ZOK_TABLECTL* table, const _ZOK_lineTable* hTable, const ZOK_line* segment,
                          ZOK_Cell** upper, ZOK_Cell** lower) {
    if (upper == nullptr || lower == nullptr) return;
    *upper = *lower = nullptr;
    if (table == nullptr || table->hltables == nullptr || hTable == nullptr || segment == nullptr ||
        segment->norm_table1 == nullptr)
        return;
    const ZOK_LineTables* h = table->hltables;
    const int x = segment->norm_table1->x;
    const int y = hTable->y;
    int t = 0;
    for (; t < h->count && *upper == nullptr; ++t) {
        const _ZOK_lineTable* lt = h->table[t];
        for (int i = 0; i < lt->maxIndex; ++i) {
            ZOK_Cell* c = lt->line[i]->celldata;
            if (c != nullptr && c->x == x && c->y + c->height == y) {
                *upper = c;
                break;
            }
        }
    }
    if (*upper == nullptr) return;
    for (; t < h->count; ++t) {
        const _ZOK_lineTable* lt = h->table[t];
        for (int i = 0; i < lt->maxIndex; ++i) {
            ZOK_Cell* c = lt->line[i]->celldata;
            if (c != nullptr && c->x == x && c->y == y) {
                *lower = c;
                return;
            }
        }
    }
}

void TBF_DeleteVSegment(ZOK_TABLECTL* table, _ZOK_lineTable* vTable, int index) {
    if (table == nullptr || vTable == nullptr || index < 0 || index >= vTable->maxIndex) return;
    ZOK_line* seg = vTable->line[index];
    ZOK_Cell *left = nullptr, *right = nullptr;
    TBF_FindCellsBesideV(table, vTable, seg, &left, &right);
    if (left == nullptr || right == nullptr || left->height != right->height) {
        seg->style = kSegStyleUnseen;
        return;
    }
    for (int k = 0; k < 2; ++k) {
        left->corner[kTopRight + k] = right->corner[kTopRight + k];
        left->corner[kBottomRight + k] = right->corner[kBottomRight + k];
    }
    left->width = static_cast<int16_t>(left->width + right->width);
    ResetSurvivor(left);
    FreeCellOf(table, right);
    if (!ContinuesBefore(vTable, index)) TBF_JoinHSegments(seg->norm_table1, vTable);
    if (!ContinuesAfter(vTable, index)) TBF_JoinHSegments(seg->norm_table2, vTable);
    TBF_RemoveSegmentAt(vTable, index);
}

void TBF_DeleteHSegment(ZOK_TABLECTL* table, _ZOK_lineTable* hTable, int index) {
    if (table == nullptr || hTable == nullptr || index < 0 || index >= hTable->maxIndex) return;
    ZOK_line* seg = hTable->line[index];
    ZOK_Cell *upper = nullptr, *lower = nullptr;
    TBF_FindCellsBesideH(table, hTable, seg, &upper, &lower);
    if (upper == nullptr || lower == nullptr || upper->width != lower->width) {
        seg->style = kSegStyleUnseen;
        return;
    }
    for (int k = 0; k < 2; ++k) {
        upper->corner[kBottomLeft + k] = lower->corner[kBottomLeft + k];
        upper->corner[kBottomRight + k] = lower->corner[kBottomRight + k];
    }
    upper->height = static_cast<int16_t>(upper->height + lower->height);
    ResetSurvivor(upper);
    FreeCellOf(table, lower);
    if (!ContinuesBefore(hTable, index)) TBF_JoinVSegments(seg->norm_table1, hTable);
    if (!ContinuesAfter(hTable, index)) TBF_JoinVSegments(seg->norm_table2, hTable);
    TBF_RemoveSegmentAt(hTable, index);
}

void TBF_JoinHSegments(_ZOK_lineTable* hTable, const _ZOK_lineTable* vTable) { JoinAt(hTable, vTable, true); }

void TBF_JoinVSegments(_ZOK_lineTable* vTable, const _ZOK_lineTable* hTable) { JoinAt(vTable, hTable, false); }
