// The binding records of the three outside recognizers: the Latin-script
// recognizer (westrec), the hand-writing recognizer (zokhand) and the figure
// recognizer (zokfig). Each is a library placed beside the host program and
// loaded from the host directory only; its names are looked up in a fixed
// order through the module layer's name mapping. A record is empty (module
// handle and every pointer null) until its recognizer is bound.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/zok_records.h"

struct ZokModule;

// The callbacks handed to the Latin-script recognizer: font sizes of a line
// and colours of a chain (callbacks 1 and 3 of the engine's list).
using WestrecFontSizeFn = int (*)(_ZOK_CandInf**, ZOK_RECT*, short, int, int, short);
using WestrecCharColoursFn = int (*)(_ZOK_CandInf**, int);
// The callbacks handed to the figure recognizer: the colour under a mask
// and the colour of a rectangle.
using FigMaskColourFn = int (*)(int, int, ZOK_IMAGE*, int32_t*);
using FigRectColourFn = int (*)(int, int, int, int, int32_t*, int);

struct WestrecBinding {
    ZokModule* module = nullptr;
    int (*terminate)() = nullptr;                                                  // _ZOKTerminateECharRecog@0
    int (*init)(int) = nullptr;                                                    // _ZOKInitECharRecog@4
    int (*charRecog)(const ZOK_IMAGE*, int, ZOK_RECT*, _ZOK_CandInf**, int) = nullptr;  // _ZOKCharRecogENG@20
    int (*cellCharRecog)(const ZOK_IMAGE*, int, int) = nullptr;                    // _ZOKCellCharRecogENG@12
    int (*setOriginalImage)(BITMAPINFOHEADER*, int, int) = nullptr;                // _ZOKESetOriginalImage@12
    void (*setFuncPtr)(WestrecFontSizeFn, WestrecCharColoursFn) = nullptr;         // _ZOKESetFuncPtr@8
    int (*setReverseRect)(ZOK_BOX_LIST*) = nullptr;                                // _ZOKESetReverseRect@4
    void (*initRotateAuto)() = nullptr;                                            // _ZOKInitRotateAutoEng@0
    void (*termRotateAuto)() = nullptr;                                            // _ZOKTermRotateAutoEng@0
};

struct ZokhandBinding {
    ZokModule* module = nullptr;
    int (*initRecog)() = nullptr;                                           // ZOKHANDInitRecog
    void (*setCharClass)(short) = nullptr;                                  // ZOKHANDSetCharClass
    int (*setUserDefineChar)(const unsigned short*, int) = nullptr;         // ZOKHANDSetUserDefineChar
    int (*resetUserDefineChar)() = nullptr;                                 // ZOKHANDResetUserDefineChar
    int (*partCharRecog)(_ZOK_CandInf**, const ZOK_IMAGE*, ZOK_RECT*, bool) = nullptr;  // ZOKHANDPartCharRecog
};

struct ZokfigBinding {
    ZokModule* module = nullptr;
    int (*figRecog)(ZOK_IMAGE*, int, int) = nullptr;                 // _ZOKFigRecog@12
    int (*freeFigInf)(int) = nullptr;                                // _ZOKFreeFigInf@4
    void (*setExColorFig)(FigMaskColourFn, FigRectColourFn) = nullptr;  // _ZOKSetExColorFig@8
};

extern WestrecBinding g_westrec;
extern ZokhandBinding g_zokhand;
extern ZokfigBinding g_zokfig;

// The file names, mapped by the module layer to libwestrec.so and so on.
inline constexpr const char* kWestrecModule = "westrec.dll";
inline constexpr const char* kZokhandModule = "zokhand.dll";
inline constexpr const char* kZokfigModule = "zokfig.dll";

// Loads and binds a recognizer: 0, its load status (kStatusLoadLatin,
// kStatusLoadHand, kStatusLoadFigure) when the library is not in the host
// directory, 16 at the first missing name (the record is emptied and the
// module freed: no entry of it is held anywhere).
int BindWestrec();
int BindZokhand();
int BindZokfig();
// Frees the module when `freeModule` and empties the record.
void ClearWestrec(bool freeModule);
void ClearZokhand(bool freeModule);
