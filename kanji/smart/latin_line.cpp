// Medians, so that one misread box (a kana read as a letter, a letter cut
// in two) does not move the line. The x-height and capital-height letters
// are those whose height tells it, with no twin of the other case, no
// descender and no dot; their bottoms give the baseline.
#include "kanji/smart/latin_line.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t kUpperFirst = 0x8260, kUpperLast = 0x8279, kLowerFirst = 0x8281, kLowerLast = 0x829A;
constexpr uint16_t kDigitTwo = 0x8251, kDigitNine = 0x8258;
constexpr uint16_t kStems[] = {0x828C, 0x8268, 0x8250, 0x8162};  // ｌ Ｉ １ ｜
constexpr int kBaselineSlackDivisor = 8;  // of the x-height: how far a bottom may stand off the baseline

bool IsLetterOf(uint16_t code, char32_t first, const char32_t* letters) {
    for (const char32_t* c = letters; *c; ++c)
        if (code == first + (*c - (first == kUpperFirst ? U'A' : U'a'))) return true;
    return false;
}

int Median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

bool IsLatinLetter(uint16_t c) { return (c >= kUpperFirst && c <= kUpperLast) || (c >= kLowerFirst && c <= kLowerLast); }

}  // namespace

bool IsXHeightLetter(uint16_t code) { return IsLetterOf(code, kLowerFirst, U"aemnr"); }

bool IsCapHeightSign(uint16_t code) {
    return IsLetterOf(code, kUpperFirst, U"ABDEFGHKLMNPRTY") || IsLetterOf(code, kLowerFirst, U"bdfhk") ||
           (code >= kDigitTwo && code <= kDigitNine);
}

bool LatinLine::OnBaseline(int bottom) const {
    if (!HasBaseline()) return false;
    const int slack = std::max(1, Unit() / kBaselineSlackDivisor);
    return bottom >= baseline - slack && bottom <= baseline + slack;
}

bool LatinLine::UnderBaseline(int top) const {
    return HasBaseline() && top + std::max(1, Unit() / kBaselineSlackDivisor) >= baseline;
}

bool LatinLine::InUpperHalf(int bottom) const {
    if (!HasBaseline() || capHeight <= 0) return false;
    return bottom * 2 <= baseline * 2 - capHeight;
}

LatinLine MeasureLatinLine(const ZOKChar* first) {
    std::vector<int> x, cap, bottoms, descenders, stems, advances;
    const ZOKChar* before = nullptr;  // the last Latin letter, when right before
    for (const ZOKChar* c = first; c && !c->IsNewline(); c = c->Next()) {
        const uint16_t s = c->SelectedCode();
        const int bottom = c->Top() + c->Height();
        if (IsXHeightLetter(s)) x.push_back(c->Height());
        else if (IsCapHeightSign(s)) cap.push_back(c->Height());
        if (IsXHeightLetter(s) || IsCapHeightSign(s)) bottoms.push_back(bottom);
        if (IsLetterOf(s, kLowerFirst, U"gjpqy")) descenders.push_back(bottom);
        if (std::find(std::begin(kStems), std::end(kStems), s) != std::end(kStems)) stems.push_back(c->Width());
        if (IsLatinLetter(s)) {
            if (before && c->Left() > before->Left()) advances.push_back(c->Left() - before->Left());
            before = c;
        } else if (!c->IsBlank()) {
            before = nullptr;
        }
    }
    LatinLine line;
    line.xHeight = Median(x);
    line.capHeight = Median(cap);
    if (!bottoms.empty()) line.baseline = Median(bottoms);
    if (!descenders.empty()) line.descender = Median(descenders);
    line.stroke = Median(stems);
    line.pitch = Median(advances);
    return line;
}
