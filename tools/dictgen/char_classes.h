// The character classes the holdout bench reports on, told apart by their
// Shift-JIS code, and the folding of half-width Latin letters and digits
// onto their full-width forms so that either form of a letter counts as
// the letter.
#pragma once
#include <cstdint>

namespace dictgen {

enum CharClass {
    kLevel1Kanji,
    kLevel2Kanji,
    kHiragana,
    kKatakana,
    kLatinDigits,
    kSymbols,
    kOtherClass,  // Greek, the special rows (circled numbers, units, ...)
    kCharClasses
};

CharClass ClassOf(uint16_t code);
const char* CharClassName(CharClass c);

// ASCII digits and letters as their full-width codes; other codes as they are.
uint16_t FullWidthForm(uint16_t code);
// True when the two codes are one character up to its width.
bool SameCharacter(uint16_t a, uint16_t b);

}  // namespace dictgen
