// Line connection: loose segment ends tied to their crossing lines, small
// inner line tables and touching segments tidied, segment ends joined and
// crossings cleaned, gaps repaired, positions clamped and cells built.
// Coordinates are relative to the table; (xmid, ymid) is the centre of the
// skew rotation, c and s the cosine and sine of the skew times kSkewScale.
#pragma once
#include <cstdint>

#include "kanji/table/structure/table_records.h"
#include "kanji/table/structure/table_skew.h"
#include "platform/basis/records/zok_records.h"

// The rotation between the image frame and the table frame.
struct TableFrame {
    int xmid;
    int ymid;
    int c;
    int s;
    // Table-frame positions of an image point.
    int HPos(int x, int y) const { return ymid + (c * (y - ymid) + s * (x - xmid)) / kSkewScale; }
    int VPos(int x, int y) const { return xmid + (c * (x - xmid) - s * (y - ymid)) / kSkewScale; }
    // Image point of the crossing of vertical position v and horizontal position h.
    int CrossX(int v, int h) const { return xmid + ((v - xmid) * c + (h - ymid) * s) / kSkewScale; }
    int CrossY(int v, int h) const { return ymid + ((h - ymid) * c - (v - xmid) * s) / kSkewScale; }
};

// Index of a line table in its array, or -1.
int TBF_LineTableIndex(const ZOK_LineTables* tables, const _ZOK_lineTable* t);

// --- line connection
_ZOK_lineTable* TBF_FindLineTableAt(int position, const ZOK_LineTables* tables);
void TBF_PruneVLineTables(ZOK_TABLECTL* table, const ZOK_RECT* rect);
void TBF_PruneHLineTables(ZOK_TABLECTL* table, const ZOK_RECT* rect);
void TBF_MergeTouchingHSegments(ZOK_TABLECTL* table);
void TBF_MergeTouchingVSegments(ZOK_TABLECTL* table);
void TBF_ClampLinePositions(ZOK_TABLECTL* table);

// --- segment-end joining and crossing cleaning
void TBF_JoinSegmentEnds(ZOK_TABLECTL* table, int s, const ZOK_IMAGE* page, const ZOK_RECT* rect, int xmid, int ymid,
                         int c);
void TBF_ExtendVSegmentEnds(const ZOK_IMAGE* page, int index, int xmid, int ymid, int c, int s, ZOK_TABLECTL* table,
                            _ZOK_lineTable* vTable);
void TBF_ExtendHSegmentEnds(const ZOK_IMAGE* page, int index, int xmid, int ymid, int c, int s, ZOK_TABLECTL* table,
                            _ZOK_lineTable* hTable);
int TBF_FindVSegmentTop(int index, int xmid, int ymid, int c, int s, _ZOK_lineTable* vTable, ZOK_TABLECTL* table,
                        int* x, int* y, _ZOK_lineTable** crossing);
int TBF_FindVSegmentBottom(int index, int xmid, int ymid, int c, int s, _ZOK_lineTable* vTable, ZOK_TABLECTL* table,
                           int* x, int* y, _ZOK_lineTable** crossing);
int TBF_FindHSegmentLeft(int index, int xmid, int ymid, int c, int s, _ZOK_lineTable* hTable, ZOK_TABLECTL* table,
                         int* x, int* y, _ZOK_lineTable** crossing);
int TBF_FindHSegmentRight(int index, int xmid, int ymid, int c, int s, _ZOK_lineTable* hTable, ZOK_TABLECTL* table,
                          int* x, int* y, _ZOK_lineTable** crossing);
void TBF_SplitHSegmentAtVLine(_ZOK_lineTable* vTable, int x, int y, _ZOK_lineTable* hTable, const ZOK_IMAGE* page,
                              ZOK_TABLECTL* table);
void TBF_SplitVSegmentAtHLine(_ZOK_lineTable* hTable, int x, int y, _ZOK_lineTable* vTable, const ZOK_IMAGE* page,
                              ZOK_TABLECTL* table);
int TBF_CleanCrossings(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s, const ZOK_IMAGE* page);
int TBF_DropNearDuplicateV(_ZOK_lineTable* hTable, ZOK_LineTables* vTables, int index);
int TBF_DropSharedCrossVSegment(_ZOK_lineTable* vTable, const _ZOK_lineTable* neighbour,
                                const _ZOK_lineTable* hTable);
int TBF_DropNearDuplicateH(_ZOK_lineTable* vTable, ZOK_LineTables* hTables, int index);
int TBF_DropSharedCrossHSegment(_ZOK_lineTable* hTable, const _ZOK_lineTable* neighbour,
                                const _ZOK_lineTable* vTable);

// --- gap repair
// Test seam: when set, called at the start of gap repair (under the relaxed
// acceptance), so that a test can raise the error exit there.
extern void (*g_tableGapRepairHook)();
// Test seam: the number joining gives its first pass (0). A test starts
// at a later pass to reach the rule of those passes on a small table.
extern int g_tableJoinFirstPass;
void TBF_RepairGaps(ZOK_TABLECTL* table, const ZOK_IMAGE* page, int c, int s);
void TBF_RepairHLineGaps(ZOK_TABLECTL* table, _ZOK_lineTable* hTable, const ZOK_IMAGE* page, int count, int c, int s);
void TBF_RepairVLineGaps(ZOK_TABLECTL* table, _ZOK_lineTable* vTable, const ZOK_IMAGE* page, int count, int c, int s);
void TBF_BridgeHGap(_ZOK_lineTable* startTable, ZOK_TABLECTL* table, _ZOK_lineTable* hTable, _ZOK_lineTable* endTable,
                    int xa, int ya, int xb, int yb, const ZOK_IMAGE* page);
void TBF_BridgeVGap(_ZOK_lineTable* startTable, ZOK_TABLECTL* table, _ZOK_lineTable* vTable, _ZOK_lineTable* endTable,
                    int xa, int ya, int xb, int yb, const ZOK_IMAGE* page);

// --- crossing matrix and cells
void TBF_BuildCells(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s);
void TBF_FillTopBorder(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s);
void TBF_FillLeftBorder(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s);
void TBF_BuildCrossMatrix(ZOK_TABLECTL* table, int xmid, int ymid, int c, int s);
void TBF_ExtendHLineRight(_ZOK_lineTable* far, _ZOK_lineTable* hTable, _ZOK_lineTable* near, int c, int s, int xmid,
                          int ymid);
void TBF_ExtendHLineLeft(_ZOK_lineTable* far, _ZOK_lineTable* hTable, _ZOK_lineTable* near, int c, int s, int xmid,
                         int ymid);
