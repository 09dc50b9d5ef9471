// Decorated forwarding wrappers of table recognition and its record pool:
// each passes its arguments to the engine's own export and returns what it
// returns ('@' of the decorated names spelt '$').
#include "kanji/table/editing/line_edit.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_recog.h"

namespace table_wrappers {

// Gives hosts a fixed set of entry points for recognising tables, handling their line records and
// editing lines. The wrappers keep no state and check no arguments, so any order of calls or
// ownership of records is decided by the engine operations behind them. Pointers that come back
// are handed on as received, with no copy made here.
ZOK_VISIBLE int FreeTableInf(ZOK_TABLECTL* table) ZOK_DECORATED("_ZOKFreeTableInf$4");
int FreeTableInf(ZOK_TABLECTL* table) { return ZOK2FreeTableInf(table); }

// The out pointer is passed on as it is, so whatever the engine stores there lands directly in the
// caller's variable.
ZOK_VISIBLE int TableStructureRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, ZOK_TABLECTL** out)
    ZOK_DECORATED("_ZOKTableStructureRecog$12");
int TableStructureRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, ZOK_TABLECTL** out) {
    return ZOK2TableStructureRecog(image, rect, out);
}

ZOK_VISIBLE void* InitAllocLINE() ZOK_DECORATED("_ZOKTBF_InitAllocLINE$0");
void* InitAllocLINE() { return ZOK2TBF_InitAllocLINE(); }

ZOK_VISIBLE void SetHyoptr(ZOK_TABLECTL* table) ZOK_DECORATED("_ZOKTBF_SetHyoptr$4");
void SetHyoptr(ZOK_TABLECTL* table) { ZOK2TBF_SetHyoptr(table); }

ZOK_VISIBLE ZOK_line* AllocLINE() ZOK_DECORATED("_ZOKTBF_AllocLINE$0");
ZOK_line* AllocLINE() { return ZOK2TBF_AllocLINE(); }

ZOK_VISIBLE ZOK_AloneLine* AllocAloneline() ZOK_DECORATED("_ZOKTBF_AllocAloneline$0");
ZOK_AloneLine* AllocAloneline() { return ZOK2TBF_AllocAloneline(); }

ZOK_VISIBLE void SetTablePtr(ZOK_TABLECTL* table) ZOK_DECORATED("_ZOKSetTablePtr$4");
void SetTablePtr(ZOK_TABLECTL* table) { ZOK2SetTablePtr(table); }

ZOK_VISIBLE void SetTableRectChangeFlag(int flag) ZOK_DECORATED("_ZOKSetTableRectChangeFlag$4");
void SetTableRectChangeFlag(int flag) { ZOK2SetTableRectChangeFlag(flag); }

// The suffix counts 4-byte argument slots, not the sizes of the types: the table pointer and four
// 16-bit coordinates take five slots, which gives 20. A change to the parameters must be made in
// the declaration, the definition and the suffix together.
ZOK_VISIBLE int AppendTableLine(ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
    ZOK_DECORATED("_ZOKAppendTableLine$20");
int AppendTableLine(ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return ZOK2AppendTableLine(table, x1, y1, x2, y2);
}

ZOK_VISIBLE int DeleteTableLine(ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
    ZOK_DECORATED("_ZOKDeleteTableLine$20");
int DeleteTableLine(ZOK_TABLECTL* table, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return ZOK2DeleteTableLine(table, x1, y1, x2, y2);
}

}  // namespace table_wrappers
