// Judging the run codes of a probe. The codes of the rows along a candidate
// line are walked once, keeping the runs of centred rows (line) and the
// stretches between them (gaps, with how they end); few breaks and enough
// coverage make a confirmed line, many breaks a broken (dotted or dashed)
// one. A stretch that is not one line can still hold long pieces of line.
// During gap repair a confirmed line's breaks are bounded by its coverage
// alone (g_tableBridgingGaps). A side between two crossings whose line
// leaves both crossings and breaks only cleanly in between is a line
// whatever its coverage (TBF_SideReachesCrossings).
#include <algorithm>

#include "kanji/table/rules/probes.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_work.h"

namespace {

constexpr int kFewBreaks = 4;              // fewer breaks: a line confirmed along its length
constexpr int kLongestGapMax = 100;        // rows: a broken line never has a longer gap
constexpr int kLongestGapSharePct = 25;
constexpr int kBrokenCoveragePct = 69;     // a broken line covers more than this
constexpr int kMinPieceLength = 50;        // rows: a shorter piece is not line
constexpr int kMaxWhiteRunsSolid = 3;      // more white runs make a broken stray line
constexpr int kOffMeanDots = 2;

}  // namespace

int TBF_MarkOffMeanRuns(int count, int16_t* codes, const int16_t* centres) {
    if (!codes || !centres || count <= 0) return 0;
    long sum = 0;
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (codes[i] == kRunCentred) {
            sum += centres[i];
            ++n;
        }
    if (n == 0) return 0;
    const int mean = static_cast<int>((sum + n / 2) / n);
    for (int i = 0; i < count; ++i) {
        if (codes[i] != kRunCentred) continue;
        if (centres[i] < mean - kOffMeanDots)
            codes[i] = kRunWhiteBlack;
        else if (centres[i] > mean + kOffMeanDots)
            codes[i] = kRunBlackWhite;
    }
    return mean;
}

void TBF_MarkShortGaps(int16_t* codes, int count, int limit) {
    if (!codes || count <= 0) return;
    int i = 0;
    while (i < count) {
        if (codes[i] != kRunCentred) {
            ++i;
            continue;
        }
        const int s = i;
        while (i < count && codes[i] == kRunCentred) ++i;
        if (i >= count) break;  // a run reaching the end is left
        if (i - s < limit)
            for (int k = s; k <= i; ++k) codes[k] = kRunBlack;
        ++i;
    }
}

int TBF_JudgeRunCodes(const int16_t* codes, int count, int* style) {
    if (style) *style = 0;
    if (!codes || count <= 0) return 0;
    const int maxGap = g_tableParams.maxGapRows;
    const int longRun = 2 * g_tableParams.lineSpacing;
    int gap = 0, run = 0, longestGap = 0, runTotal = 0, longestRun = 0, shortGaps = 0, breaks = 0;
    bool clean = false, lead = false, dark = false;
    const int q0 = codes[0];
    if (q0 == kRunCentred) {
        run = 1;
    } else {
        gap = 1;
        if (q0 == kRunWhite || q0 == kRunBlack) lead = true;
    }
    for (int i = 1; i < count; ++i) {
        const int p = codes[i - 1], c = codes[i];
        if (p == kRunWhite) {
            if (c == kRunWhite) {
                ++gap;
            } else if (c == kRunCentred) {
                if (clean) {
                    ++breaks;
                    if (gap <= maxGap) shortGaps += gap;
                }
                if (lead) {
                    if (gap <= maxGap) shortGaps += gap;
                    lead = false;
                }
                ++run;
                longestGap = std::max(longestGap, gap);
                gap = 0;
                clean = true;
            } else if (c == kRunBlack) {
                if (clean) dark = true;
                ++gap;
                lead = false;
            } else {
                ++gap;
                lead = false;
            }
        } else if (p == kRunCentred) {
            if (c == kRunWhite) {
                runTotal += run;
                longestRun = std::max(longestRun, run);
                run = 0;
                if (clean) ++breaks;
                clean = true;
                ++gap;
            } else if (c == kRunCentred) {
                ++run;
            } else {
                runTotal += run;
                longestRun = std::max(longestRun, run);
                run = 0;
                ++gap;
            }
        } else if (p == kRunBlack) {
            if (c == kRunWhite) {
                ++gap;
                clean = dark = false;
            } else if (c == kRunCentred) {
                ++run;
                longestGap = std::max(longestGap, gap);
                gap = 0;
                clean = lead = dark = false;
            } else {
                ++gap;
                if (c != kRunBlack) dark = false;
            }
        } else {
            if (c == kRunWhite) {
                ++gap;
                clean = lead = false;
            } else if (c == kRunCentred) {
                ++run;
                longestGap = std::max(longestGap, gap);
                gap = 0;
                clean = lead = false;
            } else {
                ++gap;
                lead = false;
            }
        }
    }
    longestGap = std::max(longestGap, gap);
    const int last = codes[count - 1];
    if (last == kRunWhite && clean && gap <= maxGap) shortGaps += gap;
    if (last == kRunCentred) {
        runTotal += run;
        longestRun = std::max(longestRun, run);
    }
    if (dark && gap <= maxGap) shortGaps += gap;

    int judged;
    if (breaks < kFewBreaks) {
        if (longestRun > longRun) {
            longestGap = 0;
            runTotal += shortGaps;
        }
        if (style) *style = 5;
        const bool gapTolerated = longestGap <= maxGap || g_tableBridgingGaps;
        return (runTotal * 100 / count >= g_tableParams.coveragePct && gapTolerated) ? 1 : 0;
    }
    if (longestGap > kLongestGapMax || longestGap > count * kLongestGapSharePct / 100) return 0;
    judged = (longestRun > longRun && shortGaps < runTotal) ? 1 : 2;
    if ((breaks == 4 || breaks == 5) && longestRun > 1.2 * (runTotal / 2) && longestRun < 0.6 * count) return 0;
    if (runTotal * 3 / breaks < longestRun && shortGaps < runTotal) judged = 1;
    if (style) *style = judged;
    return ((runTotal + shortGaps) * 100 / count > kBrokenCoveragePct) ? 1 : 0;
}

