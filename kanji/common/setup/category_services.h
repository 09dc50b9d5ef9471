// What the foundation needs of character recognition, declared here and
// implemented by the recognizer (kanji/char): the dictionary's category set
// with its enable bytes, the enabled-code test, and the code page used to
// fold codes when candidate chains are scored. The foundation calls these
// without depending on the recognizer's headers.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

class CodePageBase;

constexpr int kMaxCategories = 4000;        // capacity of the category tables
constexpr int kVerticalFormCategories = 21;  // the vertical bracket and dash forms at the end
constexpr int kCodeLookupCategories = 3961;  // categories searched by code look-ups

// The category records in ascending code order (each record starts with its
// Shift-JIS code), their number, and the per-category enable bytes that the
// character-class setting fills. The dictionary loader allocates and fills
// them; before start-up and after shut-down the pointers are null.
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

// 1 when the code may be output: every code when all six main classes are
// on or the code is a user-defined character; otherwise small kana count as
// their large forms and the code's category must be enabled.
int IsCodeEnabled(uint16_t code);
// When the code is allowed (and not 0xFFFF) it becomes the first candidate
// code: moved up when present, else inserted with the tenth code dropped.
// Only the codes move; distances and extras stay where they are.
void MoveCodeToFirst(_ZOK_CandInf* record, uint16_t code);
// 1 when the code is one of the user-defined characters that the
// dictionary does not know; IsCodeEnabled accepts them.
bool IsUserDefineChar(uint16_t code);

// The code-page object of the printed-character chain recognizer (created
// on first use); the code page 932 object when the recognizer cannot be had.
CodePageBase* FontChainCodePage();
