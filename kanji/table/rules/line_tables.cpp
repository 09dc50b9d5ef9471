// Line tables from segments, the second half of rule-line extraction. The
// per-strip candidates are rotated into the table frame and clustered into
// line positions; each position becomes a line table, with the table
// borders added where no line lies near them. The strip grid is then
// trimmed to the skewed table and its inner edges snapped onto nearby
// candidates, so that a strip edge either lies on a line or is free; every
// candidate and edge of a strip is assigned to its nearest line table and
// the strip's candidates are verified against the page.
#include "kanji/table/rules/line_tables.h"

#include <algorithm>
#include <cstdlib>

#include "kanji/table/rules/extraction.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/rules/rule_lines.h"
#include "kanji/table/rules/strips.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/rules/verification.h"
#include "kanji/table/structure/table_skew.h"

namespace {

constexpr int kNoCandidate = 1000;  // distance to a strip edge when the strip has no candidate

// Clusters positions in sorted order (window posTolerance); 768 past 256 clusters.
void AddPosition(TableLineCluster* cl, int& n, int p) {
    const int tol = g_tableParams.posTolerance;
    int next = 0;
    while (next < n && cl[next].mean <= p) ++next;
    int target = -1;
    if (next > 0 && p - cl[next - 1].mean < tol)
        target = next - 1;
    else if (next < n && cl[next].mean - p < tol)
        target = next;
    if (target < 0) {
        if (n >= kLineClustersMax) TBF_ErrorExit(kTableErrCapacity);
        for (int k = n; k > next; --k) cl[k] = cl[k - 1];
        cl[next] = TableLineCluster{static_cast<int16_t>(p), 1, p, 0, 0, 0, 0, 0};
        ++n;
        return;
    }
    cl[target].mean = static_cast<int16_t>((cl[target].mean + p) / 2);
    cl[target].sumPos += p;
    ++cl[target].count;
}

void MakeTables(ZOK_LineTables* tables, TableLineCluster* cl, int n, int low, int high) {
    const int D = g_tableParams.lineSpacing / 2;
    const int tol = g_tableParams.posTolerance;
    if (n == 0) {
        TBF_InsertLineTable(tables, static_cast<int16_t>(low));
        TBF_InsertLineTable(tables, static_cast<int16_t>(high));
        return;
    }
    for (int k = 0; k < n; ++k) cl[k].mean = static_cast<int16_t>(cl[k].sumPos / cl[k].count);
    if (cl[0].mean - low > D) TBF_InsertLineTable(tables, static_cast<int16_t>(low));
    int i = 0;
    while (i < n) {
        if (i + 1 < n && cl[i + 1].mean - cl[i].mean <= tol) {
            TBF_InsertLineTable(tables, static_cast<int16_t>((cl[i].mean + cl[i + 1].mean) / 2));
            i += 2;
        } else {
            TBF_InsertLineTable(tables, static_cast<int16_t>(cl[i].mean));
            ++i;
        }
    }
    if (high - cl[n - 1].mean > D) TBF_InsertLineTable(tables, static_cast<int16_t>(high));
}

// The table nearest to `value`, or NULL when `limit` > 0 and it lies `limit` or further away.
_ZOK_lineTable* Nearest(const ZOK_LineTables* tables, int value, int limit) {
    _ZOK_lineTable* t = TBF_NearestLineTable(tables, value);
    if (t && limit > 0 && std::abs(t->y - value) >= limit) return nullptr;
    return t;
}

}  // namespace

_ZOK_lineTable* TBF_NearestLineTable(const ZOK_LineTables* tables, int position) {
    if (!tables || tables->count <= 0) return nullptr;
    int j = 0;
    while (j < tables->count && tables->table[j]->y <= position) ++j;
    if (j == 0) return tables->table[0];
    if (j >= tables->count) return tables->table[tables->count - 1];
    _ZOK_lineTable* before = tables->table[j - 1];
    _ZOK_lineTable* after = tables->table[j];
    return (position - before->y < after->y - position) ? before : after;
}

