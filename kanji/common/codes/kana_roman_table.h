// Romanisation of the kana: one 4-byte entry per Shift-JIS code from 0x829F
// (small a of hiragana) to 0x8394 (katakana vu): two letters (consonant and
// vowel in Kunrei order, "aa".."ao" for the vowels, "nn" for n), a mark
// ('x' small kana, 'q' small tsu, ' ' otherwise) and a zero byte. Codes that
// are no kana (0x82F2-0x833F, 0x837F) have the all-blank entry "   ".
#pragma once
#include <cstdint>

constexpr uint16_t kKanaRomanFirst = 0x829F;
constexpr uint16_t kKanaRomanLast = 0x8394;
constexpr int kKanaRomanEntries = kKanaRomanLast - kKanaRomanFirst + 1;  // 246

constexpr uint16_t kHiraganaFirst = 0x829F;
constexpr uint16_t kHiraganaLast = 0x82F1;
constexpr uint16_t kKatakanaFirst = 0x8340;
constexpr uint16_t kKatakanaLast = 0x8394;
constexpr uint16_t kKatakanaGap = 0x837F;  // no character at this code

constexpr char kMarkSmall = 'x';
constexpr char kMarkSmallTsu = 'q';

extern const char kanaRomanTable[kKanaRomanEntries][4];

// The direct view: the entry of a code in 0x829F-0x8394, else null.
const char* KanaRomanDirect(uint16_t code);
// The katakana twin of a hiragana code (c + 0xA1, one more above 0x82DD,
// stepping over the katakana gap); other codes unchanged.
uint16_t KatakanaTwinOf(uint16_t code);
// The katakana view: a hiragana code reads its twin's entry, a katakana
// code its own, anything else the blank entry. Never null.
const char* KanaRomanKatakanaView(uint16_t code);

bool IsHiraganaCode(uint16_t code);
bool IsKatakanaCode(uint16_t code);
