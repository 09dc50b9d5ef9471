// Levenshtein distance over code points (utf8_text.h), in one row of the
// dynamic table (memory in the hypothesis length).
#include "zokocr/cli/error_rate.h"

#include <algorithm>
#include <vector>

#include "zokocr/output/utf8_text.h"

namespace {
// Counts the edits between a text and its reference. ComparedText reduces both sides in the same
// way, so that spacing, and width if asked, cost nothing; CountEdits then fills the distance table
// and returns the distance with the reduced reference's length.
constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kFullWidthFirst = 0xFF01;
constexpr char32_t kFullWidthLast = 0xFF5E;
constexpr char32_t kFullWidthOffset = 0xFF01 - 0x21;

bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == kIdeographicSpace;
}

}  // namespace

std::u32string ComparedText(const std::string& text, bool foldWidth) {
    std::u32string out;
    for (char32_t c : CodePointsOf(text)) {
        if (IsBlank(c)) continue;
        // U+FF21 less 0xFEE0 is U+0041, the letter A.
        if (foldWidth && c >= kFullWidthFirst && c <= kFullWidthLast) c -= kFullWidthOffset;
        out.push_back(c);
    }
    return out;
}

EditCount CountEdits(const std::string& hypothesis, const std::string& reference, bool foldWidth) {
    const std::u32string h = ComparedText(hypothesis, foldWidth);
    const std::u32string r = ComparedText(reference, foldWidth);
    std::vector<size_t> row(h.size() + 1);
    // Against an empty reference, j hypothesis characters cost j edits.
    for (size_t j = 0; j <= h.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= r.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= h.size(); ++j) {
            // Saved before the overwrite: it is the next column's diagonal, the previous row's
            // value at j.
            const size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (r[i - 1] == h[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return {row[h.size()], r.size()};
}
