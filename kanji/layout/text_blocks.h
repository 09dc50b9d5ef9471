// The first block list of a pass: text blocks grown from line boxes, blocks
// of the remaining boxes, dropping of small undecided blocks, figure and
// sparse classification by density; and the joining of small lines to the
// line they stand on.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

LayoutBlock* BuildTextBlocks(const uint8_t* page, int stride, LayoutLists* lists, const LayoutDirection* dir);
LayoutBlock* GrowAllTextBlocks(const uint8_t* page, int stride, LayoutLists* lists, const LayoutDirection* dir,
                               LayoutBlock* parent);
LayoutBlock* BuildLineBlocksH(LayoutBlock* parent, const LayoutDirection* dir, const uint8_t* page, int stride,
                              LayoutLists* lists);
LayoutBlock* BuildLineBlocksV(LayoutBlock* parent, const LayoutDirection* dir, const uint8_t* page, int stride,
                              LayoutLists* lists);
LayoutRect* GrowTextBlockH(LayoutBox* seed, TextBlockInfo* info, const uint8_t* page, int stride, int lineGap,
                           LayoutLists* lists);
LayoutRect* GrowTextBlockV(LayoutBox* seed, TextBlockInfo* info, const uint8_t* page, int stride, int lineGap,
                           LayoutLists* lists);
LayoutBlock* BlocksFromBoxes(LayoutBox** list, LayoutBlock* parent, int16_t kind);
LayoutBlock* BlocksFromLargeBoxes(LayoutBox** list, LayoutBlock* parent);
void DropSmallUndecidedBlocks(LayoutBlock** list);
void ClassifyFigureBlocks(LayoutBlock* list, const uint8_t* page, int stride, const LayoutLists* lists);
void ClassifyFigureBlock(LayoutBlock* block, const uint8_t* page, int stride, const LayoutLists* lists);
// Boxes of one list (1 chars, 2 noise, 4 large, 5 hRules, 6 vRules) inside the rectangles.
int CountBoxesInBlock(const LayoutLists* lists, int rectCount, const LayoutRect* rects, int listType);
int IsRectCovered(const LayoutRect* r, int n, const LayoutRect* rects);
int IsUnionCornerClearH(int stride, const LayoutBox* a, const LayoutBox* b, const uint8_t* page);
int IsUnionCornerClearV(int stride, const LayoutBox* a, const LayoutBox* b, const uint8_t* page);
void JoinSmallLinesH(LayoutLists* lists, int charSize);
void JoinSmallLinesV(LayoutLists* lists, int charSize);
