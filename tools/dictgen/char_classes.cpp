// Character classes by Shift-JIS row: 0x81 the symbols, 0x824F-0x829A the
// full-width digits and Latin letters, 0x829F-0x82F1 hiragana, 0x8340-0x8396
// katakana, 0x889F-0x9872 the level-1 kanji, 0x989F on (below the vertical
// forms at 0xF040) the level-2 kanji of the dictionaries' list.
#include "tools/dictgen/char_classes.h"

namespace dictgen {
namespace {

constexpr uint16_t kSymbolsFirst = 0x8140, kSymbolsLast = 0x81FC;
constexpr uint16_t kLatinFirst = 0x824F, kLatinLast = 0x829A;
constexpr uint16_t kHiraganaFirst = 0x829F, kHiraganaLast = 0x82F1;
constexpr uint16_t kKatakanaFirst = 0x8340, kKatakanaLast = 0x8396;
constexpr uint16_t kLevel1First = 0x889F, kLevel1Last = 0x9872;
constexpr uint16_t kLevel2First = 0x989F, kLevel2Last = 0xEFFC;
constexpr uint16_t kFullDigitZero = 0x824F, kFullUpperA = 0x8260, kFullLowerA = 0x8281;

}  // namespace

CharClass ClassOf(uint16_t code) {
    code = FullWidthForm(code);
    if (code >= kSymbolsFirst && code <= kSymbolsLast) return kSymbols;
    if (code >= kLatinFirst && code <= kLatinLast) return kLatinDigits;
    if (code >= kHiraganaFirst && code <= kHiraganaLast) return kHiragana;
    if (code >= kKatakanaFirst && code <= kKatakanaLast) return kKatakana;
    if (code >= kLevel1First && code <= kLevel1Last) return kLevel1Kanji;
    if (code >= kLevel2First && code <= kLevel2Last) return kLevel2Kanji;
    return kOtherClass;
}

const char* CharClassName(CharClass c) {
    switch (c) {
        case kLevel1Kanji: return "level-1 kanji";
        case kLevel2Kanji: return "level-2 list";
        case kHiragana: return "hiragana";
        case kKatakana: return "katakana";
        case kLatinDigits: return "Latin, digits";
        case kSymbols: return "symbols";
        case kOtherClass: return "other";
        case kCharClasses: break;
    }
    return "?";
}

uint16_t FullWidthForm(uint16_t code) {
    if (code >= '0' && code <= '9') return static_cast<uint16_t>(kFullDigitZero + (code - '0'));
    if (code >= 'A' && code <= 'Z') return static_cast<uint16_t>(kFullUpperA + (code - 'A'));
    if (code >= 'a' && code <= 'z') return static_cast<uint16_t>(kFullLowerA + (code - 'a'));
    return code;
}

bool SameCharacter(uint16_t a, uint16_t b) { return FullWidthForm(a) == FullWidthForm(b); }

}  // namespace dictgen
