// Regions of segmentation: an area (or the inside of a table cell) becomes
// one region record whose lines steer the line-by-line segmentation.
//
// A region is labelled, its components filed in position buckets, its skew
// and lines found (region_skew.h) and its line cells built through the
// internal call table (seg_calls.h). The record always sits in slot 0 of
// regionInf as well as in the requested slot. No region is made for a
// direction code outside 0-3 (direction_code.h).
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/charseg/lines/region_skew.h"
#include "kanji/common/records/outbox.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

// 1 when a region record was made and stored in regionInf[index], else 0
// (labelling failed, the code is not 0-3, the slot or rectangle is unusable
// or no work memory exists). A region already in the slot is freed first.
int CsCreateRegion(const ZOK_RECT* rect, int dir, int index, ZOK_IMAGE* image);
// The same from a table cell's component list, which stays the caller's;
// zukeiRect is not touched.
int CsCreateCellRegion(const ZOK_RECT* rect, int dir, int index, _OUTBOX* boxes, ZOK_IMAGE* image);
// Labels and buckets the area, then CsCreateRegionInfo; NULL when labelling
// fails. *outSlot is cleared and left empty.
_LNINF* CsLabelArea(const ZOK_RECT* rect, int code, ZOK_IMAGE* image, _OUTBOX** outSlot);
// Buckets the given list, then CsCreateRegionInfo.
_LNINF* CsLabelCellArea(const ZOK_RECT* rect, int code, _OUTBOX* boxes, ZOK_IMAGE* image);
// The region record with its lines and cells, stored in regionInf[0].
_LNINF* CsCreateRegionInfo(const ZOK_RECT* rect, int code, ZOK_IMAGE* image);
// Frees the region of the slot with its lines and pieces (slot 0 too when
// it holds the same record).
void CsFreeRegion(int index);
// lineCount of the region in the slot; 0 when there is none.
int16_t CsRegionLineCount(int index);
