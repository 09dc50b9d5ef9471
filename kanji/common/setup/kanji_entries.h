// The one list of the engine functions that the front end binds by name,
// in look-up order: SetDebugger first, then the 83 entries of the binding
// table. Every user generates its code from this list, so names and types
// agree by construction:
//   - the front end's binding table (typed pointers) and its look-up loop;
//   - the engine doubles of the tests;
//   - the declarations that the engine's check file sets beside the engine's
//     own headers (an extern "C" name declared twice with other types does
//     not compile).
//
// An entry is X(index, result, field, windowsName, symbol, cppName, params, args):
//   index        position in the look-up order (1 = SetDebugger);
//   result       the result type;
//   field        the member name in the binding table;
//   windowsName  the spelling the front end asks the module layer for;
//   symbol       the ELF symbol it maps to ('@' becomes '$');
//   cppName      the C++ name that defines it in the engine;
//   params       the parameter list with names, in parentheses;
//   args         the parameter names, in parentheses.
//
// Records that are only passed by pointer are declared here and defined by
// the subsystem that owns them.
#pragma once
#include <cstdint>
#include <cstdio>

#include "kanji/common/setup/host_callbacks.h"
#include "platform/basis/records/zok_records.h"

// Holds a macro list in which each row states one function's types, names and arguments, and
// expands it into function pointer types. A user passes the name of its own eight-argument macro
// to ZOK_KANJI_ENTRIES, which applies it to SetDebugger and then to the bound rows in order;
// ZOK_KANJI_BOUND_ENTRIES leaves SetDebugger out for users that store the pointers. The pointer
// types are generated here at once, so every record named in a row must be declared before that
// expansion, though it need not be complete. A wrong type in a row shows up where the row is
// expanded, not where it is written.
struct _ZOK_CandInf;
// Rows 12 and 16 carry this type at different pointer depths. ZOK2LayoutRecog takes _ZOK_REGN**
// out, so a caller passes the address of its own list pointer, while ZOK2FreeRegionInf takes the
// pointer itself. Keep the depth exact when editing a row: the compiler rejects the wrong depth in
// a call through the KanjiFn_ type, since the two pointer types do not convert to each other, but
// an address looked up by name carries no type to compare the row with.
struct _ZOK_REGN;
// Ocr2GetRect (row 77) takes _OUTBOX** out, and ZOK2GetBrunImage (row 80) takes _OUTBOX* boxes.
// Row 77 also passes wordsPerRow, x, y, width and height as int16_t, so a caller has to keep them
// at or below 32767: an int of 40000 would arrive as 40000 - 65536 = -25536. Widening one of them
// in the row alone is not enough, because the engine function must be defined with the same
// parameter types.
struct _OUTBOX;
// host_callbacks.h declares this struct too; repeating a declaration without a body is legal, and
// the rows then do not rely on that header for the name. Rows 15, 36, 39, 40 and 41 take a single
// pointer, but row 25 takes ZOK_TABLECTL** out, and so do the callbacks in slots 8 and 9 of row
// 60. In rows 40 and 41 the coordinates x1, y1, x2 and y2 share the type int16_t, so swapping two
// of them in args alone still compiles and passes a different line.
struct ZOK_TABLECTL;
// Used by row 26, ZOK2CellCharRecog, where the image is const but the cell is not, so the
// signature does not promise the caller that the cell stays unchanged. That const is part of the
// function type, not a mere hint: adding or dropping it in the row changes
// KanjiFn_ZOK2CellCharRecog, and a declaration generated from the row then clashes with an extern
// "C" declaration that has the other form. Change the row and the engine's own header together.
struct ZOK_Cell;
// ZOK2TBF_AllocLINE (row 37) returns a ZOK_line*. The result field is pasted straight in front of
// (*), giving ZOK_line*(*) (), which works for plain types and data pointers. A result that is
// itself a function pointer could not be written there in full, as its syntax wraps round the
// name; it would need an alias first, as RecogCallBackFn is for the parameter of row 81. The field
// has no parentheses, so a type containing a bare comma, such as a template with two arguments,
// would be split into two macro arguments.
struct ZOK_line;
// ZOK2TBF_AllocAloneline (row 38) returns this type and takes nothing, so its params and args are
// both written (). These empty parentheses must stay: each pair counts as one macro argument, so X
// still receives eight, and params expands to an empty parameter list. The same rule lets longer
// lists through, because commas inside parentheses do not separate macro arguments: in row 40 the
// five parameters form one argument and their five names another.
struct ZOK_AloneLine;
// No row names this type directly. It reaches the list through SetLineColorsFn, which row 60 uses
// for slots 6 and 7 of ZOK2JSetFuncPtr. Both slots have the same type, so exchanging slot6 and
// slot7 in a call compiles, yet the function meant for setHLineColors would land in setVLineColors
// and the other way round. Position is the one thing that tells them apart, so keep the slot order
// of row 60 equal to the member order of HostCallbacks.
struct _ZOK_lineTable;
// ZOK2LoadTiffEX (row 68) takes ZOK_IMGEXTRA* extra as its third argument, where ZOK2LoadTiff (row
// 67) takes two int16_t pointers for the resolutions. The two therefore have different function
// types, and a pointer to one cannot be assigned to the other without a cast. This declaration is
// enough to pass the pointer along; code that creates a ZOK_IMGEXTRA, takes its size or reads a
// member must include the full definition first.
struct ZOK_IMGEXTRA;
// Rows 52 and 53 both return int and take (int* cursor, ZOK_UDICT_Info* out), so
// KanjiFn_ZOK2CharUserGetRec and KanjiFn_ZOK2CharUserGetRecDate are two names for one type. The
// compiler cannot catch a mix-up between them; the names in each row are what ties a table member
// to its own function. When copying a row, change field, windowsName, symbol and cppName together:
// a symbol left over from the old row would tie the new name to the old function without a type
// error.
struct ZOK_UDICT_Info;
// Rows 47 and 48 take this record and are among those whose windowsName has the 32-bit stdcall
// form: a leading underscore and, after '@', the argument bytes at four per parameter. Row 45 has
// five parameters and so @20, row 46 has three and so @12, and rows 47 and 48 have two and so @8.
// The number is fixed text in the name and does not grow with the pointer size of the build. The
// cppName of these rows ends in Wrapper, so ZOK_KANJI_DECLARE has to attach the symbol through
// __asm__.
struct Pp_UserRec;
// ZOK2CreateDIB2 (row 70) returns this pointer and rows 71 and 72 take it as const, so the result
// can go on to ZOK2SetBITMAPFILEHADER and ZOK2WriteBMP without a cast. Row 57 receives its header
// as const void*, so there the compiler does not check what kind of pointer is passed. The
// declaration also fixes the name as a struct tag at global scope: a header that makes
// BITMAPINFOHEADER a typedef for a struct with another tag, as the Windows headers do, cannot be
// included in the same source file.
struct BITMAPINFOHEADER;
// Row 71 takes this header without const as its first argument and a const BITMAPINFOHEADER as its
// second. The two are unrelated types, so exchanging the arguments does not compile. Keep the
// function name letter for letter as ZOK2SetBITMAPFILEHADER in all four name fields, because
// look-up by name compares text: an altered symbol string would no longer match the name that the
// engine function carries, and that shows up at look-up or link time rather than as a type error.
struct BITMAPFILEHEADER;

