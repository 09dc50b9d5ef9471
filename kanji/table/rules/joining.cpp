// Segment-end joining and crossing cleaning. Passes repeat until the grid
// is settled: every segment end not tied to a crossing line is carried to
// the crossing line it should meet (the nearest line holding a segment near
// it, else the outermost line) and the lengthened segment tested against
// the page; every crossing is then classified in a matrix of bits, and each
// irregular one mended: a line passing where another ends is split there,
// two segments meeting on no crossing line are joined, and a dangling end
// duplicated by a neighbouring line is dropped. Feet of perpendiculars are
// computed in double.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kanji/table/rules/connection.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_work.h"
#include "kanji/table/rules/verification.h"
#include "kanji/table/structure/cross_bits.h"
#include "kanji/table/structure/table_skew.h"

namespace {

constexpr int kMaxPasses = 20;          // the 21st pass is a capacity error
constexpr int kExtendPasses = 10;       // later passes remove floating segments
constexpr int kCoveredPct = 90;         // a segment this covered is lengthened untested
constexpr int kProbeSlackPer = 500;     // probe widens by one dot per 500 of length
constexpr int kProbeSlackBase = 8;

TableFrame Frame(int xmid, int ymid, int c, int s) { return TableFrame{xmid, ymid, c, s}; }

void PruneAndMerge(ZOK_TABLECTL* table) {
    const ZOK_RECT rect{table->x0, table->y0, table->xl, table->yl};
    TBF_PruneHLineTables(table, &rect);
    TBF_PruneVLineTables(table, &rect);
    TBF_MergeTouchingHSegments(table);
    TBF_MergeTouchingVSegments(table);
}

// Finds the crossing line of a loose end. `vertical`: the segment is
// vertical; `low`: its top (left) end. Returns 1 when the segment goes.
int FindEnd(int index, const TableFrame& f, _ZOK_lineTable* lt, ZOK_TABLECTL* table, bool vertical, bool low,
            int* outX, int* outY, _ZOK_lineTable** crossing) {
    *crossing = nullptr;
    if (!lt || !table || index < 0 || index >= lt->maxIndex) return 0;
    ZOK_LineTables* cross = vertical ? table->hltables : table->vltables;
    if (!cross || cross->count <= 0) {
        TBF_RemoveSegment(lt, index);
        return 1;
    }
    ZOK_line* seg = lt->line[index];
    const int px = low ? seg->x1 : seg->x2, py = low ? seg->y1 : seg->y2;
    // u: position along this segment's own line; v: position across the crossing lines.
    const int u = vertical ? f.VPos(px, py) : f.HPos(px, py);
    const int v = vertical ? f.HPos(px, py) : f.VPos(px, py);
    const int tol = g_tableParams.posTolerance;
    const int n = cross->count;
    int i;
    int stepDir;
    if (low) {
        i = 0;
        while (i < n && cross->table[i]->y <= v + tol) ++i;
        if (i >= n) {
            TBF_RemoveSegment(lt, index);
            return 1;
        }
        i = std::max(i - 1, 0);
        stepDir = -1;
    } else {
        if (v < cross->table[0]->y + tol) {
            TBF_RemoveSegment(lt, index);
            return 1;
        }
        i = 0;
        while (i < n && cross->table[i]->y + tol <= v) ++i;
        if (i >= n) i = n - 1;
        stepDir = 1;
    }
    const double cf = f.c / static_cast<double>(kSkewScale), sf = f.s / static_cast<double>(kSkewScale);
    const double norm = cf * cf + sf * sf;
    for (int k = i; k >= 0 && k < n; k += stepDir) {
        _ZOK_lineTable* P = cross->table[k];
        ZOK_line* near;
        if (vertical) {
            const int x = f.CrossX(u, P->y);
            near = TBF_FindHSegmentNear(P, x, lt);
        } else {
            const int y = f.CrossY(P->y, u);
            near = TBF_FindVSegmentNear(P, y, lt);
        }
        if (!near) continue;
        if (vertical) {
            const double D = near->x2 == near->x1
                                 ? near->y1
                                 : near->y1 + static_cast<double>(near->y2 - near->y1) * (px - near->x1) /
                                                  (near->x2 - near->x1);
            *outX = static_cast<int>(px - cf * sf * (py - D) / norm);
            *outY = static_cast<int>((sf * sf * py + cf * cf * D) / norm);
        } else {
            const double D = near->y2 == near->y1
                                 ? near->x1
                                 : near->x1 + static_cast<double>(near->x2 - near->x1) * (py - near->y1) /
                                                  (near->y2 - near->y1);
            *outX = static_cast<int>((sf * sf * px + cf * cf * D) / norm);
            *outY = static_cast<int>(py + cf * sf * (px - D) / norm);
        }
        *crossing = P;
        return 0;
    }
    _ZOK_lineTable* P = low ? cross->table[0] : cross->table[n - 1];
    *crossing = P;
    if (vertical) {
        *outX = f.CrossX(u, P->y);
        *outY = f.CrossY(u, P->y);
    } else {
        *outX = f.CrossX(P->y, u);
        *outY = f.CrossY(P->y, u);
    }
    return 0;
}

void ExtendEnds(const ZOK_IMAGE* page, int index, const TableFrame& f, ZOK_TABLECTL* table, _ZOK_lineTable* lt,
                bool vertical) {
    if (!lt || index < 0 || index >= lt->maxIndex) return;
    ZOK_line* S = lt->line[index];
    int tx, ty, bx, by;
    _ZOK_lineTable *topTable, *bottomTable;
    if (S->norm_table1) {
        tx = S->x1;
        ty = S->y1;
        topTable = S->norm_table1;
    } else if (FindEnd(index, f, lt, table, vertical, true, &tx, &ty, &topTable)) {
        return;
    }
    S = lt->line[index];
    if (S->norm_table2) {
        bx = S->x2;
        by = S->y2;
        bottomTable = S->norm_table2;
    } else if (FindEnd(index, f, lt, table, vertical, false, &bx, &by, &bottomTable)) {
        return;
    }
    S = lt->line[index];
    const int width = S->width, style = S->style;
    int covered = vertical ? S->y2 - S->y1 : S->x2 - S->x1;
    TBF_RemoveSegment(lt, index);
    if (topTable == bottomTable) return;
    const int newTop = vertical ? ty : tx, newBottom = vertical ? by : bx;
    int k = 0;
    while (k < lt->maxIndex &&
           TBF_CompareLinePos(topTable, newTop, lt->line[k]->norm_table1,
                              vertical ? lt->line[k]->y1 : lt->line[k]->x1) == kLinePosAfter)
        ++k;
    while (k < lt->maxIndex &&
           TBF_CompareLinePos(lt->line[k]->norm_table2, vertical ? lt->line[k]->y2 : lt->line[k]->x2, bottomTable,
                              newBottom) != kLinePosAfter) {
        const ZOK_line* g = lt->line[k];
        covered += vertical ? g->y2 - g->y1 : g->x2 - g->x1;
        TBF_RemoveSegment(lt, k);
    }
    const int L = newBottom - newTop;
    if (L == 0) return;
    if (covered * 100 / L > kCoveredPct) {
        if (vertical)
            TBF_InsertVSegment(lt, tx, ty, bx, by, topTable, bottomTable, width, style);
        else
            TBF_InsertHSegment(lt, tx, ty, bx, by, topTable, bottomTable, width, style);
        return;
    }
    const int g = L / kProbeSlackPer + kProbeSlackBase;
    ZOK_RECT box{};
    if (vertical) {
        box.y = static_cast<int16_t>(table->y0 + ty);
        box.height = static_cast<int16_t>(L);
        box.x = static_cast<int16_t>(table->x0 + (tx + bx - g - width) / 2);
        box.width = static_cast<int16_t>(g + width);
    } else {
        box.x = static_cast<int16_t>(table->x0 + tx);
        box.width = static_cast<int16_t>(L);
        box.y = static_cast<int16_t>(table->y0 + (ty + by - g - width) / 2);
        box.height = static_cast<int16_t>(g + width);
    }
    const int offset = topTable->y - newTop;
    auto check = [&](ZOK_RECT* b) {
        return vertical ? TBF_CheckVLineCandidate(b, page, ty, by, topTable, bottomTable, lt, table->aloneline,
                                                  &table->alonelinenum, table->x0, offset, table)
                        : TBF_CheckHLineCandidate(b, page, tx, bx, topTable, bottomTable, lt, table->aloneline,
                                                  &table->alonelinenum, table->y0, offset, table);
    };
    if (style == kSegStyleMerged) {
        ZOK_RECT half = box;
        if (vertical)
            half.width = static_cast<int16_t>(box.width / 2);
        else
            half.height = static_cast<int16_t>(box.height / 2);
        if (check(&half)) return;
        if (check(&half)) return;
    }
    ZOK_RECT full = box;
    check(&full);
}

// Splits a segment of `lt` (direction `horizontalLine`) at crossing table `cross` at (X, Y).
void Split(_ZOK_lineTable* cross, int X, int Y, _ZOK_lineTable* lt, const ZOK_IMAGE* page, ZOK_TABLECTL* table,
           bool horizontalLine) {
    if (!cross || !lt || !table) return;
    const int tol = g_tableParams.posTolerance;
    const int at = horizontalLine ? X : Y;
    int k = 0;
    for (; k < lt->maxIndex; ++k) {
        const ZOK_line* p = lt->line[k];
        const int e = horizontalLine ? p->x2 : p->y2;
        if (p->norm_table2 ? p->norm_table2->y > cross->y : e > at) break;
    }
    if (k >= lt->maxIndex) return;
    ZOK_line P = *lt->line[k];
    const int st = horizontalLine ? P.x1 : P.y1;
    if (P.norm_table1 ? P.norm_table1->y > cross->y : st > at + tol) return;
    if (P.norm_table1 == cross || P.norm_table2 == cross) return;
    TBF_RemoveSegment(lt, k);
    const TableFrame f = Frame(table->xl / 2, table->yl / 2, table->co, table->si);
    if (horizontalLine) {
        const int m1 = (X - P.x1) / kProbeSlackPer + kProbeSlackBase;
        ZOK_RECT left{static_cast<int16_t>(table->x0 + P.x1),
                      static_cast<int16_t>(table->y0 + (Y + P.y1 - m1 - P.width) / 2),
                      static_cast<int16_t>(X - P.x1), static_cast<int16_t>(P.width + m1)};
        const int off1 = (P.norm_table1 ? P.norm_table1->y : f.VPos(P.x1, P.y1)) - P.x1;
        TBF_CheckHLineCandidate(&left, page, P.x1, X, P.norm_table1, cross, lt, table->aloneline, &table->alonelinenum,
                                table->y0, off1, table);
        const int m2 = (P.x2 - X) / kProbeSlackPer + kProbeSlackBase;
        ZOK_RECT right{static_cast<int16_t>(table->x0 + X),
                       static_cast<int16_t>(table->y0 + (P.y2 + Y - m2 - P.width) / 2),
                       static_cast<int16_t>(P.x2 - X), static_cast<int16_t>(P.width + m2)};
        TBF_CheckHLineCandidate(&right, page, X, P.x2, cross, P.norm_table2, lt, table->aloneline,
                                &table->alonelinenum, table->y0, cross->y - X, table);
    } else {
        const int m1 = (Y - P.y1) / kProbeSlackPer + kProbeSlackBase;
        ZOK_RECT top{static_cast<int16_t>(table->x0 + (X + P.x1 - m1 - P.width) / 2),
                     static_cast<int16_t>(table->y0 + P.y1), static_cast<int16_t>(P.width + m1),
                     static_cast<int16_t>(Y - P.y1)};
        const int off1 = (P.norm_table1 ? P.norm_table1->y : f.HPos(P.x1, P.y1)) - P.y1;
        TBF_CheckVLineCandidate(&top, page, P.y1, Y, P.norm_table1, cross, lt, table->aloneline, &table->alonelinenum,
                                table->x0, off1, table);
        const int m2 = (P.y2 - Y) / kProbeSlackPer + kProbeSlackBase;
        ZOK_RECT bottom{static_cast<int16_t>(table->x0 + (P.x2 + X - m2 - P.width) / 2),
                        static_cast<int16_t>(table->y0 + Y), static_cast<int16_t>(P.width + m2),
                        static_cast<int16_t>(P.y2 - Y)};
        TBF_CheckVLineCandidate(&bottom, page, Y, P.y2, cross, P.norm_table2, lt, table->aloneline,
                                &table->alonelinenum, table->x0, cross->y - Y, table);
    }
}

int DropShared(_ZOK_lineTable* lt, const _ZOK_lineTable* neighbour, const _ZOK_lineTable* cross, bool vertical) {
    if (!lt || !neighbour || !cross) return 0;
    const int tol = g_tableParams.posTolerance;
    for (int i = 0; i < lt->maxIndex; ++i) {
        const ZOK_line* s = lt->line[i];
        for (int k = 0; k < neighbour->maxIndex; ++k) {
            const ZOK_line* n = neighbour->line[k];
            const bool starts = s->norm_table1 == cross && n->norm_table1 == cross &&
                                std::abs((vertical ? s->x1 - n->x1 : s->y1 - n->y1)) <= tol;
            const bool ends = s->norm_table2 == cross && n->norm_table2 == cross &&
                              std::abs((vertical ? s->x2 - n->x2 : s->y2 - n->y2)) <= tol;
            if (starts || ends) {
                TBF_RemoveSegment(lt, i);
                return 1;
            }
        }
    }
    return 0;
}

int DropNearDuplicate(_ZOK_lineTable* cross, ZOK_LineTables* tables, int index, bool vertical) {
    if (!cross || !tables || index < 0 || index >= tables->count) return 0;
    _ZOK_lineTable* own = tables->table[index];
    for (int j : {index - 1, index + 1}) {
        if (j < 0 || j >= tables->count) continue;
        const _ZOK_lineTable* n = tables->table[j];
        if (std::abs(n->y - own->y) >= g_tableParams.lineSpacing) continue;
        if (DropShared(own, n, cross, vertical)) return 1;
    }
    return 0;
}

void LoseTable(_ZOK_lineTable* lt, const _ZOK_lineTable* cross) {
    for (int i = 0; i < lt->maxIndex; ++i) {
        if (lt->line[i]->norm_table1 == cross) lt->line[i]->norm_table1 = nullptr;
        if (lt->line[i]->norm_table2 == cross) lt->line[i]->norm_table2 = nullptr;
    }
}

// Marks the crossings of the segments of one line table into the matrix.
void MarkLine(uint8_t* m, int stride, bool horizontal, int fixed, const _ZOK_lineTable* lt,
              const ZOK_LineTables* cross, const TableFrame& f) {
    auto cell = [&](int j) -> uint8_t& { return horizontal ? m[fixed * stride + j] : m[j * stride + fixed]; };
    const uint8_t startBit = horizontal ? kHStarts : kVStarts, endBit = horizontal ? kHEnds : kVEnds,
                  passBit = horizontal ? kHPasses : kVPasses;
    auto imageAt = [&](int j) {
        const int p = cross->table[j]->y;
        return horizontal ? f.CrossX(p, lt->y) : f.CrossY(lt->y, p);
    };
    int j = 0;
    for (int k = 0; k < lt->maxIndex; ++k) {
        const ZOK_line* s = lt->line[k];
        const int a1 = horizontal ? s->x1 : s->y1, a2 = horizontal ? s->x2 : s->y2;
        const int si = TBF_LineTableIndex(cross, s->norm_table1);
        if (si >= 0) {
            cell(si) |= startBit;
            j = si + 1;
        } else {
            while (j < cross->count && imageAt(j) < a1) ++j;
        }
        const int ei = TBF_LineTableIndex(cross, s->norm_table2);
        if (ei >= 0) {
            for (; j < ei; ++j) cell(j) |= passBit;
            cell(ei) |= endBit;
            j = ei;
        } else {
            for (; j < cross->count && imageAt(j) < a2; ++j) cell(j) |= passBit;
        }
    }
}

}  // namespace

