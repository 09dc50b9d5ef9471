// The line-table operations. A horizontal and a vertical table share one
// implementation over an axis: "along" is x for a horizontal segment and y
// for a vertical one, "across" the other coordinate. Insertion finds the
// last segment that starts clearly before the new detection and either
// grows it, merges the detection into the following segments, or stores a
// new record in order. The record is taken from the pool before any pointer
// moves, so a pool failure leaves the table exactly as it was; the colour
// step of an append runs only for a segment that was stored or merged into.
// Merged widths are computed in int and stored clamped to 0..127.
#include "kanji/table/structure/line_ops.h"

#include <cstdlib>

#include "kanji/char/entry/reverse_area.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_recog.h"

int g_tableEditFlag = 0;
ZOK_TABLECTL* g_tableEdited = nullptr;

namespace {

// Coordinates of a segment along and across its line.
struct Axis {
    // Chooses the coordinate pair for every accessor below. They return references into the
    // segment, so the same call reads a coordinate and, on the left of an assignment, changes it.
    bool horizontal;
    int16_t& Start(ZOK_line* s) const { return horizontal ? s->x1 : s->y1; }
    int16_t& End(ZOK_line* s) const { return horizontal ? s->x2 : s->y2; }
    int16_t& AcrossStart(ZOK_line* s) const { return horizontal ? s->y1 : s->x1; }
    int16_t& AcrossEnd(ZOK_line* s) const { return horizontal ? s->y2 : s->x2; }
};

// A detection to be inserted, in along/across terms.
struct Detection {
    int start, end;              // along the line
    int acrossStart, acrossEnd;  // across the line
    _ZOK_lineTable* startTable;
    _ZOK_lineTable* endTable;
    int width;
};

// The field y holds the position of a line table in either direction: for a vertical table it is
// compared with x positions.
int Pos(const _ZOK_lineTable* t) { return t->y; }

// S absorbs D: widths averaged plus the drift of their across starts,
// across coordinates averaged, style merged.
void MergeInto(const Axis& ax, ZOK_line* s, const Detection& d) {
    int width = (s->width + d.width) / 2 + std::abs(ax.AcrossStart(s) - d.acrossStart);
    s->width = TBF_StoredWidth(width);
    ax.AcrossStart(s) = static_cast<int16_t>((ax.AcrossStart(s) + d.acrossStart) / 2);
    ax.AcrossEnd(s) = static_cast<int16_t>((ax.AcrossEnd(s) + d.acrossEnd) / 2);
    s->style = kSegStyleMerged;
}

// Colour of a stored or merged segment while a table-line append runs.
void ColourStep(const Axis& ax, _ZOK_lineTable* lt, int index, int x1, int y1, int x2, int y2) {
    if (!g_tableEditFlag || suppressColourCallback != 0) return;
    if (index < 0 || index >= lt->maxIndex || lt->line[index] == nullptr) return;
    ZOK_line* seg = lt->line[index];
    // Segment coordinates are relative to the edited table, so its origin is added for the
    // reverse-area test; without an edited table the origin counts as 0, 0. The area tested is
    // that of the detection, not of the merged segment, and its ends are inclusive: x 10 to 19
    // gives a width of 10.
    int x0 = g_tableEdited != nullptr ? g_tableEdited->x0 : 0;
    int y0 = g_tableEdited != nullptr ? g_tableEdited->y0 : 0;
    int light = IsInReverseArea(x1 + x0, y1 + y0, x2 - x1 + 1, y2 - y1 + 1) ? 1 : 0;
    SetLineColorsFn callback = ax.horizontal ? hostCallbacks.setHLineColors : hostCallbacks.setVLineColors;
    if (callback == nullptr) {
        seg->color = 0;
        return;
    }
    // The callback gets only the table and an index, so the segment itself is shifted by the
    // origin for the length of the call. The shift is undone by subtraction and not from a saved
    // copy, so a change the callback makes to the coordinates would survive.
    seg->x1 = static_cast<int16_t>(seg->x1 + x0);
    seg->x2 = static_cast<int16_t>(seg->x2 + x0);
    seg->y1 = static_cast<int16_t>(seg->y1 + y0);
    seg->y2 = static_cast<int16_t>(seg->y2 + y0);
    callback(lt, light, index);
    seg->x1 = static_cast<int16_t>(seg->x1 - x0);
    seg->x2 = static_cast<int16_t>(seg->x2 - x0);
    seg->y1 = static_cast<int16_t>(seg->y1 - y0);
    seg->y2 = static_cast<int16_t>(seg->y2 - y0);
}

// Steps 3 to 7 of an insertion; the index of the segment stored or merged
// into, or -1 when nothing changed.
int InsertDetection(const Axis& ax, _ZOK_lineTable* lt, const Detection& d, int x1, int y1, int x2, int y2,
                    int style) {
    const int tol = g_tableParams.posTolerance;
    const int count = lt->maxIndex;
    // Stays -1 when no segment starts before the detection, which makes the insertion index n
    // below 0.
    int p = -1;
    for (int i = count - 1; i >= 0; --i) {
        ZOK_line* s = lt->line[i];
        // Crossing tables decide the order when both starts have one; otherwise the start must lie
        // at least the tolerance earlier. With a tolerance of 5, a segment starting at 100 is
        // before a detection at 105 but not before one at 104.
        bool before = (d.startTable != nullptr && s->norm_table1 != nullptr)
                          ? Pos(s->norm_table1) < Pos(d.startTable)
                          : d.start - ax.Start(s) >= tol;
        if (before) {
            p = i;
            break;
        }
    }
    if (p >= 0) {
        ZOK_line* s = lt->line[p];
        // The segment's end lies clearly beyond the detection's start, so the two overlap. A
        // segment that already has the merged style absorbs the detection unchanged, and -1 keeps
        // the colour step from running.
        if (TBF_CompareLinePos(s->norm_table2, ax.End(s), d.startTable, d.start) == kLinePosAfter) {
            if (s->style == kSegStyleMerged) return -1;
            // Possible even though the segment was found to start earlier, since that order may
            // come from the table positions while the pixel starts disagree.
            if (d.start < ax.Start(s)) {
                ax.Start(s) = static_cast<int16_t>(d.start);
                s->norm_table1 = d.startTable;
            }
            if (d.end > ax.End(s)) {
                ax.End(s) = static_cast<int16_t>(d.end);
                s->norm_table2 = d.endTable;
            }
            MergeInto(ax, s, d);
            return p;
        }
    }
    int n = p + 1;
    if (n < count) {
        ZOK_line* s = lt->line[n];
        int cmp = TBF_CompareLinePos(d.endTable, d.end, s->norm_table2, ax.End(s));
        // The detection reaches clearly past the end of segment n. The walk averages it into each
        // following segment up to and including the first one whose end it does not clearly pass.
        // Only across position, width and style change, so the gaps between the segments remain.
        // The result is the last index merged, or -1 if all of them were merged before.
        if (cmp == kLinePosAfter) {
            int merged = -1;
            int j = n;
            for (;;) {
                if (lt->line[j]->style != kSegStyleMerged) {
                    MergeInto(ax, lt->line[j], d);
                    merged = j;
                }
                if (j + 1 >= count) break;
                ++j;
                ZOK_line* next = lt->line[j];
                if (TBF_CompareLinePos(d.endTable, d.end, next->norm_table2, ax.End(next)) != kLinePosAfter) {
                    if (next->style != kSegStyleMerged) {
                        MergeInto(ax, next, d);
                        merged = j;
                    }
                    break;
                }
            }
            return merged;
        }
        // Both end at the same place, so the extent along the line is kept and only width, across
        // position and style are updated.
        if (cmp == kLinePosSame) {
            if (s->style == kSegStyleMerged) return -1;
            MergeInto(ax, s, d);
            return n;
        }
        // The detection ends inside segment n. Its start is taken over only when it has a crossing
        // table, so that coordinate and table change together. If this test fails too, the
        // detection lies wholly before segment n and is stored in front of it.
        if (TBF_CompareLinePos(d.endTable, d.end, s->norm_table1, ax.Start(s)) == kLinePosAfter) {
            if (s->style == kSegStyleMerged) return -1;
            if (d.start < ax.Start(s) && d.startTable != nullptr) {
                ax.Start(s) = static_cast<int16_t>(d.start);
                s->norm_table1 = d.startTable;
            }
            MergeInto(ax, s, d);
            return n;
        }
    }
    // Checked only here, because the merging paths above need no new slot and still work on a full
    // table.
    if (count >= kLineTableSegmentsMax) TBF_ErrorExit(kTableErrCapacity);
    ZOK_line* seg = TBF_NewSegment(x1, y1, x2, y2, d.startTable, d.endTable, d.width, style);
    if (seg == nullptr) return -1;
    // Runs from the top down so that no pointer is overwritten before it is copied. With count 4
    // and n 2, slot 3 moves to 4, then slot 2 to 3, and slot 2 is free.
    for (int i = count; i > n; --i) lt->line[i] = lt->line[i - 1];
    lt->line[n] = seg;
    lt->maxIndex = static_cast<int16_t>(count + 1);
    return n;
}

void InsertSegment(bool horizontal, _ZOK_lineTable* lt, int x1, int y1, int x2, int y2, _ZOK_lineTable* startTable,
                   _ZOK_lineTable* endTable, int width, int style) {
    if (lt == nullptr) return;
    const Axis ax{horizontal};
    // An unseen horizontal segment may take the geometry, width and style of a matching stored
    // alone line. This has to happen before the Detection is filled, so that ordering and merging
    // use the replaced values.
    if (horizontal && style == kSegStyleUnseen && ZOKTBG_hyoctl_store != nullptr &&
        ZOKTBG_hyoctl_store->aloneline != nullptr) {
        int16_t sx1 = static_cast<int16_t>(x1), sx2 = static_cast<int16_t>(x2);
        int16_t sy1 = static_cast<int16_t>(y1), sy2 = static_cast<int16_t>(y2);
        TBF_TakeAloneLine(lt->y, &sx1, &sx2, &sy1, &sy2, &width, &style, ZOKTBG_hyoctl_store->aloneline,
                          &ZOKTBG_hyoctl_store->alonelinenum);
        x1 = sx1, x2 = sx2, y1 = sy1, y2 = sy2;
    }
    Detection d;
    d.start = horizontal ? x1 : y1;
    d.end = horizontal ? x2 : y2;
    d.acrossStart = horizontal ? y1 : x1;
    d.acrossEnd = horizontal ? y2 : x2;
    d.startTable = startTable;
    d.endTable = endTable;
    d.width = width;
    // An empty or reversed extent is dropped; the later steps rely on the start lying before the
    // end.
    if (d.start >= d.end) return;
    int index = InsertDetection(ax, lt, d, x1, y1, x2, y2, style);
    if (index >= 0) ColourStep(ax, lt, index, x1, y1, x2, y2);
}

}  // namespace

