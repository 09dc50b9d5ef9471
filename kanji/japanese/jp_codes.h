// Code classes of the Japanese context and correction rules, on Shift-JIS
// codes, and the guard that every rule's replacement passes: the enable byte
// of the replacement code's category under the active character classes.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/codes/kanji_codes.h"

namespace jp {

constexpr uint16_t kLongVowel = 0x815B;  // ー

inline bool IsBlankCode(uint16_t c) { return c == kLineEndCode || c == kSpaceCode; }
inline bool IsUpperLatin(uint16_t c) { return c >= 0x8260 && c <= 0x8279; }
inline bool IsLowerLatin(uint16_t c) { return c >= 0x8281 && c <= 0x829A; }
inline bool IsLatin(uint16_t c) { return IsUpperLatin(c) || IsLowerLatin(c); }
inline bool IsDigit(uint16_t c) { return c >= 0x824F && c <= 0x8258; }
inline bool IsDigitOrPoint(uint16_t c) { return IsDigit(c) || c == 0x8143 || c == 0x8144; }
// Katakana and hiragana count the long-vowel mark as a member.
inline bool IsKatakana(uint16_t c) { return (c >= 0x8340 && c <= 0x8394) || c == kLongVowel; }
inline bool IsHiragana(uint16_t c) { return (c >= 0x829F && c <= 0x82F1) || c == kLongVowel; }
inline bool IsKanji(uint16_t c) { return c >= kFirstKanjiCode; }
inline bool IsGreek(uint16_t c) { return c >= 0x839F && c <= 0x83D6; }
inline bool IsMathSymbol(uint16_t c) { return (c >= 0x817B && c <= 0x818A) || (c >= 0x81B8 && c <= 0x81E8); }
bool IsKanjiNumeral(uint16_t c);
bool IsCounter(uint16_t c);
// ー ― ‐ －, and in horizontal writing also 一.
bool IsDash(uint16_t c, bool horizontal);

// 1 when the enable byte of the code's category is set (0 for a code the
// dictionary has no category for).
bool CategoryEnabled(uint16_t code);

inline uint16_t FirstCode(const _ZOK_CandInf* r) { return r ? r->nominee[0].code : 0; }

}  // namespace jp
