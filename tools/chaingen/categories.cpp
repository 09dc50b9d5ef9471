// The category set: full-width symbols, digits, Latin letters, kana, Greek,
// the special row (circled numbers, units, ㈱ ...) under the codes the host
// sees, the first-level kanji, and the private vertical forms of the
// brackets and dashes at the end. Special-row codes whose character is
// already listed under another code (duplicates of row-2 symbols) are left
// out, as they could never be told apart.
#include "tools/chaingen/categories.h"

#include <set>

#include "tools/glyphs/glyphs.h"

namespace chaingen {
namespace {

struct CodeRange {
    uint16_t first, last;
    uint32_t mask;
};

// Ascending; the vertical forms follow separately.
constexpr CodeRange kRanges[] = {
    {0x8141, 0x81AC, kMaskSymbol}, {0x81B8, 0x81BF, kMaskSymbol}, {0x81C8, 0x81CE, kMaskSymbol},
    {0x81DA, 0x81E8, kMaskSymbol}, {0x81F0, 0x81F7, kMaskSymbol}, {0x81FC, 0x81FC, kMaskSymbol},
    {0x824F, 0x8258, kMaskDigit},  {0x8260, 0x8279, kMaskLatin},  {0x8281, 0x829A, kMaskLatin},
    {0x829F, 0x82F1, kMaskHiragana}, {0x8340, 0x8396, kMaskKatakana},
    {0x839F, 0x83B6, kMaskGreekSpecial}, {0x83BF, 0x83D6, kMaskGreekSpecial},
    {0x8740, 0x875D, kMaskGreekSpecial}, {0x875F, 0x8775, kMaskGreekSpecial},
    {0x877E, 0x879C, kMaskGreekSpecial},
    {0x889F, 0x9872, kMaskKanji},
};

// Vertical forms: private code -> horizontal code drawn vertically.
constexpr uint16_t kVerticalFirst = 0xF040;
constexpr uint16_t kBracketFirst = 0x8169;  // 0xF040-0xF051 are 0x8169-0x817A
constexpr int kBracketCount = 18;
constexpr uint16_t kVerticalHyphen = 0xF052, kHyphen = 0x815D;
constexpr uint16_t kVerticalLongVowel = 0xF053, kLongVowel = 0x815B;
constexpr uint16_t kVerticalWave = 0xF054, kWave = 0x8160;

bool ValidTrail(uint16_t code) {
    const int trail = code & 0xFF;
    return trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

}  // namespace

std::vector<Category> BuildCategories() {
    std::vector<Category> out;
    std::set<char32_t> seen;
    for (const CodeRange& r : kRanges) {
        for (unsigned code = r.first; code <= r.last; ++code) {
            if (!ValidTrail(static_cast<uint16_t>(code))) continue;
            const char32_t cp = zokglyphs::SjisToUnicode(static_cast<uint16_t>(code));
            if (cp == 0 || !seen.insert(cp).second) continue;
            out.push_back(Category{static_cast<uint16_t>(code), r.mask, cp, false});
        }
    }
    // The vertical forms carry the symbol mask, like their horizontal codes.
    for (int i = 0; i < kBracketCount; ++i) {
        const char32_t cp = zokglyphs::SjisToUnicode(static_cast<uint16_t>(kBracketFirst + i));
        out.push_back(Category{static_cast<uint16_t>(kVerticalFirst + i), kMaskSymbol, cp, true});
    }
    out.push_back(Category{kVerticalHyphen, kMaskSymbol, zokglyphs::SjisToUnicode(kHyphen), true});
    out.push_back(Category{kVerticalLongVowel, kMaskSymbol, zokglyphs::SjisToUnicode(kLongVowel), true});
    out.push_back(Category{kVerticalWave, kMaskSymbol, zokglyphs::SjisToUnicode(kWave), true});
    return out;
}

}  // namespace chaingen
