// Gap repair. A ruled line that covers part of the table's span (faint, or
// broken by the scan or by text) is bridged crossing line by crossing line:
// from its last segment to the outermost line, between segments that end at
// different crossing lines, and from the first outer line to its first
// segment. Every bridge piece is tested against the page with a thin probe;
// an accepted piece splits the crossing line it reaches. Told for
// horizontal lines; vertical ones are the twin with the rotation mirrored.
#include <algorithm>

#include "kanji/table/rules/connection.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/rules/verification.h"
#include "kanji/table/structure/table_skew.h"

namespace {

constexpr int kBridgeProbe = 12;  // dots across the line

// Crossing of the line through p with direction d and the line through q with direction e.
void Meet(double px, double py, double dx, double dy, double qx, double qy, double ex, double ey, int* x, int* y) {
    // Zero when the two directions are parallel, as t would then divide by zero. The fallback
    // takes x from q and y from p.
    const double den = dx * ey - dy * ex;
    if (den == 0) {
        *x = static_cast<int>(qx);
        *y = static_cast<int>(py);
        return;
    }
    // t is how far along d the crossing lies from p. With p (100, 50), d (1, 0), q (300, 20), e
    // (0, 1), den is 1 and t is 200, giving (300, 50). The added or subtracted 0.5 makes the cast
    // round to nearest on both sides of zero.
    const double t = ((qx - px) * ey - (qy - py) * ex) / den;
    *x = static_cast<int>(px + t * dx + (px + t * dx >= 0 ? 0.5 : -0.5));
    *y = static_cast<int>(py + t * dy + (py + t * dy >= 0 ? 0.5 : -0.5));
}

// Along/across helpers: `h` true for a horizontal line.
int Covered(const _ZOK_lineTable* lt) {
    int covered = 0;
    for (int i = 0; i < lt->maxIndex; ++i) {
        const ZOK_line* s = lt->line[i];
        // The y of a line table is its position across its own direction, so for vertical lines it
        // is an x. Segments not tied to a crossing line at both ends add nothing.
        if (s->norm_table1 && s->norm_table2) covered += s->norm_table2->y - s->norm_table1->y;
    }
    return covered;
}

// Walks the crossing lines from ta to tb in list order and probes one piece per step along the
// straight line from (xa, ya) to (xb, yb). Coordinates are relative to the table; only the probe
// box is moved to the page. ta must be in the list and tb must come after it for the last piece to
// be tried.
void Bridge(_ZOK_lineTable* ta, ZOK_TABLECTL* table, _ZOK_lineTable* lt, _ZOK_lineTable* tb, int xa, int ya, int xb,
            int yb, const ZOK_IMAGE* page, bool horizontal) {
    if (!table || !lt || !page) return;
    // A bridge without length has nothing to probe, and the interpolation below divides by this
    // difference.
    if (horizontal ? xa == xb : ya == yb) return;
    ZOK_LineTables* cross = horizontal ? table->vltables : table->hltables;
    const int ia = TBF_LineTableIndex(cross, ta);
    if (ia < 0) return;
    // Start of the next piece and the crossing line it starts from.
    int cx = xa, cy = ya;
    _ZOK_lineTable* cur = ta;
    auto probe = [&](int tx, int ty, _ZOK_lineTable* end) {
        ZOK_RECT box{};
        int inserted;
        if (horizontal) {
            box.x = static_cast<int16_t>(table->x0 + cx);
            box.width = static_cast<int16_t>(tx - cx);
            // Centres the box on the mean height of the two ends: with both at 100, (200 - 12) / 2
            // = 94, so it covers 94 to 106.
            box.y = static_cast<int16_t>(table->y0 + (ty + cy - kBridgeProbe) / 2);
            box.height = kBridgeProbe;
            inserted = TBF_CheckHLineCandidate(&box, page, cx, tx, cur, end, lt, table->aloneline,
                                               &table->alonelinenum, table->y0, cur->y - cx, table);
        } else {
            box.y = static_cast<int16_t>(table->y0 + cy);
            box.height = static_cast<int16_t>(ty - cy);
            box.x = static_cast<int16_t>(table->x0 + (tx + cx - kBridgeProbe) / 2);
            box.width = kBridgeProbe;
            inserted = TBF_CheckVLineCandidate(&box, page, cy, ty, cur, end, lt, table->aloneline,
                                               &table->alonelinenum, table->x0, cur->y - cy, table);
        }
        return inserted;
    };
    bool metEnd = false;
    for (int j = ia + 1; j < cross->count; ++j) {
        _ZOK_lineTable* R = cross->table[j];
        if (R == tb) {
            metEnd = true;
            break;
        }
        int idx = -1;
        const int spans = horizontal ? TBF_FindVSegmentSpanning(lt, R, &idx) : TBF_FindHSegmentSpanning(lt, R, &idx);
        // A crossing line with no segment at this line is passed over. The start point stays, so
        // the next piece runs straight across it.
        if (!spans || idx < 0) continue;
        const ZOK_line* V = R->line[idx];
        int u, v;
        if (horizontal) {
            // u is where the crossing segment passes height ya, v the bridge's height at that
            // segment's start. A segment from (200, 0) to (210, 100) with ya 50 gives u = 205; a
            // bridge from (100, 50) to (300, 54) gives v = 50 + 4 * 100 / 200 = 52.
            u = V->y2 == V->y1 ? V->x1 : V->x1 + (V->x2 - V->x1) * (ya - V->y1) / (V->y2 - V->y1);
            v = xb == xa ? ya : ya + (yb - ya) * (V->x1 - xa) / (xb - xa);
            if (probe(u, v, R)) TBF_SplitVSegmentAtHLine(lt, u, v, R, page, table);
            // The walk moves on even when the piece was refused, so each piece is judged on its
            // own and a blank cell does not stop later ones.
            cx = u;
            cy = v;
        } else {
            u = V->x2 == V->x1 ? V->y1 : V->y1 + (V->y2 - V->y1) * (xa - V->x1) / (V->x2 - V->x1);
            v = yb == ya ? xa : xa + (xb - xa) * (V->y1 - ya) / (yb - ya);
            if (probe(v, u, R)) TBF_SplitHSegmentAtVLine(lt, v, u, R, page, table);
            cx = v;
            cy = u;
        }
        cur = R;
    }
    if (!metEnd) return;
    probe(xb, yb, tb);
}

// Bridges the end, then the inner gaps, then the start of one line. It needs at least one segment
// in lt, stored in order along the line; TBF_RepairGaps ensures the first by asking for covered >
// 0.
void RepairLine(ZOK_TABLECTL* table, _ZOK_lineTable* lt, const ZOK_IMAGE* page, int count, int c, int s,
                bool horizontal) {
    if (!table || !lt || count <= 0) return;
    ZOK_LineTables* cross = horizontal ? table->vltables : table->hltables;
    if (!cross || cross->count <= 0) return;
    count = std::min<int>(count, lt->maxIndex);
    ZOK_line segs[kLineTableSegmentsMax];
    // Works on copies, since accepted pieces can change the segments of lt while the original ends
    // are still needed.
    for (int i = 0; i < count; ++i) segs[i] = *lt->line[i];
    const double cf = c / static_cast<double>(kSkewScale), sf = s / static_cast<double>(kSkewScale);
    // Direction of this line and of the crossing lines.
    const double dx = horizontal ? cf : sf, dy = horizontal ? -sf : cf;
    // The two directions are perpendicular; with s = 0 they are (1, 0) and (0, 1).
    const double ex = horizontal ? sf : cf, ey = horizontal ? cf : -sf;
    // Gives a point on the outer line for Meet to run the crossing direction through: the start of
    // its segment that spans lt, or else its nominal position at half the table's extent.
    auto outerPoint = [&](_ZOK_lineTable* outer, double* qx, double* qy) {
        int idx = -1;
        const int spans =
            horizontal ? TBF_FindVSegmentSpanning(lt, outer, &idx) : TBF_FindHSegmentSpanning(lt, outer, &idx);
        if (spans && idx >= 0) {
            *qx = outer->line[idx]->x1;
            *qy = outer->line[idx]->y1;
        } else if (horizontal) {
            *qx = outer->y;
            *qy = table->yl / 2;
        } else {
            *qx = table->xl / 2;
            *qy = outer->y;
        }
    };
    _ZOK_lineTable* last = cross->table[cross->count - 1];
    _ZOK_lineTable* first = cross->table[0];
    const ZOK_line& Sn = segs[count - 1];
    // The missing end is found by extending the last segment along the skew until it meets the
    // outermost line.
    if (Sn.norm_table2 != last) {
        double qx, qy;
        outerPoint(last, &qx, &qy);
        int tx, ty;
        Meet(Sn.x2, Sn.y2, dx, dy, qx, qy, ex, ey, &tx, &ty);
        Bridge(Sn.norm_table2, table, lt, last, Sn.x2, Sn.y2, tx, ty, page, horizontal);
    }
    for (int i = count - 1; i >= 1; --i) {
        const ZOK_line& a = segs[i - 1];
        const ZOK_line& b = segs[i];
        if (b.norm_table1 != a.norm_table2)
            Bridge(a.norm_table2, table, lt, b.norm_table1, a.x2, a.y2, b.x1, b.y1, page, horizontal);
    }
    const ZOK_line& S1 = segs[0];
    if (S1.norm_table1 != first) {
        double qx, qy;
        outerPoint(first, &qx, &qy);
        int tx, ty;
        Meet(S1.x1, S1.y1, dx, dy, qx, qy, ex, ey, &tx, &ty);
        // The computed point is the start here, because Bridge only walks forward through the
        // list.
        Bridge(first, table, lt, S1.norm_table1, tx, ty, S1.x1, S1.y1, page, horizontal);
    }
}

}  // namespace

