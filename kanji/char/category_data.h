// The character dictionary's category set as the rest of the engine sees it:
// the category records in ascending code order (each record starts with its
// Shift-JIS code), their number, and the per-category enable bytes that the
// character-class setting fills. The dictionary loader allocates and fills
// them; before start-up and after shut-down the pointers are null.
#pragma once
#include <cstdint>

constexpr int kMaxCategories = 4000;        // capacity of the category tables
constexpr int kVerticalFormCategories = 21;  // the vertical bracket and dash forms at the end
constexpr int kCodeLookupCategories = 3961;  // categories searched by code look-ups

// Entry i points at category record i (its code first); entry N is null.
extern const uint16_t** CategoryTable;
// Number of categories N of the loaded dictionary.
extern int CategoryCount;
// kMaxCategories bytes, 1 = the category may be output.
extern uint8_t* CategoryEnable;

// Code of category i, or 0 when the index is outside the loaded set.
uint16_t CategoryCode(int index);
// Index of the category with this code among categories [0, min(N - 21, 3961)),
// or -1 (binary search; the categories are sorted by code).
int FindCategoryByCode(uint16_t code);
