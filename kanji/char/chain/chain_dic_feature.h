// The directional feature of the chain dictionaries: the borders of a
// character box traced into chains of points, a 16-direction histogram of
// the steps on a 13 x 13 grid, reduced to 8 directions and smoothed down to
// 7 x 7 cells (392 values, direction k, row r, column c at 49k + 7r + c).
#pragma once
#include "platform/basis/records/zok_records.h"

constexpr int kDirFeatNoInk = -2;        // the box has no black dot
constexpr int kDirFeatTooManyPoints = -3;  // the borders hold more than 5,000 points
constexpr int kDirFeatTooFewPoints = -4;   // the borders hold 3 points or fewer
constexpr int kDirFeatMaxPoints = 5000;

// Feature of the rectangle (x, y, width, height) of the image into out[392].
// The rectangle is clipped to the image. 0 or one of the codes above;
// raises ZOKMemoryError when the work grid cannot be had.
int GetDirFeat(double* out, const ZOK_IMAGE* image, int x, int y, int width, int height);

// out[j] = sum over i < m of matrix[j * m + i] * feature[i]^power, j < d (the
// power is skipped when it is 1).
void ProjectFeat(const double* feature, const float* matrix, double power, int m, int d, double* out);
