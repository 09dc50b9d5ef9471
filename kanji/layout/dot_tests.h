// Questions asked of the reduced page by many layout steps: black dots in a
// box, any black dot in a rectangle, a blank gap between two boxes; and the
// unlinking of the current box while a list is walked.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

long CountBlackDots(const uint8_t* page, int stride, int x1, int y1, int x2, int y2);
long CountBlackDots(const uint8_t* page, int stride, const LayoutBox* box);
long CountBlackDots(const uint8_t* page, int stride, const LayoutRect* rect);
int HasBlackDot(const uint8_t* page, int stride, int x0, int y0, int x1, int y1);
int HasBlackDotBetweenH(const uint8_t* page, int stride, const LayoutBox* a, const LayoutBox* b);
int HasBlackDotBetweenV(const uint8_t* page, int stride, const LayoutBox* a, const LayoutBox* b);
long CountBlockBlackDots(const LayoutBlock* block, const uint8_t* page, int stride);
void UnlinkBox(LayoutBox** head, LayoutBox** current, LayoutBox** previous);