void TBF_SegmentsToLines(ZOK_TABLECTL* table, int cx, int cy, int c, int s, int stripWidth, int stripHeight,
                         const StripCandidates& cands, int columns, int rows, int left, int right, int top,
                         int bottom) {
    if (!table || !table->vltables || !table->hltables || !g_tableWork.vClusters || !g_tableWork.hClusters) return;
    TableLineCluster* vcl = g_tableWork.vClusters;
    TableLineCluster* hcl = g_tableWork.hClusters;
    int nv = 0, nh = 0;
    const int G = stripWidth, I = stripHeight;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) {
            const int strip = r * kStripsMax + k;
            for (int i = 0; i < cands.vCount[strip]; ++i) {
                const int x = cands.vPos[strip * kStripCandidatesMax + i];
                AddPosition(vcl, nv, TBF_VerticalPosition(x, I / 2 + r * I, cx, cy, c, s));
            }
            for (int i = 0; i < cands.hCount[strip]; ++i) {
                const int y = cands.hPos[strip * kStripCandidatesMax + i];
                AddPosition(hcl, nh, TBF_HorizontalPosition(G / 2 + k * G, y, cx, cy, c, s));
            }
        }
    MakeTables(table->vltables, vcl, nv, left, right);
    MakeTables(table->hltables, hcl, nh, top, bottom);
}

void TBF_MakeLineRecords(ZOK_TABLECTL* table, const int16_t* vPos, int vCount, const int16_t* hPos, int hCount,
                         int left, int right, int top, int bottom, int cx, int cy, int c, int s, int centreX,
                         int centreY, _ZOK_lineTable** hAssign, _ZOK_lineTable** vAssign, uint8_t flags) {
    if (!table || !hAssign || !vAssign) return;
    const int near = g_tableParams.lineSpacing;
    for (int i = 0; i < vCount; ++i)
        vAssign[i] = Nearest(table->vltables, TBF_VerticalPosition(vPos[i], centreY, cx, cy, c, s), 0);
    vAssign[vCount] = (!(flags & kEdgeLeftFree) || (flags & kEdgeLeftOnLine))
                          ? Nearest(table->vltables, TBF_VerticalPosition(left, centreY, cx, cy, c, s), near)
                          : nullptr;
    vAssign[vCount + 1] = (!(flags & kEdgeRightFree) || (flags & kEdgeRightOnLine))
                              ? Nearest(table->vltables, TBF_VerticalPosition(right, centreY, cx, cy, c, s), near)
                              : nullptr;
    for (int i = 0; i < hCount; ++i)
        hAssign[i] = Nearest(table->hltables, TBF_HorizontalPosition(centreX, hPos[i], cx, cy, c, s), 0);
    hAssign[hCount] = (!(flags & kEdgeTopFree) || (flags & kEdgeTopOnLine))
                          ? Nearest(table->hltables, TBF_HorizontalPosition(centreX, top, cx, cy, c, s), near)
                          : nullptr;
    hAssign[hCount + 1] = (!(flags & kEdgeBottomFree) || (flags & kEdgeBottomOnLine))
                              ? Nearest(table->hltables, TBF_HorizontalPosition(centreX, bottom, cx, cy, c, s), near)
                              : nullptr;
}

