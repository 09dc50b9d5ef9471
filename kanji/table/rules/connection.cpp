// Line connection. After extraction the segments are verified but their
// ends may float, overlap or stop short of the crossing lines. Each loose
// end is tied to the crossing line table it touches (splitting the crossing
// line there); small inner line tables and touching segments are tidied;
// the ends are joined and the crossings cleaned twice, with gap repair in
// between under relaxed acceptance; positions are clamped to the table box
// and the cells built. A loose end near no line table stays loose for the
// joining step, which ties it to the line it should meet or removes it.
#include <algorithm>
#include <cstdlib>

#include "kanji/table/rules/connection.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/rules/rule_lines.h"
#include "kanji/table/rules/strips.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_skew.h"

namespace {

constexpr int kPruneLengthPct = 10;   // a lone fragment shorter than this share of the side goes
constexpr int kGapRepairDivisor = 3;  // minLinePct during gap repair is a third
constexpr int kGapRepairCoveragePct = 70;

// Lowers the probe acceptance for gap repair (and bounds a bridge piece's
// breaks by its coverage alone) and restores both on every way out.
class RelaxedAcceptance {
public:
    // Both thresholds are saved before they are overwritten. The third is cut to a whole number,
    // so a minLinePct of 50 becomes 16.
    RelaxedAcceptance() : minLine_(g_tableParams.minLinePct), coverage_(g_tableParams.coveragePct) {
        g_tableParams.minLinePct = static_cast<int16_t>(minLine_ / kGapRepairDivisor);
        g_tableParams.coveragePct = kGapRepairCoveragePct;
        g_tableBridgingGaps = true;
    }
    // The flag goes to false whatever it was before, so these scopes must not be nested.
    ~RelaxedAcceptance() {
        g_tableParams.minLinePct = minLine_;
        g_tableParams.coveragePct = coverage_;
        g_tableBridgingGaps = false;
    }
    RelaxedAcceptance(const RelaxedAcceptance&) = delete;
    RelaxedAcceptance& operator=(const RelaxedAcceptance&) = delete;

private:
    int16_t minLine_;
    int16_t coverage_;
};

// Unties the crossing segments from a table about to be freed, as they would otherwise point at
// freed memory. Their ends become loose, which the merging and joining steps can handle.
void ClearReferences(ZOK_LineTables* crossing, const _ZOK_lineTable* removed) {
    if (!crossing) return;
    for (int i = 0; i < crossing->count; ++i) {
        _ZOK_lineTable* t = crossing->table[i];
        for (int k = 0; k < t->maxIndex; ++k) {
            ZOK_line* s = t->line[k];
            if (s->norm_table1 == removed) s->norm_table1 = nullptr;
            if (s->norm_table2 == removed) s->norm_table2 = nullptr;
        }
    }
}

// Drops empty or very short inner line tables. The first and the last table stay, so fewer than
// three leave nothing to do. The side is the length of the box along the lines.
void Prune(ZOK_TABLECTL* table, bool vertical, int side) {
    ZOK_LineTables* tables = vertical ? table->vltables : table->hltables;
    ZOK_LineTables* crossing = vertical ? table->hltables : table->vltables;
    if (!tables || tables->count < 3 || side <= 0) return;
    int i = 1;
    while (i < tables->count - 1) {
        _ZOK_lineTable* t = tables->table[i];
        bool remove = t->maxIndex == 0;
        if (t->maxIndex == 1) {
            const ZOK_line* s = t->line[0];
            const int length = vertical ? s->y2 - s->y1 : s->x2 - s->x1;
            // Both limits must be undercut. With side = 1000 and charSizeInTable = 60, a confirmed
            // segment of 99 dots goes (9 percent, and below 120), while one of 100 stays at 10
            // percent.
            remove = s->style == kSegStyleConfirmed && length * 100 / side < kPruneLengthPct &&
                     length < 2 * table->charSizeInTable;
        }
        if (!remove) {
            ++i;
            continue;
        }
        ClearReferences(crossing, t);
        TBF_FreeLineTable(t);
        // The next table moves into slot i, so i is not advanced after a removal.
        for (int k = i; k + 1 < tables->count; ++k) tables->table[k] = tables->table[k + 1];
        --tables->count;
        tables->table[tables->count] = nullptr;
    }
}

// Handles neighbouring segments of one line table where an end is loose: the loose end takes over
// the crossing table of the other segment, or the two become one. The segments must be in order
// along the line.
void MergeTouching(ZOK_TABLECTL* table, bool vertical) {
    ZOK_LineTables* tables = vertical ? table->vltables : table->hltables;
    if (!tables) return;
    const int tol = g_tableParams.posTolerance;
    auto start = [&](const ZOK_line* s) { return vertical ? s->y1 : s->x1; };
    auto end = [&](const ZOK_line* s) { return vertical ? s->y2 : s->x2; };
    for (int t = 0; t < tables->count; ++t) {
        _ZOK_lineTable* lt = tables->table[t];
        int i = 0;
        while (i < lt->maxIndex) {
            ZOK_line* s = lt->line[i];
            // The gap is signed, so an overlap passes too: a start at 100 after an end at 110
            // gives -10.
            if (i > 0 && !s->norm_table1 && start(s) - end(lt->line[i - 1]) < tol) {
                ZOK_line* p = lt->line[i - 1];
                // The loose start takes the neighbour's crossing table unless this segment already
                // ends on it. It would then start and end on the same line, so the two are merged
                // instead.
                if (p->norm_table2 && p->norm_table2 != s->norm_table2) {
                    s->norm_table1 = p->norm_table2;
                } else {
                    TBF_MergeSegmentWithNext(i - 1, lt->maxIndex, lt);
                    --lt->maxIndex;
                    continue;  // the merged segment at i - 1 is looked at again from i
                }
            }
            if (i + 1 < lt->maxIndex && !s->norm_table2 && start(lt->line[i + 1]) - end(s) < tol) {
                ZOK_line* n = lt->line[i + 1];
                if (n->norm_table1 && n->norm_table1 != s->norm_table1) {
                    s->norm_table2 = n->norm_table1;
                } else {
                    TBF_MergeSegmentWithNext(i, lt->maxIndex, lt);
                    --lt->maxIndex;
                    continue;
                }
            }
            ++i;
        }
    }
}

// Moves the positions into 0 to side - 1, keeping the spacing where it can. It tests only the
// first and last table and so relies on the tables being sorted by y.
void Clamp(ZOK_LineTables* tables, int side) {
    if (!tables || tables->count <= 0) return;
    auto shift = [&](int by) {
        for (int i = 0; i < tables->count; ++i) tables->table[i]->y = static_cast<int16_t>(tables->table[i]->y + by);
    };
    if (tables->count == 1) {
        if (tables->table[0]->y < 0) tables->table[0]->y = 0;
        return;
    }
    const int last = tables->table[tables->count - 1]->y;
    // With side = 500, first 5 and last 510, the shift of -11 gives -6 and 499, the next one of +6
    // gives 0 and 505, and the last is then cut to 499.
    if (last >= side) shift(side - last - 1);
    if (tables->table[0]->y < 0) shift(-tables->table[0]->y);
    _ZOK_lineTable* l = tables->table[tables->count - 1];
    if (l->y > side - 1) l->y = static_cast<int16_t>(side - 1);
}

// Ties the loose ends of the segments of one direction (step 3 or 4).
void TieLooseEnds(ZOK_TABLECTL* table, const ZOK_IMAGE* page, const TableFrame& f, bool vertical) {
    ZOK_LineTables* tables = vertical ? table->vltables : table->hltables;
    ZOK_LineTables* crossing = vertical ? table->hltables : table->vltables;
    if (!tables || !crossing) return;
    for (int t = 0; t < tables->count; ++t) {
        _ZOK_lineTable* lt = tables->table[t];
        int i = 0;
        while (i < lt->maxIndex) {
            ZOK_line* s = lt->line[i];
            bool removed = false;
            for (int end = 0; end < 2 && !removed; ++end) {
                // This is a reference into the segment, so assigning own below ties the end
                // itself. The opposite table is read afresh for each end, and at the second end it
                // already shows a tie made at the first.
                _ZOK_lineTable*& own = end == 0 ? s->norm_table1 : s->norm_table2;
                _ZOK_lineTable* other = end == 0 ? s->norm_table2 : s->norm_table1;
                if (own) continue;
                const int x = end == 0 ? s->x1 : s->x2, y = end == 0 ? s->y1 : s->y2;
                // Line tables hold rotated positions while segment ends are image points, so the
                // end is rotated before the search.
                _ZOK_lineTable* T = TBF_FindLineTableAt(vertical ? f.HPos(x, y) : f.VPos(x, y), crossing);
                if (!T) continue;  // near no line: joining ties or removes it later
                // A segment with both ends on one line spans nothing and goes. When both ends are
                // loose near the same table, the first is tied and the second then finds T ==
                // other.
                if (T == other) {
                    TBF_RemoveSegment(lt, i);
                    removed = true;
                    break;
                }
                if (vertical)
                    TBF_SplitHSegmentAtVLine(lt, x, y, T, page, table);
                else
                    TBF_SplitVSegmentAtHLine(lt, x, y, T, page, table);
                own = T;
            }
            if (!removed) ++i;
        }
    }
}

}  // namespace

