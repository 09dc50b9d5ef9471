// The segment pool of table records and the allocation and release of the
// records: segments are handed out from blocks of 100 records chained in a
// node list owned by one table; line tables, line-table arrays, cells and
// the stray-line array are allocated one by one. One pool state exists per
// process: the table being filled is selected first (ZOK2TBF_SetHyoptr) and
// the state is written back into it after every record handed out.
#pragma once
#include <cstdint>

#include "kanji/table/structure/table_records.h"
#include "platform/export.h"

// The process-wide pool state.
struct LinePool {
    ZOK_line* block;         // current block; NULL when none
    int32_t used;            // records handed out from it (0..100)
    TBF_BlockNode* first;    // first node of the list being built
    TBF_BlockNode* last;     // last node of that list
    ZOK_TABLECTL* owner;     // table the state is written into; NULL when none
};
extern LinePool g_linePool;

ZOK_API void ZOK2TBF_SetHyoptr(ZOK_TABLECTL* table);
ZOK_API ZOK_line* ZOK2TBF_AllocLINE();
ZOK_API void* ZOK2TBF_InitAllocLINE();
ZOK_API ZOK_AloneLine* ZOK2TBF_AllocAloneline();
// The one free of a table control block, whole or emptied after its tree
// moved into another record: it also clears the engine's current table and
// the pool's owner when they name the block.
ZOK_API int ZOK2FreeTableInf(ZOK_TABLECTL* table);

// Internal operations; out of memory leaves through the table error exit with 1.
void TBF_AllocLineTables(ZOK_TABLECTL* table);
ZOK_LineTables* TBF_AllocLineTableArray();
_ZOK_lineTable* TBF_AllocLineTable();
ZOK_Cell* TBF_AllocCell();
// A pool record with these values (negative coordinates as 0); NULL when the pool fails.
ZOK_line* TBF_NewSegment(int x1, int y1, int x2, int y2, _ZOK_lineTable* startTable, _ZOK_lineTable* endTable,
                         int width, int style);
ZOK_Cell* TBF_NewCell(int x, int y, int width, int height, const int16_t corner[8]);
void TBF_RestoreLinePool(ZOK_TABLECTL* table);
void TBF_FreeLineTable(_ZOK_lineTable* lineTable);
void TBF_FreeLineTables(ZOK_TABLECTL* table);
void TBF_FreeLineStore(ZOK_TABLECTL* table);
void TBF_FreeLinePool(TBF_BlockNode* first);

// A width as stored in a record: clamped to 0..127 dots.
inline signed char TBF_StoredWidth(int width) {
    return static_cast<signed char>(width < 0 ? 0 : (width > 127 ? 127 : width));
}
