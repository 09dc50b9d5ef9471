// Segment extraction. Each strip column's row profile (each strip row's
// column profile) is searched for narrow, high peaks: the line candidates,
// classed by their height above the shoulders. Candidates crossed by many
// small components are text, not line. The text test follows the line as it
// drifts with the skew (one dot across per skew step along it, from the
// strip's middle): the dots of a skewed dotted line then cross it, as they
// do when the table is level, instead of lying beside its middle row. The
// components beside the line that are dots of a line themselves are not
// text: those of the candidate's own line a dot or two off its middle row
// (the peak centre of a skewed dotted line falls between the rows its dots
// drift through), and those lined up on a candidate of the other direction
// (a crossing dotted line). Without this, every dotted line turned by more
// than about half a degree was dropped as text.
// Strong candidates are copied into the neighbouring strips along the skew so that a line faint in one strip
// is still looked for there; then each strip takes the candidates that fall
// inside it, at most 30 a direction, isolated weak copies left out. A weak
// candidate is isolated only when there is a neighbouring strip along its
// line to find no support in: a table that has a single strip row (or
// column) keeps its weak candidates for the probes. Such a table turned by
// a degree has strips up to six skew steps across, over which a thin line
// drawn in only part of the table drifts into a weak peak.
#include "kanji/table/rules/extraction.h"

#include <algorithm>

#include "kanji/table/rules/peaks.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_skew.h"