void TBF_ExtendVSegmentEnds(const ZOK_IMAGE* page, int index, int xmid, int ymid, int c, int s, ZOK_TABLECTL* table,
                            _ZOK_lineTable* vTable) {
    if (!table) return;
    ExtendEnds(page, index, Frame(xmid, ymid, c, s), table, vTable, true);
}

void TBF_ExtendHSegmentEnds(const ZOK_IMAGE* page, int index, int xmid, int ymid, int c, int s, ZOK_TABLECTL* table,
                            _ZOK_lineTable* hTable) {
    if (!table) return;
    ExtendEnds(page, index, Frame(xmid, ymid, c, s), table, hTable, false);
}

int TBF_FindVSegmentTop(int index, int xmid, int ymid, int c, int s, _ZOK_lineTable* vTable, ZOK_TABLECTL* table,
                        int* x, int* y, _ZOK_lineTable** crossing) {
    if (!x || !y || !crossing) return 0;
    return FindEnd(index, Frame(xmid, ymid, c, s), vTable, table, true, true, x, y, crossing);
}

int TBF_FindVSegmentBottom(int index, int xmid, int ymid, int c, int s, _ZOK_lineTable* vTable, ZOK_TABLECTL* table,
                           int* x, int* y, _ZOK_lineTable** crossing) {
    if (!x || !y || !crossing) return 0;
    return FindEnd(index, Frame(xmid, ymid, c, s), vTable, table, true, false, x, y, crossing);
}