_ZOK_lineTable* TBF_InsertLineTable(ZOK_LineTables* tables, int16_t position) {
    if (tables == nullptr) return nullptr;
    if (tables->count >= kTableLineTablesMax) TBF_ErrorExit(kTableErrCapacity);
    _ZOK_lineTable* lt = TBF_AllocLineTable();
    lt->maxIndex = 0;
    lt->y = position;
    int at = tables->count;
    // Shifts tables with a larger position up by one. The comparison is strict, so a table at an
    // equal position goes after the existing one: 20 added to 10, 20, 30 lands at index 2.
    while (at > 0 && Pos(tables->table[at - 1]) > position) {
        tables->table[at] = tables->table[at - 1];
        --at;
    }
    tables->table[at] = lt;
    ++tables->count;
    return lt;
}

// With both tables given, their positions are compared exactly and posA and posB are ignored.
// Otherwise the tolerance applies: with 5, a difference of 5 or more is after, -4 to 4 is the same
// place, and -5 or less is before.
int TBF_CompareLinePos(const _ZOK_lineTable* tableA, int posA, const _ZOK_lineTable* tableB, int posB) {
    if (tableA != nullptr && tableB != nullptr) {
        if (Pos(tableA) == Pos(tableB)) return kLinePosSame;
        return Pos(tableA) > Pos(tableB) ? kLinePosAfter : kLinePosBefore;
    }
    const int tol = g_tableParams.posTolerance;
    if (posA - posB >= tol) return kLinePosAfter;
    if (std::abs(posA - posB) < tol) return kLinePosSame;
    return kLinePosBefore;
}