namespace {

constexpr int kMaxStoredWidth = 20;     // dots: a wider peak is stored as 20
constexpr int kWideFromWidth = 19;
constexpr int kStrongHeightPct = 39;
constexpr int kSteepHeightPct = 20;
constexpr int kSteepLimit = 5;
// A thin line drifting across a skewed strip (three skew steps wide) shows
// a peak of about a third of the strip, with one partial row on each flank:
// such a peak is steep whatever its level.
constexpr int kDriftFlankSamples = 2;
constexpr int kWeakPct = 30;
constexpr int kStrongPct = 90;
constexpr int kShoulderDistance = 20;
constexpr int kCrossingMin = 4;         // small components crossing a candidate before it is text
constexpr int kNearRows = 20;           // dots around a candidate for its neighbours
constexpr int kNearSurplusMin = 10;
constexpr int kEdgeRows = 7;            // a candidate this close to a strip's top also looks above
constexpr int kDotSlack = 2;            // dots: a crossing line's dot may be this much thicker or off it
constexpr int kDotRunMin = 5;           // dots on one crossing candidate near a candidate: a dotted line
constexpr int kPeaksFull = kStripPeaksMax - 1;

int16_t* PeaksOf(int16_t* base, int strip) { return base + static_cast<size_t>(strip) * kStripPeaksMax; }
uint8_t* PeaksOf(uint8_t* base, int strip) { return base + static_cast<size_t>(strip) * kStripPeaksMax; }

// The skewed line through `at` (page position across the line at the along
// position `centre`), followed to a component: the line drifts one dot
// across per skew step along it, upwards to the right for a horizontal line
// and rightwards downwards for a vertical one when the skew sign is +1.
struct DriftingLine {
    int at;
    int centre;
    bool horizontal;
    int AtComponent(const _OUTBOX* b) const {
        const int step = std::max<int>(1, g_tableParams.g_tableSkewStep);
        const int along = horizontal ? (b->x1 + b->x2) / 2 : (b->y1 + b->y2) / 2;
        const int drift = (along - centre) / step * g_tableSkewSign;
        return horizontal ? at - drift : at + drift;
    }
};

// Small components of one strip list crossing the line (lo <= line <= hi on the axis).
template <typename Lo, typename Hi>
int CountCrossing(const _OUTBOX* list, const DriftingLine& line, Lo lo, Hi hi) {
    int n = 0;
    for (const _OUTBOX* b = list; b; b = b->next) {
        const int at = line.AtComponent(b);
        if (lo(b) <= at && hi(b) >= at) ++n;
    }
    return n;
}

template <typename Lo, typename Hi>
int CountNear(const _OUTBOX* list, const DriftingLine& line, Lo lo, Hi hi) {
    int n = 0;
    for (const _OUTBOX* b = list; b; b = b->next) {
        const int at = line.AtComponent(b);
        if (lo(b) >= at - kNearRows && hi(b) <= at + kNearRows) ++n;
    }
    return n;
}

// Whether a small component is a dot of the line `line` (width w): no
// thicker than the line and lying on it where the line has drifted to.
bool IsDotOf(const _OUTBOX* b, const DriftingLine& line, int w) {
    const int lo = line.horizontal ? b->y1 : b->x1;
    const int hi = line.horizontal ? b->y2 : b->x2;
    const int at = line.AtComponent(b);
    const int slack = std::max(1, w) / 2 + kDotSlack;
    return hi - lo + 1 <= std::max(1, w) + kDotSlack && lo <= at + slack && hi >= at - slack;
}

// The components near a candidate that miss its middle row but are dots
// of a line: of the candidate itself a dot or two off the row its peak
// centre gives (a skewed dotted line drifts by whole dots, its centre by
// less), or of a crossing candidate of the other direction (strip `strip`)
// on which at least kDotRunMin of them line up (a crossing dotted line).
template <typename Lo, typename Hi>
int CountLineDotsBeside(const _OUTBOX* list, const DriftingLine& line, int width, Lo lo, Hi hi,
                        const TextTestLines* lines, int strip) {
    if (!list || !lines) return 0;
    auto isNearOnly = [&](const _OUTBOX* b) {
        const int at = line.AtComponent(b);
        const bool crosses = lo(b) <= at && hi(b) >= at;
        return !crosses && lo(b) >= at - kNearRows && hi(b) <= at + kNearRows;
    };
    const bool withCrossing = lines->crossPositions && lines->crossWidths && lines->crossCounts && lines->crossMiddles;
    const int n = withCrossing ? std::clamp(lines->crossCounts[strip], 0, static_cast<int>(kStripPeaksMax)) : 0;
    const int16_t* pos = withCrossing ? lines->crossPositions + static_cast<size_t>(strip) * kStripPeaksMax : nullptr;
    const uint8_t* wid = withCrossing ? lines->crossWidths + static_cast<size_t>(strip) * kStripPeaksMax : nullptr;
    auto crossLine = [&](int j) {
        return DriftingLine{lines->crossOrigin + pos[j], lines->crossMiddles[strip], !line.horizontal};
    };
    bool runs[kStripPeaksMax];
    for (int j = 0; j < n; ++j) {
        const DriftingLine other = crossLine(j);
        int dots = 0;
        for (const _OUTBOX* b = list; b; b = b->next)
            if (isNearOnly(b) && IsDotOf(b, other, wid[j])) ++dots;
        runs[j] = dots >= kDotRunMin;
    }
    int count = 0;
    for (const _OUTBOX* b = list; b; b = b->next) {
        if (!isNearOnly(b)) continue;
        bool dot = IsDotOf(b, line, width);
        for (int j = 0; j < n && !dot; ++j) dot = runs[j] && IsDotOf(b, crossLine(j), wid[j]);
        if (dot) ++count;
    }
    return count;
}

template <typename Lo, typename Hi>
void MarkTextCrossed(_OUTBOX* const* lists, const int16_t* positions, int count, uint8_t* classes, int fixed,
                     int stripsAlong, int origin, int pitch, int alongCentre, bool horizontal, Lo lo, Hi hi,
                     const TextTestLines* lines) {
    if (!lists || !positions || !classes || pitch <= 0 || stripsAlong <= 0) return;
    auto listAt = [&](int along) -> const _OUTBOX* {
        return horizontal ? lists[along * kStripsMax + fixed] : lists[fixed * kStripsMax + along];
    };
    for (int i = 0; i < count; ++i) {
        if (classes[i] == kCandSteep) classes[i] = kCandStrong;
        else if (classes[i] != kCandWeak) continue;
        const DriftingLine line{origin + positions[i], alongCentre, horizontal};
        const int r = std::min(positions[i] / pitch, stripsAlong - 1);
        int crossing = CountCrossing(listAt(r), line, lo, hi);
        if (positions[i] % pitch <= kEdgeRows && r > 0) crossing += CountCrossing(listAt(r - 1), line, lo, hi);
        if (crossing < kCrossingMin) continue;
        const int width = lines && lines->widths ? lines->widths[i] : 1;
        const int near =
            CountNear(listAt(r), line, lo, hi) - CountLineDotsBeside(listAt(r), line, width, lo, hi, lines, r);
        classes[i] = (near - crossing < kNearSurplusMin) ? kCandTextCrossed : kCandDropped;
    }
}

int StripMiddle(int start, int length) { return start + length / 2; }

// Walks one strip column (row) of candidates into its strips' lists.
// Returns false when a strip collected more than it holds.
// The steepness counts the flank samples per 100 of level between the two
// levels, so below the limit of 5 a peak of level e may keep fewer than
// e / 40 such samples: the one partial row on each flank that a 1-dot line
// leaves at one degree (e about 60) would be too many. At most that many
// samples make a peak steep too.
bool IsSteep(int steepness, const int levels[2]) {
    if (steepness < kSteepLimit) return true;
    if (steepness >= kTableSteepnessOpen || levels[1] <= levels[0]) return false;
    return steepness <= kDriftFlankSamples * 100 / (levels[1] - levels[0]);
}

bool FillStripLists(const int16_t* pos, uint8_t* cls, const uint8_t* wid, int n, const int* counts,
                    const int16_t* peakBase, const uint8_t* classBase, int fixed, int stripsAcross, int stripsAlong,
                    const int* edges, bool strict, int shift, int16_t* listPos, uint8_t* listWidth,
                    int16_t* listCount, bool horizontal) {
    bool fits = true;
    int i = 0;
    for (int r = 0; r < stripsAlong; ++r) {
        const int strip = horizontal ? r * kStripsMax + fixed : fixed * kStripsMax + r;
        int stored = 0, surplus = 0;
        const bool last = (r == stripsAlong - 1);
        while (i < n && (last || pos[i] <= edges[r])) {
            const int k = cls[i];
            if (strict) {
                if (k == kCandWeak || k == kCandTextCrossed) {
                    cls[i] = kCandDropped;
                    ++i;
                    continue;
                }
                if (k == kCandDropped) {
                    ++i;
                    continue;
                }
                if (stored >= kStripCandidatesMax) {
                    if (last) {
                        ++i;
                        continue;
                    }
                    break;
                }
            } else {
                if (k == kCandDropped) {
                    ++i;
                    continue;
                }
                if (k == kCandWeak &&
                    TBF_IsolatedSegment(peakBase, classBase, counts, fixed, i, stripsAcross, shift)) {
                    cls[i] = kCandDropped;
                    ++i;
                    continue;
                }
                if (stored >= kStripCandidatesMax) {
                    ++surplus;
                    ++i;
                    continue;
                }
            }
            listPos[strip * kStripCandidatesMax + stored] = pos[i];
            listWidth[strip * kStripCandidatesMax + stored] = wid[i];
            ++stored;
            ++i;
        }
        listCount[strip] = static_cast<int16_t>(stored);
        if (surplus > 0) fits = false;
    }
    return fits;
}

}  // namespace

