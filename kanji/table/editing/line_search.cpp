// The line-table searches and segment splits of table-line editing. A
// line table is found at a position exactly, or snapped to the nearer of
// the two tables around it within kEditSnapDistance dots (a position past
// the last table snaps to none). A segment is split at a value lying
// strictly between the positions of its crossing tables: the second half
// is a new pool record from the value to the old end, inserted right after
// the old one, and the new crossing table sits between the two.
#include "kanji/table/editing/line_edit.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"

namespace {

int Find(const ZOK_LineTables* tables, int value, bool nearest) {
    if (tables == nullptr) return -1;
    const int count = tables->count;
    if (!nearest) {
        for (int i = 0; i < count; ++i)
            if (tables->table[i]->y == value) return i;
        return -1;
    }
    int k = 0;
    while (k < count && tables->table[k]->y < value) ++k;
    if (k == count) return -1;
    const int forward = tables->table[k]->y - value;
    if (k > 0) {
        const int back = value - tables->table[k - 1]->y;
        if (back < forward) return back <= kEditSnapDistance ? k - 1 : -1;
    }
    return forward <= kEditSnapDistance ? k : -1;
}

// The split of either direction: `horizontal` says which coordinate the
// value replaces.
int Split(bool horizontal, _ZOK_lineTable* lt, int value, _ZOK_lineTable* crossing) {
    const int i = TBF_FindSpanningSegment(lt, value);
    if (i < 0) return kSplitNone;
    ZOK_line* old = lt->line[i];
    if (value == old->norm_table1->y || value == old->norm_table2->y) return kSplitDone;
    if (lt->maxIndex >= kLineTableSegmentsMax) return kSplitDone;
    ZOK_line* seg = horizontal ? TBF_NewSegment(value, old->y1, old->x2, old->y2, crossing, old->norm_table2,
                                                old->width, old->style)
                               : TBF_NewSegment(old->x1, value, old->x2, old->y2, crossing, old->norm_table2,
                                                old->width, old->style);
    if (seg == nullptr) return kSplitNoRecord;
    seg->color = old->color;
    if (horizontal)
        old->x2 = static_cast<int16_t>(value);
    else
        old->y2 = static_cast<int16_t>(value);
    old->norm_table2 = crossing;
    for (int k = lt->maxIndex; k > i + 1; --k) lt->line[k] = lt->line[k - 1];
    lt->line[i + 1] = seg;
    ++lt->maxIndex;
    return kSplitDone;
}

}  // namespace

int TBF_FindHLineTable(const ZOK_TABLECTL* table, int y, bool nearest) {
    return table != nullptr ? Find(table->hltables, y, nearest) : -1;
}

int TBF_FindVLineTable(const ZOK_TABLECTL* table, int x, bool nearest) {
    return table != nullptr ? Find(table->vltables, x, nearest) : -1;
}

int TBF_FindSpanningSegment(const _ZOK_lineTable* lineTable, int value) {
    if (lineTable == nullptr) return -1;
    for (int i = 0; i < lineTable->maxIndex; ++i) {
        const ZOK_line* s = lineTable->line[i];
        if (s == nullptr || s->norm_table1 == nullptr || s->norm_table2 == nullptr) continue;
        if (s->norm_table1->y <= value && s->norm_table2->y >= value) return i;
    }
    return -1;
}

bool TBF_SplitNeedsRoom(const _ZOK_lineTable* lineTable, int value) {
    const int i = TBF_FindSpanningSegment(lineTable, value);
    if (i < 0 || lineTable->maxIndex < kLineTableSegmentsMax) return false;
    const ZOK_line* s = lineTable->line[i];
    return value != s->norm_table1->y && value != s->norm_table2->y;
}

int TBF_SplitHSegment(_ZOK_lineTable* hTable, int x, _ZOK_lineTable* crossing) {
    return Split(true, hTable, x, crossing);
}

int TBF_SplitVSegment(_ZOK_lineTable* vTable, int y, _ZOK_lineTable* crossing) {
    return Split(false, vTable, y, crossing);
}

void TBF_RemoveSegmentAt(_ZOK_lineTable* lineTable, int index) { TBF_RemoveSegment(lineTable, index); }

void TBF_DropEmptyLineTable(ZOK_TABLECTL* table, bool horizontal, _ZOK_lineTable* lineTable) {
    if (table == nullptr || lineTable == nullptr || lineTable->maxIndex != 0) return;
    ZOK_LineTables* own = horizontal ? table->hltables : table->vltables;
    ZOK_LineTables* other = horizontal ? table->vltables : table->hltables;
    for (int t = 0; other != nullptr && t < other->count; ++t) {
        _ZOK_lineTable* lt = other->table[t];
        for (int i = 0; lt != nullptr && i < lt->maxIndex; ++i) {
            ZOK_line* s = lt->line[i];
            if (s->norm_table1 == lineTable) s->norm_table1 = nullptr;
            if (s->norm_table2 == lineTable) s->norm_table2 = nullptr;
        }
    }
    if (own == nullptr) return;
    for (int t = 0; t < own->count; ++t) {
        if (own->table[t] != lineTable) continue;
        for (int k = t; k + 1 < own->count; ++k) own->table[k] = own->table[k + 1];
        own->table[own->count - 1] = nullptr;
        --own->count;
        TBF_FreeLineTable(lineTable);
        return;
    }
}
