// The category set: symbols, digits, Latin letters, kana, Greek, the
// first-level kanji and the character dictionaries' list of second-level
// kanji; in place of the character dictionaries' private special rows, which
// the main road maps on output, the special row (circled numbers, units, ㈱
// ...) under the codes the host sees, since the chain road reports codes
// unmapped; and the private vertical forms of the brackets and dashes at the
// end. Codes whose
// character is already listed under another code (the special row's copies
// of row-2 symbols) are left out, as they could never be told apart.
#include "tools/chaingen/categories.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include <fstream>
#include <sstream>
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

// The level-2 kanji of the character dictionaries' set: hex codes, '#'
// starts a comment. A missing file gives none.
std::vector<uint16_t> ReadLevel2(const std::string& path) {
    std::vector<uint16_t> codes;
    if (path.empty()) return codes;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            const unsigned long v = std::strtoul(word.c_str(), nullptr, 16);
            if (v >= 0x989F && v <= 0xEAA4) codes.push_back(static_cast<uint16_t>(v));
        }
    }
    return codes;
}

bool ValidTrail(uint16_t code) {
    const int trail = code & 0xFF;
    return trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

}  // namespace

std::vector<Category> BuildCategories(const std::string& level2File) {
    std::vector<Category> out;
    std::set<char32_t> seen;
    std::vector<Category> main;
    for (const CodeRange& r : kRanges) {
        for (unsigned code = r.first; code <= r.last; ++code)
            if (ValidTrail(static_cast<uint16_t>(code)))
                main.push_back(Category{static_cast<uint16_t>(code), r.mask,
                                        zokglyphs::SjisToUnicode(static_cast<uint16_t>(code)), false});
    }
    for (uint16_t code : ReadLevel2(level2File))
        main.push_back(Category{code, kMaskKanji, zokglyphs::SjisToUnicode(code), false});
    std::stable_sort(main.begin(), main.end(), [](const Category& a, const Category& b) { return a.code < b.code; });
    for (const Category& c : main)
        if (c.unicode != 0 && seen.insert(c.unicode).second) out.push_back(c);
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
