// Proportion classes of line pieces and the line groups that share them.
//
// A box w dots wide and h high has the proportion (w * 100 / h + 5) / 10 in
// tenths (10: square). Each piece is classed from the histogram of its box
// proportions (rhist); consecutive lines of like size and spacing then form
// groups, each group takes a majority class and a mean proportion, and
// every piece gets its class bits, the expected character length along the
// line and its largest cell length (lineSize).
#pragma once
#include <cstdint>

#include "kanji/charseg/memory/work_records.h"
#include "kanji/common/records/region_records.h"

constexpr int kRatioSubClasses = 13;
constexpr int kRatioClassCount = 5;
constexpr int kClassCondensed = 0;
constexpr int kClassSquare = 1;
constexpr int kClassWide = 2;
constexpr int kClassDouble = 3;
constexpr int kClassHalf = 4;

// Modes of the half-width test (chosen by the line preparation).
constexpr int kHalfModeLoose = 1;    // four times as many half-width boxes suffice
constexpr int kHalfModeNever = 0;    // never half width
constexpr int kHalfModeStrict = -1;  // six times as many

// Classes the piece whose box proportions are in rhist. sums: the
// kRatioSubClasses sub-class sums it fills; useHalf: whether half width is
// considered (csClassFlag of the direction code). Returns 1.
int CsClassifyLineProportion(CsLineSubSum* sums, int* cls, int* sub, int useHalf, int mode);

// Groups the region's pieces: start[g] is the first piece of group g,
// start[g + 1] the piece after its last, size[g] the group's dominant
// character size across the lines. Returns the number of groups.
// CsFatalError(516) on a size or boundary of 400 or more.
int CsGroupLinesH(const _LNINF* region, int16_t* start, int16_t* size, const int16_t* classes);
int CsGroupLinesV(const _LNINF* region, int16_t* start, int16_t* size, const int16_t* classes);

// The majority class of group g (returned) and its sub-class (*sub).
int CsGroupMajorityClass(const int16_t* start, int g, const int16_t* classes, const int16_t* subs, int code,
                         int* sub);
// Gives the group's pieces of a neighbouring class the group class where
// they agree with it; returns the mean proportion of the pieces of sub-class
// `sub`.
int CsGroupMeanRatio(const int16_t* start, int g, int cls, int16_t* classes, int sub, const int16_t* subs,
                     const CsLineSubSum* sums, int code);
// Sets class bits, expected character length and lineSize on the pieces of
// group g from `line` on; returns the line or piece after the group.
csLine* CsSetGroupPitchH(csLine* line, const int16_t* start, const int16_t* size, int g, int cls,
                         const int16_t* classes, const CsLineSubSum* sums, int mean);
csLine* CsSetGroupPitchV(csLine* line, const int16_t* start, const int16_t* size, int g, int cls,
                         const int16_t* classes, const CsLineSubSum* sums, int mean);

// All three for every group, from the region's first line on.
void CsApplyLineGroups(const _LNINF* region, const int16_t* start, const int16_t* size, int n, int16_t* classes,
                       const int16_t* subs, const CsLineSubSum* sums, int code);
