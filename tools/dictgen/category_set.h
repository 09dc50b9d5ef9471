// The category set of the character dictionaries: 3982 codes in Shift-JIS
// order (symbols, digits, Latin, kana, Greek, the private special rows,
// level-1 kanji, 551 level-2 kanji, the 21 vertical forms), each with the
// way to draw its training glyphs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dictgen {

enum class SourceKind {
    Glyph,     // one character
    Text,      // several characters side by side (unit and numeral variants)
    Vertical,  // the vertical form of one character
    None,      // nothing to draw: the category never ranks
};

struct CategorySource {
    uint16_t code = 0;
    SourceKind kind = SourceKind::None;
    std::u32string text;      // what to draw
    std::u32string fallback;  // drawn when a face lacks `text` (may be empty)
    // The ASCII form the Latin typefaces draw for a Latin letter, digit or
    // ASCII mark category; empty for every other category.
    std::u32string latinText;
};

// Builds the set; `level2File` lists the level-2 kanji (hex codes, '#'
// comments). Throws std::runtime_error when the layout does not come out as
// the engine's rules expect (count or an anchor).
std::vector<CategorySource> BuildCategorySet(const std::string& level2File);

// The small form of a kana category (ぁ for あ, ッ for ツ, ...), drawn as one
// glyph under the large form's code: the small kana have no category of
// their own and are read as their large kana, so the large category must
// be found in the size buckets that the small form reaches. Kind None when
// the category has no small form.
CategorySource SmallKanaSource(const CategorySource& large);

}  // namespace dictgen