// The host function that recognition calls back (no arguments, int result).
using RecogCallBackFn = int (*)();

// Entry 1: called at once with the shared log object, not kept.
#define ZOK_KANJI_FIRST_ENTRY(X) \
    X(1, void, SetDebugger, "SetDebugger", "SetDebugger", SetDebugger, (void* log), (log))

// Entries 2 to 84, kept in the binding table.
#define ZOK_KANJI_BOUND_ENTRIES(X)                                                                                  \
    X(2, void, ZOKSetParameters, "ZOKSetParameters", "ZOKSetParameters", ZOKSetParameters, (void* word), (word))   \
    X(3, int, ZOK2ImageExpansion, "ZOK2ImageExpansion", "ZOK2ImageExpansion", ZOK2ImageExpansion,                 \
      (ZOK_IMAGE * image, ZOK_RECT* rect, int n), (image, rect, n))                                                 \
    X(4, int, ZOK2ImageContraction, "ZOK2ImageContraction", "ZOK2ImageContraction", ZOK2ImageContraction,         \
      (ZOK_IMAGE * image, ZOK_RECT* rect, int passes), (image, rect, passes))                                       \
    X(5, int, ZOK2ImageReverseForTopic, "ZOK2ImageReverseForTopic", "ZOK2ImageReverseForTopic",                    \
      ZOK2ImageReverseForTopic, (ZOK_IMAGE * image, ZOK_RECT* rect), (image, rect))                                 \
    X(6, int, ZOK2ImageReverseForSironuki, "ZOK2ImageReverseForSironuki", "ZOK2ImageReverseForSironuki",           \
      ZOK2ImageReverseForSironuki, (ZOK_IMAGE * image, ZOK_RECT* rect), (image, rect))                              \
    X(7, int, ZOK2TurnImageAutoManual, "ZOK2TurnImageAutoManual", "ZOK2TurnImageAutoManual",                       \
      ZOK2TurnImageAutoManual, (ZOK_IMAGE * image, double angle, int automatic), (image, angle, automatic))         \
    X(8, double, ZOK2GetLastAngle, "ZOK2GetLastAngle", "ZOK2GetLastAngle", ZOK2GetLastAngle, (), ())               \
    X(9, char, ZOKE2SjisToAsc, "ZOKE2SjisToAsc", "ZOKE2SjisToAsc", ZOKE2SjisToAsc, (uint16_t code), (code))        \
    X(10, void, ZOK2SetSpeedMode, "ZOK2SetSpeedMode", "ZOK2SetSpeedMode", ZOK2SetSpeedMode, (int mode), (mode))    \
    X(11, uint32_t, ZOK2SetCharClass0, "ZOK2SetCharClass0", "ZOK2SetCharClass0", ZOK2SetCharClass0,                \
      (uint32_t classWord), (classWord))                                                                            \
    X(12, int, ZOK2FreeRegionInf, "ZOK2FreeRegionInf", "ZOK2FreeRegionInf", ZOK2FreeRegionInf, (_ZOK_REGN * list), \
      (list))                                                                                                       \
    X(13, _ZOK_CandInf*, ZOK2CreateCandInf, "ZOK2CreateCandInf", "ZOK2CreateCandInf", ZOK2CreateCandInf, (), ())   \
    X(14, int, ZOK2FreeCandInf, "ZOK2FreeCandInf", "ZOK2FreeCandInf", ZOK2FreeCandInf, (_ZOK_CandInf * chain),     \
      (chain))                                                                                                      \
    X(15, int, ZOK2FreeTableInf, "ZOK2FreeTableInf", "ZOK2FreeTableInf", ZOK2FreeTableInf,                         \
      (ZOK_TABLECTL * tables), (tables))                                                                            \
    X(16, int, ZOK2LayoutRecog, "ZOK2LayoutRecog", "ZOK2LayoutRecog", ZOK2LayoutRecog,                             \
      (const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_REGN** out), (image, rect, out))                                \
    X(17, void, ZOKSetDiagBoxDeleteMode, "ZOKSetDiagBoxDeleteMode", "ZOKSetDiagBoxDeleteMode",                     \
      ZOKSetDiagBoxDeleteMode, (int on), (on))                                                                      \
    X(18, int, ZOK2InitKanjiRecog, "ZOK2InitKanjiRecog", "ZOK2InitKanjiRecog", ZOK2InitKanjiRecog,                 \
      (const _ZOK_MODE* mode), (mode))                                                                              \
    X(19, int, ZOK2InitJPostProc, "ZOK2InitJPostProc", "ZOK2InitJPostProc", ZOK2InitJPostProc, (), ())             \
    X(20, int, ZOK2TerminateJPostProc, "ZOK2TerminateJPostProc", "ZOK2TerminateJPostProc", ZOK2TerminateJPostProc, \
      (), ())                                                                                                       \
    X(21, int, ZOK2TerminateKanjiRecog, "ZOK2TerminateKanjiRecog", "ZOK2TerminateKanjiRecog",                      \
      ZOK2TerminateKanjiRecog, (), ())                                                                              \
    X(22, int, ZOK2SetPostProcMode0, "ZOK2SetPostProcMode0", "ZOK2SetPostProcMode0", ZOK2SetPostProcMode0,         \
      (int on), (on))                                                                                               \
    X(23, int, ZOK2PartCharRecog, "ZOK2PartCharRecog", "ZOK2PartCharRecog", ZOK2PartCharRecog,                     \
      (const ZOK_IMAGE* image, int areaKind, ZOK_RECT* rect, int direction, int* cursor, _ZOK_CandInf** chain),     \
      (image, areaKind, rect, direction, cursor, chain))                                                            \
    X(24, void, ZOK2PartCharRecog_abort, "ZOK2PartCharRecog_abort", "ZOK2PartCharRecog_abort",                     \
      ZOK2PartCharRecog_abort, (_ZOK_CandInf * *chain), (chain))                                                    \
    X(25, int, ZOK2TableStructureRecog, "ZOK2TableStructureRecog", "ZOK2TableStructureRecog",                      \
      ZOK2TableStructureRecog, (const ZOK_IMAGE* image, ZOK_RECT* rect, ZOK_TABLECTL** out), (image, rect, out))    \
    X(26, int, ZOK2CellCharRecog, "ZOK2CellCharRecog", "ZOK2CellCharRecog", ZOK2CellCharRecog,                     \
      (const ZOK_IMAGE* image, ZOK_Cell* cell, int mode, _ZOK_CandInf** out), (image, cell, mode, out))             \
    X(27, int, ZOK2RecogOneChar, "ZOK2RecogOneChar", "ZOK2RecogOneChar", ZOK2RecogOneChar,                         \
      (const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out, int mode), (image, rect, out, mode))              \
    X(28, int, ZOK2RecogOneCharENGNUM, "ZOK2RecogOneCharENGNUM", "ZOK2RecogOneCharENGNUM", ZOK2RecogOneCharENGNUM, \
      (const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_CandInf* out), (image, rect, out))                              \
    X(29, int, ZOK2GetFilterNum, "ZOK2GetFilterNum", "ZOK2GetFilterNum", ZOK2GetFilterNum, (int16_t kind), (kind)) \
    X(30, int, ZOK2CalcFilter, "ZOK2CalcFilter", "ZOK2CalcFilter", ZOK2CalcFilter,                                 \
      (const ZOK_IMAGE* image, ZOK_RECT* rect, int16_t a, int16_t b, int16_t c), (image, rect, a, b, c))            \
    X(31, int, ZOK2GetLastFilterWeight, "ZOK2GetLastFilterWeight", "ZOK2GetLastFilterWeight",                      \
      ZOK2GetLastFilterWeight, (), ())                                                                              \
    X(32, int, ZOK2NewspaperRecog, "ZOK2NewspaperRecog", "ZOK2NewspaperRecog", ZOK2NewspaperRecog,                 \
      (ZOK_IMAGE * copy, const ZOK_IMAGE* page, ZOK_RECT* rect, int a, int b, _ZOK_CandInf** out, int c),           \
      (copy, page, rect, a, b, out, c))                                                                             \
    X(33, int, ZOK2GetMeshFeat49, "ZOK2GetMeshFeat49", "ZOK2GetMeshFeat49", ZOK2GetMeshFeat49,                     \
      (const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out), (image, x, y, width, height, out)) \
    X(34, int, ZOK2GetPeriFeat49, "ZOK2GetPeriFeat49", "ZOK2GetPeriFeat49", ZOK2GetPeriFeat49,                     \
      (const ZOK_IMAGE* image, int x, int y, int width, int height, uint8_t* out), (image, x, y, width, height, out)) \
    X(35, void*, ZOK2TBF_InitAllocLINE, "ZOK2TBF_InitAllocLINE", "ZOK2TBF_InitAllocLINE", ZOK2TBF_InitAllocLINE,   \
      (), ())                                                                                                       \
    X(36, void, ZOK2TBF_SetHyoptr, "ZOK2TBF_SetHyoptr", "ZOK2TBF_SetHyoptr", ZOK2TBF_SetHyoptr,                    \
      (ZOK_TABLECTL * tables), (tables))                                                                            \
    X(37, ZOK_line*, ZOK2TBF_AllocLINE, "ZOK2TBF_AllocLINE", "ZOK2TBF_AllocLINE", ZOK2TBF_AllocLINE, (), ())       \
    X(38, ZOK_AloneLine*, ZOK2TBF_AllocAloneline, "ZOK2TBF_AllocAloneline", "ZOK2TBF_AllocAloneline",              \
      ZOK2TBF_AllocAloneline, (), ())                                                                               \
    X(39, void, ZOK2SetTablePtr, "ZOK2SetTablePtr", "ZOK2SetTablePtr", ZOK2SetTablePtr, (ZOK_TABLECTL * tables),   \
      (tables))                                                                                                     \
    X(40, int, ZOK2AppendTableLine, "ZOK2AppendTableLine", "ZOK2AppendTableLine", ZOK2AppendTableLine,             \
      (ZOK_TABLECTL * tables, int16_t x1, int16_t y1, int16_t x2, int16_t y2), (tables, x1, y1, x2, y2))            \
    X(41, int, ZOK2DeleteTableLine, "ZOK2DeleteTableLine", "ZOK2DeleteTableLine", ZOK2DeleteTableLine,             \
      (ZOK_TABLECTL * tables, int16_t x1, int16_t y1, int16_t x2, int16_t y2), (tables, x1, y1, x2, y2))            \
    X(42, void, ZOK2LayoutSetResolution, "ZOK2LayoutSetResolution", "ZOK2LayoutSetResolution",                     \
      ZOK2LayoutSetResolution, (int32_t dpi), (dpi))                                                                \
    X(43, int32_t, ZOK2LayoutGetResolution, "ZOK2LayoutGetResolution", "ZOK2LayoutGetResolution",                 \
      ZOK2LayoutGetResolution, (), ())                                                                              \
    X(44, void, ZOK2SetTableRectChangeFlag, "ZOK2SetTableRectChangeFlag", "ZOK2SetTableRectChangeFlag",            \
      ZOK2SetTableRectChangeFlag, (int on), (on))                                                                   \
    X(45, int, ZOKPostProcUserADD, "_ZOKPostProcUserADD@20", "_ZOKPostProcUserADD$20", ZOKPostProcUserADDWrapper,  \
      (uint16_t * word, int length, int kind, int byDate, int* outIndex), (word, length, kind, byDate, outIndex))   \
    X(46, int, ZOKPostProcUserDEL, "_ZOKPostProcUserDEL@12", "_ZOKPostProcUserDEL$12", ZOKPostProcUserDELWrapper,  \
      (uint16_t * word, int length, int kind), (word, length, kind))                                                \
    X(47, int, ZOKPostProcUserGetRec, "_ZOKPostProcUserGetRec@8", "_ZOKPostProcUserGetRec$8",                      \
      ZOKPostProcUserGetRecWrapper, (int* index, Pp_UserRec* rec), (index, rec))                                    \
    X(48, int, ZOKPostProcUserGetRecDate, "_ZOKPostProcUserGetRecDate@8", "_ZOKPostProcUserGetRecDate$8",          \
      ZOKPostProcUserGetRecDateWrapper, (int* index, Pp_UserRec* rec), (index, rec))                                \
    X(49, int, ZOKPostProcUserCHANGE0, "_ZOKPostProcUserCHANGE0@4", "_ZOKPostProcUserCHANGE0$4",                   \
      ZOKPostProcUserCHANGE0Wrapper, (const char* path), (path))                                                    \
    X(50, int, ZOK2CharUserADD, "ZOK2CharUserADD", "ZOK2CharUserADD", ZOK2CharUserADD,                             \
      (const ZOK_IMAGE* image, ZOK_RECT* rect, uint16_t code, int order, int* position),                            \
      (image, rect, code, order, position))                                                                         \
    X(51, int, ZOK2CharUserDEL, "ZOK2CharUserDEL", "ZOK2CharUserDEL", ZOK2CharUserDEL, (int item), (item))         \
    X(52, int, ZOK2CharUserGetRec, "ZOK2CharUserGetRec", "ZOK2CharUserGetRec", ZOK2CharUserGetRec,                 \
      (int* cursor, ZOK_UDICT_Info* out), (cursor, out))                                                            \
    X(53, int, ZOK2CharUserGetRecDate, "ZOK2CharUserGetRecDate", "ZOK2CharUserGetRecDate", ZOK2CharUserGetRecDate, \
      (int* cursor, ZOK_UDICT_Info* out), (cursor, out))                                                            \
    X(54, int, ZOK2CharUserCHANGE, "ZOK2CharUserCHANGE", "ZOK2CharUserCHANGE", ZOK2CharUserCHANGE,                 \
      (const wchar_t* path), (path))                                                                                \
    X(55, int, ZOK2ConvertPtrDict, "ZOK2ConvertPtrDict", "ZOK2ConvertPtrDict", ZOK2ConvertPtrDict,                 \
      (const char* path), (path))                                                                                   \
    X(56, int, ZOK2JSetReverseRect, "ZOK2JSetReverseRect", "ZOK2JSetReverseRect", ZOK2JSetReverseRect,             \
      (const ZOK_BOX_LIST* list), (list))                                                                           \
    X(57, int, ZOK2JSetOriginalImage, "ZOK2JSetOriginalImage", "ZOK2JSetOriginalImage", ZOK2JSetOriginalImage,     \
      (const void* header, int first, int second), (header, first, second))                                         \
    X(58, int, ZOK2SetUserDefineChar, "ZOK2SetUserDefineChar", "ZOK2SetUserDefineChar", ZOK2SetUserDefineChar,     \
      (uint16_t * codes, int count), (codes, count))                                                                \
    X(59, int, ZOK2CheckUserDefineChar, "ZOK2CheckUserDefineChar", "ZOK2CheckUserDefineChar",                      \
      ZOK2CheckUserDefineChar, (uint16_t * codes, int count), (codes, count))                                       \
    X(60, void, ZOK2JSetFuncPtr, "ZOK2JSetFuncPtr", "ZOK2JSetFuncPtr", ZOK2JSetFuncPtr,                            \
      (CalcLineFontSizeFn slot1, ResetFontSizeFn slot2, SetCharColorsFn slot3, GetRectColorFn slot4,                \
       SetCharColorFn slot5, SetLineColorsFn slot6, SetLineColorsFn slot7, SetTableColorsFn slot8,                  \
       SetCellColorsFn slot9),                                                                                      \
      (slot1, slot2, slot3, slot4, slot5, slot6, slot7, slot8, slot9))                                              \
    X(61, void, ZOK2InitRotateAuto, "ZOK2InitRotateAuto", "ZOK2InitRotateAuto", ZOK2InitRotateAuto, (int probe),   \
      (probe))                                                                                                      \
    X(62, void, ZOK2TermRotateAuto, "ZOK2TermRotateAuto", "ZOK2TermRotateAuto", ZOK2TermRotateAuto, (), ())        \
    X(63, int, ZOKSetSpecialTermDict3, "_ZOKSetSpecialTermDict3@8", "_ZOKSetSpecialTermDict3$8",                   \
      ZOKSetSpecialTermDict3Wrapper, (int highMask, int lowMask), (highMask, lowMask))                              \
    X(64, void, ZOK2InitENGProc, "ZOK2InitENGProc", "ZOK2InitENGProc", ZOK2InitENGProc, (void* module), (module))  \
    X(65, void, ZOK2TerminateENGProc, "ZOK2TerminateENGProc", "ZOK2TerminateENGProc", ZOK2TerminateENGProc, (),    \
      ())                                                                                                           \
    X(66, int, ZOK2SaveTiff, "ZOK2SaveTiff", "ZOK2SaveTiff", ZOK2SaveTiff,                                         \
      (const ZOK_IMAGE* image, const char* path, int16_t mmr, int16_t xResolution, int16_t yResolution),            \
      (image, path, mmr, xResolution, yResolution))                                                                 \
    X(67, int, ZOK2LoadTiff, "ZOK2LoadTiff", "ZOK2LoadTiff", ZOK2LoadTiff,                                         \
      (ZOK_IMAGE * image, const char* path, int16_t* xResolution, int16_t* yResolution),                            \
      (image, path, xResolution, yResolution))                                                                      \
    X(68, int, ZOK2LoadTiffEX, "ZOK2LoadTiffEX", "ZOK2LoadTiffEX", ZOK2LoadTiffEX,                                 \
      (ZOK_IMAGE * image, const char* path, ZOK_IMGEXTRA* extra), (image, path, extra))                             \
    X(69, uint8_t*, ZOK2CreateDIBArea, "ZOK2CreateDIBArea", "ZOK2CreateDIBArea", ZOK2CreateDIBArea,                \
      (unsigned width, unsigned height, unsigned bitCount), (width, height, bitCount))                              \
    X(70, BITMAPINFOHEADER*, ZOK2CreateDIB2, "ZOK2CreateDIB2", "ZOK2CreateDIB2", ZOK2CreateDIB2,                   \
      (const ZOK_IMAGE* image, unsigned xDpi, unsigned yDpi), (image, xDpi, yDpi))                                  \
    X(71, void, ZOK2SetBITMAPFILEHADER, "ZOK2SetBITMAPFILEHADER", "ZOK2SetBITMAPFILEHADER", ZOK2SetBITMAPFILEHADER, \
      (BITMAPFILEHEADER * fileHeader, const BITMAPINFOHEADER* infoHeader), (fileHeader, infoHeader))                \
    X(72, int, ZOK2WriteBMP, "ZOK2WriteBMP", "ZOK2WriteBMP", ZOK2WriteBMP,                                         \
      (FILE * file, const BITMAPINFOHEADER* header), (file, header))                                                \
    X(73, int, ZOK2SaveBmp, "ZOK2SaveBmp", "ZOK2SaveBmp", ZOK2SaveBmp,                                             \
      (const ZOK_IMAGE* image, const char* path, unsigned xDpi, unsigned yDpi), (image, path, xDpi, yDpi))          \
    X(74, int, ZOK2GetColorFilterRect, "ZOK2GetColorFilterRect", "ZOK2GetColorFilterRect", ZOK2GetColorFilterRect, \
      (ZOK_IMAGE * image, ZOK_RECT* rect, int16_t* kinds, int* count, int* weight),                                 \
      (image, rect, kinds, count, weight))                                                                          \
    X(75, int, ZOK2CalcFilterWeight, "ZOK2CalcFilterWeight", "ZOK2CalcFilterWeight", ZOK2CalcFilterWeight,         \
      (const ZOK_IMAGE* image, int16_t kind, int mode, int* weight), (image, kind, mode, weight))                   \
    X(76, int, ZOK2ClearNoise, "ZOK2ClearNoise", "ZOK2ClearNoise", ZOK2ClearNoise,                                 \
      (ZOK_IMAGE * image, ZOK_RECT* rect, int16_t size), (image, rect, size))                                       \
    X(77, int, Ocr2GetRect, "Ocr2GetRect", "Ocr2GetRect", Ocr2GetRect,                                             \
      (const uint8_t* data, int16_t wordsPerRow, int16_t x, int16_t y, int16_t width, int16_t height,               \
       _OUTBOX** out),                                                                                              \
      (data, wordsPerRow, x, y, width, height, out))                                                                \
    X(78, void, ZOK2CsLabelFree, "ZOK2CsLabelFree", "ZOK2CsLabelFree", ZOK2CsLabelFree, (), ())                    \
    X(79, int, ZOK2ImageReverse, "ZOK2ImageReverse", "ZOK2ImageReverse", ZOK2ImageReverse,                         \
      (ZOK_IMAGE * image, ZOK_RECT* rect), (image, rect))                                                           \
    X(80, int, ZOK2GetBrunImage, "ZOK2GetBrunImage", "ZOK2GetBrunImage", ZOK2GetBrunImage,                         \
      (_OUTBOX * boxes, const ZOK_IMAGE* image, ZOK_IMAGE** images, ZOK_RECT* rect), (boxes, image, images, rect))  \
    X(81, int, ZOK2SetRecogCallBack, "ZOK2SetRecogCallBack", "ZOK2SetRecogCallBack", ZOK2SetRecogCallBack,         \
      (RecogCallBackFn callback), (callback))                                                                       \
    X(82, int, ZOK2SetLocale, "ZOK2SetLocale", "ZOK2SetLocale", ZOK2SetLocale, (unsigned* lcid), (lcid))           \
    X(83, int, ZOK2CheckLocale, "ZOK2CheckLocale", "ZOK2CheckLocale", ZOK2CheckLocale, (unsigned lcid), (lcid))    \
    X(84, int, ZOK2SetDictPath, "ZOK2SetDictPath", "ZOK2SetDictPath", ZOK2SetDictPath, (const char* path), (path))

