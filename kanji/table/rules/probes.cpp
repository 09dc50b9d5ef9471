// Probe boxes over candidate ruled lines. The box is read in pieces of one
// skew step along the line, each piece shifted across the line by the drift
// accumulated so far, so that a skewed line stays in the same columns of the
// probe. The cross profile sums the pieces; the scan codes each row (column)
// by its black runs. Every read is clipped to the page: dots outside it are white.
#include "kanji/table/rules/probes.h"

#include <algorithm>

#include "kanji/table/rules/peaks.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_work.h"

namespace {

// Compared with an integer quotient: peak 60 with width 20 gives 3 and passes, width 25 gives 2
// and fails.
constexpr int kPeakWidthFloor = 3;       // peak / width below this is a smudge, not a line
constexpr int kOffMeanProbeRows = 300;   // shorter probes re-code off-centre runs
constexpr int kCentreSlack = 1;          // dots from the middle for a centred run

// The leftmost dot of a byte is its highest bit: x = 10 reads byte 1 with mask 0x20.
inline bool Dot(const ZOK_IMAGE* page, int x, int y) {
    if (x < 0 || y < 0 || x >= page->width || y >= page->height) return false;
    return (page->data[static_cast<size_t>(y) * page->bytesPerRow + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}

// The floor of 1 keeps the divisions by the step defined when the parameter is zero or negative.
inline int SkewStep() { return std::max<int>(1, g_tableParams.g_tableSkewStep); }

// Classifies the black runs of a line of `n` dots read by `dot(i)`.
template <typename DotAt>
int CodeRuns(int n, DotAt dot, int* centre) {
    // The centre stays 0 for every code but kRunCentred, so callers must look at the code before
    // using it.
    if (centre) *centre = 0;
    if (n <= 0) return kRunWhite;
    const bool first = dot(0);
    int changes = 0;
    bool prev = first;
    int bestStart = -1, bestEnd = -1, bestDist = 1 << 30;
    int runStart = first ? 0 : -1;
    // Distances are kept doubled to avoid half dots: for n = 10 this is 9, and a run over 4..5 has
    // the sum 9 and so distance 0.
    const int mid2 = n - 1;  // twice the middle index
    auto closeRun = [&](int end) {
        const int dist = std::abs((runStart + end) - mid2);
        // The strict comparison keeps the earlier of two runs equally far from the middle.
        if (dist < bestDist) {
            bestDist = dist;
            bestStart = runStart;
            bestEnd = end;
        }
    };
    for (int i = 1; i < n; ++i) {
        const bool b = dot(i);
        if (b != prev) {
            ++changes;
            if (b) {
                runStart = i;
            } else {
                closeRun(i - 1);
            }
            prev = b;
        }
    }
    // A run that reaches the last dot has no change after it and must be closed here.
    if (prev) closeRun(n - 1);
    if (changes == 0) return first ? kRunBlack : kRunWhite;
    if (changes == 1) return first ? kRunBlackWhite : kRunWhiteBlack;
    if (changes == 2 && first) return kRunBlackWhiteBlack;
    const int c = (bestStart + bestEnd) / 2;
    // Two changes starting from white mean a single inner black run, which is accepted wherever it
    // lies.
    if (changes == 2) {
        if (centre) *centre = c;
        return kRunCentred;
    }
    // With several runs only the one nearest the middle counts. For n = 11 and runs over 1..2 and
    // 5..6 the doubled distances are 7 and 1, so the line is centred at 5. The slack is doubled to
    // match.
    if (bestDist <= 2 * kCentreSlack) {
        if (centre) *centre = c;
        return kRunCentred;
    }
    return kRunScattered;
}

// Shared body of the two profile routines; `vertical` picks the axis.
int ProfileLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, bool vertical, int* centre, int* width,
                   int* heightPct, int* lowValley, int* highValley) {
    *centre = *width = *heightPct = *lowValley = *highValley = 0;
    // These are references into the caller's box, so the trimming below changes that box and
    // remains visible after the return, even when the result is 0. The centre and valleys count
    // from the trimmed start.
    int16_t& across = vertical ? box->x : box->y;
    int16_t& along = vertical ? box->y : box->x;
    int16_t& acrossLen = vertical ? box->width : box->height;
    int16_t& alongLen = vertical ? box->height : box->width;
    // This must come before the profile is filled, as the local array has room for no more than
    // this width.
    if (acrossLen > kTableProbeMaxWidth || acrossLen <= 0) return 0;
    if (along < 0) {
        alongLen = static_cast<int16_t>(alongLen + along);
        along = 0;
    }
    if (alongLen <= 0) return 0;
    const int step = SkewStep();
    // The shifts are balanced around the middle of the box: length 130 with step 40 gives n = 3
    // and m = 2, so the full pieces shift by -2, -1 and 0 and the last 10 dots by 1, before the
    // sign is applied.
    const int n = alongLen / step, m = (n + 1) / 2;
    // Pieces may shift back by up to m, so the box is moved in to leave that much room before it.
    if (across < m) {
        acrossLen = static_cast<int16_t>(acrossLen - (m - across));
        across = static_cast<int16_t>(m);
        if (acrossLen <= 0) return 0;
    }
    // A box past the far page edges is refused, whereas the scan below shortens it.
    if (box->x + box->width > page->width || box->y + box->height > page->height) return 0;
    // The extra entry takes the terminator that TBF_MeasureProfilePeak writes at profile[length].
    // The zeros matter because the box profiles add to what is there.
    int16_t profile[kTableProbeMaxWidth + 1] = {};
    // A rotation moves the two line directions to opposite sides, hence the negated sign for
    // horizontal lines.
    const int sign = vertical ? g_tableSkewSign : -g_tableSkewSign;
    auto addPiece = [&](int offset, int rows, int shift) {
        ZOK_RECT piece = *box;
        int16_t& pa = vertical ? piece.x : piece.y;
        int16_t& pl = vertical ? piece.y : piece.x;
        int16_t& pn = vertical ? piece.height : piece.width;
        pa = static_cast<int16_t>(pa + shift);
        pl = static_cast<int16_t>(along + offset);
        pn = static_cast<int16_t>(rows);
        if (vertical)
            TBF_BoxProfileV(&piece, page, profile);
        else
            TBF_BoxProfileH(&piece, page, profile);
    };
    if (alongLen < step) {
        addPiece(0, alongLen, 0);
    } else {
        for (int k = 0; k < n; ++k) addPiece(k * step, step, (k - m) * sign);
        if (alongLen - n * step > 0) addPiece(n * step, alongLen - n * step, (n - m) * sign);
    }
    int endFlag = 0, peak = 0;
    // The level is a share of the probe length, since a column filled along the whole line sums to
    // alongLen.
    TBF_MeasureProfilePeak(alongLen * g_tableParams.minLinePct / 100, acrossLen, profile, alongLen, centre,
                           width, heightPct, &endFlag, &peak);
    TBF_ValleysAround(*centre, profile, acrossLen, lowValley, highValley);
    if (*heightPct < g_tableParams.minLinePct) return 0;
    // Grades are 0 for no line, 1 for a weak or short one and 2 for a solid one. Between the two
    // percentages the peak must also end inside the probe and be narrow for its height.
    if (*heightPct < g_tableParams.solidLinePct) {
        if (endFlag || *width <= 0 || peak / *width < kPeakWidthFloor) return 0;
        return 1;
    }
    // A solid line needs one and a half line spacings, so 60 dots at a spacing of 40, unless it
    // has no gap at all.
    if (alongLen >= 3 * g_tableParams.lineSpacing / 2 || *heightPct == 100) return 2;
    return 1;
}

int ScanLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, bool vertical, int16_t* codes) {
    // The run centres are kept in the same buffer as the heights of the border peak search, so a
    // scan cannot run inside one.
    if (g_tableWork.peakBusy || !g_tableWork.peakBuffer) TBF_ErrorExit(kTableErrNoMemory);
    int16_t& across = vertical ? box->x : box->y;
    int16_t& along = vertical ? box->y : box->x;
    int16_t& acrossLen = vertical ? box->width : box->height;
    int16_t& alongLen = vertical ? box->height : box->width;
    const int step = SkewStep();
    const int n = alongLen / step, m = (n + 1) / 2;
    if (along < 0) {
        alongLen = static_cast<int16_t>(alongLen + along);
        along = 0;
    }
    if (across < m) {
        acrossLen = static_cast<int16_t>(acrossLen - (m - across));
        across = static_cast<int16_t>(m);
    }
    const int pageAcross = vertical ? page->width : page->height;
    const int pageAlong = vertical ? page->height : page->width;
    if (across + acrossLen > pageAcross) acrossLen = static_cast<int16_t>(pageAcross - across);
    if (along + alongLen > pageAlong) alongLen = static_cast<int16_t>(pageAlong - along);
    if (alongLen <= 0 || acrossLen <= 0) return 0;
    // At most kProbeCodesMax codes are written, so a longer probe is coded only at its start; the
    // return value says how many are valid.
    const int count = std::min<int>(alongLen, kProbeCodesMax);
    g_tableWork.peakBusy = 1;
    int16_t* centres = g_tableWork.peakBuffer;
    const int sign = vertical ? g_tableSkewSign : -g_tableSkewSign;
    for (int r = 0; r < count; ++r) {
        int shift = 0;
        // Rows after the last full step have r / step equal to n, the same shift the profile gives
        // its remainder piece.
        if (alongLen >= step) shift = (std::min(r / step, n) - m) * sign;
        int centre = 0;
        const int start = across + shift;
        codes[r] = static_cast<int16_t>(vertical ? TBF_RowRunCodes(page, along + r, start, acrossLen, &centre)
                                                 : TBF_ColumnRunCodes(page, along + r, start, acrossLen, &centre));
        centres[std::min(r, kPeakBufferEntries - 1)] = static_cast<int16_t>(centre);
    }
    // The centres must be used before the flag is cleared, because they live in the shared buffer.
    if (count < kOffMeanProbeRows) TBF_MarkOffMeanRuns(count, codes, centres);
    g_tableWork.peakBusy = 0;
    return count;
}

}  // namespace