void TBF_FindLinePeaks(const LinePeakSearch* a) {
    if (!a || !a->count) return;
    *a->count = 0;
    if (!a->profile || !a->positions || !a->classes || !a->widths || a->length <= 0) return;
    int level = a->level;
    long sum = 0;
    for (int i = 0; i < a->length; ++i) sum += a->profile[i];
    const int mean = static_cast<int>(sum / a->length);
    if (mean > level) level = mean;
    if (g_tableWork.peakBusy || !g_tableWork.peakBuffer || a->length > kPeakBufferEntries) return;
    g_tableWork.peakBusy = 1;
    int16_t* heights = g_tableWork.peakBuffer;
    const int16_t* p = a->profile;
    int n = 0;
    int i = 0;
    while (i < a->length && n < kStripPeaksMax) {
        if (p[i] <= level) {
            ++i;
            continue;
        }
        int e = p[i], f = i;
        while (i < a->length && p[i] > level) {
            if (p[i] > e) {
                e = p[i];
                f = i;
            }
            ++i;
        }
        int l = e * a->widthLevelPct / 100;
        int width = TBF_PeakWidth(f, p, a->length, l, nullptr);
        if (width > kWideFromWidth) {
            width = kMaxStoredWidth;
            l = 9 * e / 10;
        }
        const int o = TBF_PeakCentre(f, p, a->length, l);
        const int height = TBF_PeakHeightPercent(o, p, a->length, a->shoulderDistance, e, a->reference);
        if (height <= g_tableParams.minPeakHeightPct) continue;
        int cls;
        if (height > kStrongHeightPct)
            cls = (e == a->reference) ? kCandFull : kCandStrong;
        else {
            cls = kCandWeak;
            const int levels[2] = {3 * e / 10, 8 * e / 10};
            if (height > kSteepHeightPct && IsSteep(TBF_PeakSteepness(o, p, a->length, levels, 2), levels))
                cls = kCandSteep;
        }
        if (n > 0 && a->positions[n - 1] + a->widths[n - 1] / 2 >= o) {
            if (a->classes[n - 1] == kCandWeak && cls != kCandWeak) {
                a->classes[n - 1] = static_cast<uint8_t>(cls);
                a->positions[n - 1] = static_cast<int16_t>(o);
                a->widths[n - 1] = static_cast<uint8_t>(width);
                heights[n - 1] = static_cast<int16_t>(std::min(height, 32767));
            }
            continue;
        }
        a->positions[n] = static_cast<int16_t>(o);
        a->classes[n] = static_cast<uint8_t>(cls);
        a->widths[n] = static_cast<uint8_t>(width);
        heights[n] = static_cast<int16_t>(std::min(height, 32767));
        ++n;
    }
    for (int k = n - 1; k >= 1 && k < n; --k) {
        if (a->positions[k] - a->positions[k - 1] >= g_tableParams.lineSpacing) continue;
        int drop = -1;
        if (heights[k] < kWeakPct && heights[k - 1] > kStrongPct) drop = k;
        else if (heights[k - 1] < kWeakPct && heights[k] > kStrongPct) drop = k - 1;
        if (drop < 0) continue;
        for (int j = drop; j + 1 < n; ++j) {
            a->positions[j] = a->positions[j + 1];
            a->classes[j] = a->classes[j + 1];
            a->widths[j] = a->widths[j + 1];
            heights[j] = heights[j + 1];
        }
        --n;
    }
    *a->count = n;
    g_tableWork.peakBusy = 0;
}