int TBF_LineTableIndex(const ZOK_LineTables* tables, const _ZOK_lineTable* t) {
    if (!tables || !t) return -1;
    for (int i = 0; i < tables->count; ++i)
        if (tables->table[i] == t) return i;
    return -1;
}

// Gives the nearest table less than posTolerance away, or null. With tolerance 10 and tables at
// 100 and 108, position 104 gives the first, as a tie does not replace it; a distance of exactly
// 10 finds nothing.
_ZOK_lineTable* TBF_FindLineTableAt(int position, const ZOK_LineTables* tables) {
    if (!tables) return nullptr;
    _ZOK_lineTable* best = nullptr;
    int bestDistance = g_tableParams.posTolerance;
    for (int i = 0; i < tables->count; ++i) {
        const int d = std::abs(tables->table[i]->y - position);
        if (d < bestDistance) {
            bestDistance = d;
            best = tables->table[i];
        }
    }
    return best;
}

void TBF_PruneVLineTables(ZOK_TABLECTL* table, const ZOK_RECT* rect) {
    if (!table || !rect) return;
    Prune(table, true, rect->height);
}

void TBF_PruneHLineTables(ZOK_TABLECTL* table, const ZOK_RECT* rect) {
    if (!table || !rect) return;
    Prune(table, false, rect->width);
}