// Counts are added to the profile, which lets ProfileLineBox sum its shifted pieces; the caller
// clears the array first. A column outside the page leaves its entry unchanged.
void TBF_BoxProfileV(const ZOK_RECT* box, const ZOK_IMAGE* page, int16_t* profile) {
    if (!box || !page || !page->data || !profile) return;
    for (int i = 0; i < box->width; ++i) {
        const int x = box->x + i;
        if (x < 0 || x >= page->width) continue;
        int n = 0;
        const int y0 = std::max<int>(0, box->y), y1 = std::min<int>(page->height, box->y + box->height);
        for (int y = y0; y < y1; ++y) n += Dot(page, x, y);
        profile[i] = static_cast<int16_t>(profile[i] + n);
    }
}

// Same adding scheme as the vertical version, with one entry per row and the black dots counted
// along x.
void TBF_BoxProfileH(const ZOK_RECT* box, const ZOK_IMAGE* page, int16_t* profile) {
    if (!box || !page || !page->data || !profile) return;
    for (int i = 0; i < box->height; ++i) {
        const int y = box->y + i;
        if (y < 0 || y >= page->height) continue;
        int n = 0;
        const int x0 = std::max<int>(0, box->x), x1 = std::min<int>(page->width, box->x + box->width);
        for (int x = x0; x < x1; ++x) n += Dot(page, x, y);
        profile[i] = static_cast<int16_t>(profile[i] + n);
    }
}

