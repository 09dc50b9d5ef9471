// The two table-line edits. Each converts the line's ends from page dots
// to the table frame, orders them (upper before lower, left before right)
// and runs under the table error exit.
//
// An append first does every look-up that can refuse it: the line table it
// snaps onto (or room for a new one), the crossing line tables at both ends
// and their segments across the line, and room in every line table that
// will gain a record. Only then does it change anything: it splits the
// crossing segments at the new line, inserts one new segment for each
// stretch between two crossed lines (with the line colour callback run for
// each while the edit flag is up) and cuts the cell below (right of) the
// stretch. A delete walks the segments of the line table at the line's
// position for a run from the first end to the second, deletes them from
// the last to the first and frees the line table when it is left empty.
// The edit flag and the edited table are cleared on every way out, and the
// cell colour callback runs after an append and after a deleted run.
#include <climits>
#include <new>

#include "kanji/common/setup/host_callbacks.h"
#include "kanji/table/editing/line_edit.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "platform/basis/process/debug_log.h"

namespace {

constexpr const char* kSource = "table/tbf_edit";

// Holds the edit flag up for the time of one insertion and clears it (and
// the edited table) however the insertion ends.
class EditFlagScope {
public:
    explicit EditFlagScope(ZOK_TABLECTL* table) {
        g_tableEditFlag = 1;
        g_tableEdited = table;
    }
    ~EditFlagScope() { Clear(); }
    EditFlagScope(const EditFlagScope&) = delete;
    EditFlagScope& operator=(const EditFlagScope&) = delete;
    static void Clear() {
        g_tableEditFlag = 0;
        g_tableEdited = nullptr;
    }
};

int Pos(const _ZOK_lineTable* t) { return t != nullptr ? t->y : INT_MIN; }

// One edit's line in the table frame: `vertical` with `at` the x and
// from..to the y range, else `at` the y and from..to the x range.
struct EditLine {
    bool vertical;
    int at, from, to;
};

// kEditNoDirection for a line that is neither vertical nor horizontal, or a point.
int ToTableFrame(const ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2, EditLine* line) {
    const int16_t tx1 = static_cast<int16_t>(x1 - table->x0), tx2 = static_cast<int16_t>(x2 - table->x0);
    const int16_t ty1 = static_cast<int16_t>(y1 - table->y0), ty2 = static_cast<int16_t>(y2 - table->y0);
    if (tx1 == tx2 && ty1 == ty2) return kEditNoDirection;
    if (tx1 == tx2) {
        *line = {true, tx1, ty1 < ty2 ? ty1 : ty2, ty1 < ty2 ? ty2 : ty1};
        return 0;
    }
    if (ty1 == ty2) {
        *line = {false, ty1, tx1 < tx2 ? tx1 : tx2, tx1 < tx2 ? tx2 : tx1};
        return 0;
    }
    return kEditNoDirection;
}

void CallCellColours(ZOK_TABLECTL* table) {
    if (hostCallbacks.setCellColors == nullptr) return;
    ZOK_TABLECTL* tables = table;
    hostCallbacks.setCellColors(&tables, 0);
}

// Inserts the new line's segment from crossing table a to b and cuts the
// cell it crosses; kSplitNoRecord when the pool had no record for it.
int InsertStretch(ZOK_TABLECTL* table, const EditLine& line, _ZOK_lineTable* own, _ZOK_lineTable* a,
                  _ZOK_lineTable* b) {
    const int before = own->maxIndex;
    {
        EditFlagScope flag(table);
        if (line.vertical)
            TBF_InsertVSegment(own, line.at, a->y, line.at, b->y, a, b, 1, kSegStyleSolid);
        else
            TBF_InsertHSegment(own, a->x, line.at, b->x, line.at, a, b, 1, kSegStyleSolid);
    }
    // Merged into a segment already there, or stored: either way a segment
    // now runs across the middle of the stretch. Neither means no record.
    if (own->maxIndex == before && TBF_FindSpanningSegment(own, (a->y + b->y) / 2) < 0) return kSplitNoRecord;
    if (line.vertical)
        TBF_SplitCellsByVLine(table, line.at, a->y, b->y);
    else
        TBF_SplitCellsByHLine(table, line.at, a->x, b->x);
    return 0;
}

int Append(ZOK_TABLECTL* table, EditLine line) {
    ZOK_LineTables* own = line.vertical ? table->vltables : table->hltables;
    ZOK_LineTables* crossing = line.vertical ? table->hltables : table->vltables;
    if (own == nullptr || crossing == nullptr) return kEditNotOnCrossing;
    ZOK2TBF_SetHyoptr(table);
    TBF_RestoreLinePool(table);

    // Look-ups that may refuse the append, before any change.
    const int snapped = line.vertical ? TBF_FindVLineTable(table, line.at, true)
                                      : TBF_FindHLineTable(table, line.at, true);
    _ZOK_lineTable* target = snapped >= 0 ? own->table[snapped] : nullptr;
    if (target != nullptr)
        line.at = target->y;
    else if (own->count >= kEditLineTablesMax)
        return kEditTooManyTables;
    const int first = line.vertical ? TBF_FindHLineTable(table, line.from, false)
                                    : TBF_FindVLineTable(table, line.from, false);
    const int last = line.vertical ? TBF_FindHLineTable(table, line.to, false)
                                   : TBF_FindVLineTable(table, line.to, false);
    if (first < 0 || last < 0 || first >= last) return kEditNotOnCrossing;
    if (TBF_FindSpanningSegment(crossing->table[first], line.at) < 0 ||
        TBF_FindSpanningSegment(crossing->table[last], line.at) < 0)
        return kEditNotOnCrossing;
    int stretches = 1;
    for (int o = first; o <= last; ++o) {
        if (TBF_SplitNeedsRoom(crossing->table[o], line.at)) return kTableErrCapacity;
        if (o != first && o != last && TBF_FindSpanningSegment(crossing->table[o], line.at) >= 0) ++stretches;
    }
    if ((target != nullptr ? target->maxIndex : 0) + stretches > kLineTableSegmentsMax) return kTableErrCapacity;

    // The changes.
    if (target == nullptr) target = TBF_InsertLineTable(own, static_cast<int16_t>(line.at));
    auto split = [&](_ZOK_lineTable* lt) {
        return line.vertical ? TBF_SplitHSegment(lt, line.at, target) : TBF_SplitVSegment(lt, line.at, target);
    };
    _ZOK_lineTable* from = crossing->table[first];
    _ZOK_lineTable* to = crossing->table[last];
    if (split(from) == kSplitNoRecord || split(to) == kSplitNoRecord) return kTableErrNoMemory;
    for (int o = first + 1; o < last; ++o) {
        _ZOK_lineTable* between = crossing->table[o];
        const int rc = split(between);
        if (rc == kSplitNoRecord) return kTableErrNoMemory;
        if (rc == kSplitNone) continue;  // a cell spanning this line: the new segment runs on
        if (InsertStretch(table, line, target, from, between) != 0) return kTableErrNoMemory;
        from = between;
    }
    if (InsertStretch(table, line, target, from, to) != 0) return kTableErrNoMemory;
    CallCellColours(table);
    return 0;
}

int Delete(ZOK_TABLECTL* table, const EditLine& line) {
    ZOK_LineTables* own = line.vertical ? table->vltables : table->hltables;
    if (own == nullptr) return kEditNoLine;
    const int at = line.vertical ? TBF_FindVLineTable(table, line.at, false)
                                 : TBF_FindHLineTable(table, line.at, false);
    if (at < 0) return kEditNoLine;
    _ZOK_lineTable* lt = own->table[at];
    auto deleteSegment = [&](int index) {
        if (line.vertical)
            TBF_DeleteVSegment(table, lt, index);
        else
            TBF_DeleteHSegment(table, lt, index);
    };
    for (int i = 0; i < lt->maxIndex; ++i) {
        if (Pos(lt->line[i]->norm_table1) != line.from) continue;
        if (Pos(lt->line[i]->norm_table2) == line.to) {
            deleteSegment(i);
            TBF_DropEmptyLineTable(table, !line.vertical, lt);
            return 0;
        }
        int closing = i + 1;
        while (closing < lt->maxIndex && Pos(lt->line[closing]->norm_table2) != line.to) ++closing;
        if (closing >= lt->maxIndex) continue;
        for (int k = closing; k >= i; --k) deleteSegment(k);
        TBF_DropEmptyLineTable(table, !line.vertical, lt);
        CallCellColours(table);
        return 0;
    }
    return kEditNoLine;
}

// Runs one edit under the table error exit; no exception leaves it.
template <typename Edit>
int Guarded(const char* name, ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2, Edit edit) {
    ZOK_LOG(kSource, "%s in\n", name);
    int rc = 0;
    EditLine line{};
    if (table == nullptr) {
        rc = kEditNoTable;
    } else if ((rc = ToTableFrame(table, x1, y1, x2, y2, &line)) == 0) {
        try {
            TableOperationFrame frame;
            rc = edit(table, line);
        } catch (const TableErrorExit& e) {
            rc = e.code;
        } catch (const std::bad_alloc&) {
            rc = kTableErrNoMemory;
        } catch (...) {
            rc = kTableErrNoMemory;
        }
    }
    EditFlagScope::Clear();
    ZOK_LOG(kSource, "%s out %d\n", name, rc);
    return rc;
}

}  // namespace

int ZOK2AppendTableLine(ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return Guarded("ZOK2AppendTableLine", table, x1, y1, x2, y2, Append);
}

int ZOK2DeleteTableLine(ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return Guarded("ZOK2DeleteTableLine", table, x1, y1, x2, y2, Delete);
}
