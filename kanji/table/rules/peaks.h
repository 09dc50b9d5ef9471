// Peaks of black-dot profiles, shared by the border skew estimate, segment
// extraction and the line probes: the width, centre, steepness and relative
// height of a peak, the peak search along a border probe, and removal of one
// entry from a profile-sized array.
#pragma once
#include <cstdint>

// Steepness meaning "the run touches an end of the profile".
constexpr int kTableSteepnessOpen = 999;

// 1 + the run of values above `level` on each side of `pos`; *endFlag is 1
// when that run touches either end of the profile.
int TBF_PeakWidth(int pos, const int16_t* profile, int length, int level, int* endFlag);
// Middle of the run of values above `level` around `pos`.
int TBF_PeakCentre(int pos, const int16_t* profile, int length, int level);
// Largest share of flank samples per level band; 999 when the run above the
// first level touches an end of the profile.
int TBF_PeakSteepness(int pos, const int16_t* profile, int length, const int* levels, int levelCount);
// Height of the peak above its higher shoulder, percent of `reference`.
int TBF_PeakHeightPercent(int pos, const int16_t* profile, int length, int mergeDistance, int peak,
                          int reference);
// Peaks of a border probe's row profile (positions into `peaks`, at most
// length / 2 + 1 of them); reports none while the peak buffer is busy.
void TBF_FindBorderPeaks(const int16_t* profile, int length, int level, int16_t* peaks, int* count,
                         int mergeDistance, int reference);
// Removes entry `index` of an array of *count entries, moving the later ones down.
void TBF_RemoveProfileItem(int16_t* array, int index, int* count);
