// Skew estimation and straightening of a 1-bit page in place: the exports
// that rotate a page by a given angle or by its estimated skew, and report
// the last automatic correction.
#pragma once
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

constexpr int kSkewPageMargin = 10;  // dots left out on every side of the whole-page region
// Sine below which an estimated skew is left alone (0.4 degree in radians).
constexpr double kSkewMinSine = 0.006981317007977318;

// Degrees of the last automatic correction (0 when below the threshold).
extern double lastSkewAngle;

// 0 with the correcting (sine, cosine), 1 memory, 2 when the layout of the
// straightened copy fails with 257. A page that is measured on but shows
// nothing gives 0 with sine 0.
int EstimateSkewAngle(const ZOK_IMAGE* image, double* sine, double* cosine);

// Rotates `image` in place by `angle` degrees (clockwise for a positive
// angle) or, when `automatic` is non-zero, by the correction of its
// estimated skew. 0, also when nothing was rotated; 1 memory (the page
// untouched); 2 for a bad image or a non-finite angle, or when the layout
// of the straightened copy fails with 257.
ZOK_API int ZOK2TurnImageAutoManual(ZOK_IMAGE* image, double angle, int automatic);
// lastSkewAngle.
ZOK_API double ZOK2GetLastAngle();
