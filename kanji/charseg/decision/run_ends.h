// Groups and run ends over a piece's box array.
//
// A group is a stretch of box indices decided together, recorded in
// `range`: a one-box group holds its own index, a longer group holds its
// last index at its first and its first at its last, with -1 between. A run
// is the stretch from a box that stays inside its group and within a size
// limit along the line; the marked run keeps to boxes with the group mark
// (0x0800), the unmarked run to boxes without it. A missing box inside a run
// is fatal error 516.
#pragma once
#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/records/line_box.h"

// The group of box i in `range`: its first and last index.
void CsGroupBounds(int i, int* first, int* last);

// The last index of the run from i whose far edge lies within size of box
// i's near edge, inside i's group; count when i >= count.
int CsRunWithinH(_BSBOX** boxes, int count, int i, int size);
int CsRunWithinV(_BSBOX** boxes, int count, int i, int size);

// The steps of CsRunEnd: from start, advance while below end - 1 and the
// next box fits within size and has (marked) or lacks (unmarked) 0x0800.
int CsRunEndMarkedH(_BSBOX** boxes, int end, int start, int size);
int CsRunEndMarkedV(_BSBOX** boxes, int end, int start, int size);
int CsRunEndUnmarkedH(_BSBOX** boxes, int end, int start, int size);
int CsRunEndUnmarkedV(_BSBOX** boxes, int end, int start, int size);

// The last index of the run from i that keeps box i's group mark and fits
// within size; count when i >= count. dir is the direction code 0 or 1.
int CsRunEnd(_BSBOX** boxes, int count, int i, int size, int dir);
