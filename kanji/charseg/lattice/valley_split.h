// Valley splitting of a line box that holds several touching characters.
//
// The box's black dots are projected along the line (dots per column for
// horizontal text, per row for vertical text) into the shared `histogram`.
// The deepest local minima of the profile, far enough from the ends of the
// segment and at most six tenths of its peak, are marked by zeroing them,
// recursively on both sides of each mark; the box is then cut at every zero
// of the profile. Horizontal pieces take the components labelled inside
// them and are shrunk to them, dropping small fragments at the cut edges;
// vertical pieces are trimmed to their black columns and dropped when they
// hold none. Every piece is a new box flagged 0x0100 and chained to the
// piece after it; the box that was cut is left out of the box array.
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/records/line_box.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

constexpr int kValleyProfileEntries = 800;   // profile length: the longest box along the line (dots)
constexpr int kValleyDepthTenths = 6;        // a valley lies at most 6/10 of the peak
constexpr int kValleyEdgeSkip = 5;           // positions at each end never cut
constexpr int kValleyMinSegment = 10;        // segments of at most this length are not cut
constexpr int kValleyEdgePercent = 30;       // a cut lies over 0.3 expected pieces from both ends

// Splits boxes[index] at its profile valleys; the pieces go to
// boxes[index], boxes[index + 1], ... and the index of the last piece is
// returned (index when the box is left whole, and then boxes[index] is
// the box itself). line and rect are not used. More pieces than the box
// array takes is fatal 516.
int CsSplitAtValleysH(_LNINF* line, _BSBOX** boxes, int index, const ZOK_IMAGE* image, const ZOK_RECT* rect);
int CsSplitAtValleysV(_LNINF* line, _BSBOX** boxes, int index, const ZOK_IMAGE* image, const ZOK_RECT* rect);

using CsValleySplitFn = int (*)(_LNINF* line, _BSBOX** boxes, int index, const ZOK_IMAGE* image,
                                const ZOK_RECT* rect);
// The split of a direction code: the geometry of the code decides (0 and 3
// lay lines along x, 1 and 2 along y); NULL outside 0-3.
CsValleySplitFn CsValleySplit(int code);

// Marks the chosen valleys of profile[0 .. n-1] by setting them to 0; size
// is the expected piece length along the line, tenths the depth threshold
// in tenths of the segment's peak.
void CsMarkValleys(int16_t* profile, int n, int size, int tenths);

// Shrinks a horizontal piece to the bounding box of its member components,
// leaving out small ones (at most half a piece wide and half the piece
// high) that touch a cut edge: the left edge when atLeftCut, the right edge
// when atRightCut. Without a component left the piece keeps its rectangle;
// the skipped components stay members.
void CsTrimPiece(_BSBOX* piece, int size, int atLeftCut, int atRightCut);
