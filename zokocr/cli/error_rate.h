// The character error rate of a text read against its truth: the edit
// distance over code points divided by the reference length (at least 1),
// after both lose their whitespace (ASCII whitespace, U+3000, form feeds);
// the width-folded rate first maps U+FF01-U+FF5E to U+0021-U+007E.
#pragma once
#include <cstddef>
#include <string>

struct EditCount {
    size_t edits = 0;      // insertions, deletions and substitutions
    size_t reference = 0;  // code points of the reference after the clean-up
    double Rate() const { return static_cast<double>(edits) / static_cast<double>(reference ? reference : 1); }
};

// The code points the rate compares: the text without its whitespace, and
// with foldWidth the full-width forms U+FF01-U+FF5E as ASCII.
std::u32string ComparedText(const std::string& text, bool foldWidth);

// Counts on UTF-8 texts; a malformed byte counts as one U+FFFD.
EditCount CountEdits(const std::string& hypothesis, const std::string& reference, bool foldWidth);