// The profile needs length + 1 entries because the one after the last is overwritten. If no sample
// reaches the level, all results stay 0.
void TBF_MeasureProfilePeak(int level, int length, int16_t* profile, int probeLength, int* centre, int* width,
                            int* heightPct, int* endFlag, int* peak) {
    *centre = *width = *heightPct = *endFlag = *peak = 0;
    if (!profile || length <= 0) return;
    profile[length] = 0;
    const int mid = length / 2;
    int lo = mid, hi = mid;
    if (profile[mid] < level) {
        int found = -1;
        bool right = false;
        // The search moves outwards from the middle and tries the right side first, so a line near
        // the centre of the box wins over a higher one further away.
        for (int k = 1; k < length && found < 0; ++k) {
            if (mid + k < length && profile[mid + k] >= level) {
                found = mid + k;
                right = true;
            } else if (mid - k >= 0 && profile[mid - k] >= level) {
                found = mid - k;
            }
        }
        if (found < 0) return;
        lo = hi = found;
        // The run grows only away from the middle, as the samples passed on the way were all below
        // the level.
        if (right)
            while (hi + 1 < length && profile[hi + 1] >= level) ++hi;
        else
            while (lo - 1 >= 0 && profile[lo - 1] >= level) --lo;
    } else {
        while (hi + 1 < length && profile[hi + 1] >= level) ++hi;
        while (lo - 1 >= 0 && profile[lo - 1] >= level) --lo;
    }
    int e = profile[lo], d = lo;
    for (int i = lo; i <= hi; ++i)
        if (profile[i] > e) {
            e = profile[i];
            d = i;
        }
    // Centre and width are measured at a share of the peak itself rather than at the search level,
    // so their run can differ from lo..hi. The height is a share of the probe length: 90 dots of
    // 120 give 75.
    const int at = e * g_tableParams.peakWidthLevelPct / 100;
    *centre = TBF_PeakCentre(d, profile, length, at);
    *width = TBF_PeakWidth(d, profile, length, at, endFlag);
    *heightPct = probeLength > 0 ? e * 100 / probeLength : 0;
    *peak = e;
}

