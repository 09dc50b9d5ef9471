// The colours of a recognised table: the engine's callbacks for the colour
// of one ruled line (while a line is appended), of every line of a new
// table, and of every cell. Lines are measured on the colour page, level
// ones along a one-dot strip, sloped ones under a mask that follows them
// (line_masks.h); the lines of one table are grouped so that one ink gives
// one colour.
#pragma once

#include "kanji/table/structure/table_records.h"
#include "platform/basis/records/zok_records.h"

// 1 while the automatic table-line addition has the engine recognise a
// table again over the lines it drew; 0 otherwise. On a 1-bit page it makes
// the table colours measure level lines instead of taking black and white.
extern int g_tableRebuildMode;

// Status of SetTableColors when a line mask or the grouping cannot be
// allocated.
inline constexpr int kTableColoursNoMemory = 1;

// Colours the horizontal (vertical) segment `index` of the line table,
// whose coordinates are page coordinates during the call: 0.
int SetHLineColors(_ZOK_lineTable* table, int reversed, int index);
int SetVLineColors(_ZOK_lineTable* table, int reversed, int index);
// Colours every horizontal, vertical and stray line of *tables, recognised
// on the 1-bit image: 0 (also for no table), or kTableColoursNoMemory.
int SetTableColors(ZOK_TABLECTL** tables, ZOK_IMAGE* image, int reversed);
// Gives every cell reached from a horizontal segment its paper colour: 0.
int SetCellColors(ZOK_TABLECTL** tables, int reversed);