void TBF_MarkTextCrossedHRuns(_OUTBOX* const* lists, const int16_t* positions, int count, uint8_t* classes,
                              int column, int rows, int tableY, int stripHeight, int centreX,
                              const TextTestLines* lines) {
    MarkTextCrossed(lists, positions, count, classes, column, rows, tableY, stripHeight, centreX, true,
                    [](const _OUTBOX* b) { return static_cast<int>(b->y1); },
                    [](const _OUTBOX* b) { return static_cast<int>(b->y2); }, lines);
}

void TBF_MarkTextCrossedVRuns(_OUTBOX* const* lists, const int16_t* positions, int count, uint8_t* classes,
                              int row, int columns, int tableX, int stripWidth, int centreY,
                              const TextTestLines* lines) {
    MarkTextCrossed(lists, positions, count, classes, row, columns, tableX, stripWidth, centreY, false,
                    [](const _OUTBOX* b) { return static_cast<int>(b->x1); },
                    [](const _OUTBOX* b) { return static_cast<int>(b->x2); }, lines);
}

void TBF_LinkStripSegments(int16_t* positions, uint8_t* classes, uint8_t* widths, int* counts, int strip,
                           int stripCount, int shift) {
    if (!positions || !classes || !widths || !counts || strip < 0 || strip >= stripCount) return;
    const int tol = g_tableParams.posTolerance;
    int16_t* pos = PeaksOf(positions, strip);
    uint8_t* cls = PeaksOf(classes, strip);
    uint8_t* wid = PeaksOf(widths, strip);
    auto linkInto = [&](int other, int delta) {
        if (other < 0 || other >= stripCount) return;
        int16_t* op = PeaksOf(positions, other);
        uint8_t* oc = PeaksOf(classes, other);
        uint8_t* ow = PeaksOf(widths, other);
        int j = 0;
        for (int i = 0; i < counts[strip]; ++i) {
            if (cls[i] == kCandWeak || cls[i] == kCandDropped) continue;
            const int expected = pos[i] + delta;
            while (j < counts[other] && op[j] <= expected - tol) ++j;
            if (j < counts[other] && op[j] < expected + tol) continue;
            if (counts[other] >= kPeaksFull) continue;
            for (int k = counts[other]; k > j; --k) {
                op[k] = op[k - 1];
                oc[k] = oc[k - 1];
                ow[k] = ow[k - 1];
            }
            op[j] = static_cast<int16_t>(expected);
            oc[j] = kCandWeak;
            ow[j] = wid[i];
            ++counts[other];
            ++j;
        }
    };
    linkInto(strip - 1, shift);
    linkInto(strip + 1, -shift);
}

