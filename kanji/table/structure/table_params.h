// The tuning parameters of table recognition, process-wide values read by
// every step, with their defaults. Each recognition starts from the
// defaults (TBF_ResetTableParams), so a table's result does not depend on
// the table recognised before it.
#pragma once
#include <cstdint>

#include "platform/export.h"

struct TableParams {
    int16_t hWidthLevelPct;     // percent of a horizontal peak at which the thickness is measured
    int16_t vWidthLevelPct;     // the same for vertical peaks
    int16_t lineSpacing;        // dots: default character size, least spacing of distinct lines
    int16_t posTolerance;       // dots: positions closer than this are the same line
    int16_t hMinLevelPct;       // least row count of a horizontal candidate, percent of the strip width
    int16_t vMinLevelPct;       // least column count of a vertical candidate, percent of the strip height
    int16_t minPeakHeightPct;   // least height of a peak above its shoulders, percent
    int16_t stripSize;          // dots: strip side of a level table
    int16_t g_tableSkewStep;    // dots along a line per dot of drift across it
    int16_t probeMargin;        // dots: extra half width of a probe box
    int16_t peakWidthLevelPct;  // percent of the peak at which a probe peak is measured
    int16_t minLinePct;         // least probe peak, percent of the probe length
    int16_t solidLinePct;       // probe peak from which a line is solid, percent
    int16_t charMax;            // dots: upper side of a character-sized component
    int16_t charMin;            // dots: lower side of a character-sized component
    int16_t charAspect;         // greatest aspect ratio of a character-sized component
    int16_t stripSteps;         // strip side in skew steps for a skewed table
    int16_t maxGapRows;         // longest tolerated break inside a line, probe rows
    int16_t coveragePct;        // least coverage of a probe by line rows, percent
};

constexpr TableParams kTableParamDefaults = {50, 50, 45, 9, 15, 15, 10, 185, 57, 3,
                                             40, 10, 95, 170, 10, 5, 3, 15, 80};

extern TableParams g_tableParams;
extern int16_t g_tableSkewSign;       // +1 or -1: sign of the current skew
extern int g_tableRectChangeFlag;     // non-zero: the entry shrinks the rectangle to the ink
// Set while gap repair runs. A bridge piece lies on a line already found,
// between two crossing lines already found, so a break inside it is bounded
// by the piece's coverage alone, not by maxGapRows: a line broken by the
// scan for 16-40 dots between two crossings is bridged, while paper or text
// where a line truly stops (a merged cell) still lacks the coverage.
extern bool g_tableBridgingGaps;

// Parameters back to their defaults, the skew sign to +1, no gap repair.
void TBF_ResetTableParams();

ZOK_API void ZOK2SetTableRectChangeFlag(int flag);
