// Line probes: a box laid over a stretch of a candidate ruled line is tested
// against the page. Its cross profile must show a narrow, high peak; each
// row (column) along it is coded by how the line crosses it, and the codes
// decide whether the stretch is one line, of which style, or which long
// pieces of it are line. Vertical routines first, then their horizontal twins.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"

// Run codes of one row across a vertical line (one column across a horizontal one).
enum TableRunCode : int16_t {
    kRunWhite = 0,      // all white
    kRunCentred = 1,    // one black run inside white, or the middle run centred
    kRunWhiteBlack = 2, // white, then black to the end
    kRunBlackWhite = 3, // black, then white to the end
    kRunBlackWhiteBlack = 4,
    kRunScattered = 5,  // several runs, none centred
    kRunBlack = 6,      // all black
};

constexpr int kTableProbeMaxWidth = 150;   // dots across a line
constexpr int kTableMaxRunPieces = 10;

// Result 0 no line, 1 line, 2 solid line; the box is cut as measured.
int TBF_ProfileVLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, int* centre, int* width, int* heightPct,
                        int* leftValley, int* rightValley);
int TBF_ProfileHLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, int* centre, int* width, int* heightPct,
                        int* topValley, int* bottomValley);
// Adds the black dots of each column (row) of the box, clipped to the page.
void TBF_BoxProfileV(const ZOK_RECT* box, const ZOK_IMAGE* page, int16_t* profile);
void TBF_BoxProfileH(const ZOK_RECT* box, const ZOK_IMAGE* page, int16_t* profile);
// Peak of a probe profile of `length` entries (profile[length] is written 0).
void TBF_MeasureProfilePeak(int level, int length, int16_t* profile, int probeLength, int* centre, int* width,
                            int* heightPct, int* endFlag, int* peak);
void TBF_ValleysAround(int centre, const int16_t* profile, int length, int* left, int* right);
// Codes the rows (columns) of the box into `codes`; returns their number.
// The box is cut to the page and written back.
int TBF_ScanVLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, int16_t* codes);
int TBF_ScanHLineBox(ZOK_RECT* box, const ZOK_IMAGE* page, int16_t* codes);
// Code of page row y between x and x + width - 1; dots off the page are white.
int TBF_RowRunCodes(const ZOK_IMAGE* page, int y, int x, int width, int* centre);
int TBF_ColumnRunCodes(const ZOK_IMAGE* page, int x, int y, int height, int* centre);
int TBF_MarkOffMeanRuns(int count, int16_t* codes, const int16_t* centres);
void TBF_MarkShortGaps(int16_t* codes, int count, int limit);
// 1 when the codes make one line (style into *style), else 0.
int TBF_JudgeRunCodes(const int16_t* codes, int count, int* style);
// 1 when the codes of a probe laid between two crossing lines show a ruled
// line broken only inside that side: from each crossing the line's ink runs
// on without a white row, for at least posTolerance rows, and between those
// ends there are only clean breaks (white rows, fewer than four stretches,
// none longer than a broken line's longest gap). A side left open (a
// merged cell) or crossed by text never starts with ink at both crossings.
int TBF_SideReachesCrossings(const int16_t* codes, int count);
// Long pieces of line among the codes; returns their number (at most 10).
int TBF_FindRunPieces(const int16_t* codes, int count, int* starts, int* ends);
// 2 when the codes hold more than 3 separate white runs, else 1.
int TBF_LineStyleFromRuns(int count, const int16_t* codes);
