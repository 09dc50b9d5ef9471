// The dominant size of a histogram of sizes (line heights, span lengths,
// character sizes), as the region, line and pitch steps of segmentation use
// it.
//
// The occupied bins are read from the largest size down and gathered into
// clusters (runs of non-empty bins). The first cluster holding more than a
// given share of the counts wins at once; otherwise the most populous
// cluster is taken, moving up to the next larger cluster while that one is
// more than half as populous or the current one's mean is a small size.
#pragma once

constexpr int kSizeHistogramBins = 400;  // bins of a size histogram, one per dot
constexpr int kNoDominantSize = 45;      // dots; the answer when nothing was counted

// histogram: kSizeHistogramBins counters; lo and hi the smallest and largest
// occupied bins (clipped to the histogram); share the count to beat.
int CsDominantSize(const int* histogram, int lo, int hi, int share);
