// Reading order of the top-level blocks: text and table blocks in reading
// order (column groups cut by free separators, then a topological walk of
// each group), then the other blocks, then the separators.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

constexpr int kMaxVisitDepth = 3000;

LayoutBlock* OrderLayoutBlocks(LayoutBlock* list, int x, int y, int w, int h);
void CountBlockKinds(const LayoutBlock* list);
void ExtendVerticalSeparators(LayoutBlock* vertical, LayoutBlock** list);
bool IsVerticalTextDominant(const LayoutBlock* t0, const LayoutBlock* t1);
int AssignColumnsH(GroupRef* refs, int n, LayoutBlock** h, int x, int y, int w);
int AssignColumnsV(GroupRef* refs, int n, LayoutBlock** v, int x, int y, int w, int h);
void WidenIsolatedBlocksH(GroupRef* refs, int n, int x, int w);
void WidenIsolatedBlocksV(GroupRef* refs, int n, int y, int h);
void OrderBlocksH(int columns, GroupRef* refs, int n);
void OrderBlocksV(int columns, GroupRef* refs, int n);
void CountNeighboursH(int m, GroupRef* refs);
void CountNeighboursV(int m, GroupRef* refs);
void OrderColumnH(int m, GroupRef* refs);
void OrderColumnV(int m, GroupRef* refs);
int FindFirstRootH(int start, int m, GroupRef* refs);
int FindFirstRootV(int start, int m, GroupRef* refs);
int VisitBlockH(GroupRef* refs, int m, int index, int* counter, int depth);
int VisitBlockV(GroupRef* refs, int m, int index, int* counter, int depth);
