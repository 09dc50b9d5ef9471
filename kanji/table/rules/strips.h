// Strips of a table and their profiles: the skew step of the current skew,
// the strip grid, the projection of every strip into row and column
// profiles, the removal of character ink from them and the per-strip lists
// of small components.
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"
#include "kanji/table/structure/table_work.h"
#include "platform/basis/records/zok_records.h"

// The grid of strips of one table.
struct TableStripGrid {
    int columns;
    int rows;
    int stripWidth;   // G
    int stripHeight;  // I
};

// Integer square root by Newton's iteration from 65535.
uint32_t TBF_IntSqrt(uint32_t value);
// Skew step and sign from a skew (small-angle radians).
void TBF_SetSkewStep(float skew);
// Strip grid of a table of W x H dots for the current skew step; the
// strips go into `strips` (page coordinates, clipped to the table).
TableStripGrid TBF_MakeStripGrid(const ZOK_RECT* table, TableStripRect* strips);
void TBF_ProjectStrip(int x, int y, int width, int height, const uint8_t* data, int bytesPerRow,
                      int16_t* rowCounts, int16_t* colCounts);
void TBF_RemoveCharInkFromProfiles(const ZOK_IMAGE* page, const ZOK_RECT* table, int16_t* rowProfiles,
                                   int16_t* colProfiles, int stripWidth, int stripHeight, const _OUTBOX* list);
void TBF_SubtractBoxInk(int y, int x, int width, int rows, const uint8_t* data, int bytesPerRow,
                        int16_t* rowEntries, int16_t* colEntries);
void TBF_BucketSmallBoxes(_OUTBOX** heads, int tableX, int tableY, int stripWidth, int stripHeight, int columns,
                          int rows, _OUTBOX* list);
// Steps 1-4 of extraction: skew step, grid, projection, ink removal.
TableStripGrid TBF_ProjectTable(const ZOK_IMAGE* page, const ZOK_RECT* table, float skew, TableWork* work,
                                const _OUTBOX* list);
