// Box geometry of segmentation in twin forms: H works along x for
// horizontal lines, V along y for vertical lines (the direction tables of
// segmentation choose the twin). Corners are inclusive; skews are tangents
// in units of 1/10000.
#pragma once
#include <cstdint>

#include "kanji/common/records/region_records.h"

constexpr int kNoGap = -1;  // no following box

// Limits of the small-mark tests: a position across the line and the
// largest width (x extent) and height (y extent) of a mark.
struct CsMarkLimits {
    int16_t pos;
    int16_t maxWidth;
    int16_t maxHeight;
};

int GetGapH(const _BSBOX* a, const _BSBOX* b);
int GetGapV(const _BSBOX* a, const _BSBOX* b);
int GetSpanWidth(const _BSBOX* a, const _BSBOX* b);
int GetSpanHeight(const _BSBOX* a, const _BSBOX* b);

// Typical character width (height) of a line's boxes: 50 without a box of
// at least 11 dots.
int GetMeanCharWidth(const csLine* line);
int GetMeanCharHeight(const csLine* line);
// charWidth and charHeight: the largest box sizes not above the means.
int SetLineCharSize(csLine* line);

// ((p - origin) * skew + 5000) / 10000, truncating toward zero.
int SkewOffset(int p, int origin, int skew);
void UpdateSkewExtentH(int* max, int* min, const _BSBOX* box, int origin, int skew);
void UpdateSkewExtentV(int* max, int* min, const _BSBOX* box, int origin, int skew);
// Extent across the line over its boxes of ordinary size; stored in
// extStart/curStart and extEnd/curEnd; returns the larger coordinate.
int CalcLineExtentH(csLine* line, int origin, int skew);
int CalcLineExtentV(csLine* line, int origin, int skew);
int CalcLineExtentAndSizeH(csLine* line, int origin, int skew);
int CalcLineExtentAndSizeV(csLine* line, int origin, int skew);
// Unlinks components of at most 3 x 3 dots that lie outside the extent of
// the larger components of the line (line->outBoxes); they are not freed.
void RemoveStrayDotsH(csLine* line, int origin, int skew);
void RemoveStrayDotsV(csLine* line, int origin, int skew);

// Small marks (dots, commas, quotes) beside the line: 1 when the box and
// the boxes after it form such a mark.
int TestSmallMarkGroupH(_BSBOX* box, const CsMarkLimits* limits);
int TestSmallMarkGroupV(_BSBOX* box, const CsMarkLimits* limits);
int TestSmallMarkAloneH(_BSBOX* box, const _BSBOX* previous, const CsMarkLimits* limits);
int TestSmallMarkAloneV(_BSBOX* box, const _BSBOX* previous, const CsMarkLimits* limits);

// Narrows the box's x1/x2 to its columns with black dots in a 1-bit image
// (most significant bit leftmost); 0 and the box unchanged when all white.
int TrimWhiteColumns(_BSBOX* box, const uint8_t* rows, int bytesPerRow, int xOffset, int yOffset);
