// Writing direction, modal character size and modal gaps of one pass, and
// the joining of character boxes into line boxes.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

constexpr int kMinLineGap = 7;          // lower limit of a weak or given line gap
constexpr int kMinCharSizeBin = 8;
constexpr int kMaxCharSizeBin = 100;
constexpr int kLineOrderReverse = 0x8000;  // sort descending by the far edge

LayoutDirection* GetWritingDirection(LayoutLists* lists);
LayoutDirection* EstimateWritingDirection(LayoutLists* lists);
LayoutDirection* SetWritingDirectionH(LayoutLists* lists);
LayoutDirection* SetWritingDirectionV(LayoutLists* lists);
unsigned short GetModalCharSize(LayoutBox* list);
int GetModalGapH(LayoutLists* lists, short* peakCount);
int GetModalGapV(LayoutLists* lists, short* peakCount);

void BuildLineBoxes(const uint8_t* page, int stride, LayoutLists* lists, const LayoutDirection* dir);
void JoinCharsIntoLinesH(const uint8_t* page, int stride, LayoutLists* lists, int order, int charSize, int lineGap);
void JoinCharsIntoLinesV(const uint8_t* page, int stride, LayoutLists* lists, int order, int charSize, int lineGap);
void JoinRowsLimitedH(const uint8_t* page, int stride, LayoutLists* lists, int charSize, int lineGap);
void JoinRowsLimitedV(const uint8_t* page, int stride, LayoutLists* lists, int charSize, int lineGap);
void JoinRowsPlainH(const uint8_t* page, int stride, LayoutLists* lists);
void JoinRowsPlainV(const uint8_t* page, int stride, LayoutLists* lists);

// The join test of line building (N the growing box, Q the candidate).
bool CanJoinInLineH(LayoutBox* q, LayoutBox* n, int charSize);
bool CanJoinInLineV(LayoutBox* q, LayoutBox* n, int charSize);
void NoteVerticalNeighbour(LayoutBox* a, LayoutBox* b);
void NoteHorizontalNeighbour(LayoutBox* a, LayoutBox* b);
