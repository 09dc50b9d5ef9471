// Cells within a line piece: once per piece, after the lines are prepared
// and grouped, isolated specks are dropped, every box is marked for the
// later cut and merge decisions (small marks, wide-box cell counts, size
// matches), boxes that belong together are gathered into units, and the
// piece's pitch is measured from the gaps between plainly separate boxes.
// Every operation with two forms is reached by the direction code through
// the twin tables at the end.
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/records/box_geometry.h"

// The limit records of the small-mark tests: the horizontal twin reads the
// group record and the alone record of its own pair, the vertical twin those
// of the other pair.
constexpr int kMarkRecordCount = 4;
constexpr int kMarkGroupH = 0;
constexpr int kMarkAloneH = 1;
constexpr int kMarkGroupV = 2;
constexpr int kMarkAloneV = 3;
struct CsMarkRecords {
    CsMarkLimits record[kMarkRecordCount];
};

constexpr int kWideCellsMin = 3;   // a wide box holds 3 to 15 half-pitch cells
constexpr int kWideCellsMax = 15;
constexpr int kRunCellsLimit = 100;  // a unit of this many cells or more is no unit
constexpr int kRunWideLimit = 5;     // nor one of more wide boxes than this
constexpr int kSpeckDivisorA = 8;    // specks: under the character length / 8 on both sides

// Every record's limits to lineSize / 3 and lineSize / 2, its position to
// the middle of the piece's current extent across.
void CsResetMarkRecords(const csLine* piece, CsMarkRecords* records);
// The twin's two records to the middle of the extent moved by the skew
// offset at the box's start.
void CsPlaceMarkWindowsH(const csLine* piece, const _BSBOX* box, int origin, int slope, CsMarkRecords* records);
void CsPlaceMarkWindowsV(const csLine* piece, const _BSBOX* box, int origin, int slope, CsMarkRecords* records);
// 0x0800 when the group test holds, else 0x0400 when the alone test holds.
void CsMarkSmallBoxH(_BSBOX* box, const _BSBOX* prev, const CsMarkRecords* records);
void CsMarkSmallBoxV(_BSBOX* box, const _BSBOX* prev, const CsMarkRecords* records);
// The number of half-pitch cells n of a box clearly longer than thick,
// OR-ed into its flags and returned when 3 <= n <= 15; else 0.
int CsCountWideBoxCellsH(_BSBOX* box, int half);
int CsCountWideBoxCellsV(_BSBOX* box, int half);
// 0x2000 when the width is 86-114 % of cw, 0x1000 when the height is of ch.
void CsMarkSizeMatch(_BSBOX* box, int cw, int ch);
// Places the records, marks small marks, counts wide cells and size
// matches; returns the box's cell count (0 for a box that is not wide).
int CsMarkBox(const csLine* piece, _BSBOX* box, const _BSBOX* prev, int half, int origin, int slope,
              CsMarkRecords* records, int code);
// Units of the boxes first .. the box before stop (NULL: the chain's end):
// runs of more than five small boxes are cut into units of two or three;
// returns 1 when such a run was found, else marks first .. the last box as
// one unit and returns 0.
int CsMarkSmallRuns(const csLine* piece, _BSBOX* first, const _BSBOX* stop, int code);
// Undoes a unit: its start and end marks, and the cell counts of every box
// from first up to, not including, last.
void CsClearRunMarks(_BSBOX* first, _BSBOX* last);

// Speck removal: a = speck side, b = larger speck side, c and d the gaps
// beyond which a speck stands isolated. Return 1 when a box was dropped
// (unlinked from the chain, not freed).
int CsDropLeadingSpeckH(csLine* piece, _BSBOX* box, _BSBOX* next, int a, int b, int c, int d);
int CsDropLeadingSpeckV(csLine* piece, _BSBOX* box, _BSBOX* next, int a, int b, int c, int d);
int CsDropSpeckAfterH(_BSBOX* prev, _BSBOX* speck, int a, int b, int c, int d);
int CsDropSpeckAfterV(_BSBOX* prev, _BSBOX* speck, int a, int b, int c, int d);

// The gap sums of a piece and the pitch they give.
struct CsPitchSums {
    int sumGap = 0;
    int nGap = 0;
    int sumLoose = 0;
    int nLoose = 0;
    int sumLen = 0;
    int maxLen = 0;
};
void CsStoreLinePitchH(csLine* piece, const CsPitchSums& sums);
void CsStoreLinePitchV(csLine* piece, const CsPitchSums& sums);

// The cell step of one piece (at least one box); origin is the area's start
// coordinate along the line, slope the region's skew in 1/10000.
void CsBuildPieceCellsH(csLine* piece, int origin, int slope);
void CsBuildPieceCellsV(csLine* piece, int origin, int slope);

using CsBuildPieceCellsFn = void (*)(csLine* piece, int origin, int slope);
extern const CsTwinTable<CsBuildPieceCellsFn> csBuildPieceCells;
