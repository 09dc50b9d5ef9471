// Integer statistics of the line class and segmentation: mean and sample
// variance with 64-bit sums, a mean that leaves out values beyond one
// standard deviation, and the maximum of a 16-bit array.
#pragma once
#include <cstdint>

// Mean of count values; *variance gets the sample variance (0 for fewer
// than two values). Raises ZOKException(3) for a count below 1 or a null
// pointer.
int CalcMeanVariance(const int* values, int count, int* variance);
// Mean and variance of the values strictly within one rounded standard
// deviation of the mean (the plain mean when none or the spread is 0).
int CalcRobustMean(const int* values, int count, int* variance);
// Largest of values[0 .. n] (n + 1 values); 0 for a null array.
int16_t GetMaxShort(const int16_t* values, int n);
