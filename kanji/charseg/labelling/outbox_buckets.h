// Distribution of an area's components into buckets along the writing
// direction, with the coverage histogram across it, and the faint-print
// test that decides whether specks are kept.
//
// Buckets are ZOKCs_SEPA_HIST_DOT dots long (longer when the area would need
// more buckets or histogram rows than the work memory holds); outBoxHist
// keeps, per bucket and position across the line, how many boxes cover it.
// The steps run in this order: init, fill, sort.
#pragma once
#include "kanji/common/records/outbox.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Faint-print thresholds.
extern int faintSpeckSize;   // a speck's width + height is below this
extern int faintSpeckRatio;  // per mille of specks above which the print is faint
extern int faintMinBoxes;    // an area needs more boxes than this to be faint

ZOK_API void ZOKSetKasureThresh(int speckSize, int speckRatio, int minBoxes);
// 1 when the print of the area is faint; 0 otherwise and when memory fails.
int IsFaintArea(const ZOK_IMAGE* image, int x, int y, int width, int height);

void CsInitOutBoxBuckets(int length, int thickness);
// Horizontal text (buckets along x) and vertical text (buckets along y).
void CsFillOutBoxBucketsH(int x, int y, int width, int height, _OUTBOX* list, ZOK_IMAGE* image);
void CsFillOutBoxBucketsV(int x, int y, int width, int height, _OUTBOX* list);
// Table cells: every box goes into its bucket.
void CsFillCellBucketsH(int x, int y, int width, int height, _OUTBOX* list);
void CsFillCellBucketsV(int x, int y, int width, int height, _OUTBOX* list);
void CsSortBucketsH();
void CsSortBucketsV();