int TBF_FindHSegmentLeft(int index, int xmid, int ymid, int c, int s, _ZOK_lineTable* hTable, ZOK_TABLECTL* table,
                         int* x, int* y, _ZOK_lineTable** crossing) {
    if (!x || !y || !crossing) return 0;
    return FindEnd(index, Frame(xmid, ymid, c, s), hTable, table, false, true, x, y, crossing);
}

int TBF_FindHSegmentRight(int index, int xmid, int ymid, int c, int s, _ZOK_lineTable* hTable, ZOK_TABLECTL* table,
                          int* x, int* y, _ZOK_lineTable** crossing) {
    if (!x || !y || !crossing) return 0;
    return FindEnd(index, Frame(xmid, ymid, c, s), hTable, table, false, false, x, y, crossing);
}

void TBF_SplitHSegmentAtVLine(_ZOK_lineTable* vTable, int x, int y, _ZOK_lineTable* hTable, const ZOK_IMAGE* page,
                              ZOK_TABLECTL* table) {
    Split(vTable, x, y, hTable, page, table, true);
}

void TBF_SplitVSegmentAtHLine(_ZOK_lineTable* hTable, int x, int y, _ZOK_lineTable* vTable, const ZOK_IMAGE* page,
                              ZOK_TABLECTL* table) {
    Split(hTable, x, y, vTable, page, table, false);
}