void TBF_InsertHSegment(_ZOK_lineTable* lineTable, int x1, int y1, int x2, int y2, _ZOK_lineTable* startTable,
                        _ZOK_lineTable* endTable, int width, int style) {
    InsertSegment(true, lineTable, x1, y1, x2, y2, startTable, endTable, width, style);
}

void TBF_InsertVSegment(_ZOK_lineTable* lineTable, int x1, int y1, int x2, int y2, _ZOK_lineTable* startTable,
                        _ZOK_lineTable* endTable, int width, int style) {
    InsertSegment(false, lineTable, x1, y1, x2, y2, startTable, endTable, width, style);
}

// Only the pointer leaves the table, since the record lies inside a pool block and cannot be freed
// singly. An index outside the table is ignored.
void TBF_RemoveSegment(_ZOK_lineTable* lineTable, int index) {
    if (lineTable == nullptr || index < 0 || index >= lineTable->maxIndex) return;
    int count = lineTable->maxIndex;
    for (int i = index; i + 1 < count; ++i) lineTable->line[i] = lineTable->line[i + 1];
    lineTable->line[count - 1] = nullptr;
    lineTable->maxIndex = static_cast<int16_t>(count - 1);
}

// Works on the count passed in and does not change maxIndex. Slot count - 1 is null afterwards, so
// a caller that passed maxIndex has to lower it before the table is walked again.
void TBF_MergeSegmentWithNext(int index, int count, _ZOK_lineTable* lineTable) {
    if (lineTable == nullptr || index < 0 || index + 1 >= count || count > kLineTableSegmentsMax) return;
    ZOK_line* s = lineTable->line[index];
    ZOK_line* next = lineTable->line[index + 1];
    s->x2 = next->x2;
    s->y2 = next->y2;
    s->norm_table2 = next->norm_table2;
    if (next->style == kSegStyleSolid && s->style != kSegStyleSolid) s->style = kSegStyleSolid;
    // The average rounds up: widths 2 and 3 give 3.
    s->width = TBF_StoredWidth((s->width + next->width + 1) / 2);
    for (int i = index + 1; i + 1 < count; ++i) lineTable->line[i] = lineTable->line[i + 1];
    lineTable->line[count - 1] = nullptr;
}

