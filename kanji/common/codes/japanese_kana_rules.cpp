// Kana rules of the Japanese language object: which small kana may follow
// which kana, when a small tsu may stand, and which kana take the voicing
// mark. Letters and marks come from the romanisation table through its
// katakana view, so hiragana and katakana share one set of rules.
#include <initializer_list>

#include "kanji/common/codes/code_page.h"
#include "kanji/common/codes/kana_roman_table.h"

namespace {
// Katakana codes used by the pair rules.
enum Katakana : uint16_t {
    kSmallA = 0x8340, kSmallI = 0x8342, kI = 0x8343, kSmallU = 0x8344, kU = 0x8345, kSmallE = 0x8346,
    kSmallO = 0x8348, kKi = 0x834C, kGi = 0x834D, kKu = 0x834E, kGu = 0x834F, kShi = 0x8356,
    kJi = 0x8357, kSu = 0x8358, kZu = 0x8359, kChi = 0x8360, kDji = 0x8361, kTsu = 0x8363,
    kTe = 0x8365, kDe = 0x8366, kTo = 0x8367, kDo = 0x8368, kNi = 0x836A, kFu = 0x8374,
    kMi = 0x837E, kSmallYa = 0x8383, kSmallYu = 0x8385, kSmallYo = 0x8387, kRi = 0x838A,
    kSmallWa = 0x838E, kWi = 0x8390, kN = 0x8393, kVu = 0x8394,
};

constexpr int kVoicedNext = 1;        // the voiced kana follows in code order
constexpr int kVoicedUToVu = 79;      // ウ 0x8345 + 79 = ヴ 0x8394

char Mark(uint16_t code) { return KanaRomanKatakanaView(code)[2]; }

bool SameScript(uint16_t a, uint16_t b) {
    return (IsHiraganaCode(a) && IsHiraganaCode(b)) || (IsKatakanaCode(a) && IsKatakanaCode(b));
}

bool OneOf(uint16_t c, std::initializer_list<uint16_t> list) {
    for (uint16_t x : list)
        if (x == c) return true;
    return false;
}

// The listed katakana with a small vowel or ya-row kana after them.
bool IsListedSmallAfter(uint16_t p, uint16_t c) {
    if (c == kSmallWa) return p == kKu || p == kGu;
    if (OneOf(p, {kI, kKi, kGi, kShi, kJi, kChi, kDji, kNi, kMi, kRi})) return c == kSmallE;
    if (OneOf(p, {kKu, kGu, kTsu})) return OneOf(c, {kSmallA, kSmallI, kSmallE, kSmallO});
    if (p == kU) return OneOf(c, {kSmallI, kSmallE, kSmallO});
    if (p == kSu || p == kZu) return c == kSmallI;
    if (p == kTe || p == kDe) return OneOf(c, {kSmallI, kSmallYa, kSmallYu, kSmallYo});
    if (p == kTo || p == kDo) return c == kSmallU;
    if (p == kFu || p == kVu)
        return OneOf(c, {kSmallA, kSmallI, kSmallE, kSmallO, kSmallYa, kSmallYu, kSmallYo});
    return false;
}
}  // namespace

bool IsSmallKanaCode(uint16_t code) { return Mark(code) == kMarkSmall; }

int IsValidSmallKanaPair(uint16_t previous, uint16_t code) {
    if (Mark(code) != kMarkSmall) return 0;
    if (!SameScript(previous, code)) return 0;
    if (IsSmallKanaCode(previous)) return code == previous ? 1 : 0;
    const char* p = KanaRomanKatakanaView(previous);
    const char* c = KanaRomanKatakanaView(code);
    if (p[1] == 'i' && p[0] != 'a' && p[0] != 'w' && c[0] == 'y') return 1;
    return IsListedSmallAfter(KatakanaTwinOf(previous), KatakanaTwinOf(code)) ? 1 : 0;
}

bool CJapanese::IsValidSmallTsuPair(uint16_t previous, uint16_t code) const {
    if (Mark(code) != kMarkSmallTsu) return false;
    const bool afterKanji = ClassOfCode(previous) == kClassKanjiBit;
    if (!SameScript(previous, code) && !afterKanji) return false;
    if (afterKanji) return true;
    const uint16_t p = KatakanaTwinOf(previous);
    return !(p >= kWi && p <= kN);  // not after ヰ ヱ ヲ ン
}

int GetVoicedOffset(uint16_t code) {
    switch (code) {
        // か き く け こ さ し す せ そ た ち つ て と は ひ ふ へ ほ
        case 0x82A9: case 0x82AB: case 0x82AD: case 0x82AF: case 0x82B1: case 0x82B3: case 0x82B5:
        case 0x82B7: case 0x82B9: case 0x82BB: case 0x82BD: case 0x82BF: case 0x82C2: case 0x82C4:
        case 0x82C6: case 0x82CD: case 0x82D0: case 0x82D3: case 0x82D6: case 0x82D9:
        // カ キ ク ケ コ サ シ ス セ ソ タ チ ツ テ ト ハ ヒ フ ヘ ホ
        case 0x834A: case 0x834C: case 0x834E: case 0x8350: case 0x8352: case 0x8354: case 0x8356:
        case 0x8358: case 0x835A: case 0x835C: case 0x835E: case 0x8360: case 0x8363: case 0x8365:
        case 0x8367: case 0x836E: case 0x8371: case 0x8374: case 0x8377: case 0x837A:
            return kVoicedNext;
        case kU:
            return kVoicedUToVu;
        default:
            return 0;
    }
}