void TBF_SnapStripEdges(TableStripRect* strips, uint8_t* flags, const TableWork* work, const ZOK_RECT* rect, int nc,
                        int nr) {
    if (!strips || !flags || !work || !rect) return;
    const int D = g_tableParams.lineSpacing / 2;
    auto hFirst = [&](int strip) {
        return work->hCandCount[strip] > 0 ? work->hCandPos[strip * kStripCandidatesMax] : -1;
    };
    auto hLast = [&](int strip) {
        const int n = work->hCandCount[strip];
        return n > 0 ? work->hCandPos[strip * kStripCandidatesMax + n - 1] : -1;
    };
    auto vFirst = [&](int strip) {
        return work->vCandCount[strip] > 0 ? work->vCandPos[strip * kStripCandidatesMax] : -1;
    };
    auto vLast = [&](int strip) {
        const int n = work->vCandCount[strip];
        return n > 0 ? work->vCandPos[strip * kStripCandidatesMax + n - 1] : -1;
    };
    // Horizontal strip edges, per strip column.
    for (int k = 0; k < nc; ++k) {
        for (int r = 0; r + 1 < nr; ++r) {
            const int up = r * kStripsMax + k, lo = (r + 1) * kStripsMax + k;
            TableStripRect& U = strips[up];
            TableStripRect& L = strips[lo];
            const int edge = L.y - rect->y;
            const int w = hLast(up) >= 0 ? edge - hLast(up) : kNoCandidate;
            const int x = hFirst(lo) >= 0 ? hFirst(lo) - edge : kNoCandidate;
            if (w < x && w < D && w >= 0) {
                U.height = static_cast<int16_t>(U.height - w);
                L.y = static_cast<int16_t>(L.y - w);
                L.height = static_cast<int16_t>(L.height + w);
                flags[up] &= static_cast<uint8_t>(~kEdgeBottomFree);
                flags[lo] |= kEdgeTopOnLine;
            } else if (x < D && x >= 0) {
                U.height = static_cast<int16_t>(U.height + x);
                L.y = static_cast<int16_t>(L.y + x);
                L.height = static_cast<int16_t>(L.height - x);
                flags[lo] &= static_cast<uint8_t>(~kEdgeTopFree);
                flags[up] |= kEdgeBottomOnLine;
            }
        }
        const int first = k;
        TableStripRect& F = strips[first];
        const int d = hFirst(first) >= 0 ? hFirst(first) - (F.y - rect->y) : kNoCandidate;
        if (d >= 0 && d < D) {
            F.y = static_cast<int16_t>(F.y + d);
            F.height = static_cast<int16_t>(F.height - d);
            flags[first] &= static_cast<uint8_t>(~kEdgeTopFree);
        } else {
            flags[first] |= kEdgeTopOnLine;
        }
        const int last = (nr - 1) * kStripsMax + k;
        TableStripRect& B = strips[last];
        const int e = hLast(last) >= 0 ? (B.y - rect->y + B.height) - hLast(last) : kNoCandidate;
        if (e >= 0 && e < D) {
            B.height = static_cast<int16_t>(B.height - e);
            flags[last] &= static_cast<uint8_t>(~kEdgeBottomFree);
        } else {
            flags[last] |= kEdgeBottomOnLine;
        }
    }
    // Vertical strip edges, per strip row.
    for (int r = 0; r < nr; ++r) {
        for (int k = 0; k + 1 < nc; ++k) {
            const int lf = r * kStripsMax + k, rt = r * kStripsMax + k + 1;
            TableStripRect& Lf = strips[lf];
            TableStripRect& Rt = strips[rt];
            const int edge = Rt.x - rect->x;
            const int w = vLast(lf) >= 0 ? edge - vLast(lf) : kNoCandidate;
            const int x = vFirst(rt) >= 0 ? vFirst(rt) - edge : kNoCandidate;
            if (w < x && w < D && w >= 0) {
                Lf.width = static_cast<int16_t>(Lf.width - w);
                Rt.x = static_cast<int16_t>(Rt.x - w);
                Rt.width = static_cast<int16_t>(Rt.width + w);
                flags[lf] &= static_cast<uint8_t>(~kEdgeRightFree);
                flags[rt] |= kEdgeLeftOnLine;
            } else if (x < D && x >= 0) {
                Lf.width = static_cast<int16_t>(Lf.width + x);
                Rt.x = static_cast<int16_t>(Rt.x + x);
                Rt.width = static_cast<int16_t>(Rt.width - x);
                flags[rt] &= static_cast<uint8_t>(~kEdgeLeftFree);
                flags[lf] |= kEdgeRightOnLine;
            }
        }
        const int first = r * kStripsMax;
        TableStripRect& F = strips[first];
        const int d = vFirst(first) >= 0 ? vFirst(first) - (F.x - rect->x) : kNoCandidate;
        if (d >= 0 && d < D) {
            F.x = static_cast<int16_t>(F.x + d);
            F.width = static_cast<int16_t>(F.width - d);
            flags[first] &= static_cast<uint8_t>(~kEdgeLeftFree);
        } else {
            flags[first] |= kEdgeLeftOnLine;
        }
        const int last = r * kStripsMax + nc - 1;
        TableStripRect& B = strips[last];
        const int e = vLast(last) >= 0 ? (B.x - rect->x + B.width) - vLast(last) : kNoCandidate;
        if (e >= 0 && e < D) {
            B.width = static_cast<int16_t>(B.width - e);
            flags[last] &= static_cast<uint8_t>(~kEdgeRightFree);
        } else {
            flags[last] |= kEdgeRightOnLine;
        }
    }
}

