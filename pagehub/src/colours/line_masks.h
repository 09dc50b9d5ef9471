// The 1-bit masks of ruled lines that run at a slope: a mask covers the
// line's bounding band on the page image and holds, column by column (row
// by row for a vertical line), the black dots of the line's thickness along
// the straight path between its end points. Rows are padded to 4 bytes. The
// colour of the line is then the mean colour of the page under the mask.
#pragma once
#include <cstdint>

#include "kanji/table/structure/table_records.h"
#include "platform/basis/records/zok_records.h"

// Results of a mask build.
inline constexpr int kLineMaskMade = 0;
inline constexpr int kLineMaskNoMemory = 1;
inline constexpr int kLineMaskEmpty = 2;  // the line lies wholly off the image: no mask, nothing to measure

// The end points and thickness of one line, in the table frame.
struct LineSpan {
    int x1, y1, x2, y2;
    int width;  // thickness in dots
};

// Where a made mask lies on the page, and which way the line ran.
struct LineMaskPlace {
    int x = 0;  // page column of mask column 0
    int y = 0;  // page row of mask row 0
    bool vertical = false;
};

// Builds the mask of a horizontal line (end points taken left to right)
// of the table at origin (x0, y0) on `image`. kLineMaskMade and the mask
// (its data from ZOK2MemAlloc; FreeLineMask frees it) and its place,
// kLineMaskNoMemory, or kLineMaskEmpty.
int GetHLineColor(LineSpan line, int x0, int y0, const ZOK_IMAGE& image, ZOK_IMAGE* mask, LineMaskPlace* place);
// The vertical twin (end points taken top to bottom).
int GetVLineColor(LineSpan line, int x0, int y0, const ZOK_IMAGE& image, ZOK_IMAGE* mask, LineMaskPlace* place);
// A stray line: vertical when it spans fewer columns than rows, else
// horizontal; the place says which.
int GetLineColor(LineSpan line, int x0, int y0, const ZOK_IMAGE& image, ZOK_IMAGE* mask, LineMaskPlace* place);

void FreeLineMask(ZOK_IMAGE* mask);
