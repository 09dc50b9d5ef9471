// Crossing matrix and cells. The outer border lines are closed with unseen
// segments (style 0) where vertical (horizontal) lines reach them; the
// crossing matrix marks where segments start, end and pass; a horizontal
// line that stops at a corner while the same row goes on further is
// extended there; then one cell is made per grid box.
//
// The cell walk, along one horizontal line T (the box's top) and its
// segments S0..Sn-1:
//  1. A box attempt starts at segment i. When i is the first segment, or Si
//     does not start at the previous segment's end table (the line broke),
//     L = Si's start table and r is looked up again.
//  2. r is the first segment of L that starts at T; once L has become R,
//     r is that step's h.
//  3. With no L or no r no box starts at Si; the next attempt is at i + 1,
//     and L changes only if the line breaks there.
//  4. Otherwise Q = Si. R is the current segment's end table and h the
//     first segment of R starting at T. With no h and a next segment
//     starting at R, that segment becomes current (L, r, Q kept). With no
//     R, a break, or no next segment there is no cell, and the next attempt
//     starts after the current segment.
//  5. Down R: B = h's end table. While B has no segment ending at R and R's
//     segment after the one followed starts at B, that segment is followed
//     (B = its end table). If R's line stops first: no cell, L becomes R.
//  6. D = the first segment of L ending at B; E = w when w starts at L,
//     else the nearest earlier segment of B starting at L (searched
//     backwards from w); F = the first segment of R ending at B.
//  7. After a cell, or after "no cell, L becomes R", the next attempt starts
//     after the current segment.
#include <algorithm>
#include <cstring>

#include "kanji/table/rules/connection.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_work.h"
#include "kanji/table/structure/cross_bits.h"
#include "kanji/table/structure/table_skew.h"