void TBF_MergeTouchingHSegments(ZOK_TABLECTL* table) {
    if (table) MergeTouching(table, false);
}

void TBF_MergeTouchingVSegments(ZOK_TABLECTL* table) {
    if (table) MergeTouching(table, true);
}

void TBF_ClampLinePositions(ZOK_TABLECTL* table) {
    if (!table) return;
    Clamp(table->hltables, table->yl);
    Clamp(table->vltables, table->xl);
}

// Runs the connection steps in a fixed order; the skew is only read. Without horizontal line
// tables it returns before changing the table.
void TBF_ConnectLines(ZOK_TABLECTL* table, const ZOK_IMAGE* page, const ZOK_RECT* rect, float* skew) {
    if (!table || !page || !rect || !skew || !table->hltables || !table->vltables) return;
    if (table->hltables->count <= 0) return;
    const int s = static_cast<int>(*skew * kSkewScale);
    const int c = static_cast<int>(TBF_IntSqrt(static_cast<uint32_t>(kSkewScaleSquared - s * s)));
    table->co = c;
    table->si = s;
    const int xmid = rect->width / 2, ymid = rect->height / 2;
    const TableFrame f{xmid, ymid, c, s};
    // Pruning comes first: vertical segments that met only at a pruned horizontal line lose that
    // tie and can then be merged into one.
    TBF_PruneHLineTables(table, rect);
    TBF_PruneVLineTables(table, rect);
    TBF_MergeTouchingHSegments(table);
    TBF_MergeTouchingVSegments(table);
    TieLooseEnds(table, page, f, true);
    TieLooseEnds(table, page, f, false);
    TBF_JoinSegmentEnds(table, s, page, rect, xmid, ymid, c);
    {
        // The end of this block restores the acceptance, so the second joining runs under the
        // normal values.
        RelaxedAcceptance relaxed;
        TBF_RepairGaps(table, page, c, s);
    }
    TBF_JoinSegmentEnds(table, s, page, rect, xmid, ymid, c);
    TBF_ClampLinePositions(table);
    TBF_BuildCells(table, xmid, ymid, c, s);
    // The working centre is relative to the table box, the stored one adds the box origin. With x
    // = 200 and width = 601 they are 300 and 500.
    table->xmid = static_cast<int16_t>(rect->x + rect->width / 2);
    table->ymid = static_cast<int16_t>(rect->y + rect->height / 2);
    table->co = c;
    table->si = s;
    for (int t = 0; t < table->hltables->count; ++t) {
        _ZOK_lineTable* lt = table->hltables->table[t];
        for (int k = 0; k < lt->maxIndex; ++k)
            if (lt->line[k]->celldata) lt->line[k]->celldata->boxlist = CellNotLabelled();
    }
}
