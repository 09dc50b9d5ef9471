// Small list operations used by the rule and figure separation, the text
// block building and the reading order: rule pieces against rules and large
// components, oversized characters, blocks of one kind, free separators and
// the reading-order entries.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

void DropRulesInsideRules(LayoutBox** pieces, LayoutBox** rules);
void AttachHRulesToLarge(LayoutBox** pieces, LayoutBox** large);
void AttachVRulesToLarge(LayoutBox** pieces, LayoutBox** large);
void MoveBigCharsToLarge(LayoutLists* lists, int16_t size);
LayoutBlock* TakeBlocksOfKind(LayoutBlock** head, int16_t kind);
int IsFreeSeparator(const LayoutBlock* first, const LayoutBlock* separator);
void SplitSeparators(LayoutBlock** head, LayoutBlock** horizontal, LayoutBlock** vertical);
GroupRef* MakeGroupRefs(LayoutBlock* blocks, int16_t n);
LayoutBlock* LinkGroupRefs(GroupRef* first, int16_t n);
