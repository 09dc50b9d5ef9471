// Reconciliation of the two passes of white-on-black mode, nesting of
// blocks into the region tree, and verification of text blocks against
// their size and the blank paper around them.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

void MergeReverseBlocks(LayoutBlock* reverse, LayoutBlock** pass);
void NestLayoutBlocks(LayoutBlock** list, int w, int h);
// With the reduced page: a small figure or sparse box with most of its black
// in the lines of characters inside it gives way to them; the text blocks
// inside any other small picture are dropped.
void NestLayoutBlocks(LayoutBlock** list, int w, int h, const uint8_t* page, int stride);
void VerifyTextBlocks(const uint8_t* page, int stride, LayoutBlock* list, int x, int y, int w, int h);
bool IsBlockCovered(const LayoutBlock* a, const LayoutBlock* b);
bool IsSmallBlock(int areaHeight, int areaWidth, const LayoutRect* r);
int IsFrameClearEachSide(const LayoutBlock* list, const LayoutRect* r, const uint8_t* page, int stride, int x, int y,
                         int w, int h);
int IsFrameClearTotal(const LayoutRect* r, const uint8_t* page, int stride, const LayoutBlock* list, int x, int y,
                      int w, int h);
int FrameContactCode(const LayoutRect* r, const LayoutRect* frame);
long CountRowDots(int length, int startColumn, int stride, const uint8_t* page, int row);
long CountColumnDots(int column, int count, int stride, const uint8_t* page, int row);
