// Table-line editing: a host adds a ruled line that recognition missed
// (ZOK2AppendTableLine) or removes one it found wrongly
// (ZOK2DeleteTableLine). Both take the line's two ends in page dots, work
// in place on the table's line tables, segments and cells, and mark every
// cell whose extent changes as not labelled, so that cell recognition
// labels it again. The internal operations below are the searches, splits,
// deletes and joins the two edits are made of.
#pragma once
#include <cstdint>

#include "kanji/table/structure/table_records.h"
#include "platform/export.h"

// Statuses of the edits besides 0 and the table error codes (1, 768).
constexpr int kEditNoDirection = -1;     // neither a vertical nor a horizontal line, or a point
constexpr int kEditNoLine = -2;          // delete: no line table there, or no run of segments between the ends
constexpr int kEditNotOnCrossing = -3;   // append: an end lies on no crossing line, or no segment spans the line
constexpr int kEditNoTable = -4;         // NULL table
constexpr int kEditTooManyTables = 770;  // append: a new line table would be the 100th of its direction

// Line tables one direction may hold after an edit has created one.
constexpr int kEditLineTablesMax = 99;
// Farthest a new line snaps onto an existing line table, dots.
constexpr int kEditSnapDistance = 15;

// Results of the segment split.
constexpr int kSplitNone = -1;    // no segment spans the value
constexpr int kSplitDone = 0;     // split there, or already crossed there
constexpr int kSplitNoRecord = 1; // no line record could be had

// Results of the cell splits.
constexpr int kCellSplitNoCell = -1;
constexpr int kCellSplitTaken = -2;  // the piece that would carry the new cell already has one

ZOK_API int ZOK2AppendTableLine(ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
ZOK_API int ZOK2DeleteTableLine(ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Index of the line table at a position: exactly there, or with `nearest`
// the nearer of the two around it when within kEditSnapDistance; -1 when none.
int TBF_FindHLineTable(const ZOK_TABLECTL* table, int y, bool nearest);
int TBF_FindVLineTable(const ZOK_TABLECTL* table, int x, bool nearest);

// Index of the first segment whose crossing tables lie around the value
// (start position <= value <= end position); -1 when none.
int TBF_FindSpanningSegment(const _ZOK_lineTable* lineTable, int value);
// True when splitting lineTable at the value would need a new record in a
// table that already holds kLineTableSegmentsMax segments.
bool TBF_SplitNeedsRoom(const _ZOK_lineTable* lineTable, int value);

// Splits the segment crossed at the value into two, the new crossing table
// between them; kSplit*.
int TBF_SplitHSegment(_ZOK_lineTable* hTable, int x, _ZOK_lineTable* crossing);
int TBF_SplitVSegment(_ZOK_lineTable* vTable, int y, _ZOK_lineTable* crossing);

// Cuts the cell below the horizontal line at yStart by a vertical line at x
// (running down to yEnd), or the cell right of the vertical line at xStart
// by a horizontal line at y (running on to xEnd); 0 or kCellSplit*.
int TBF_SplitCellsByVLine(ZOK_TABLECTL* table, int x, int yStart, int yEnd);
int TBF_SplitCellsByHLine(ZOK_TABLECTL* table, int y, int xStart, int xEnd);

// The cells on both sides of a vertical segment (left, right) or a
// horizontal one (upper, lower); the pointers stay NULL when missing.
void TBF_FindCellsBesideV(const ZOK_TABLECTL* table, const _ZOK_lineTable* vTable, const ZOK_line* segment,
                          ZOK_Cell** left, ZOK_Cell** right);
void TBF_FindCellsBesideH(const ZOK_TABLECTL* table, const _ZOK_lineTable* hTable, const ZOK_line* segment,
                          ZOK_Cell** upper, ZOK_Cell** lower);

// Removes segment `index` of a line table, merging the cells on both sides
// first; cells that cannot merge leave the segment in place, unseen.
void TBF_DeleteVSegment(ZOK_TABLECTL* table, _ZOK_lineTable* vTable, int index);
void TBF_DeleteHSegment(ZOK_TABLECTL* table, _ZOK_lineTable* hTable, int index);

// Joins the two segments of a line table that meet at a crossing table.
void TBF_JoinHSegments(_ZOK_lineTable* hTable, const _ZOK_lineTable* vTable);
void TBF_JoinVSegments(_ZOK_lineTable* vTable, const _ZOK_lineTable* hTable);

// Drops the pointer at `index` (the record stays in the pool).
void TBF_RemoveSegmentAt(_ZOK_lineTable* lineTable, int index);

// Frees a line table that holds no segment: every crossing reference to it
// in the other direction is cleared first, then it leaves its array.
void TBF_DropEmptyLineTable(ZOK_TABLECTL* table, bool horizontal, _ZOK_lineTable* lineTable);
