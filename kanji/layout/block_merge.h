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
// Joins every two top-level text blocks of one kind (one rectangle each),
// both grown from lines of about the page's character size, whose
// rectangles overlap over black dots of the reduced page by at least half
// a character along their lines, into one block of their union, until none
// are left; the one joined in is dropped and its children go to the union.
// Then every text block's childless text children of its own direction
// that lie inside its rectangle are dropped.
void JoinOverlappingTextBlocks(LayoutBlock* list, const uint8_t* page, int stride);
int CollectNeighboursInWindow(LayoutBlock* b, LayoutBlock* list, MergeGroup* group);
int CollectStackedNeighbours(LayoutBlock* b, LayoutBlock* list, MergeGroup* group);
int CollectRowNeighbours(LayoutBlock* b, LayoutBlock* list, MergeGroup* group);
int CollectAlignedNeighbours(LayoutBlock* b, LayoutBlock* list, MergeGroup* group);
int HasMergeConflict(const LayoutBlock* list, const LayoutRect* u, int size);
int CornerContainment(const LayoutRect* outer, const LayoutRect* inner);
int AdoptTextKind(LayoutBlock* s, LayoutBlock* list);
void DropInnerTextBlocks(LayoutBlock* list, LayoutBlock* b);
