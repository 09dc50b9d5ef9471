// Line tables from the strip candidates: the candidates are clustered in the
// table frame into the positions of the ruled lines, which become the line
// tables; each strip's candidates and edges are then assigned to them.
#pragma once
#include <cstdint>

#include "kanji/table/structure/table_records.h"
#include "kanji/table/structure/table_work.h"
#include "kanji/table/structure/table_skew.h"
#include "platform/basis/records/zok_records.h"

// Positions in the table frame of a point (x, y) relative to the table,
// rotated about (cx, cy) by the skew whose cos and sin (times kSkewScale) are c, s.
inline int TBF_VerticalPosition(int x, int y, int cx, int cy, int c, int s) {
    return cx + ((x - cx) * c - (y - cy) * s) / kSkewScale;
}
inline int TBF_HorizontalPosition(int x, int y, int cx, int cy, int c, int s) {
    return cy + ((x - cx) * s + (y - cy) * c) / kSkewScale;
}

struct StripCandidates {
    const int16_t* vPos;    // kStripCandidatesMax a strip
    const int16_t* vCount;  // one a strip
    const int16_t* hPos;
    const int16_t* hCount;
};

void TBF_SegmentsToLines(ZOK_TABLECTL* table, int cx, int cy, int c, int s, int stripWidth, int stripHeight,
                         const StripCandidates& cands, int columns, int rows, int left, int right, int top,
                         int bottom);
// The nearest line table to a position (the earlier one only when strictly nearer).
_ZOK_lineTable* TBF_NearestLineTable(const ZOK_LineTables* tables, int position);
void TBF_MakeLineRecords(ZOK_TABLECTL* table, const int16_t* vPos, int vCount, const int16_t* hPos, int hCount,
                         int left, int right, int top, int bottom, int cx, int cy, int c, int s, int centreX,
                         int centreY, _ZOK_lineTable** hAssign, _ZOK_lineTable** vAssign, uint8_t flags);
// Snaps the inner strip edges onto candidates less than lineSpacing / 2
// away and sets the edge flags: per strip column the horizontal edges, per
// strip row the vertical ones (strips in page coordinates, candidates
// relative to the table).
void TBF_SnapStripEdges(TableStripRect* strips, uint8_t* flags, const TableWork* work, const ZOK_RECT* rect, int nc,
                        int nr);
