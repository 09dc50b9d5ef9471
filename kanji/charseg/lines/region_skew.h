// The skew and the lines of a region, from the coverage histograms of its
// position buckets (outbox_buckets.h).
//
// Across is the coordinate across the lines (y for horizontal layout, x for
// vertical), along the other one. The runs of each bucket's histogram
// become spans; the span lengths give the line-size estimate; span ends of
// neighbouring buckets give the drift and chains of ends give the skew (a
// tangent in 1/10000, positive when a line descends to the right or drifts
// right downward). Ends on the area's far edge are left out of the skew:
// there the rectangle may cut a neighbouring line that leans into it. The
// buckets are then added, each shifted by the skew, into the straightened
// projection reviseHist, which is cut at its zeros
// and deep valleys into spans; spans that together come nearer the line
// size than alone are joined into lines.
//
// The straightened projection holds at most ZOKCs_REVISE_MAX entries: an
// area thicker than that is fatal error 518 before anything is written, and
// a skew whose shift would not fit is clamped to the steepest that fits.
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

// The skew of the region set up last, kept after the region is freed.
extern int16_t csLastSlope;

constexpr int kSlopeUnit = 10000;  // slopes are tangents in units of 1/10000

// Does everything for the region: slope (in the region and csLastSlope),
// lines, and the line-size estimate it returns (dots).
int CsEstimateRegionSkew(_LNINF* region, const ZOK_RECT* rect, int code);

// The steps, for the tables below and for tests. `heads` holds one span
// list per bucket; `hist` is `count` rows of `length` counters; positions
// are absolute, from `origin`.
void CsBucketSpansH(CsSpanRecord** heads, int count, const int* hist, int length, int origin);  // top first
void CsBucketSpansV(CsSpanRecord** heads, int count, const int* hist, int length, int origin);  // right first
int CsEstimateLineSize(CsSpanRecord* const* heads, int count, int code);
int CsEstimateSkewH(CsSpanRecord* const* heads, int count, int dot);
int CsEstimateSkewV(CsSpanRecord* const* heads, int count, int dot);
// Shift of the straightened projection for a slope over `count` buckets of `dot` dots.
int CsReviseShift(int slope, int dot, int count);
// The slope moved toward 0 until |shift| + length fits in `capacity`.
int CsFitSlopeToCapacity(int slope, int dot, int count, int length, int capacity);
void CsReviseProjection(const int* hist, int count, int dot, int* revise, int length, int slope);
// Spans of `positions` entries of the projection whose entry 0 is at `start`.
CsSpanRecord* CsProjectionSpansH(const int* revise, int positions, int start);
CsSpanRecord* CsProjectionSpansV(const int* revise, int positions, int start);
void CsMakeLinesH(_LNINF* region, CsSpanRecord* spans, int size);
void CsMakeLinesV(_LNINF* region, CsSpanRecord* spans, int size);
void CsMarkBorderLinesH(_LNINF* region);
void CsMarkBorderLinesV(_LNINF* region);

using CsBucketSpansFn = void (*)(CsSpanRecord**, int, const int*, int, int);
using CsSkewFn = int (*)(CsSpanRecord* const*, int, int);
using CsProjectionSpansFn = CsSpanRecord* (*)(const int*, int, int);
using CsMakeLinesFn = void (*)(_LNINF*, CsSpanRecord*, int);
using CsBorderMarksFn = void (*)(_LNINF*);

// The twin tables by direction code: crossed (bucket spans, skew) and pair
// (projection spans, lines, border marks).
extern const CsTwinTable<CsBucketSpansFn> csBucketSpansByCode;
extern const CsTwinTable<CsSkewFn> csSkewByCode;
extern const CsTwinTable<CsProjectionSpansFn> csProjectionSpansByCode;
extern const CsTwinTable<CsMakeLinesFn> csMakeLinesByCode;
extern const CsTwinTable<CsBorderMarksFn> csBorderMarksByCode;