// The first segment ending at the crossing takes over the far end of its successor, which is then
// removed. Unlike TBF_MergeSegmentWithNext it keeps the first segment's width and style, and it
// lowers maxIndex through TBF_RemoveSegment.
void TBF_JoinSegmentsAtTable(_ZOK_lineTable* crossing, _ZOK_lineTable* lineTable) {
    if (lineTable == nullptr) return;
    int index = 0;
    if (!TBF_FindSegmentEndingAt(lineTable, crossing, &index)) return;
    if (index + 1 >= lineTable->maxIndex) return;
    ZOK_line* s = lineTable->line[index];
    ZOK_line* next = lineTable->line[index + 1];
    s->norm_table2 = next->norm_table2;
    s->x2 = next->x2;
    s->y2 = next->y2;
    TBF_RemoveSegment(lineTable, index + 1);
}

void TBF_TakeAloneLine(int position, int16_t* x1, int16_t* x2, int16_t* y1, int16_t* y2, int* width, int* style,
                       ZOK_AloneLine* alone, int16_t* count) {
    if (x1 == nullptr || x2 == nullptr || y1 == nullptr || y2 == nullptr || width == nullptr || style == nullptr ||
        alone == nullptr || count == nullptr)
        return;
    const int tol = g_tableParams.posTolerance;
    // The ends may lie up to a tenth of the length inside the segment but only the tolerance
    // outside it. For 100 to 300 with a tolerance of 5, the start must be in 95 to 120 and the end
    // in 280 to 305.
    const int tenth = (*x2 - *x1) / 10;
    int n = *count < kTableAloneLinesMax ? *count : kTableAloneLinesMax;
    for (int e = 0; e < n; ++e) {
        const ZOK_AloneLine& a = alone[e];
        if (a.norm_y1 != a.norm_y2) continue;
        bool onLine = a.norm_y1 == position || (std::abs(a.y1 - *y1) <= tol && std::abs(a.y2 - *y2) <= tol);
        bool startFits = a.norm_x1 >= *x1 - tol && a.norm_x1 <= *x1 + tenth;
        bool endFits = a.norm_x2 >= *x2 - tenth && a.norm_x2 <= *x2 + tol;
        if (!onLine || !startFits || !endFits) continue;
        *x1 = a.norm_x1;
        *x2 = a.norm_x2;
        *y1 = a.y1;
        *y2 = a.y2;
        *style = a.style;
        *width = a.width;
        // Closes the gap so that each stored line is used once. The values have to be copied out
        // first, because a refers to slot e, which this loop overwrites.
        for (int k = e; k + 1 < n; ++k) alone[k] = alone[k + 1];
        *count = static_cast<int16_t>(n - 1);
        return;
    }
}

