// Facts about the current page that the host hands to the engine: whether
// the original page is in colour with its two resolution values, and the
// list of white-on-black rectangles.
#pragma once
#include <cstdint>

#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

struct ReverseRectNode {
    int16_t x1, y1, x2, y2;  // inclusive corners
    ReverseRectNode* next;
};

// Colour flag from the bitmap header (the 32-bit value at byte 14 differs
// from 1); a null header clears it. Always 0.
ZOK_API int ZOK2JSetOriginalImage(const void* header, int first, int second);
// Replaces the engine's list by a copy of the given one (null: no list).
// 1, or 0 when memory runs out or the list does not end (nothing kept).
ZOK_API int ZOK2JSetReverseRect(const ZOK_BOX_LIST* list);

bool OriginalImageIsColour();
int OriginalImageFirstValue();
int OriginalImageSecondValue();
const ReverseRectNode* ReverseRectList();
// Frees the list (engine stop).
void FreeReverseRectList();