namespace {

constexpr int kBorderNudge = 2;  // dots a corner on an added border line moves outwards
constexpr int kCrossCellsMax = kProfileEntries;

int Half(const ZOK_line* z) { return (z->width + 1) / 2; }

ZOK_line* FirstStartingAt(const _ZOK_lineTable* lt, const _ZOK_lineTable* at, int* index = nullptr) {
    if (!lt) return nullptr;
    for (int i = 0; i < lt->maxIndex; ++i)
        if (lt->line[i]->norm_table1 == at) {
            if (index) *index = i;
            return lt->line[i];
        }
    return nullptr;
}

ZOK_line* FirstEndingAt(const _ZOK_lineTable* lt, const _ZOK_lineTable* at, int* index = nullptr) {
    if (!lt) return nullptr;
    for (int i = 0; i < lt->maxIndex; ++i)
        if (lt->line[i]->norm_table2 == at) {
            if (index) *index = i;
            return lt->line[i];
        }
    return nullptr;
}

// Closes one border line. `horizontal`: the top or bottom line; `far`: the
// bottom (right) line, whose joins are the crossing lines' last segments.
void FillBorder(ZOK_TABLECTL* table, const TableFrame& f, bool horizontal, bool far) {
    ZOK_LineTables* lines = horizontal ? table->hltables : table->vltables;
    ZOK_LineTables* cross = horizontal ? table->vltables : table->hltables;
    if (!lines || !cross || lines->count <= 0 || cross->count <= 0) return;
    _ZOK_lineTable* T = far ? lines->table[lines->count - 1] : lines->table[0];
    const int fixed = far ? (horizontal ? table->yl : table->xl) : 0;
    const int sideMax = (horizontal ? table->xl : table->yl) - 1;
    // The crossing line's segment joining T, and its along coordinate on T.
    auto join = [&](const _ZOK_lineTable* v, int* along) -> bool {
        if (v->maxIndex <= 0) return false;
        const ZOK_line* s = far ? v->line[v->maxIndex - 1] : v->line[0];
        if ((far ? s->norm_table2 : s->norm_table1) != T) return false;
        *along = horizontal ? (far ? s->x2 : s->x1) : (far ? s->y2 : s->y1);
        return true;
    };
    auto crossAlong = [&](const _ZOK_lineTable* v) {
        return horizontal ? f.CrossX(v->y, T->y) : f.CrossY(T->y, v->y);
    };
    auto insert = [&](int a1, int a2, _ZOK_lineTable* st, _ZOK_lineTable* en) {
        if (horizontal)
            TBF_InsertHSegment(T, a1, fixed, a2, fixed, st, en, 0, kSegStyleUnseen);
        else
            TBF_InsertVSegment(T, fixed, a1, fixed, a2, st, en, 0, kSegStyleUnseen);
    };
    int ci = 0;  // the crossing line reached so far
    int at = 0;  // and the along coordinate there
    if (!join(cross->table[0], &at)) at = std::max(0, crossAlong(cross->table[0]));
    auto walkTo = [&](int upTo) {
        for (int j = ci + 1; j <= upTo && j < cross->count; ++j) {
            int a;
            if (!join(cross->table[j], &a)) continue;
            insert(at, a, cross->table[ci], cross->table[j]);
            ci = j;
            at = a;
        }
    };
    ZOK_line segs[kLineTableSegmentsMax];
    const int n = T->maxIndex;
    for (int i = 0; i < n; ++i) segs[i] = *T->line[i];
    for (int i = 0; i < n; ++i) {
        const ZOK_line& P = segs[i];
        const int ps = TBF_LineTableIndex(cross, P.norm_table1);
        const int pe = TBF_LineTableIndex(cross, P.norm_table2);
        if (ps < 0 || pe < 0) continue;
        walkTo(ps);
        if (pe > ci) {
            ci = pe;
            at = horizontal ? P.x2 : P.y2;
        }
        if (ci >= cross->count - 1) return;  // the walk ran out of crossing lines
    }
    walkTo(cross->count - 1);
    if (horizontal && ci < cross->count - 1) {
        const int end = std::clamp(crossAlong(cross->table[cross->count - 1]), 0, sideMax);
        insert(at, end, cross->table[ci], cross->table[cross->count - 1]);
    }
}

// Shared body of the two extensions: `right` extends towards a far table on the right.
void ExtendH(_ZOK_lineTable* F, _ZOK_lineTable* T, _ZOK_lineTable* N, const TableFrame& f, bool right) {
    if (!F || !T || !N) return;
    ZOK_line* P = right ? FirstEndingAt(T, N) : FirstStartingAt(T, N);
    if (!P) return;
    const int sx = right ? P->x2 + (P->width + 1) / 2 : P->x1 - (P->width + 1) / 2;
    const int sy = right ? P->y2 : P->y1;
    const int Y = f.CrossY(F->y, T->y);
    ZOK_line* Q = nullptr;
    for (int i = 0; i < F->maxIndex && !Q; ++i)
        if (F->line[i]->norm_table2 && F->line[i]->norm_table2->y >= T->y) Q = F->line[i];
    if (!Q || Q->y1 == Q->y2) return;
    const double cf = f.c / static_cast<double>(kSkewScale), sf = f.s / static_cast<double>(kSkewScale);
    const double qx = Q->x1 + static_cast<double>(Q->x2 - Q->x1) * (Y - Q->y1) / (Q->y2 - Q->y1);
    // Horizontal line through (sx, sy) along (c, -s); vertical through (qx, Y) along (s, c).
    const double den = cf * cf + sf * sf;
    const double t = den == 0 ? 0 : ((qx - sx) * cf - (Y - sy) * sf) / den;
    int M = static_cast<int>(sx + t * cf + 0.5);
    int K = static_cast<int>(sy - t * sf + (sy - t * sf >= 0 ? 0.5 : -0.5));
    if (Q->norm_table1 != T && Q->norm_table2 != T) {
        K = std::clamp(K, Q->y1 + 1, Q->y2 - 1);
        const ZOK_line old = *Q;
        if (right) {
            Q->x1 = static_cast<int16_t>(std::max(0, M));
            Q->y1 = static_cast<int16_t>(std::max(0, K));
            Q->norm_table1 = T;
            TBF_InsertVSegment(F, old.x1, old.y1, M, K, old.norm_table1, T, old.width, old.style);
        } else {
            Q->x2 = static_cast<int16_t>(std::max(0, M));
            Q->y2 = static_cast<int16_t>(std::max(0, K));
            Q->norm_table2 = T;
            TBF_InsertVSegment(F, M, K, old.x2, old.y2, T, old.norm_table2, old.width, old.style);
        }
    }
    if (right)
        TBF_InsertHSegment(T, sx, sy, M, K, N, F, 0, kSegStyleUnseen);
    else
        TBF_InsertHSegment(T, M, K, P->x1, P->y1, F, N, 0, kSegStyleUnseen);
}

void MarkSegments(uint8_t* m, int nv, bool horizontal, int fixed, const _ZOK_lineTable* lt,
                  const ZOK_LineTables* cross) {
    auto cell = [&](int j) -> uint8_t& { return horizontal ? m[fixed * nv + j] : m[j * nv + fixed]; };
    const uint8_t startBit = horizontal ? kHStarts : kVStarts, endBit = horizontal ? kHEnds : kVEnds,
                  passBit = horizontal ? kHPasses : kVPasses;
    int prevEnd = -1;
    for (int k = 0; k < lt->maxIndex; ++k) {
        const ZOK_line* s = lt->line[k];
        int si = TBF_LineTableIndex(cross, s->norm_table1);
        if (si >= 0)
            cell(si) |= startBit;
        else
            si = prevEnd;  // begins right after the previous segment's end table
        const int ei = TBF_LineTableIndex(cross, s->norm_table2);
        if (ei < 0) continue;
        for (int j = si + 1; j < ei; ++j) cell(j) |= passBit;
        cell(ei) |= endBit;
        prevEnd = ei;
    }
}

void MakeCells(ZOK_TABLECTL* table, _ZOK_lineTable* T, bool topLine) {
    ZOK_LineTables* V = table->vltables;
    ZOK_LineTables* H = table->hltables;
    const int n = T->maxIndex;
    _ZOK_lineTable* firstV = V->table[0];
    _ZOK_lineTable* lastV = V->table[V->count - 1];
    _ZOK_lineTable* lastH = H->table[H->count - 1];
    _ZOK_lineTable* L = nullptr;
    ZOK_line* r = nullptr;
    int i = 0;
    while (i < n) {
        ZOK_line* Si = T->line[i];
        if (i == 0 || Si->norm_table1 != T->line[i - 1]->norm_table2) {
            L = Si->norm_table1;
            r = nullptr;
        }
        if (L && !r) r = FirstStartingAt(L, T);
        if (!L || !r) {
            ++i;
            continue;
        }
        ZOK_line* Q = Si;
        int cur = i;
        _ZOK_lineTable* R = nullptr;
        ZOK_line* h = nullptr;
        int hIndex = -1;
        bool found = false;
        for (;;) {
            R = T->line[cur]->norm_table2;
            if (!R) break;
            h = FirstStartingAt(R, T, &hIndex);
            if (h) {
                found = true;
                break;
            }
            if (cur + 1 < n && T->line[cur + 1]->norm_table1 == R) {
                ++cur;
                continue;
            }
            break;
        }
        if (!found) {
            i = cur + 1;
            continue;
        }
        ZOK_line* current = T->line[cur];
        _ZOK_lineTable* B = h->norm_table2;
        ZOK_line* w = nullptr;
        int wIndex = -1;
        int follow = hIndex;
        while (B) {
            w = FirstEndingAt(B, R, &wIndex);
            if (w) break;
            if (follow + 1 < R->maxIndex && R->line[follow + 1]->norm_table1 == B) {
                ++follow;
                B = R->line[follow]->norm_table2;
                continue;
            }
            break;
        }
        auto noCell = [&]() {
            L = R;
            r = h;
            i = cur + 1;
        };
        if (!B || !w) {
            noCell();
            continue;
        }
        ZOK_line* D = FirstEndingAt(L, B);
        ZOK_line* E = nullptr;
        if (w->norm_table1 == L) {
            E = w;
        } else {
            for (int k = wIndex - 1; k >= 0 && !E; --k)
                if (B->line[k]->norm_table1 == L) E = B->line[k];
        }
        ZOK_line* F = FirstEndingAt(R, B);
        if (!D || !E || !F) {
            noCell();
            continue;
        }
        int16_t corner[8];
        int tlx = r->x1 + Half(r), tly = Q->y1 + Half(Q);
        int trx = h->x1 - Half(h), try_ = current->y2 + Half(current);
        int blx = D->x2 + Half(D), bly = E->y1 - Half(E);
        int brx = F->x2 - Half(F), bry = w->y2 - Half(w);
        if (topLine) {
            if (Q->style == kSegStyleUnseen) tly = std::max(0, tly - kBorderNudge);
            if (current->style == kSegStyleUnseen) try_ = std::max(0, try_ - kBorderNudge);
        }
        if (R == lastV) {
            if (h->style == kSegStyleUnseen) trx = std::min<int>(table->xl, trx + kBorderNudge);
            if (F->style == kSegStyleUnseen) brx = std::min<int>(table->xl, brx + kBorderNudge);
        }
        if (B == lastH) {
            if (E->style == kSegStyleUnseen) bly = std::min<int>(table->yl, bly + kBorderNudge);
            if (w->style == kSegStyleUnseen) bry = std::min<int>(table->yl, bry + kBorderNudge);
        }
        if (L == firstV) {
            if (D->style == kSegStyleUnseen) blx = std::max(0, blx - kBorderNudge);
            if (r->style == kSegStyleUnseen) tlx = std::max(0, tlx - kBorderNudge);
        }
        const int values[8] = {tlx, tly, trx, try_, blx, bly, brx, bry};
        for (int k = 0; k < 8; ++k) corner[k] = static_cast<int16_t>(values[k]);
        Q->celldata = TBF_NewCell(L->x, T->y, R->x - L->x, B->y - T->y, corner);
        L = R;
        r = h;
        i = cur + 1;
    }
}

}  // namespace