// All 84 in look-up order.
#define ZOK_KANJI_ENTRIES(X) ZOK_KANJI_FIRST_ENTRY(X) ZOK_KANJI_BOUND_ENTRIES(X)

// How many names the front end looks up, SetDebugger included.
inline constexpr int kKanjiEntryCount = 84;

// Generators shared by the users of the list.

// The function type of an entry: KanjiFn_ZOK2LayoutRecog.
#define ZOK_KANJI_FN_TYPE(index, result, field, windowsName, symbol, cppName, params, args) \
    using KanjiFn_##field = result(*) params;
// Expands to one alias per row. Row 9, for example, becomes using KanjiFn_ZOKE2SjisToAsc = char(*)
// (uint16_t code); and the unused arguments are dropped. The alias takes its name from field, not
// cppName, so row 45 gives KanjiFn_ZOKPostProcUserADD although the engine function is
// ZOKPostProcUserADDWrapper. No semicolon follows the call, since the macro ends each alias with
// its own. Two rows with the same field but different types fail to compile here. The index is not
// used, so keep it and kKanjiEntryCount in step by hand when adding a row.
ZOK_KANJI_ENTRIES(ZOK_KANJI_FN_TYPE)

// An extern "C" declaration under the engine's C++ name and its symbol.
#define ZOK_KANJI_DECLARE(index, result, field, windowsName, symbol, cppName, params, args) \
    extern "C" __attribute__((visibility("default"))) result cppName params __asm__(symbol);
