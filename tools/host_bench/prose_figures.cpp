// The kana families are found by code: a voiced kana is its plain kana
// plus one (か U+304B, が U+304C), the は row has its semi-voiced form at
// plus two (は, ば, ぱ), katakana lie 0x60 above hiragana, and ヴ is ウ's
// voiced form; a small kana is its large one minus one (ぁ/あ, っ/つ, ゃ/や),
// ヵ and ヶ stand apart. The alignment keeps a table of one byte a cell
// (the step taken), so a page of a few thousand characters a side costs a
// few megabytes.
#include "tools/host_bench/prose_figures.h"

#include <algorithm>
#include <cstdint>

#include "tools/glyphs/glyphs.h"
#include "zokocr/output/utf8_text.h"

namespace zokbench {

namespace {

constexpr char32_t kKatakanaOffset = 0x60;  // ア U+30A2 - あ U+3042
constexpr char32_t kFullWidthFirst = 0xFF01, kFullWidthLast = 0xFF5E, kFullWidthOffset = 0xFF01 - 0x21;

// Hiragana whose next code is their voiced form.
const std::u32string kVoicedBases = U"かきくけこさしすせそたちつてと";
// Hiragana followed by their voiced and semi-voiced forms.
const std::u32string kSemiVoicedBases = U"はひふへほ";
// Small kana whose next code is their large form.
const std::u32string kSmallBeforeLarge = U"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ";
const std::u32string kDashes = U"ー-一‐−―—–ｰ";

bool IsAsciiWordChar(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}
bool IsAsciiGraphic(char32_t c) { return c > U' ' && c < 0x7F; }
bool Holds(const std::u32string& set, char32_t c) { return set.find(c) != std::u32string::npos; }

// A kana's plain form and its mark: 0 none, 1 voiced, 2 semi-voiced; false
// for what is not a kana of those rows.
bool KanaMark(char32_t c, char32_t* plain, int* mark) {
    if (c == U'ヴ') return *plain = U'ウ', *mark = 1, true;
    const bool katakana = c >= U'ァ' && c <= U'ヶ';
    const char32_t h = katakana ? c - kKatakanaOffset : c;
    const char32_t offset = katakana ? kKatakanaOffset : 0;
    for (char32_t base : kVoicedBases)
        if (h == base || h == base + 1) return *plain = base + offset, *mark = static_cast<int>(h - base), true;
    for (char32_t base : kSemiVoicedBases)
        if (h >= base && h <= base + 2) return *plain = base + offset, *mark = static_cast<int>(h - base), true;
    if (c == U'ウ') return *plain = c, *mark = 0, true;
    return false;
}

// The large kana of a small one (0 for others).
char32_t LargeOf(char32_t c) {
    if (c == U'ヵ') return U'カ';
    if (c == U'ヶ') return U'ケ';
    return Holds(kSmallBeforeLarge, c) ? c + 1 : 0;
}

std::u32string Folded(const std::string& text) {
    std::u32string out = CodePointsOf(text);
    for (char32_t& c : out)
        if (c >= kFullWidthFirst && c <= kFullWidthLast) c -= kFullWidthOffset;
    return out;
}

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) out += zokglyphs::Utf8Of(c);
    return out;
}

std::map<std::u32string, int> Words(const std::u32string& text) {
    std::map<std::u32string, int> words;
    std::u32string word;
    for (char32_t c : text + U' ') {
        if (IsAsciiWordChar(c)) {
            word += c;
        } else if (!word.empty()) {
            ++words[word];
            word.clear();
        }
    }
    return words;
}

// The runs of ASCII graphic characters, trimmed, that hold a mark other
// than brackets, quotes and sentence stops; every run with `all`.
std::map<std::u32string, int> Terms(const std::u32string& text, bool all = false) {
    const std::u32string trimmed = U"()[]{}\"'`,.;:!?";
    std::map<std::u32string, int> terms;
    std::u32string run;
    for (char32_t c : text + U' ') {
        if (IsAsciiGraphic(c)) {
            run += c;
            continue;
        }
        size_t first = 0, last = run.size();
        while (first < last && Holds(trimmed, run[first])) ++first;
        while (last > first && Holds(trimmed, run[last - 1])) --last;
        const std::u32string term = run.substr(first, last - first);
        const bool marked = std::any_of(term.begin(), term.end(),
                                        [&](char32_t t) { return !IsAsciiWordChar(t) && !Holds(trimmed, t); });
        if (!term.empty() && (marked || all)) ++terms[term];
        run.clear();
    }
    return terms;
}

// Multiset recall: how many of `truth`'s entries `read` holds.
size_t Found(const std::map<std::u32string, int>& truth, const std::map<std::u32string, int>& read) {
    size_t found = 0;
    for (const auto& [entry, count] : truth) {
        const auto it = read.find(entry);
        if (it != read.end()) found += static_cast<size_t>(std::min(count, it->second));
    }
    return found;
}

size_t Total(const std::map<std::u32string, int>& entries) {
    size_t total = 0;
    for (const auto& [entry, count] : entries) total += static_cast<size_t>(count);
    return total;
}