// Matches the end table by pointer, not by position, and returns the first hit. The index is left
// untouched when nothing is found.
int TBF_FindSegmentEndingAt(const _ZOK_lineTable* lineTable, const _ZOK_lineTable* crossing, int* index) {
    if (lineTable == nullptr) return 0;
    for (int i = 0; i < lineTable->maxIndex; ++i) {
        if (lineTable->line[i]->norm_table2 == crossing) {
            if (index != nullptr) *index = i;
            return 1;
        }
    }
    return 0;
}

namespace {
int FindSpanning(bool horizontal, const _ZOK_lineTable* lt, const _ZOK_lineTable* crossing, int* index) {
    if (lt == nullptr || crossing == nullptr) return 0;
    for (int i = 0; i < lt->maxIndex; ++i) {
        const ZOK_line* s = lt->line[i];
        if (s->norm_table1 == nullptr || s->norm_table2 == nullptr) continue;
        // Both ends are inclusive: a segment between tables at 10 and 50 spans a crossing at 10,
        // at 50 and anywhere between.
        if (Pos(s->norm_table1) > Pos(crossing) || Pos(s->norm_table2) < Pos(crossing)) continue;
        if (horizontal ? s->x1 == s->x2 : s->y1 == s->y2) continue;
        if (index != nullptr) *index = i;
        return 1;
    }
    return 0;
}

ZOK_line* FindNear(bool horizontal, _ZOK_lineTable* lt, int along, const _ZOK_lineTable* crossing) {
    if (lt == nullptr) return nullptr;
    const Axis ax{horizontal};
    // This search changes the table: zero-length segments are removed first, so indices held by a
    // caller may shift. Going backwards keeps the removal from moving segments not yet visited.
    for (int i = lt->maxIndex - 1; i >= 0; --i)
        if (ax.Start(lt->line[i]) == ax.End(lt->line[i])) TBF_RemoveSegment(lt, i);
    if (lt->maxIndex == 0) return nullptr;
    const int spacing = g_tableParams.lineSpacing;
    // k becomes the first segment ending beyond the position; it is tried first, then its
    // predecessor. Without crossing tables and with a spacing of 8, take segments 0 to 40 and 60
    // to 100: position 55 gives the second, as 55 > 52, while 45 fails there and gives the first,
    // as 45 < 48.
    int k = 0;
    while (k < lt->maxIndex && ax.End(lt->line[k]) <= along) ++k;
    if (k < lt->maxIndex) {
        ZOK_line* s = lt->line[k];
        bool ok = (s->norm_table1 != nullptr && crossing != nullptr) ? Pos(s->norm_table1) <= Pos(crossing)
                                                                      : along > ax.Start(s) - spacing;
        if (ok) return s;
    }
    if (k > 0) {
        ZOK_line* s = lt->line[k - 1];
        bool ok = (s->norm_table2 != nullptr && crossing != nullptr) ? Pos(s->norm_table2) >= Pos(crossing)
                                                                      : along < ax.End(s) + spacing;
        if (ok) return s;
    }
    return nullptr;
}
}  // namespace

// The table searched is the second argument here and in the horizontal twin; the first is the
// crossing. In the two Near functions the searched table comes first.
int TBF_FindVSegmentSpanning(const _ZOK_lineTable* hTable, const _ZOK_lineTable* vTable, int* index) {
    return FindSpanning(false, vTable, hTable, index);
}

int TBF_FindHSegmentSpanning(const _ZOK_lineTable* vTable, const _ZOK_lineTable* hTable, int* index) {
    return FindSpanning(true, hTable, vTable, index);
}

ZOK_line* TBF_FindHSegmentNear(_ZOK_lineTable* hTable, int x, const _ZOK_lineTable* vTable) {
    return FindNear(true, hTable, x, vTable);
}

ZOK_line* TBF_FindVSegmentNear(_ZOK_lineTable* vTable, int y, const _ZOK_lineTable* hTable) {
    return FindNear(false, vTable, y, hTable);
}
