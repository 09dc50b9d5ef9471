// Peaks of black-dot profiles. A peak is a maximal run of values above a
// level; its width, centre and steepness are measured on that run, and its
// height against the lowest value in a shoulder window on each side. The
// border peak search walks the profile once, judges every run and merges
// accepted peaks closer than the merge distance; the peak heights of one
// search are kept in the work area's peak buffer, guarded by the busy flag.
#include "kanji/table/rules/peaks.h"

#include <algorithm>

#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_work.h"

namespace {

// Taken from the peak's maximum, not from the search level, so peaks of different heights are
// measured at the same relative height.
constexpr int kBorderWidthLevelPct = 30;     // width of a border peak, percent of its maximum
constexpr int kSteepLevelsPct[3] = {30, 50, 70};
constexpr int kSteepnessLimit = 50;          // a border peak flatter than this is text
constexpr int kRunSlack = 20;                // dots added to the drift of a peak's run
// Both percentages must hold for a removal: of two close peaks with heights 20 and 95 the first
// goes, while 40 and 95 both stay.
constexpr int kWeakPeakPct = 30;             // a peak below this next to a strong one goes
constexpr int kStrongPeakPct = 90;

}  // namespace

// The sample at pos is counted without being tested against the level, so a valid position gives
// at least 1 and bad input gives 0. For the profile 0 5 9 5 0 with level 4 and pos 2 the width is
// 3, and the end flag stays 0 because both walks stop inside the profile.
int TBF_PeakWidth(int pos, const int16_t* profile, int length, int level, int* endFlag) {
    if (endFlag) *endFlag = 0;
    if (!profile || length <= 0 || pos < 0 || pos >= length) return 0;
    int width = 1;
    int i = pos + 1;
    while (i < length && profile[i] > level) {
        ++width;
        ++i;
    }
    bool touches = (i >= length);
    i = pos - 1;
    while (i >= 0 && profile[i] > level) {
        ++width;
        --i;
    }
    if (i < 0) touches = true;
    if (endFlag) *endFlag = touches ? 1 : 0;
    return width;
}

int TBF_PeakCentre(int pos, const int16_t* profile, int length, int level) {
    if (!profile || length <= 0) return 0;
    pos = std::clamp(pos, 0, length - 1);
    int i = pos - 1;
    while (i >= 0 && profile[i] > level) --i;
    int j = pos + 1;
    while (j < length && profile[j] > level) ++j;
    // Here i and j are the first positions outside the run, so the extra 1 rounds an even run up:
    // a run over 3..6 has i = 2 and j = 7 and gives 5, a run over 3..5 gives 4.
    return (i + j + 1) / 2;
}

// The levels must rise. A large result means a flat flank: with levels 30, 50, 70 and the samples
// 0 40 60 100 60 40 0, each band holds two samples over 20 dots of height, which gives 10.
int TBF_PeakSteepness(int pos, const int16_t* profile, int length, const int* levels, int levelCount) {
    if (!profile || !levels || levelCount <= 0 || length <= 0 || pos < 0 || pos >= length)
        return kTableSteepnessOpen;
    int c = levels[0];
    int left = pos;
    while (left - 1 >= 0 && profile[left - 1] > c) --left;
    int right = pos;
    while (right + 1 < length && profile[right + 1] > c) ++right;
    if (left == 0 || right == length - 1) return kTableSteepnessOpen;
    int steepest = 0;
    for (int k = 1; k < levelCount; ++k) {
        const int d = levels[k];
        int count = 0;
        // Samples are taken off both ends and stay off, so each one counts only in the lowest band
        // that reaches it. The left/right test ends the loops once the run is used up.
        while (right >= left && profile[right] <= d) {
            ++count;
            --right;
        }
        while (left <= right && profile[left] <= d) {
            ++count;
            ++left;
        }
        // Percentages of a very low peak can round to equal levels; such a band counts as open,
        // which also avoids a division by zero.
        const int band = (d == c) ? kTableSteepnessOpen : count * 100 / (d - c);
        steepest = std::max(steepest, band);
        c = d;
    }
    return steepest;
}

