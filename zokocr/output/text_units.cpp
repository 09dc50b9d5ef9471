// Blocks, lines and words (see text_units.h): each area's characters (a
// table's cell by cell) walked once; a line end closes the line, a blank
// closes the word and marks the next one, a character of another kind than
// the word's (Latin or not) or any non-Latin character starts a new word.
#include "zokocr/output/text_units.h"

#include <algorithm>

#include "zokocr/output/confidence.h"
#include "zokocr/output/utf8_text.h"

namespace {

constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kFirstAsciiMark = 0x21;
constexpr char32_t kLastAscii = 0x7E;
constexpr char32_t kFirstLatin1Letter = 0xC0;
constexpr char32_t kLastLatinExtended = 0x24F;
constexpr char32_t kFirstFullWidthAscii = 0xFF01;
constexpr char32_t kLastFullWidthAscii = 0xFF5E;
constexpr int kVertical = 1;

// Every code point must lie in one of the three ranges, so a single one outside makes the whole
// text non-Latin: é (U+00E9) and full-width Ａ (U+FF21) pass, the degree sign (U+00B0) does not.
// Empty text is not Latin.
bool IsLatin(const std::string& text) {
    const std::u32string points = CodePointsOf(text);
    if (points.empty()) return false;
    for (char32_t c : points)
        if (!((c >= kFirstAsciiMark && c <= kLastAscii) || (c >= kFirstLatin1Letter && c <= kLastLatinExtended) ||
              (c >= kFirstFullWidthAscii && c <= kLastFullWidthAscii)))
            return false;
    return true;
}

bool HasBox(const ZOK_RECT& r) { return r.width > 0 && r.height > 0; }

// Holds one open word inside one open line. Words keep pointers to the characters passed to Add,
// so those must outlive the lines built from them.
class LineBuilder {
public:
    explicit LineBuilder(std::vector<LineUnit>* lines) : lines_(lines) {}

    void Add(const CharResult& c) {
        if (c.text == "\n") return EndLine();
        if (IsBlank(c)) {
            EndWord();
            blank_ = true;
            return;
        }
        const bool latin = IsLatin(c.text);
        // The word goes on only if both it and the new character are Latin: "AB漢字C" gives AB, 漢,
        // 字, C.
        if (!word_.chars.empty() && !(latin && latinWord_)) EndWord();
        if (word_.chars.empty()) {
            // Settled at the word's first character, before blank_ is cleared below; a blank that
            // opens a line is not counted, as no word stands before it.
            word_.blankBefore = blank_ && !line_.words.empty();
            latinWord_ = latin;
        }
        blank_ = false;
        word_.chars.push_back(&c);
        word_.text += c.text;
        // A character without a box still adds its text and counts for the confidence, but leaves
        // the rectangle alone.
        if (HasBox(c.rect)) word_.rect = UnionOf(word_.rect, c.rect);
    }

    void EndLine() {
        EndWord();
        // Lines without words are dropped, so an index into the list does not count line ends.
        if (!line_.words.empty()) lines_->push_back(std::move(line_));
        line_ = LineUnit{};
        blank_ = false;
    }

private:
    // Does nothing without an open word, so callers need not check. The confidence is taken before
    // the move empties the word.
    void EndWord() {
        if (word_.chars.empty()) return;
        word_.confidence = WordConfidence(word_.chars);
        if (HasBox(word_.rect)) line_.rect = UnionOf(line_.rect, word_.rect);
        line_.words.push_back(std::move(word_));
        word_ = WordUnit{};
    }

    std::vector<LineUnit>* lines_;
    LineUnit line_;
    WordUnit word_;
    bool latinWord_ = false;
    bool blank_ = false;
};

void AddBlock(const std::vector<CharResult>& chars, const ZOK_RECT& rect, bool vertical, const AreaResult* area,
              const CellResult* cell, std::vector<BlockUnit>* blocks) {
    BlockUnit block;
    block.rect = rect;
    block.vertical = vertical;
    block.area = area;
    block.cell = cell;
    block.lines = LinesOf(chars);
    if (!block.lines.empty()) blocks->push_back(std::move(block));
}

}  // namespace

// A line end is not a blank here; Add tests for it first.
bool IsBlank(const CharResult& c) {
    if (c.text.empty()) return true;
    const std::u32string points = CodePointsOf(c.text);
    return std::all_of(points.begin(), points.end(),
                       [](char32_t p) { return p == ' ' || p == '\t' || p == kIdeographicSpace; });
}

// An empty rectangle is neutral, which lets a union start from a zeroed one. Otherwise the outer
// edges count: {10,10,5,5} and {20,12,5,10} give {10,10,15,12}. The result must fit 16 bits.
ZOK_RECT UnionOf(const ZOK_RECT& a, const ZOK_RECT& b) {
    if (!HasBox(a)) return b;
    if (!HasBox(b)) return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return ZOK_RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right - left),
                    static_cast<int16_t>(bottom - top)};
}

// Several blanks between two words come out as one space.
std::string LineUnit::Text() const {
    std::string text;
    for (const WordUnit& w : words) text += (w.blankBefore ? " " : "") + w.text;
    return text;
}

std::vector<LineUnit> LinesOf(const std::vector<CharResult>& chars) {
    std::vector<LineUnit> lines;
    LineBuilder builder(&lines);
    for (const CharResult& c : chars) builder.Add(c);
    // Closes a last line that has no "\n"; after a final "\n" it adds nothing.
    builder.EndLine();
    return lines;
}

std::vector<BlockUnit> BlocksOf(const PageResult& page) {
    std::vector<BlockUnit> blocks;
    // Taken by reference because each block keeps the address of its area and cell; the page must
    // outlive the blocks.
    for (const AreaResult& area : page.areas) {
        if (!area.isTable) {
            AddBlock(area.chars, area.rect, area.direction == kVertical, &area, nullptr, &blocks);
            continue;
        }
        for (const CellResult& cell : area.table.cells)
            AddBlock(cell.chars, cell.rect, cell.direction == kVertical, &area, &cell, &blocks);
    }
    return blocks;
}
