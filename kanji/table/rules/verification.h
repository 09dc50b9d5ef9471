// Line verification and candidate checks: the users of the line probes.
// Strip candidates are checked between the crossing lines of their strip
// and the confirmed segments inserted, whole or in pieces; proposed lines
// (end extension, splitting, gap repair) are tested and inserted, or their
// long pieces recorded as stray lines. Vertical routines, then their twins.
#pragma once
#include <cstdint>

#include "kanji/table/structure/table_records.h"
#include "kanji/table/structure/table_work.h"
#include "platform/basis/records/zok_records.h"

// Strip edge flags: the edge is free (bits 1-8) or lies on a neighbour's
// line or the table border (bits 16-128).
constexpr uint8_t kEdgeTopFree = 1, kEdgeRightFree = 2, kEdgeBottomFree = 4, kEdgeLeftFree = 8;
constexpr uint8_t kEdgeTopOnLine = 16, kEdgeRightOnLine = 32, kEdgeBottomOnLine = 64, kEdgeLeftOnLine = 128;
constexpr uint8_t kEdgeAllFree = 15;

// Assignments: candidates first, then the top (left) edge, then the bottom (right) edge.
void TBF_VerifyLines(const ZOK_IMAGE* page, const TableStripRect* strip, const int16_t* vPos, const uint8_t* vWidths,
                     int vCount, const int16_t* hPos, const uint8_t* hWidths, int hCount, uint8_t flags,
                     _ZOK_lineTable* const* hAssign, _ZOK_lineTable* const* vAssign, ZOK_TABLECTL* table);
// y1, y2 (x1, x2) relative to the table.
int TBF_VerifyVLines(ZOK_RECT* box, const ZOK_IMAGE* page, int x1, int y1, int x2, int y2, _ZOK_lineTable* upper,
                     _ZOK_lineTable* lower, _ZOK_lineTable* vTable, int tableX0, int tableY0);
int TBF_VerifyHLines(ZOK_RECT* box, const ZOK_IMAGE* page, int x1, int y1, int x2, int y2, _ZOK_lineTable* left,
                     _ZOK_lineTable* right, _ZOK_lineTable* hTable, int tableX0, int tableY0);
int TBF_CheckVLineCandidate(ZOK_RECT* box, const ZOK_IMAGE* page, int y1, int y2, _ZOK_lineTable* upper,
                            _ZOK_lineTable* lower, _ZOK_lineTable* vTable, ZOK_AloneLine* alone, int16_t* aloneCount,
                            int tableX0, int offset, ZOK_TABLECTL* table);
int TBF_CheckHLineCandidate(ZOK_RECT* box, const ZOK_IMAGE* page, int x1, int x2, _ZOK_lineTable* left,
                            _ZOK_lineTable* right, _ZOK_lineTable* hTable, ZOK_AloneLine* alone, int16_t* aloneCount,
                            int tableY0, int offset, ZOK_TABLECTL* table);
int TBF_NearExistingVSegment(const ZOK_TABLECTL* table, int topX, int y1, int bottomX, int y2,
                             const _ZOK_lineTable* vTable);
int TBF_NearExistingHSegment(const ZOK_TABLECTL* table, int leftY, int x1, int rightY, int x2,
                             const _ZOK_lineTable* hTable);
void TBF_DropDuplicateVItems(int position, int start, int end, int actualStart, int actualEnd, ZOK_AloneLine* alone,
                             int16_t* count);
void TBF_DropDuplicateHItems(int position, int start, int end, int actualStart, int actualEnd, ZOK_AloneLine* alone,
                             int16_t* count);