void TBF_FillTopBorder(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s) {
    if (!table) return;
    const TableFrame f{xmid, ymid, c, s};
    FillBorder(table, f, true, false);
    FillBorder(table, f, true, true);
}

void TBF_FillLeftBorder(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s) {
    if (!table) return;
    const TableFrame f{xmid, ymid, c, s};
    FillBorder(table, f, false, false);
    FillBorder(table, f, false, true);
}

void TBF_ExtendHLineRight(_ZOK_lineTable* far, _ZOK_lineTable* hTable, _ZOK_lineTable* near, int c, int s, int xmid,
                          int ymid) {
    ExtendH(far, hTable, near, TableFrame{xmid, ymid, c, s}, true);
}

void TBF_ExtendHLineLeft(_ZOK_lineTable* far, _ZOK_lineTable* hTable, _ZOK_lineTable* near, int c, int s, int xmid,
                         int ymid) {
    ExtendH(far, hTable, near, TableFrame{xmid, ymid, c, s}, false);
}

void TBF_BuildCrossMatrix(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s) {
    if (!table || !table->hltables || !table->vltables) return;
    ZOK_LineTables* H = table->hltables;
    ZOK_LineTables* V = table->vltables;
    const int nh = H->count, nv = V->count;
    if (static_cast<long>(nh) * nv > kCrossCellsMax) TBF_ErrorExit(kTableErrCapacity);
    if (!g_tableWork.rowProfiles || nh <= 0 || nv <= 0) return;
    uint8_t* m = reinterpret_cast<uint8_t*>(g_tableWork.rowProfiles);
    std::memset(m, 0, static_cast<size_t>(nh) * nv);
    for (int k = 0; k < nh; ++k) MarkSegments(m, nv, true, k, H->table[k], V);
    for (int h = 0; h < nv; ++h) MarkSegments(m, nv, false, h, V->table[h], H);
    for (int k = 0; k < nh; ++k) {
        _ZOK_lineTable* T = H->table[k];
        for (int h = 0; h < nv; ++h) {
            const uint8_t b = m[k * nv + h];
            if ((b == 3 || b == 6) && h > 0) {
                int j = h - 1;
                while (j >= 0 && m[k * nv + j] == 0) --j;
                if (j >= 0) TBF_ExtendHLineLeft(V->table[j], T, V->table[h], c, s, xmid, ymid);
            } else if ((b == 9 || b == 12) && h < nv - 1) {
                int j = h + 1;
                while (j < nv && m[k * nv + j] == 0) ++j;
                if (j < nv) {
                    TBF_ExtendHLineRight(V->table[j], T, V->table[h], c, s, xmid, ymid);
                    m[k * nv + j] |= kHEnds;
                }
            }
        }
    }
}

void TBF_BuildCells(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s) {
    if (!table || !table->hltables || !table->vltables) return;
    TBF_FillTopBorder(table, xmid, ymid, c, s);
    TBF_FillLeftBorder(table, xmid, ymid, c, s);
    TBF_BuildCrossMatrix(table, xmid, ymid, c, s);
    ZOK_LineTables* H = table->hltables;
    if (table->vltables->count <= 0) return;
    for (int k = 0; k + 1 < H->count; ++k) MakeCells(table, H->table[k], k == 0);
}
