// Splitting a line at wide gaps around runs of small boxes.
//
// A line found by projection may hold a run of small characters set apart
// by wide gaps (a page number beside a heading, a label before the text).
// The line's boxes are scanned for runs of boxes lower than the line; a run
// whose gaps are wide compared with its own height becomes a piece of its
// own, and so do the stretches between such runs. The pieces follow the
// line along nextPiece; each box of the line ends in exactly one piece.
#pragma once

#include "kanji/common/records/line_box.h"
#include "kanji/common/records/region_records.h"

// The gap rules of the split, set for every region by CsSetGapThresholds.
struct CsGapThresholds {
    int gapMinRun;        // fewest boxes of a run that may be split off
    int gapShortRun;      // runs of at most this many boxes use the short-run rule
    int gapHeightPct;     // a long run higher than this percent of the thickness needs wide gaps
    int gapWideRunPct;    // percent of the run height that such a long run's gaps must reach
    int gapNarrowRunPct;  // percent of the run height for a short run's gaps under the thickness
    int gapLongRun;       // a split-off run this long is judged 1, a shorter one 2
};
extern CsGapThresholds csGapThresholds;

// Run verdicts.
constexpr int kRunNoSplit = 0;
constexpr int kRunSplitLong = 1;
constexpr int kRunSplitShort = 2;  // the piece gets kLineSplitPiece

void CsSetGapThresholds();

// Splits a single-piece line after its boxes are built. origin: the area's
// start coordinate along the line; slope: the region skew; code: the
// direction code 0-3.
void CsSplitLineAtGaps(csLine* line, int origin, int slope, int code);

// Scans the run of small boxes from *start (its height *height as the
// caller measured it). Returns the number of boxes; *end is the run's last
// box, *next the box that ended it (NULL at the end of the line) and
// *height the run's extent across without that box.
int CsScanSmallRun(_BSBOX** start, _BSBOX** end, _BSBOX** next, int* height, int thickness, int smallLimit,
                   int origin, int slope, int code);

// Moves the ends of a run of n boxes inward to where its gaps are wide.
// before: the box before the run; gapBefore/gapAfter -1 when the run starts
// or ends the line. Returns a verdict; *start and *end change only when it
// is not kRunNoSplit.
int CsRefineRunEnds(_BSBOX** start, _BSBOX** end, const _BSBOX* before, int thickness, int gapBefore, int gapAfter,
                    int n, int code);

// The verdict on a run of n boxes of height `height` with its gaps (-1
// when absent); may refine *start and *end as CsRefineRunEnds does.
int CsJudgeRun(_BSBOX** start, _BSBOX** end, const _BSBOX* before, int thickness, int height, int gapBefore,
               int gapAfter, int n, int code);

// A new piece holding `chain` after `piece`, with its extent and sizes.
csLine* CsAddPiece(csLine* piece, _BSBOX* chain, int origin, int slope, int code);
