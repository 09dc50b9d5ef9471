// Estimates that the segmentation decisions compare what they see with:
// the typical gap of a line, the pitch a run of boxes would have as one
// character (from its length and its share of the gaps on either side),
// the measures and gap statistics of one or two runs of the current piece,
// how many cells a wide box holds, and where the next character lies across
// the line. Along is the reading direction; a measure that is not available
// is -1 and gives no estimate.
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

constexpr int16_t kNotMeasured = -1;

// Slots of the measures of one run (CsRunMeasuresH/V).
enum CsRunMeasure : int {
    kRunPrevLength = 0,
    kRunGapBefore = 1,
    kRunLength = 2,
    kRunGapAfter = 3,
    kRunNextLength = 4,
    kRunMeasureCount = 5
};
// Slots of the measures of two runs (CsTwoRunMeasuresH/V).
enum CsTwoRunMeasure : int {
    kTwoPrevLength = 0,
    kTwoGapBefore = 1,
    kTwoLength1 = 2,
    kTwoGap12 = 3,
    kTwoLength2 = 4,
    kTwoGap23 = 5,
    kTwoLength3 = 6,
    kTwoRunMeasureCount = 7
};
// A pitch estimate: {pitch, pitch x 100 / line pitch}.
constexpr int kPitchEstimateSize = 2;
// Gap statistics: {largest gap inside, percent of the typical gap, gap after, percent}.
constexpr int kGapStatsSize = 4;

// max(1, pitch - charWidth) (charHeight for vertical lines).
int CsTypicalGapH(const csLine* line);
int CsTypicalGapV(const csLine* line);
using CsTypicalGapFn = int (*)(const csLine*);
extern const CsTwinTable<CsTypicalGapFn> csTypicalGap;  // crossed

// The pitch of a run as one character: before = {previous length, gap
// before}, self = {length, gap after}, after = {next length}. -1 when both
// gaps are missing or a length is not positive.
int CsPredictPitch(const int16_t* before, const int16_t* self, const int16_t* after);
// out = {pitch, pitch x 100 / linePitch}, or {-1, -1}.
void CsCharPitch(int16_t* out, const int16_t* before, const int16_t* self, const int16_t* after, int linePitch);

// Measures of the run s .. e of `boxes` (n boxes), f the end of the run
// after it; gaps at or above `limit` are -1. out: kRunMeasureCount entries.
void CsRunMeasuresH(const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int f, int limit,
                    int16_t* out);
void CsRunMeasuresV(const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int f, int limit,
                    int16_t* out);
using CsRunMeasuresFn = void (*)(const _LNINF*, _BSBOX**, int, int, int, int, int, int16_t*);
extern const CsTwinTable<CsRunMeasuresFn> csRunMeasures;  // pair
// Measures of the runs s .. e1 and e1 + 1 .. e2, f the end of the third.
// out: kTwoRunMeasureCount entries.
void CsTwoRunMeasuresH(const _LNINF* region, _BSBOX** boxes, int n, int s, int e1, int e2, int f,
                       int limit, int16_t* out);
void CsTwoRunMeasuresV(const _LNINF* region, _BSBOX** boxes, int n, int s, int e1, int e2, int f,
                       int limit, int16_t* out);
using CsTwoRunMeasuresFn = void (*)(const _LNINF*, _BSBOX**, int, int, int, int, int, int, int16_t*);
extern const CsTwinTable<CsTwoRunMeasuresFn> csTwoRunMeasures;  // pair

// Gap statistics of s .. e against `typical`; out: kGapStatsSize entries.
void CsRunGapStats(int16_t* out, _BSBOX** boxes, int n, int s, int e, int typical, int code);
// Pitch estimate and gap statistics of the run s .. e of the current piece.
void CsRunPitchStats(const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int16_t* pitchOut,
                     int16_t* gapOut, int code);
// The same for s .. e and the run after it (e below n - 1): pitchOut holds
// two estimates, gapOut two statistics.
void CsTwoRunPitchStats(const _LNINF* region, _BSBOX** boxes, int n, int s, int e, int16_t* pitchOut,
                        int16_t* gapOut, int code);

// A box that holds several characters: the index of box k or k + 1 with
// its cell count OR-ed into its flags, or -1.
int CsSplitDecisionH(const _LNINF* region, _BSBOX** boxes, int k);
int CsSplitDecisionV(const _LNINF* region, _BSBOX** boxes, int k);
using CsSplitDecisionFn = int (*)(const _LNINF*, _BSBOX**, int);
extern const CsTwinTable<CsSplitDecisionFn> csSplitDecision;  // pair
// 1 when the box after k is wide against box k or the piece's height.
int CsNextBoxIsWide(_BSBOX** boxes, int k, const _LNINF* region);

// Moves the current piece's extent across the line (curStart, curEnd) to
// where `box` should lie; a box that matches it closely becomes refBox.
void CsPredictNextBoxH(_LNINF* region, _BSBOX* box, const ZOK_RECT* rect);
void CsPredictNextBoxV(_LNINF* region, _BSBOX* box, const ZOK_RECT* rect);
using CsPredictNextBoxFn = void (*)(_LNINF*, _BSBOX*, const ZOK_RECT*);
extern const CsTwinTable<CsPredictNextBoxFn> csPredictNextBox;  // crossed
