// The categories of the generated printed-character chain dictionary: the
// Shift-JIS code the host sees, the class mask, and how to draw it (the
// Unicode character and whether its vertical form is meant).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace chaingen {

// Class masks of the dictionary.
constexpr uint32_t kMaskSymbol = 0x1;
constexpr uint32_t kMaskGreekSpecial = 0x2;
constexpr uint32_t kMaskDigit = 0x4;
constexpr uint32_t kMaskLatin = 0x18;
constexpr uint32_t kMaskKanji = 0x20;
constexpr uint32_t kMaskHiragana = 0x100;
constexpr uint32_t kMaskKatakana = 0x200;

struct Category {
    uint16_t code;     // reported code (private 0xF040-0xF054 for vertical forms)
    uint32_t mask;
    char32_t unicode;  // character drawn
    bool vertical;     // drawn as its vertical form
};

// Every category in ascending code order, with the second-level kanji of the
// list file (hex codes; none when empty or missing) and the vertical forms
// last. Only characters with a distinct Unicode mapping are listed.
std::vector<Category> BuildCategories(const std::string& level2File = "");

}  // namespace chaingen
