// Rules shared by the steps of the font-size estimate: the shift of a
// sloped line, the default size and the ratio of line spacing to size.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"

// Line spacing of the default layout: 7.5 dots of spacing per 10.5 of size.
inline constexpr double kLinePitchRatio = 7.5 / 10.5;
// Points per inch times ten: sizes in tenths of a point.
inline constexpr int kTenthPointsPerInch = 720;
// The default size, 10.5 points, in tenths of a point.
inline constexpr int kDefaultSizeTenths = 105;
// Slope unit: 1/10000 dot per dot, rounded by adding half of it.
inline constexpr int64_t kSlopeUnit = 10000;
inline constexpr int64_t kSlopeHalf = 5000;

// The shift across a sloped line at `position` along it from `origin`.
inline int LineShift(int position, int origin, int slope) {
    return static_cast<int>((int64_t(position - origin + 1) * slope + kSlopeHalf) / kSlopeUnit);
}
// The shift of the shift, by which the far end of a record moves along.
inline int SecondShift(int shift, int slope) {
    return static_cast<int>((int64_t(shift) * slope + kSlopeHalf) / kSlopeUnit);
}

// 10.5 points at the estimate's resolution, in dots.
double DefaultFontSize();
// Starts an estimate: the slope kept, size 0, both pitches unset.
void StartEstimate(int slope);
// Start of the extent across the lines: the area's right edge for vertical
// writing, -1 (nothing measured) for horizontal writing.
int StartExtentAcross(const ZOK_RECT& area, int direction);
