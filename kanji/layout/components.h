// Connected components of the reduced page for layout: labelling by runs
// into the component pool, filing into the five lists, and the operations
// on components that every classification step uses.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"

// Shape limits of the filing of components.
constexpr int kNoiseMaxDots = 2;
constexpr int kRuleRatio = 25;
constexpr int kThinRuleRatio = 12;
constexpr int kThinRuleMinLength = 25;  // longer side must exceed it
constexpr int kThinRuleMaxThickness = 6;
constexpr int kLargeMinSide = 100;  // longer side must exceed it

// Labels the rectangle (reduced dots) of the page into fresh lists; NULL
// when the component pool is full (or outside a layout call).
LayoutLists* LabelComponents(uint8_t* page, int stride, int x, int y, int width, int height);
void SortComponentToList(LayoutBox* box, LayoutLists* lists);
LayoutBox* NewLayoutBox(int x1, int x2, int y1, int y2, LayoutRun* run);

void UnlinkRun(LayoutBox* box, LayoutRun* run);
void PushRun(LayoutBox* box, LayoutRun* run);
// Moves every run of `from` to `into`, folds its extent and dots in, and
// marks `from` merged away (count 0).
void MergeBoxInto(LayoutBox* into, LayoutBox* from);
void ReplaceOpenRun(LayoutBox* box, LayoutRun* newRun, LayoutRun* oldRun);

// Union of other into target (corners, larger thickness and right gap, sums
// of counts and dots); the caller unlinks other.
void JoinBox(LayoutBox* target, const LayoutBox* other);
void EraseBox(uint8_t* page, int stride, const LayoutBox* box);
void EraseBoxes(uint8_t* page, int stride, const LayoutBox* list);
void MoveBox(LayoutBox** from, LayoutBox** to, LayoutBox* box, LayoutBox* previous, LayoutBox* next);
// Strokes met by a line across the box, in tenths (row runs per row, column
// runs per column); 0 without black.
uint16_t GetMeanRowRuns(const uint8_t* page, int stride, const LayoutBox* box);
uint16_t GetMeanColumnRuns(const uint8_t* page, int stride, const LayoutBox* box);
// Unlinks every box but table candidates whose width or height reaches
// (size, or 450 for 0) x resolution / 300.
void DropLargeBoxes(LayoutBox** list, int size);

inline int BoxWidth(const LayoutBox* b) { return b->x2 - b->x1 + 1; }
inline int BoxHeight(const LayoutBox* b) { return b->y2 - b->y1 + 1; }
// 100 x dots / width / height.
inline int BoxDensity(const LayoutBox* b) { return 100 * b->dots / BoxWidth(b) / BoxHeight(b); }
