// Line cells of a region: every component goes to its nearest line, each
// line is cleaned of specks, its components are joined into line boxes
// along the reading direction, its typical sizes and extent across are
// measured, and lines that are only a few small marks are removed.
//
// CsBuildLineCells is the region step that the call table reaches; the
// line preparation (CsPrepareLine) is also run again by the rule-stroke
// removal on a line it has changed, so that both go through the same
// histograms and extent computation. Direction codes select the twins:
// codes 0 and 3 lay lines along x, codes 1 and 2 along y.
#pragma once
#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

constexpr int kMaxLinePieces = 400;    // line pieces of one region
constexpr int kBoxHistEntries = 400;   // counters of whist, hhist and rhist
constexpr int kMaxBoxMembers = 200;    // boxes with this many members are not measured
constexpr int kSpeckSide = 3;          // specks: at most this many dots each way
constexpr int kSpeckLineSide = 5;      // a line of components all below this is noise
constexpr int kThinLineExtent = 67;    // lines thinner than this are thin
constexpr int kWideLineWidening = 20;  // lines thinner than this may be widened

// The region step: boxes and cells of every line. size is the line-size
// estimate of the skew step, rect the area, code the direction code.
void CsBuildLineCells(_LNINF* region, int size, const ZOK_RECT* rect, int code, ZOK_IMAGE* image);

// Components of the area's buckets to the nearest line (put at the front
// of the line's component chain); rect's x (H) or y (V) is the skew origin.
void CsAssignBoxesToLinesH(_LNINF* region, const ZOK_RECT* rect);
void CsAssignBoxesToLinesV(_LNINF* region, const ZOK_RECT* rect);

// Prepares every line, classes and groups them (see line_cells.cpp).
void CsPrepareRegionLines(_LNINF* region, int size, int origin, int code, ZOK_IMAGE* image);
// 1 when lines are left, 0 when none; fatal 518 past the piece limit and
// 516 for lines counted without a first line.
int CsPrepareLineList(_LNINF* region, int size, int origin, int code, ZOK_IMAGE* image);

// Turns a line's sorted component chain into boxes and measures it: stray
// dots off, speck lines dropped, boxes, histograms, typical sizes, extent,
// thin-line widening and the thick/thin marks. The number of boxes
// counted; 0 means the line is to be dropped.
int CsPrepareLine(csLine* line, int size, int origin, int slope, int code, ZOK_IMAGE* image);

// 1 (and the line's chain emptied) when every component is smaller than
// 5 dots both ways.
int CsDropSpeckLine(csLine* line);
void CsGroupComponentsH(csLine* line);
void CsGroupComponentsV(csLine* line);
// Box widths, heights and proportions into whist, hhist and rhist, after
// the dot-speck test on small members; the number of boxes counted.
int CsLineBoxHistograms(csLine* line, int code);
void CsWidenThinLineH(csLine* line, int size, int count);
void CsWidenThinLineV(csLine* line, int size, int count);

// Removes the short lines of small characters (limits by segVariant).
void CsRemoveSmallLinesH(_LNINF* region);
void CsRemoveSmallLinesV(_LNINF* region);