void (*g_tableGapRepairHook)() = nullptr;

void TBF_RepairGaps(ZOK_TABLECTL* table, const ZOK_IMAGE* page, int c, int s) {
    // Called before the argument checks, so it runs even when there is nothing to repair.
    if (g_tableGapRepairHook) g_tableGapRepairHook();
    if (!table || !table->hltables || !table->vltables || !page) return;
    ZOK_LineTables* H = table->hltables;
    ZOK_LineTables* V = table->vltables;
    for (int k = 0; k < H->count; ++k) {
        _ZOK_lineTable* lt = H->table[k];
        const int span = V->count > 0 ? V->table[V->count - 1]->y - V->table[0]->y : 0;
        const int covered = Covered(lt);
        // With nothing covered there is no segment to extend from, and a full line needs no
        // bridge. Crossing lines at 0, 100, 200 and 300 with segments 0-100 and 200-300 give 200
        // of 300, so the line is repaired.
        if (covered > 0 && covered < span) TBF_RepairHLineGaps(table, lt, page, lt->maxIndex, c, s);
    }
    // Runs second, so vertical gaps are bridged against the horizontal lines as the first pass
    // left them.
    for (int k = 0; k < V->count; ++k) {
        _ZOK_lineTable* lt = V->table[k];
        const int span = H->count > 0 ? H->table[H->count - 1]->y - H->table[0]->y : 0;
        const int covered = Covered(lt);
        if (covered > 0 && covered < span) TBF_RepairVLineGaps(table, lt, page, lt->maxIndex, c, s);
    }
}

void TBF_RepairHLineGaps(ZOK_TABLECTL* table, _ZOK_lineTable* hTable, const ZOK_IMAGE* page, int count, int c, int s) {
    RepairLine(table, hTable, page, count, c, s, true);
}

void TBF_RepairVLineGaps(ZOK_TABLECTL* table, _ZOK_lineTable* vTable, const ZOK_IMAGE* page, int count, int c, int s) {
    RepairLine(table, vTable, page, count, c, s, false);
}

void TBF_BridgeHGap(_ZOK_lineTable* startTable, ZOK_TABLECTL* table, _ZOK_lineTable* hTable, _ZOK_lineTable* endTable,
                    int xa, int ya, int xb, int yb, const ZOK_IMAGE* page) {
    Bridge(startTable, table, hTable, endTable, xa, ya, xb, yb, page, true);
}

void TBF_BridgeVGap(_ZOK_lineTable* startTable, ZOK_TABLECTL* table, _ZOK_lineTable* vTable, _ZOK_lineTable* endTable,
                    int xa, int ya, int xb, int yb, const ZOK_IMAGE* page) {
    Bridge(startTable, table, vTable, endTable, xa, ya, xb, yb, page, false);
}