int TBF_PeakHeightPercent(int pos, const int16_t* profile, int length, int mergeDistance, int peak,
                          int reference) {
    if (!profile || length <= 0 || reference <= 0 || pos < 0 || pos >= length) return 0;
    const int step = std::max<int>(1, g_tableParams.g_tableSkewStep);
    // The window widens with the height of the peak, since a skewed line of that many dots spreads
    // by about one position per skew step.
    const int g = peak / step + mergeDistance / 2;
    int leftShoulder = 0;
    // A window that would leave the profile counts as a shoulder of 0, so a peak near an end is
    // judged by its other side alone.
    if (pos - g >= 0) {
        leftShoulder = INT16_MAX;
        for (int i = pos - g; i < pos; ++i) {
            if (profile[i] <= 0) {
                leftShoulder = 0;
                break;
            }
            leftShoulder = std::min<int>(leftShoulder, profile[i]);
        }
        // With an empty window the loop never runs and the start value INT16_MAX would survive as
        // the shoulder, so it is reset.
        if (g <= 0) leftShoulder = 0;
    }
    int rightShoulder = 0;
    if (pos + g < length) {
        rightShoulder = INT16_MAX;
        for (int i = pos + 1; i <= pos + g; ++i) {
            if (profile[i] <= 0) {
                rightShoulder = 0;
                break;
            }
            rightShoulder = std::min<int>(rightShoulder, profile[i]);
        }
        if (g <= 0) rightShoulder = 0;
    }
    // The higher shoulder decides: peak 80 with shoulders 10 and 30 and reference 100 gives 50.
    return (peak - std::max(leftShoulder, rightShoulder)) * 100 / reference;
}

void TBF_RemoveProfileItem(int16_t* array, int index, int* count) {
    if (!array || !count || index < 0 || index >= *count) return;
    for (int i = index; i + 1 < *count; ++i) array[i] = array[i + 1];
    --*count;
}

void TBF_FindBorderPeaks(const int16_t* profile, int length, int level, int16_t* peaks, int* count,
                         int mergeDistance, int reference) {
    if (!count) return;
    *count = 0;
    if (!profile || !peaks || length <= 0) return;
    // A refused search looks the same as one without peaks, because the count is already 0 here.
    if (g_tableWork.peakBusy || !g_tableWork.peakBuffer || length > kPeakBufferEntries) return;
    // Any return added between here and the end must clear the flag, or later searches would find
    // nothing.
    g_tableWork.peakBusy = 1;
    int16_t* heights = g_tableWork.peakBuffer;
    const int step = std::max<int>(1, g_tableParams.g_tableSkewStep);
    int n = 0;
    int i = 0;
    while (i < length) {
        if (profile[i] <= level) {
            ++i;
            continue;
        }
        const int first = i;
        int f = profile[i];
        int im = i;
        while (i < length && profile[i] > level) {
            if (profile[i] > f) {
                f = profile[i];
                im = i;
            }
            ++i;
        }
        const int runLength = i - first;
        const int drift = f / step + kRunSlack;
        // A short run is placed at its middle, a long one at its first maximum. With a step of 50
        // and a maximum of 200 the limit is 24, so a run over 10..13 is short and is placed at 12.
        const int position = runLength < drift ? (first + i) / 2 : im;
        const int width = TBF_PeakWidth(position, profile, length, kBorderWidthLevelPct * f / 100, nullptr);
        const int levels[3] = {kSteepLevelsPct[0] * f / 100, kSteepLevelsPct[1] * f / 100,
                               kSteepLevelsPct[2] * f / 100};
        const int steepness = TBF_PeakSteepness(position, profile, length, levels, 3);
        const int height = TBF_PeakHeightPercent(position, profile, length, mergeDistance, f, reference);
        // Written before the peak is judged; a rejected or merged run leaves n unchanged, so the
        // next run overwrites the slot.
        heights[n] = static_cast<int16_t>(std::clamp(height, -32768, 32767));
        const bool accepted = height > g_tableParams.minPeakHeightPct && width < drift &&
                              (steepness < kSteepnessLimit || steepness == kTableSteepnessOpen);
        if (!accepted) continue;
        if (n > 0 && position - peaks[n - 1] <= mergeDistance) {
            // The mean becomes the position that the next run is compared with, while the height
            // stays that of the first peak merged.
            peaks[n - 1] = static_cast<int16_t>((peaks[n - 1] + position) / 2);
        } else {
            peaks[n++] = static_cast<int16_t>(position);
        }
    }
    // Going from the end keeps the lower indices valid after a removal, and the survivor of a pair
    // is compared with its next neighbour.
    for (int k = n - 1; k >= 1 && k < n; --k) {
        if (peaks[k] - peaks[k - 1] >= g_tableParams.lineSpacing) continue;
        if (heights[k] < kWeakPeakPct && heights[k - 1] > kStrongPeakPct) {
            // The copy takes the first decrement, so that both arrays lose the same entry while n
            // drops by just one.
            int m = n;
            TBF_RemoveProfileItem(peaks, k, &m);
            TBF_RemoveProfileItem(heights, k, &n);
        } else if (heights[k - 1] < kWeakPeakPct && heights[k] > kStrongPeakPct) {
            int m = n;
            TBF_RemoveProfileItem(peaks, k - 1, &m);
            TBF_RemoveProfileItem(heights, k - 1, &n);
        }
    }
    *count = n;
    g_tableWork.peakBusy = 0;
}
