// Neighbour merging passes: boxes of the character list side by side (one
// above the other for the vertical pass) are joined when the merge judge
// agrees in the light of their nearest context boxes across the pass.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

constexpr int kMaxMergeEntries = 16000;
constexpr int kMaxContextGap = 30;  // reduced dots

void MergeNeighbourBoxes(const uint8_t* page, int stride, LayoutLists* lists, const LayoutDirection* dir);
void MergeNeighbourBoxesH(const uint8_t* page, int stride, LayoutLists* lists, short lineGap);
void MergeNeighbourBoxesV(const uint8_t* page, int stride, LayoutLists* lists, short lineGap);
// Indices into the box-pointer array of the work area; 1 when merged.
int TryMergeBoxesH(short left, short right, short g, const uint8_t* page, int stride, short count);
int TryMergeBoxesV(short upper, short lower, short g, const uint8_t* page, int stride, short count);
// q becomes a context of p (and p the opposite one of q); 1 when p's slot was set.
int NoteContextAboveH(short p, short q, short g);
int NoteContextBelowH(short p, short q, short g);
int NoteContextLeftV(short p, short q, short g);
int NoteContextRightV(short p, short q, short g);