void CountFamilies(char32_t truth, char32_t read, ProseFigures* f) {
    char32_t truthPlain = 0, readPlain = 0;
    int truthMark = 0, readMark = 0;
    if (KanaMark(truth, &truthPlain, &truthMark) && KanaMark(read, &readPlain, &readMark) && truthPlain == readPlain) {
        if (truthMark > 0 && readMark == 0) ++f->voicingLost;
        else if (truthMark == 0 && readMark > 0) ++f->voicingAdded;
        else if (truthMark != readMark) ++f->voicingSwapped;
    }
    if (LargeOf(truth) != 0 && LargeOf(truth) == read) ++f->smallAsLarge;
    if (LargeOf(read) != 0 && LargeOf(read) == truth) ++f->largeAsSmall;
    if (Holds(kDashes, truth) && Holds(kDashes, read)) ++f->dashes[{truth, read}];
}

enum Step : uint8_t { kDiagonal, kLost, kAdded };

// Substitutions, lost and added characters of the alignment.
void Align(const std::u32string& truth, const std::u32string& read, ProseFigures* f) {
    const size_t rows = truth.size() + 1, columns = read.size() + 1;
    std::vector<uint8_t> steps(rows * columns);
    std::vector<size_t> above(columns), row(columns);
    for (size_t j = 0; j < columns; ++j) above[j] = j, steps[j] = kAdded;
    for (size_t i = 1; i < rows; ++i) {
        row[0] = i;
        steps[i * columns] = kLost;
        for (size_t j = 1; j < columns; ++j) {
            const size_t diagonal = above[j - 1] + (truth[i - 1] == read[j - 1] ? 0 : 1);
            const size_t lost = above[j] + 1, added = row[j - 1] + 1;
            Step step = kDiagonal;
            size_t best = diagonal;
            if (lost < best) step = kLost, best = lost;
            if (added < best) step = kAdded, best = added;
            row[j] = best;
            steps[i * columns + j] = step;
        }
        std::swap(above, row);
    }
    for (size_t i = truth.size(), j = read.size(); i > 0 || j > 0;) {
        const uint8_t step = steps[i * columns + j];
        if (i > 0 && j > 0 && step == kDiagonal) {
            --i, --j;
            if (truth[i] != read[j]) {
                ++f->substitutions[{truth[i], read[j]}];
                CountFamilies(truth[i], read[j], f);
            }
        } else if (i > 0 && (j == 0 || step == kLost)) {
            --i, ++f->lost;
        } else {
            --j, ++f->added;
        }
    }
}

}  // namespace

void ProseFigures::Add(const ProseFigures& o) {
    pages += o.pages;
    raw.edits += o.raw.edits, raw.reference += o.raw.reference;
    folded.edits += o.folded.edits, folded.reference += o.folded.reference;
    words += o.words, wordsFound += o.wordsFound;
    terms += o.terms, termsFound += o.termsFound;
    wholeWords += o.wholeWords, wholeWordsFound += o.wholeWordsFound;
    smallKana += o.smallKana, voicedKana += o.voicedKana;
    for (const auto& [pair, count] : o.substitutions) substitutions[pair] += count;
    lost += o.lost, added += o.added;
    voicingLost += o.voicingLost, voicingAdded += o.voicingAdded, voicingSwapped += o.voicingSwapped;
    smallAsLarge += o.smallAsLarge, largeAsSmall += o.largeAsSmall;
    for (const auto& [pair, count] : o.dashes) dashes[pair] += count;
    for (const auto& [term, count] : o.missedTerms) missedTerms[term] += count;
}

ProseFigures MeasurePage(const std::string& read, const std::string& truth, const std::string& text) {
    ProseFigures f;
    f.pages = 1;
    f.raw = CountEdits(read, truth, false);
    f.folded = CountEdits(read, truth, true);
    const std::u32string truthText = Folded(text), readText = Folded(read);
    const auto truthWords = Words(truthText), truthTerms = Terms(truthText), readTerms = Terms(readText);
    f.words = Total(truthWords);
    f.wordsFound = Found(truthWords, Words(readText));
    f.terms = Total(truthTerms);
    f.termsFound = Found(truthTerms, readTerms);
    for (const auto& [term, count] : truthTerms) {
        const auto it = readTerms.find(term);
        const int missed = count - (it == readTerms.end() ? 0 : std::min(count, it->second));
        if (missed > 0) f.missedTerms[Utf8(term)] += missed;
    }
    const auto truthWhole = Terms(CodePointsOf(text), true);
    f.wholeWords = Total(truthWhole);
    f.wholeWordsFound = Found(truthWhole, Terms(CodePointsOf(read), true));
    for (char32_t c : ComparedText(truth, true)) {
        char32_t plain = 0;
        int mark = 0;
        f.smallKana += LargeOf(c) != 0 ? 1 : 0;
        f.voicedKana += KanaMark(c, &plain, &mark) && mark > 0 ? 1 : 0;
    }
    Align(ComparedText(truth, true), ComparedText(read, true), &f);
    return f;
}

std::vector<std::pair<std::pair<char32_t, char32_t>, int>> Commonest(const Confusions& confusions, size_t count) {
    std::vector<std::pair<std::pair<char32_t, char32_t>, int>> entries(confusions.begin(), confusions.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (entries.size() > count) entries.resize(count);
    return entries;
}

std::string ConfusionText(const std::vector<std::pair<std::pair<char32_t, char32_t>, int>>& entries) {
    std::string text;
    for (const auto& [pair, count] : entries) {
        if (!text.empty()) text += ", ";
        text += Utf8(std::u32string(1, pair.first)) + "→" + Utf8(std::u32string(1, pair.second)) + " " +
                std::to_string(count);
    }
    return text.empty() ? "-" : text;
}

}  // namespace zokbench
