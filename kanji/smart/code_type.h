// Size classes of character codes for the size revision: the fine type of
// a code (which kana have a small form, which Latin letters have a twin of
// the same shape) and the four groups the revision compares neighbours by.
#pragma once
#include <cstdint>

// Fine type: 16 shape-twin letters, -1/-2 other capitals/small letters,
// 8/7/5 small/large/other hiragana, 10/9/6 small/large/other katakana,
// 11 kanji, 15 digits 2-9, 3 everything else. *index receives the code's
// place in its range (the code itself outside the ranges); index may be null.
int ClassifyCodeType(uint16_t code, int* index);

enum class SizeGroup { Japanese, Katakana, Latin, Other };
SizeGroup SizeGroupOf(uint16_t code);