int TBF_IsolatedSegment(const int16_t* positions, const uint8_t* classes, const int* counts, int strip, int index,
                        int stripCount, int shift) {
    if (!positions || !classes || !counts || strip < 0 || strip >= stripCount) return 1;
    if (stripCount < 2) return 0;  // no neighbouring strip to find it isolated in
    const int tol = g_tableParams.posTolerance;
    const int p = positions[static_cast<size_t>(strip) * kStripPeaksMax + index];
    auto supports = [&](int other, int expected) {
        if (other < 0 || other >= stripCount) return false;
        const int16_t* op = positions + static_cast<size_t>(other) * kStripPeaksMax;
        const uint8_t* oc = classes + static_cast<size_t>(other) * kStripPeaksMax;
        for (int k = 0; k < counts[other]; ++k) {
            if (oc[k] != kCandStrong && oc[k] != kCandFull && oc[k] != kCandTextCrossed) continue;
            if (std::abs(op[k] - expected) < tol) return true;
        }
        return false;
    };
    if (supports(strip - 1, p + shift)) return 0;
    if (supports(strip + 1, p - shift)) return 0;
    return 1;
}

void TBF_ExtractSegments(const ZOK_RECT* table, const TableStripGrid& grid, int cx, int cy, int c, int s,
                         float* skew, TableWork* work, _OUTBOX* list) {
    if (!table || !skew || !work || !work->strips) return;
    const int W = table->width, H = table->height;
    const int G = grid.stripWidth, I = grid.stripHeight, nc = grid.columns, nr = grid.rows;
    TBF_BucketSmallBoxes(work->smallBoxes, table->x, table->y, G, I, nc, nr, list);
    int hCounts[kStripsMax] = {}, vCounts[kStripsMax] = {};
    // Both directions' peaks first: each direction's text test sees the
    // other's candidates, on which the dots of a crossing dotted line lie.
    for (int k = 0; k < nc; ++k) {
        LinePeakSearch a{work->rowProfiles + static_cast<size_t>(k) * H, H, G * g_tableParams.hMinLevelPct / 100,
                         PeaksOf(work->hPeaks, k), &hCounts[k], kShoulderDistance, g_tableParams.hWidthLevelPct,
                         G, PeaksOf(work->hPeakClass, k), PeaksOf(work->hPeakWidth, k)};
        TBF_FindLinePeaks(&a);
    }
    for (int k = 0; k < nr; ++k) {
        LinePeakSearch a{work->colProfiles + static_cast<size_t>(k) * W, W, I * g_tableParams.vMinLevelPct / 100,
                         PeaksOf(work->vPeaks, k), &vCounts[k], kShoulderDistance, g_tableParams.vWidthLevelPct,
                         I, PeaksOf(work->vPeakClass, k), PeaksOf(work->vPeakWidth, k)};
        TBF_FindLinePeaks(&a);
    }
    int columnMiddles[kStripsMax] = {}, rowMiddles[kStripsMax] = {};
    for (int k = 0; k < nc && k < kStripsMax; ++k)
        columnMiddles[k] = StripMiddle(work->strips[k].x, work->strips[k].width);
    for (int k = 0; k < nr && k < kStripsMax; ++k)
        rowMiddles[k] = StripMiddle(work->strips[k * kStripsMax].y, work->strips[k * kStripsMax].height);
    for (int k = 0; k < nc; ++k) {
        const TextTestLines lines{PeaksOf(work->hPeakWidth, k), work->vPeaks, work->vPeakWidth, vCounts, table->x,
                                  rowMiddles};
        TBF_MarkTextCrossedHRuns(work->smallBoxes, PeaksOf(work->hPeaks, k), hCounts[k], PeaksOf(work->hPeakClass, k),
                                 k, nr, table->y, I, columnMiddles[k], &lines);
    }
    for (int k = 0; k < nr; ++k) {
        const TextTestLines lines{PeaksOf(work->vPeakWidth, k), work->hPeaks, work->hPeakWidth, hCounts, table->y,
                                  columnMiddles};
        TBF_MarkTextCrossedVRuns(work->smallBoxes, PeaksOf(work->vPeaks, k), vCounts[k], PeaksOf(work->vPeakClass, k),
                                 k, nc, table->x, G, rowMiddles[k], &lines);
    }
    const int sBefore = s;
    TBF_ClusterSegmentsByAngle(cx, cy, c, s, G, I, work->vPeaks, work->vPeakClass, vCounts, work->hPeaks,
                               work->hPeakClass, hCounts, nc, nr, skew, work);
    TBF_SetSkewStep(*skew);
    const int hShift = sBefore * I / kSkewScale, vShift = -sBefore * G / kSkewScale;
    for (int k = 0; k < nc; ++k)
        TBF_LinkStripSegments(work->hPeaks, work->hPeakClass, work->hPeakWidth, hCounts, k, nc, hShift);
    for (int k = 0; k < nr; ++k)
        TBF_LinkStripSegments(work->vPeaks, work->vPeakClass, work->vPeakWidth, vCounts, k, nr, vShift);
    // Strip lists: bottom (right) edges relative to the table.
    int bottoms[kStripsMax], rights[kStripsMax];
    for (int r = 0; r < nr; ++r) {
        const TableStripRect& st = work->strips[r * kStripsMax];
        bottoms[r] = st.y - table->y + st.height;
    }
    for (int k = 0; k < nc; ++k) {
        const TableStripRect& st = work->strips[k];
        rights[k] = st.x - table->x + st.width;
    }
    for (int k = 0; k < nc; ++k) {
        int16_t* pos = PeaksOf(work->hPeaks, k);
        uint8_t* cls = PeaksOf(work->hPeakClass, k);
        const uint8_t* wid = PeaksOf(work->hPeakWidth, k);
        if (!FillStripLists(pos, cls, wid, hCounts[k], hCounts, work->hPeaks, work->hPeakClass, k, nc, nr, bottoms,
                            false, hShift, work->hCandPos, work->hCandWidth, work->hCandCount, true))
            FillStripLists(pos, cls, wid, hCounts[k], hCounts, work->hPeaks, work->hPeakClass, k, nc, nr, bottoms, true,
                           hShift, work->hCandPos, work->hCandWidth, work->hCandCount, true);
    }
    for (int k = 0; k < nr; ++k) {
        int16_t* pos = PeaksOf(work->vPeaks, k);
        uint8_t* cls = PeaksOf(work->vPeakClass, k);
        const uint8_t* wid = PeaksOf(work->vPeakWidth, k);
        if (!FillStripLists(pos, cls, wid, vCounts[k], vCounts, work->vPeaks, work->vPeakClass, k, nr, nc, rights,
                            false, vShift, work->vCandPos, work->vCandWidth, work->vCandCount, false))
            FillStripLists(pos, cls, wid, vCounts[k], vCounts, work->vPeaks, work->vPeakClass, k, nr, nc, rights, true,
                           vShift, work->vCandPos, work->vCandWidth, work->vCandCount, false);
    }
}