int TBF_DropSharedCrossVSegment(_ZOK_lineTable* vTable, const _ZOK_lineTable* neighbour,
                                const _ZOK_lineTable* hTable) {
    return DropShared(vTable, neighbour, hTable, true);
}

int TBF_DropSharedCrossHSegment(_ZOK_lineTable* hTable, const _ZOK_lineTable* neighbour,
                                const _ZOK_lineTable* vTable) {
    return DropShared(hTable, neighbour, vTable, false);
}

int TBF_DropNearDuplicateV(_ZOK_lineTable* hTable, ZOK_LineTables* vTables, int index) {
    return DropNearDuplicate(hTable, vTables, index, true);
}

int TBF_DropNearDuplicateH(_ZOK_lineTable* vTable, ZOK_LineTables* hTables, int index) {
    return DropNearDuplicate(vTable, hTables, index, false);
}

int TBF_CleanCrossings(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s, const ZOK_IMAGE* page) {
    if (!table || !table->hltables || !table->vltables) return 1;
    ZOK_LineTables* H = table->hltables;
    ZOK_LineTables* V = table->vltables;
    const int nh = H->count, nv = V->count;
    if (static_cast<long>(nh) * nv > kProfileEntries) TBF_ErrorExit(kTableErrCapacity);
    if (!g_tableWork.rowProfiles) return 1;
    uint8_t* m = reinterpret_cast<uint8_t*>(g_tableWork.rowProfiles);
    std::memset(m, 0, static_cast<size_t>(nh) * nv);
    const TableFrame f = Frame(xmid, ymid, c, s);
    for (int k = 0; k < nh; ++k) MarkLine(m, nv, true, k, H->table[k], V, f);
    for (int h = 0; h < nv; ++h) MarkLine(m, nv, false, h, V->table[h], H, f);
    int settled = 1;
    for (int k = 0; k < nh && settled; ++k)
        for (int i = 0; i < H->table[k]->maxIndex; ++i)
            if (!H->table[k]->line[i]->norm_table1 || !H->table[k]->line[i]->norm_table2) settled = 0;
    for (int h = 0; h < nv && settled; ++h)
        for (int i = 0; i < V->table[h]->maxIndex; ++i)
            if (!V->table[h]->line[i]->norm_table1 || !V->table[h]->line[i]->norm_table2) settled = 0;
    for (int k = 0; k < nh && k < H->count; ++k) {
        for (int h = 0; h < nv && h < V->count; ++h) {
            const uint8_t b = m[k * nv + h];
            _ZOK_lineTable* hk = H->table[k];
            _ZOK_lineTable* vh = V->table[h];
            switch (b) {
                case 0: case 3: case 6: case 7: case 9: case 11: case 12: case 13: case 14: case 15: case 16:
                case 32: case 48:
                    break;
                case 1:
                case 4:
                    if ((b == 1 && k == H->count - 1) || (b == 4 && k == 0)) break;
                    if (!TBF_DropNearDuplicateV(hk, V, h)) LoseTable(vh, hk);
                    break;
                case 2:
                case 8:
                    if ((b == 2 && h == 0) || (b == 8 && h == V->count - 1)) break;
                    if (!TBF_DropNearDuplicateH(vh, H, k)) LoseTable(hk, vh);
                    break;
                case 5:
                    TBF_JoinSegmentsAtTable(hk, vh);
                    break;
                case 10:
                    TBF_JoinSegmentsAtTable(vh, hk);
                    break;
                case 17:
                case 20: {
                    settled = 0;
                    for (int i = 0; i < vh->maxIndex; ++i) {
                        const ZOK_line* v = vh->line[i];
                        if (v->norm_table1 == hk) {
                            TBF_SplitHSegmentAtVLine(vh, v->x1, v->y1, hk, page, table);
                            break;
                        }
                        if (v->norm_table2 == hk) {
                            TBF_SplitHSegmentAtVLine(vh, v->x2, v->y2, hk, page, table);
                            break;
                        }
                    }
                    break;
                }
                case 34:
                case 40: {
                    settled = 0;
                    for (int i = 0; i < hk->maxIndex; ++i) {
                        const ZOK_line* hs = hk->line[i];
                        if (hs->norm_table1 == vh) {
                            TBF_SplitVSegmentAtHLine(hk, hs->x1, hs->y1, vh, page, table);
                            break;
                        }
                        if (hs->norm_table2 == vh) {
                            TBF_SplitVSegmentAtHLine(hk, hs->x2, hs->y2, vh, page, table);
                            break;
                        }
                    }
                    break;
                }
                default: {
                    const int X = f.CrossX(vh->x, hk->y), Y = f.CrossY(vh->x, hk->y);
                    TBF_SplitHSegmentAtVLine(vh, X, Y, hk, page, table);
                    TBF_SplitVSegmentAtHLine(hk, X, Y, vh, page, table);
                    break;
                }
            }
        }
    }
    return settled;
}

