// The figures of the technical-prose pages beyond the error rate: how many
// Latin words and marked terms of the truth the reading holds, and what the
// reading put in place of what, from an alignment of the two texts, with
// three families of confusions counted apart: voicing marks (が→か), small
// kana (ァ→ア) and the long mark against the hyphen and the kanji one
// (ー/-/一).
//
// Words are maximal runs of ASCII letters and digits; whole words are the
// runs of ASCII graphic characters between blanks and non-ASCII characters
// (marks inside kept, brackets, quotes and sentence stops trimmed from both
// ends), compared byte for byte with no width folding, so that a word read
// half in full-width forms is not found; terms are the runs of
// ASCII marks and letters between blanks and non-ASCII characters that hold
// a mark other than the sentence's own (paths, options, identifiers with
// underscores, version numbers, addresses), with brackets, quotes and
// sentence stops trimmed from both ends. They are taken from the text the
// page was set from, whose blanks part them (the truth of the page setter
// has no blanks), and counted as multisets: a word of the text is found as
// often as the reading holds it, wherever it stands. Both texts are
// width-folded (U+FF01-U+FF5E as ASCII) first.
//
// The alignment is the edit distance's over the compared texts of the
// error rate (ComparedText, folded), traced back preferring a match or
// substitution, then a character lost, then one added.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "zokocr/cli/error_rate.h"

namespace zokbench {

// (truth, read) pairs and how often.
using Confusions = std::map<std::pair<char32_t, char32_t>, int>;

struct ProseFigures {
    int pages = 0;
    EditCount raw, folded;
    size_t words = 0, wordsFound = 0;
    size_t terms = 0, termsFound = 0;
    size_t wholeWords = 0, wholeWordsFound = 0;  // unfolded, byte for byte
    size_t smallKana = 0, voicedKana = 0;        // of the truth: small kana, kana with a mark
    Confusions substitutions;  // every substitution of the alignment
    size_t lost = 0, added = 0;  // characters of the truth missing, read extra
    int voicingLost = 0;       // が→か, パ→ハ
    int voicingAdded = 0;      // か→が
    int voicingSwapped = 0;    // プ→ブ, バ→パ
    int smallAsLarge = 0;      // ァ→ア, っ→つ
    int largeAsSmall = 0;      // ア→ァ
    Confusions dashes;         // among ー - 一 ‐ − ― — – ｰ
    std::map<std::string, int> missedTerms;  // terms of the truth not read, and how often
    void Add(const ProseFigures& other);
};

// The figures of one page read as `read` against its truth, set from `text`.
ProseFigures MeasurePage(const std::string& read, const std::string& truth, const std::string& text);

// The `count` commonest entries, commonest first (ties in code order).
std::vector<std::pair<std::pair<char32_t, char32_t>, int>> Commonest(const Confusions& confusions, size_t count);

// "が→か 3, ..." of the entries.
std::string ConfusionText(const std::vector<std::pair<std::pair<char32_t, char32_t>, int>>& entries);

}  // namespace zokbench
