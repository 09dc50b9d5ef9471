// Layout blocks from the pools of the work area, and the list and array
// sorts that every block step shares. The sorts are one quicksort with the
// middle entry as pivot, so equal keys land where that scheme puts them.
#pragma once
#include "kanji/layout/layout_records.h"

// Byte offsets of the bound fields, the keys of the block sorts.
constexpr int kKeyX1 = 0;
constexpr int kKeyY1 = 2;
constexpr int kKeyX2 = 4;
constexpr int kKeyY2 = 6;

// A block over the caller's rectangles, kind -1; NULL when 2000 blocks exist
// or no rectangle slot is left for its bound (or outside a layout call).
LayoutBlock* CreateLayoutBlock(int rectCount, LayoutRect* rects, LayoutBlock* parent);
// The next rectangle slot (NULL when 4000 are taken).
LayoutRect* TakeLayoutRect();
// The next text record (NULL when 2000 are taken).
TextBlockInfo* TakeTextBlockInfo();
void ComputeBlockBound(LayoutBlock* block);
LayoutBlock* AppendBlockList(LayoutBlock* head, LayoutBlock* list);
void ReverseBlockList(LayoutBlock** head);
// key: byte offset 0, 2, 4 or 6 of the bound field; another key relinks only.
void SortBlockListAsc(LayoutBlock** head, int key);
void SortBlockListDesc(LayoutBlock** head, int key);
void QuickSortBlockPtrsAsc(int lo, int hi, int key);
void QuickSortBlockPtrsDesc(int lo, int hi, int key);

void SortGroupRefsByOrder(GroupRef* refs, int lo, int hi);
void SortGroupRefsByLeft(GroupRef* refs, int lo, int hi);
void SortGroupRefsByRight(GroupRef* refs, int lo, int hi);
void SortGroupRefsByTop(GroupRef* refs, int lo, int hi);
void SortGroupRefsByColumnDesc(GroupRef* refs, int lo, int hi);
void SortGroupRefsByRightDesc(GroupRef* refs, int lo, int hi);
void SortGroupRefsByTopDesc(GroupRef* refs, int lo, int hi);
void SortGroupRefsByBottomDesc(GroupRef* refs, int lo, int hi);