namespace {

// Walks from a crossing end of the probe (index `from`, step +1 or -1) up to
// the first white row at `stop` (exclusive): the line's ink must start
// within `reach` rows of the crossing and hold at least `reach` centred rows.
bool EndLeavesCrossing(const int16_t* codes, int from, int stop, int step, int reach) {
    int k = from, before = 0;
    while (k != stop && codes[k] != kRunCentred) {
        ++before;
        k += step;
    }
    if (k == stop || before > reach) return false;
    int centred = 0;
    for (; k != stop; k += step) centred += codes[k] == kRunCentred;
    return centred >= reach;
}

}  // namespace

int TBF_SideReachesCrossings(const int16_t* codes, int count) {
    if (!codes || count <= 0) return 0;
    const int reach = g_tableParams.posTolerance;
    int firstWhite = -1, lastWhite = -1;
    for (int i = 0; i < count; ++i)
        if (codes[i] == kRunWhite) {
            if (firstWhite < 0) firstWhite = i;
            lastWhite = i;
        }
    if (firstWhite <= 0 || lastWhite >= count - 1) return 0;  // no break, or no ink at a crossing
    if (!EndLeavesCrossing(codes, 0, firstWhite, 1, reach)) return 0;
    if (!EndLeavesCrossing(codes, count - 1, lastWhite, -1, reach)) return 0;
    int breaks = 0, gap = 0;
    for (int i = firstWhite; i <= lastWhite; ++i) {
        if (codes[i] == kRunWhite) {
            if (gap == 0) ++breaks;
            if (++gap > kLongestGapMax) return 0;
        } else if (codes[i] == kRunCentred) {
            gap = 0;
        } else {
            return 0;  // ink that is not the line's inside the side
        }
    }
    return breaks < kFewBreaks ? 1 : 0;
}

int TBF_FindRunPieces(const int16_t* codes, int count, int* starts, int* ends) {
    if (!codes || !starts || !ends || count <= 0) return 0;
    const int maxGap = g_tableParams.maxGapRows;
    int pieces = 0;
    bool open = false;
    int start = 0, end = 0, zeros = 0;
    auto close = [&]() {
        if (open && end - start > kMinPieceLength) {
            starts[pieces] = start;
            ends[pieces] = end;
            ++pieces;
        }
        open = false;
    };
    for (int i = 0; i < count && pieces < kTableMaxRunPieces; ++i) {
        const int c = codes[i];
        if (open) {
            if (c == kRunCentred) {
                end = i;
                zeros = 0;
                continue;
            }
            if (c == kRunWhite && zeros < maxGap) {
                ++zeros;
                continue;
            }
            close();
            if (pieces >= kTableMaxRunPieces) break;
        }
        if (c == kRunCentred || c == kRunScattered) {
            open = true;
            start = i;
            end = i + 1;
            zeros = 0;
        }
    }
    if (pieces < kTableMaxRunPieces) close();
    return pieces;
}

int TBF_LineStyleFromRuns(int count, const int16_t* codes) {
    if (!codes || count <= 0) return 1;
    int whiteRuns = 0;
    for (int i = 0; i < count; ++i)
        if (codes[i] == kRunWhite && (i == 0 || codes[i - 1] != kRunWhite)) ++whiteRuns;
    return whiteRuns > kMaxWhiteRunsSolid ? 2 : 1;
}
