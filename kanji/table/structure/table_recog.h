// The entry of table structure recognition and the engine's current table.
// ZOK2TableStructureRecog turns a rectangle of a 1-bit page holding a ruled
// table into a ZOK_TABLECTL tree; TBF_RecogStructure is its driver.
#pragma once

#include "kanji/table/structure/table_records.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// The engine's current table (the one cell calls work on).
ZOK_API ZOK_TABLECTL* ZOKTBG_hyoctl_store;

ZOK_API int ZOK2TableStructureRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, ZOK_TABLECTL** out);
ZOK_API void ZOK2SetTablePtr(ZOK_TABLECTL* table);

// True when both are set, the image has positive sides and a row of at
// least (width + 7) / 8 bytes, and the rectangle lies inside it.
bool TBF_IsValidImageRect(const ZOK_IMAGE* image, const ZOK_RECT* rect);

void TBF_RecogStructure(const ZOK_IMAGE* image, ZOK_RECT* rect, ZOK_TABLECTL* table);

// Test seam: when set, called by the driver between rule-line extraction
// and line connection (a test raises the error exit from there).
extern void (*g_tableAfterExtractionHook)();