void TBF_ExtractRuleLines(ZOK_TABLECTL* table, TableStripRect* strips, const ZOK_IMAGE* page,
                          const ZOK_RECT* rect, float* skew, TableWork* work, _OUTBOX* list) {
    if (!table || !strips || !page || !rect || !skew || !work || rect->width <= 0 || rect->height <= 0) return;
    const int W = rect->width, H = rect->height;
    const int cx = W / 2, cy = H / 2;
    TableStripGrid grid = TBF_ProjectTable(page, rect, *skew, work, list);
    int s = static_cast<int>(*skew * kSkewScale);
    int c = static_cast<int>(TBF_IntSqrt(static_cast<uint32_t>(kSkewScaleSquared - s * s)));
    TBF_ExtractSegments(rect, grid, cx, cy, c, s, skew, work, list);

    // The skew as clustering left it.
    TBF_SetSkewStep(*skew);
    s = static_cast<int>(*skew * kSkewScale);
    c = static_cast<int>(TBF_IntSqrt(static_cast<uint32_t>(kSkewScaleSquared - s * s)));
    const int nr = grid.rows, nc = grid.columns;
    int rowShift[kStripsMax], colShift[kStripsMax];
    long rowSum = 0, colSum = 0;
    for (int k = 0; k < nr; ++k) {
        rowShift[k] = s >= 0 ? static_cast<int>(static_cast<long>(s) * H * (k + 1) / nr / kSkewScale)
                             : static_cast<int>(static_cast<long>(-s) * H * (nr - k) / nr / kSkewScale);
        rowSum += rowShift[k];
    }
    for (int k = 0; k < nc; ++k) {
        colShift[k] = s >= 0 ? static_cast<int>(static_cast<long>(s) * W * (nc - k) / nc / kSkewScale)
                             : static_cast<int>(static_cast<long>(-s) * W * (k + 1) / nc / kSkewScale);
        colSum += colShift[k];
    }
    const int left = static_cast<int>(rowSum / nr), right = W - left;
    const int top = static_cast<int>(colSum / nc), bottom = H - top;
    uint8_t* flags = work->stripEdge;
    for (int i = 0; i < kStripCount; ++i) flags[i] = kEdgeAllFree;
    StripCandidates cands{work->vCandPos, work->vCandCount, work->hCandPos, work->hCandCount};
    TBF_SegmentsToLines(table, cx, cy, c, s, grid.stripWidth, grid.stripHeight, cands, nc, nr, left, right, top,
                        bottom);

    auto at = [&](int r, int k) -> TableStripRect& { return strips[r * kStripsMax + k]; };
    for (int k = 0; k < nr; ++k) {
        TableStripRect& a = at(k, 0);
        a.x = static_cast<int16_t>(a.x + rowShift[k]);
        a.width = static_cast<int16_t>(a.width - rowShift[k]);
        TableStripRect& b = at(k, nc - 1);
        b.width = static_cast<int16_t>(b.width - rowShift[nr - 1 - k]);
    }
    for (int k = 0; k < nc; ++k) {
        TableStripRect& a = at(0, k);
        a.y = static_cast<int16_t>(a.y + colShift[k]);
        a.height = static_cast<int16_t>(a.height - colShift[k]);
        TableStripRect& b = at(nr - 1, k);
        b.height = static_cast<int16_t>(b.height - colShift[nc - 1 - k]);
    }

    TBF_SnapStripEdges(strips, flags, work, rect, nc, nr);

    // Assign and verify, strip by strip.
    _ZOK_lineTable* hAssign[kStripCandidatesMax + 2];
    _ZOK_lineTable* vAssign[kStripCandidatesMax + 2];
    for (int r = 0; r < nr; ++r)
        for (int k = 0; k < nc; ++k) {
            const int strip = r * kStripsMax + k;
            const TableStripRect& S = strips[strip];
            const int sl = S.x - rect->x, st = S.y - rect->y;
            const int vn = work->vCandCount[strip], hn = work->hCandCount[strip];
            const int16_t* vp = work->vCandPos + strip * kStripCandidatesMax;
            const int16_t* hp = work->hCandPos + strip * kStripCandidatesMax;
            TBF_MakeLineRecords(table, vp, vn, hp, hn, sl, sl + S.width, st, st + S.height, cx, cy, c, s,
                                sl + S.width / 2, st + S.height / 2, hAssign, vAssign, flags[strip]);
            if (S.width > 0 && S.height > 0)
                TBF_VerifyLines(page, &S, vp, work->vCandWidth + strip * kStripCandidatesMax, vn, hp,
                                work->hCandWidth + strip * kStripCandidatesMax, hn, flags[strip], hAssign, vAssign,
                                table);
        }
}
