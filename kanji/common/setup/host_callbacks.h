// The nine callbacks through which the engine asks the front end for font
// sizes and colours, stored in slot order by ZOK2JSetFuncPtr. An empty slot
// is skipped by every caller.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

struct _ZOK_lineTable;
struct ZOK_TABLECTL;

using CalcLineFontSizeFn = int (*)(_ZOK_CandInf** chain, ZOK_RECT* area, short direction, int slope, int unused,
                                   short mode);
using ResetFontSizeFn = void (*)();
using SetCharColorsFn = int (*)(_ZOK_CandInf** chain, int light);
using GetRectColorFn = int (*)(int x, int y, int width, int height, int32_t* colour, int kind);
using SetCharColorFn = int (*)(_ZOK_CandInf* record, int light);
using SetLineColorsFn = int (*)(_ZOK_lineTable* table, int light, int index);
using SetTableColorsFn = int (*)(ZOK_TABLECTL** tables, ZOK_IMAGE* image, int light);
using SetCellColorsFn = int (*)(ZOK_TABLECTL** tables, int light);

struct HostCallbacks {
    CalcLineFontSizeFn calcLineFontSize;  // slot 1
    ResetFontSizeFn resetFontSize;        // slot 2
    SetCharColorsFn setCharColors;        // slot 3
    GetRectColorFn getRectColor;          // slot 4
    SetCharColorFn setCharColor;          // slot 5
    SetLineColorsFn setHLineColors;       // slot 6
    SetLineColorsFn setVLineColors;       // slot 7
    SetTableColorsFn setTableColors;      // slot 8
    SetCellColorsFn setCellColors;        // slot 9
};

extern HostCallbacks hostCallbacks;
