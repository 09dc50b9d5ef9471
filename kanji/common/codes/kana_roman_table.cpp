// The kana romanisation table and its two views. Rows hold eight entries;
// the comment names the first code of the row and its characters ('·' for
// codes that are no kana).
#include "kanji/common/codes/kana_roman_table.h"

namespace {
constexpr uint16_t kHiraganaToKatakana = 0xA1;      // ぁ 0x829F -> ァ 0x8340
constexpr uint16_t kLastHiraganaBeforeGap = 0x82DD;  // み 0x82DE and up step over 0x837F
}  // namespace

const char kanaRomanTable[kKanaRomanEntries][4] = {
    "aax", "aa ", "aix", "ai ", "aux", "au ", "aex", "ae ", // 829F ぁあぃいぅうぇえ
    "aox", "ao ", "ka ", "ga ", "ki ", "gi ", "ku ", "gu ", // 82A7 ぉおかがきぎくぐ
    "ke ", "ge ", "ko ", "go ", "sa ", "za ", "si ", "zi ", // 82AF けげこごさざしじ
    "su ", "zu ", "se ", "ze ", "so ", "zo ", "ta ", "da ", // 82B7 すずせぜそぞただ
    "ti ", "di ", "tuq", "tu ", "du ", "te ", "de ", "to ", // 82BF ちぢっつづてでと
    "do ", "na ", "ni ", "nu ", "ne ", "no ", "ha ", "ba ", // 82C7 どなにぬねのはば
    "pa ", "hi ", "bi ", "pi ", "hu ", "bu ", "pu ", "he ", // 82CF ぱひびぴふぶぷへ
    "be ", "pe ", "ho ", "bo ", "po ", "ma ", "mi ", "mu ", // 82D7 べぺほぼぽまみむ
    "me ", "mo ", "yax", "ya ", "yux", "yu ", "yox", "yo ", // 82DF めもゃやゅゆょよ
    "ra ", "ri ", "ru ", "re ", "ro ", "wax", "wa ", "wi ", // 82E7 らりるれろゎわゐ
    "we ", "wo ", "nn ", "   ", "   ", "   ", "   ", "   ", // 82EF ゑをん·····
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", // 82F7 ········
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", // 82FF ········
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", // 8307 ········
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", // 830F ········
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", // 8317 ········
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", // 831F ········
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", // 8327 ········
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", // 832F ········
    "   ", "   ", "   ", "   ", "   ", "   ", "   ", "   ", // 8337 ········
    "   ", "aax", "aa ", "aix", "ai ", "aux", "au ", "aex", // 833F ·ァアィイゥウェ
    "ae ", "aox", "ao ", "ka ", "ga ", "ki ", "gi ", "ku ", // 8347 エォオカガキギク
    "gu ", "ke ", "ge ", "ko ", "go ", "sa ", "za ", "si ", // 834F グケゲコゴサザシ
    "zi ", "su ", "zu ", "se ", "ze ", "so ", "zo ", "ta ", // 8357 ジスズセゼソゾタ
    "da ", "ti ", "di ", "tuq", "tu ", "du ", "te ", "de ", // 835F ダチヂッツヅテデ
    "to ", "do ", "na ", "ni ", "nu ", "ne ", "no ", "ha ", // 8367 トドナニヌネノハ
    "ba ", "pa ", "hi ", "bi ", "pi ", "hu ", "bu ", "pu ", // 836F バパヒビピフブプ
    "he ", "be ", "pe ", "ho ", "bo ", "po ", "ma ", "mi ", // 8377 ヘベペホボポマミ
    "   ", "mu ", "me ", "mo ", "yax", "ya ", "yux", "yu ", // 837F ·ムメモャヤュユ
    "yox", "yo ", "ra ", "ri ", "ru ", "re ", "ro ", "wax", // 8387 ョヨラリルレロヮ
    "wa ", "wi ", "we ", "wo ", "nn ", "vu ",               // 838F ワヰヱヲンヴ
};

bool IsHiraganaCode(uint16_t code) { return code >= kHiraganaFirst && code <= kHiraganaLast; }

bool IsKatakanaCode(uint16_t code) { return code >= kKatakanaFirst && code <= kKatakanaLast && code != kKatakanaGap; }

const char* KanaRomanDirect(uint16_t code) {
    if (code < kKanaRomanFirst || code > kKanaRomanLast) return nullptr;
    return kanaRomanTable[code - kKanaRomanFirst];
}

uint16_t KatakanaTwinOf(uint16_t code) {
    if (!IsHiraganaCode(code)) return code;
    uint16_t twin = static_cast<uint16_t>(code + kHiraganaToKatakana);
    if (code > kLastHiraganaBeforeGap) ++twin;
    return twin;
}

const char* KanaRomanKatakanaView(uint16_t code) {
    const uint16_t katakana = KatakanaTwinOf(code);
    if (katakana >= kKatakanaFirst && katakana <= kKatakanaLast) return kanaRomanTable[katakana - kKanaRomanFirst];
    return kanaRomanTable[kKatakanaGap - kKanaRomanFirst];
}