int g_tableJoinFirstPass = 0;

void TBF_JoinSegmentEnds(ZOK_TABLECTL* table, int s, const ZOK_IMAGE* page, const ZOK_RECT* rect, int xmid, int ymid,
                         int c) {
    if (!table || !table->hltables || !table->vltables || !rect) return;
    for (int pass = std::max(0, g_tableJoinFirstPass);; ++pass) {
        PruneAndMerge(table);
        for (int dir = 0; dir < 2; ++dir) {
            ZOK_LineTables* tables = dir == 0 ? table->vltables : table->hltables;
            for (int t = 0; t < tables->count; ++t) {
                _ZOK_lineTable* lt = tables->table[t];
                // Each round removes the loose segment or replaces it by one tied at both ends.
                for (int guard = 0; guard < 4 * kLineTableSegmentsMax; ++guard) {
                    int loose = -1;
                    for (int i = 0; i < lt->maxIndex && loose < 0; ++i)
                        if (!lt->line[i]->norm_table1 || !lt->line[i]->norm_table2) loose = i;
                    if (loose < 0) break;
                    if (pass >= kExtendPasses)
                        TBF_RemoveSegment(lt, loose);
                    else if (dir == 0)
                        TBF_ExtendVSegmentEnds(page, loose, xmid, ymid, c, s, table, lt);
                    else
                        TBF_ExtendHSegmentEnds(page, loose, xmid, ymid, c, s, table, lt);
                }
            }
        }
        if (pass == kMaxPasses) TBF_ErrorExit(kTableErrCapacity);
        PruneAndMerge(table);
        if (TBF_CleanCrossings(table, xmid, ymid, c, s, page)) break;
    }
}
