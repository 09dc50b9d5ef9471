// The thin forwarders of the engine (guarded; each logs its entry and passes
// its arguments on unchanged, with the not-bound value when its entry is
// empty) and the adaptors that change argument widths (not guarded).
#pragma once
#include <cstdint>

#include "kanji/common/kanji_entries.h"
#include "platform/export.h"

ZOK_API _ZOK_CandInf* ZOKCreateCandInf();
ZOK_API int ZOKFreeCandInf(_ZOK_CandInf* chain);
ZOK_API int ZOKFreeRegionInf(_ZOK_REGN* list);
ZOK_API int ZOKFreeTableInf(ZOK_TABLECTL* tables);
ZOK_API char ZOKE_SjisToAsc(uint16_t code);
ZOK_API void ZOKSetSpeedMode(int mode);
ZOK_API uint32_t ZOK2SetCharClass(uint32_t classes);
ZOK_API int ZOKSetPostProcMode(int mode);
ZOK_API int ZOK2SetPostProcMode(int mode);
ZOK_API void ZOKSetParameters(void* word);
ZOK_API int ZOKSetRecogCallBack(RecogCallBackFn callback);
ZOK_API void ZOKLayoutSetResolution(int32_t dpi);
ZOK_API int32_t ZOKLayoutGetResolution();
ZOK_API void ZOKSetTableRectChangeFlag(int on);
// Coordinates are narrowed to 16 bits.
ZOK_API int ZOKAppendTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2);
ZOK_API int ZOKDeleteTableLine(ZOK_TABLECTL* tables, int x1, int y1, int x2, int y2);
ZOK_API void* ZOKTBF_InitAllocLINE();
ZOK_API void* ZOKTBF_InitAllocHLINE();
ZOK_API void* ZOKTBF_InitAllocVLINE();
ZOK_API ZOK_line* ZOKTBF_AllocHLINE();
ZOK_API ZOK_AloneLine* ZOKTBF_AllocAloneline();
ZOK_API void ZOKTBF_SetHyoptr(ZOK_TABLECTL* tables);
ZOK_API void ZOKSetTablePtr(ZOK_TABLECTL* tables);
ZOK_API int ZOKGetFilterNum(int16_t kind);
ZOK_API int ZOKGetLastFilterWeight();
ZOK_API void ZOKSetRubyMode(int mode);

// Adaptors.
// Bits 0x2000 or 0x8000 also set 0x2000, 0x8000 and bits 16-31; the value
// then goes on as a sign-extended 16-bit value.
ZOK_API uint32_t ZOKSetCharClass(int classes);
// Area recognition of the page with a 16-bit cursor, widened and written
// back (2 for a null cursor); kind and direction are taken as 16-bit values.
ZOK_API int ZOKColorPartCharRecog(int kind, ZOK_RECT* rect, int direction, int16_t* cursor, _ZOK_CandInf** out);
// Cell recognition with its second argument taken as a 16-bit value.
ZOK_API int ZOKColorCellCharRecog(ZOK_Cell* cell, int a, _ZOK_CandInf** out);
// Area recognition directly on the host's image, the 16-bit cursor widened
// and written back (guarded; 2 for a null cursor, 17 when not bound).
ZOK_API int ZOKColorPartCharRecog_AutoRotateExport(const ZOK_IMAGE* image, int kind, ZOK_RECT* rect, int direction,
                                                  int16_t* cursor, _ZOK_CandInf** out);
ZOK_API void ZOK2InitRotateAuto_AutoRotateExport(int probe);
ZOK_API void ZOK2TermRotateAuto_AutoRotateExport();

// The value ZOKSetCharClass passes on for `classes`.
uint32_t ExpandCharClass(int classes);
