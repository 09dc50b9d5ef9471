// Merging of text blocks with nearby blocks of the same paragraph or
// column, when the grown rectangle would neither cut nor swallow anything
// foreign.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

constexpr int kMaxMergeCandidates = 10;

struct MergeGroup {
    LayoutRect unionRect;
    TextBlockInfo info;
    bool hasInfo;
    LayoutBlock* candidates[kMaxMergeCandidates];
};

// While set (non-null), no merge may take a union holding more than a
// quarter of the block's size of consecutive rows or columns that are solid
// black on this reduced page; null clears it.
void SetMergeBarrierPage(const uint8_t* page, int stride);
void MergeAdjacentTextBlocks(LayoutBlock* list);
void AbsorbTextBlockGroups(LayoutBlock* list);
int CollectNeighboursInWindow(LayoutBlock* b, LayoutBlock* list, MergeGroup* group);
int CollectStackedNeighbours(LayoutBlock* b, LayoutBlock* list, MergeGroup* group);
int CollectRowNeighbours(LayoutBlock* b, LayoutBlock* list, MergeGroup* group);
int CollectAlignedNeighbours(LayoutBlock* b, LayoutBlock* list, MergeGroup* group);
int HasMergeConflict(const LayoutBlock* list, const LayoutRect* u, int size);
int CornerContainment(const LayoutRect* outer, const LayoutRect* inner);
int AdoptTextKind(LayoutBlock* s, LayoutBlock* list);
void DropInnerTextBlocks(LayoutBlock* list, LayoutBlock* b);
