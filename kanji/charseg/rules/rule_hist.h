// The stroke histogram of rule-stroke removal: black percentages over
// blocks of a box's rows (horizontal text) or columns (vertical text).
//
// A row (column) of the box is cut into blocks of histBlock dots; a last
// remainder shorter than half a block joins the block before it. Horizontal
// rows are indexed from the box bottom, vertical columns from its right
// edge, so index 0 is always the side a rule stroke lies on.
#pragma once
#include <cstdint>

#include "kanji/common/records/line_box.h"
#include "platform/basis/records/zok_records.h"

constexpr int kRuleBlockPercentFull = 100;
constexpr int kRuleSmallBlockSide = 8;  // a box this thin is one block across
constexpr int kRuleVerticalBlock = 8;

// Blocks that a length of dots is cut into, at least 1.
int CsRuleBlockCount(int length, int block);
// First and last dot offset of block b of count blocks over length dots.
void CsRuleBlockSpan(int b, int count, int length, int block, int* first, int* last);

// Black dots of row y from x1 to x2, and of column x from y1 to y2.
int CsRowDots(const ZOK_IMAGE* image, int y, int x1, int x2);
int CsColumnDots(const ZOK_IMAGE* image, int x, int y1, int y2);

// Fills csRuleHist[index][*] for box row y2 - index, sets histRetsu and
// totalHist[index]; the number of blocks, or -1 when more than fit.
int CsRowBlockPercents(const _BSBOX* box, const ZOK_IMAGE* image, int index);
// Fills csRuleHist[*][index] for box column x2 - index from the row blocks
// (histGyou already set) and totalHist[index].
void CsColumnBlockPercents(const _BSBOX* box, const ZOK_IMAGE* image, int index);

// 1 when row (column) index holds a fully black block.
int CsRowHasFullBlock(int index);
int CsColumnHasFullBlock(int index);
