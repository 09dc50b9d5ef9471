// The unions and moves of the classification of components: overlapping
// characters, pieces around dense large components, rules into tables,
// re-sorting of boxes between the lists, overlapping large components and
// broken rules.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

void MergeOverlappingBoxes(const uint8_t* page, int stride, LayoutLists* lists);
void AbsorbAroundLargeBoxes(LayoutLists* lists);
void JoinHRulesIntoTables(LayoutBox* large, LayoutBox** hRules);
void JoinVRulesIntoTables(LayoutBox* large, LayoutBox** vRules);
void ReclassifyBoxes(uint8_t* page, int stride, LayoutLists* lists, int charSize);
void MergeOverlappingLargeBoxes(LayoutBox** large);
void JoinRulePiecesH(LayoutBox** hRules);
void JoinRulePiecesV(LayoutBox** vRules);
// Sorts a component list ascending by the 16-bit field at the offset,
// through the box-pointer array of the work area.
void SortLayoutBoxes(LayoutBox** head, int keyOffset, bool ascending = true);
