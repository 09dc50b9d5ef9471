// Construction of the category set. Most codes draw their own Unicode
// character (Shift-JIS through the JIS mapping, CP932 as fallback). The
// private special rows 0x859F-0x8845 stand for variants of codes the engine
// reports through its extra-code mapping: circled numbers, digit variants
// (drawn as the narrow digits), bracketed kanji, unit symbols (the
// compatibility glyph and a spelled-out form) and Roman numerals spelled
// with Latin capitals. The vertical forms draw the bracket or dash they
// stand for in vertical writing.
#include "tools/dictgen/category_set.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "kanji/char/dict/category_anchors.h"
#include "tools/glyphs/glyphs.h"

namespace dictgen {
namespace {

constexpr int kLevel2Count = 551;

CategorySource Glyph(uint16_t code, std::u32string text, std::u32string fallback = {}) {
    CategorySource s;
    s.code = code;
    s.kind = SourceKind::Glyph;
    s.text = std::move(text);
    s.fallback = std::move(fallback);
    return s;
}

CategorySource Text(uint16_t code, std::u32string text) {
    CategorySource s;
    s.code = code;
    s.kind = SourceKind::Text;
    s.text = std::move(text);
    return s;
}

CategorySource OwnGlyph(uint16_t code) {
    const char32_t u = zokglyphs::SjisToUnicode(code);
    if (u == 0) throw std::runtime_error("no Unicode mapping for a category code");
    return Glyph(code, std::u32string(1, u));
}

void AddRange(std::vector<CategorySource>& out, uint16_t first, uint16_t last,
              std::initializer_list<uint16_t> skip = {}) {
    for (uint32_t c = first; c <= last; ++c) {
        const uint8_t lo = c & 0xFF;
        if (lo < 0x40 || lo == 0x7F || lo > 0xFC) continue;
        bool skipped = false;
        for (uint16_t s : skip) skipped |= s == c;
        if (skipped || zokglyphs::SjisToUnicode(static_cast<uint16_t>(c)) == 0) continue;
        out.push_back(OwnGlyph(static_cast<uint16_t>(c)));
    }
}

// Bracketed kanji: the parenthesised ideograph, or "(kanji)" spelled out.
CategorySource Bracketed(uint16_t code, char32_t compat, char32_t kanji) {
    CategorySource s = Glyph(code, std::u32string(1, compat));
    s.fallback = std::u32string{U'(', kanji, U')'};
    return s;
}

void AddSpecialRows(std::vector<CategorySource>& out) {
    for (int i = 0; i < 20; ++i) out.push_back(Glyph(static_cast<uint16_t>(0x859F + i), std::u32string(1, U'\u2460' + i)));
    for (int i = 0; i < 9; ++i) out.push_back(Glyph(static_cast<uint16_t>(0x8640 + i), std::u32string(1, U'1' + i)));
    out.push_back(Bracketed(0x866B, U'\u3231', U'株'));
    out.push_back(Bracketed(0x866C, U'\u323E', U'資'));
    out.push_back(Bracketed(0x866D, U'\u3232', U'有'));
    out.push_back(Bracketed(0x866F, U'\u323F', U'協'));
    out.push_back(Bracketed(0x8670, U'\u3242', U'自'));
    out.push_back(Bracketed(0x8672, U'\u3234', U'名'));
    out.push_back(Bracketed(0x8673, U'\u3236', U'財'));
    out.push_back(Bracketed(0x8674, U'\u3233', U'社'));
    out.push_back(Bracketed(0x8679, U'\u3239', U'代'));
    out.push_back(Bracketed(0x867A, U'\u323A', U'呼'));
    out.push_back(Bracketed(0x868A, U'\u3240', U'祭'));
    out.push_back(Glyph(0x86A0, U"\u33A1", U"m\u00B2"));
    out.push_back(Text(0x86A1, U"m\u00B2"));
    out.push_back(Glyph(0x86A7, U"\u339C", U"mm"));
    out.push_back(Text(0x86A8, U"mm"));
    out.push_back(Glyph(0x86A9, U"\u339D", U"cm"));
    out.push_back(Glyph(0x86AA, U"m"));
    out.push_back(Glyph(0x86AB, U"\u339E", U"km"));
    out.push_back(Glyph(0x86B4, U"\u338E", U"mg"));
    out.push_back(Glyph(0x86B5, U"\u338F", U"kg"));
    const char32_t* numerals[] = {U"II", U"III", U"IV"};
    for (int i = 0; i < 3; ++i) out.push_back(Text(static_cast<uint16_t>(0x87A0 + i), numerals[i]));
    const char32_t* later[] = {U"VI", U"VII", U"VIII", U"IX"};
    for (int i = 0; i < 4; ++i) out.push_back(Text(static_cast<uint16_t>(0x87A4 + i), later[i]));
    // Four codes of the rows that stand for nothing drawable.
    for (int i = 0; i < 4; ++i) {
        CategorySource s;
        s.code = static_cast<uint16_t>(0x87A8 + i);
        s.kind = SourceKind::None;
        out.push_back(s);
    }
}

void AddVerticalForms(std::vector<CategorySource>& out) {
    // 0xF040-0xF04F: brackets 0x8169 + n; 0xF050/0xF051: the lenticular
    // brackets; 0xF052 hyphen, 0xF053 wave dash, 0xF054 long vowel mark.
    auto vertical = [](uint16_t code, uint16_t source) {
        CategorySource s;
        s.code = code;
        s.kind = SourceKind::Vertical;
        s.text = std::u32string(1, zokglyphs::SjisToUnicode(source));
        return s;
    };
    for (int n = 0; n < 16; ++n) out.push_back(vertical(static_cast<uint16_t>(0xF040 + n), static_cast<uint16_t>(0x8169 + n)));
    out.push_back(vertical(0xF050, 0x8179));
    out.push_back(vertical(0xF051, 0x817A));
    out.push_back(vertical(0xF052, 0x815D));
    out.push_back(vertical(0xF053, 0x8160));
    out.push_back(vertical(0xF054, 0x815B));
}

// The full-width forms of ASCII (U+FF01-U+FF5E) lie 0xFEE0 above it.
constexpr char32_t kFullWidthFirst = U'\uFF01';
constexpr char32_t kFullWidthLast = U'\uFF5E';
constexpr char32_t kFullWidthOffset = 0xFEE0;

// Categories the Latin typefaces do not draw: their Latin shapes are the
// shapes of other categories once cut to the ink box (a Latin '+' is a
// gothic 十, '=' is 二, '-' and '_' are 一 and ー, '|' is ｜ and l, '0'
// narrows into O), and the small marks (. , : ; ' " ` ^ ~) drawn in so many
// faces take in the specks and broken strokes of a scanned page: a
// scan-like page's shaded edge came back as a region of such marks.
constexpr char32_t kJapaneseShapedOnly[] = {
    U'\uFF0B', U'\uFF1D', U'\uFF0D', U'\uFF3F', U'\uFF5C', U'\uFF10', U'\uFF0C', U'\uFF0E',
    U'\uFF1A', U'\uFF1B', U'\uFF07', U'\uFF02', U'\uFF40', U'\uFF3E', U'\uFF5E'};

// The ASCII form of a full-width letter, digit or ASCII mark category, or
// nothing when the Latin typefaces do not draw the category.
std::u32string LatinFormOf(const CategorySource& c) {
    if (c.kind != SourceKind::Glyph || c.text.size() != 1) return {};
    const char32_t u = c.text[0];
    if (u < kFullWidthFirst || u > kFullWidthLast) return {};
    for (char32_t skip : kJapaneseShapedOnly)
        if (u == skip) return {};
    return std::u32string(1, u - kFullWidthOffset);
}

std::vector<uint16_t> ReadLevel2(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<uint16_t> codes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        codes.push_back(static_cast<uint16_t>(std::stoul(line, nullptr, 16)));
    }
    if (static_cast<int>(codes.size()) != kLevel2Count) throw std::runtime_error("level-2 list must hold 551 codes");
    return codes;
}

}  // namespace

