// Size buckets of the main classifier: a box's size ratios (height and
// width against the line, adjusted aspect, centre offset) pick one of 15
// buckets per writing direction. Each bucket has its category list; bucket
// 14 of either direction is the broad list (square, full-height boxes),
// served by the staged search. Pure functions, shared with the dictionary
// generator, which sorts its line-set samples into the same buckets.
#pragma once
#include <cstdint>

constexpr int kSizeBuckets = 15;
constexpr int kBroadSizeBucket = 14;

// Horizontal bucket of heightPercent hP, adjustedAspect aA and centrePercent cP.
int HorizontalBucket(int hP, int aA, int cP);
// Vertical bucket, first match wins; wP = widthPercent.
int VerticalBucket(int hP, int aA, int cP, int wP);
// The digit-and-Latin list of a horizontal bucket: buckets 13 and 14 share 13.
inline int DigitLatinListOf(int horizontalBucket) { return horizontalBucket >= 13 ? 13 : horizontalBucket; }
