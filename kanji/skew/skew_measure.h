// Skew measurement by the engine's own recognizers, and the coarse search
// over candidate angles that runs when they measure nothing on the page.
#pragma once
#include <cstdint>

#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"

constexpr int kSkewNoValue = 2;           // MeasureSkewByRecognition: no region gave a value
constexpr int kSkewRegionMinSide = 100;   // dots: a smaller region takes no part in the search
constexpr int kSkewTileSide = 500;        // dots: a region of another kind is cut into tiles about this size
constexpr int kSkewFirstCandidate = -44;  // degrees: candidates -44, -42, ..., +42
constexpr int kSkewCandidateStep = 2;     // degrees
constexpr int kSkewCandidates = 44;

// What the measurement found besides its result.
struct SkewMeasureReport {
    bool handled = false;  // a text region was set up or a table found
    int values = 0;        // regions that gave a non-zero slope or skew
};

// Measures the regions of the top-level list (text by its line slope,
// kinds 3 and 4 by table skew) with the host's font and colour callbacks
// held off. 0 with the mean (sine, cosine) of the values; kSkewNoValue when
// no region gave one (both 0). `report` may be null.
int MeasureSkewByRecognition(const ZOK_IMAGE* image, const _ZOK_REGN* regions, double* sine, double* cosine,
                             SkewMeasureReport* report);

// Scores every candidate angle over the regions of at least 100 dots a side
// (text by its own direction, anything else in tiles by the better of both)
// and, when a candidate scored best above 0 and is not 0 degrees, rotates
// `page` by it into `copy` and sets *coarse to it (radians). Nothing is
// changed when nothing was measured. The label pool is freed after each
// labelled piece. Always 1.
int SearchSkewAngle(const ZOK_IMAGE* page, ZOK_IMAGE* copy, const _ZOK_REGN* regions, double* coarse);

// The parts of the search, for tests. ScoreSkewCandidates adds the scores
// of the list's pieces to scores[0 .. 43] and returns the count of pieces
// measured; ChooseSkewCandidate gives the index of the first greatest score
// above 0, or -1 when none is above 0.
int ScoreSkewCandidates(const ZOK_IMAGE* page, const _ZOK_REGN* regions, int64_t* scores);
int ChooseSkewCandidate(const int64_t* scores);
// Test seam: when set, called with every piece (region or tile) labelled.
extern void (*g_skewPieceHook)(int x, int y, int width, int height);

// Test view: calls of the search and of the copy's layout since start-up.
struct SkewCallCounts {
    int searches = 0;
    int layouts = 0;
};
extern SkewCallCounts g_skewCallCounts;