std::vector<CategorySource> BuildCategorySet(const std::string& level2File) {
    std::vector<CategorySource> out;
    // Symbols without the geta mark, because and per mille.
    AddRange(out, 0x8141, 0x81F7, {0x81AC, 0x81E6, 0x81F1});
    AddRange(out, 0x824F, 0x8258);
    AddRange(out, 0x8260, 0x8279);
    AddRange(out, 0x8281, 0x829A);
    for (CategorySource& c : out) c.latinText = LatinFormOf(c);
    AddRange(out, 0x829F, 0x82F1, {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC});
    AddRange(out, 0x8340, 0x8394, {0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E});
    for (uint16_t c : {0x83A1, 0x83A6, 0x83A9, 0x83AC, 0x83AE, 0x83B0, 0x83B2, 0x83B3, 0x83B5, 0x83B6})
        out.push_back(OwnGlyph(c));
    AddRange(out, 0x83BF, 0x83D6);
    AddSpecialRows(out);
    AddRange(out, 0x889F, 0x9872);
    for (uint16_t c : ReadLevel2(level2File)) out.push_back(OwnGlyph(c));
    AddVerticalForms(out);

    if (static_cast<int>(out.size()) != kLayoutCategoryCount) {
        std::ostringstream m;
        m << "category set has " << out.size() << " codes, expected " << kLayoutCategoryCount;
        throw std::runtime_error(m.str());
    }
    for (const CategoryAnchor& a : kCategoryAnchors) {
        if (out[a.index].code != a.code) {
            std::ostringstream m;
            m << std::hex << "category " << std::dec << a.index << " is 0x" << std::hex << out[a.index].code
              << ", expected 0x" << a.code;
            throw std::runtime_error(m.str());
        }
    }
    return out;
}

CategorySource SmallKanaSource(const CategorySource& large) {
    // The large kana whose small form is the code point just before them.
    static constexpr char32_t kWithSmallForm[] = {
        U'あ', U'い', U'う', U'え', U'お', U'つ', U'や', U'ゆ', U'よ', U'わ',
        U'ア', U'イ', U'ウ', U'エ', U'オ', U'ツ', U'ヤ', U'ユ', U'ヨ', U'ワ'};
    CategorySource small;
    if (large.kind != SourceKind::Glyph || large.text.size() != 1) return small;
    for (const char32_t cp : kWithSmallForm) {
        if (large.text[0] != cp) continue;
        small.code = large.code;
        small.kind = SourceKind::Glyph;
        small.text = std::u32string(1, cp - 1);
        return small;
    }
    return small;
}

}  // namespace dictgen
