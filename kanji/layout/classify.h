// The classification front step of a layout pass.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

// Components, writing direction and line boxes of the rectangle (reduced
// dots): 0, 256 without characters, large components or rules, 257 when
// the component pool is full. The lists and the direction record of the
// work area are handed out.
int ClassifyComponents(uint8_t* page, int stride, int x, int y, int width, int height, LayoutLists** lists,
                       LayoutDirection** direction);