// Finds the lowest sample on each whole side, not the first dip; among equals the one nearest the
// centre wins. For 2 0 5 9 4 1 1 with centre 3 the valleys are 1 and 5. A side with nothing lower
// than the centre keeps its end of the profile.
void TBF_ValleysAround(int centre, const int16_t* profile, int length, int* left, int* right) {
    *left = 0;
    *right = length > 0 ? length - 1 : 0;
    if (!profile || length <= 0) return;
    centre = std::clamp(centre, 0, length - 1);
    int best = profile[centre];
    for (int i = centre - 1; i >= 0; --i)
        if (profile[i] < best) {
            best = profile[i];
            *left = i;
        }
    best = profile[centre];
    for (int i = centre + 1; i < length; ++i)
        if (profile[i] < best) {
            best = profile[i];
            *right = i;
        }
}

// When an argument is missing it returns 0 without touching the outputs; otherwise they are
// cleared first and can hold measurements even when the grade is 0.
int TBF_ProfileVLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, int* centre, int* width, int* heightPct,
                        int* leftValley, int* rightValley) {
    if (!box || !page || !page->data || !centre || !width || !heightPct || !leftValley || !rightValley)
        return 0;
    return ProfileLineBox(box, page, true, centre, width, heightPct, leftValley, rightValley);
}

int TBF_ProfileHLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, int* centre, int* width, int* heightPct,
                        int* topValley, int* bottomValley) {
    if (!box || !page || !page->data || !centre || !width || !heightPct || !topValley || !bottomValley)
        return 0;
    return ProfileLineBox(box, page, false, centre, width, heightPct, topValley, bottomValley);
}

int TBF_ScanVLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, int16_t* codes) {
    if (!box || !page || !page->data || !codes) return 0;
    return ScanLineBox(box, page, true, codes);
}

// Yields one code per page column along the line, each describing the dots down that column.
int TBF_ScanHLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, int16_t* codes) {
    if (!box || !page || !page->data || !codes) return 0;
    return ScanLineBox(box, page, false, codes);
}

// The centre counts from x, not from the page edge, and is left unwritten when there is no page.
int TBF_RowRunCodes(const ZOK_IMAGE* page, int y, int x, int width, int* centre) {
    if (!page || !page->data) return kRunWhite;
    return CodeRuns(width, [&](int i) { return Dot(page, x + i, y); }, centre);
}

// Dots above or below the page read as white, so a column partly outside still gets a code over
// its full height.
int TBF_ColumnRunCodes(const ZOK_IMAGE* page, int x, int y, int height, int* centre) {
    if (!page || !page->data) return kRunWhite;
    return CodeRuns(height, [&](int i) { return Dot(page, x, y + i); }, centre);
}
