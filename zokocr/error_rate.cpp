// Levenshtein distance over code points, in one row of the dynamic table
// (memory in the hypothesis length).
#include "zokocr/error_rate.h"

#include <algorithm>
#include <vector>

namespace {
// Counts the fewest insertions, deletions and substitutions between two UTF-8 texts. Both are
// decoded to code points, stripped of blanks and, on request, folded from full to half width, so
// layout never counts as an error. The count is returned with the cleaned reference's length, the
// base for a rate.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kFullWidthFirst = 0xFF01;
constexpr char32_t kFullWidthLast = 0xFF5E;
constexpr char32_t kFullWidthOffset = 0xFF01 - 0x21;

std::u32string CodePoints(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        int extra = -1;
        if (b < 0x80) extra = 0;
        else if ((b & 0xE0) == 0xC0) extra = 1;
        else if ((b & 0xF0) == 0xE0) extra = 2;
        else if ((b & 0xF8) == 0xF0) extra = 3;
        // The sign test comes first, so an invalid lead byte never reaches the unsigned sum; a
        // sequence cut off by the end of the text fails too.
        bool ok = extra >= 0 && i + extra < utf8.size();
        // The mask strips the length bits: E3 81 82 starts as 3, then becomes 0xC1 and 0x3042.
        char32_t cp = ok ? static_cast<char32_t>(b & (0x7F >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(utf8[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Skips one byte only, so E3 41 yields the replacement and then a readable "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == kIdeographicSpace;
}

std::u32string Cleaned(const std::string& text, bool foldWidth) {
    std::u32string out;
    for (char32_t c : CodePoints(text)) {
        if (IsBlank(c)) continue;
        // For example U+FF21 less 0xFEE0 is 0x41, "A".
        if (foldWidth && c >= kFullWidthFirst && c <= kFullWidthLast) c -= kFullWidthOffset;
        out.push_back(c);
    }
    return out;
}
}  // namespace

EditCount CountEdits(const std::string& hypothesis, const std::string& reference, bool foldWidth) {
    const std::u32string h = Cleaned(hypothesis, foldWidth);
    const std::u32string r = Cleaned(reference, foldWidth);
    std::vector<size_t> row(h.size() + 1);
    for (size_t j = 0; j <= h.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= r.size(); ++i) {
        // Holds the previous row's value at j - 1, which the row itself has already overwritten.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= h.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (r[i - 1] == h[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return {row[h.size()], r.size()};
}
