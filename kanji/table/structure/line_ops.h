// The operations through which the table code changes the line tables of a
// table: line tables created in position order, positions compared,
// segments inserted with merging of overlapping detections, removed and
// joined, and the small searches used when segment ends are connected.
// They keep the tables sorted, segments sorted and not overlapping, and the
// capacities; a capacity overflow leaves through the error exit with 768.
#pragma once
#include <cstdint>

#include "kanji/table/structure/table_records.h"

// Set while the table-line append inserts segments: the colour step runs
// for each segment stored, against the edited table's origin.
extern int g_tableEditFlag;
extern ZOK_TABLECTL* g_tableEdited;

// Results of TBF_CompareLinePos.
constexpr int kLinePosBefore = 0;  // A lies before B
constexpr int kLinePosSame = 1;    // same place
constexpr int kLinePosAfter = 2;   // A lies clearly after B

_ZOK_lineTable* TBF_InsertLineTable(ZOK_LineTables* tables, int16_t position);
int TBF_CompareLinePos(const _ZOK_lineTable* tableA, int posA, const _ZOK_lineTable* tableB, int posB);
void TBF_InsertHSegment(_ZOK_lineTable* lineTable, int x1, int y1, int x2, int y2, _ZOK_lineTable* startTable,
                        _ZOK_lineTable* endTable, int width, int style);
void TBF_InsertVSegment(_ZOK_lineTable* lineTable, int x1, int y1, int x2, int y2, _ZOK_lineTable* startTable,
                        _ZOK_lineTable* endTable, int width, int style);
void TBF_RemoveSegment(_ZOK_lineTable* lineTable, int index);
void TBF_MergeSegmentWithNext(int index, int count, _ZOK_lineTable* lineTable);
void TBF_JoinSegmentsAtTable(_ZOK_lineTable* crossing, _ZOK_lineTable* lineTable);
void TBF_TakeAloneLine(int position, int16_t* x1, int16_t* x2, int16_t* y1, int16_t* y2, int* width, int* style,
                       ZOK_AloneLine* alone, int16_t* count);
int TBF_FindSegmentEndingAt(const _ZOK_lineTable* lineTable, const _ZOK_lineTable* crossing, int* index);
int TBF_FindVSegmentSpanning(const _ZOK_lineTable* hTable, const _ZOK_lineTable* vTable, int* index);
int TBF_FindHSegmentSpanning(const _ZOK_lineTable* vTable, const _ZOK_lineTable* hTable, int* index);
ZOK_line* TBF_FindHSegmentNear(_ZOK_lineTable* hTable, int x, const _ZOK_lineTable* vTable);
ZOK_line* TBF_FindVSegmentNear(_ZOK_lineTable* vTable, int y, const _ZOK_lineTable* hTable);
