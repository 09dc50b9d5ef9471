// A word of two or more records is full width when the mean advance
// between its records (left edge to left edge) is most of an em: full-width
// forms stand one em apart, half-width and proportional Latin letters about
// half an em (the widest capitals under three quarters). A word of one
// record is half width between two blanks and keeps its class otherwise.
#include "kanji/japanese/latin_word_width.h"

#include <algorithm>
#include <vector>

#include "kanji/common/codes/kanji_codes.h"
#include "kanji/japanese/char_width.h"

namespace {

constexpr int kFullAdvancePercent = 80;    // of the em: a word's mean advance that is full width
constexpr int kEmPerSizePercent = 115;     // em against the chain's character size (box height)
constexpr int kFullBracketGapPercent = 30;  // of the em: the outer gap of a full-width bracket
constexpr int kPairHeightPercent = 60;      // two Japanese neighbours each at least this share of the other's height
constexpr uint16_t kLongVowel = 0x815B;

uint16_t CodeOf(const _ZOK_CandInf* r) { return r->nominee[0].code; }

bool IsJapanese(uint16_t c) {
    return (c >= 0x829F && c <= 0x82F1) || (c >= 0x8340 && c <= 0x8396) || c == kLongVowel || c >= kFirstKanjiCode;
}

void SetWidth(_ZOK_CandInf* r, uint16_t cls) {
    r->flags = static_cast<uint16_t>((r->flags & ~kFlagWidthMask) | cls);
}

int Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The advances between Japanese neighbours of the line from `first`.
void JapaneseAdvances(const _ZOK_CandInf* first, std::vector<int>* advances) {
    const _ZOK_CandInf* before = nullptr;
    for (const _ZOK_CandInf* r = first; r && CodeOf(r) != kLineEndCode; r = r->next) {
        if (CodeOf(r) == kSpaceCode || !IsJapanese(CodeOf(r))) {
            before = nullptr;
            continue;
        }
        // A flat box beside a full one (一 read for a dash) is no pair of ems.
        const bool alike = before && r->rect.height * 100 >= before->rect.height * kPairHeightPercent &&
                           before->rect.height * 100 >= r->rect.height * kPairHeightPercent;
        if (alike && r->rect.x > before->rect.x) advances->push_back(r->rect.x - before->rect.x);
        before = r;
    }
}

// A record of the line with whether a blank stands before it.
struct Placed {
    _ZOK_CandInf* record;
    bool blankBefore;
};

bool Member(const Placed& p) { return IsLatinWordLetter(CodeOf(p.record)) || IsLatinWordMark(CodeOf(p.record)); }

// The class of the word line[from, to) against the em, 0 to leave it. Two
// or more records: their mean advance (first to last letter, the smaller
// of the left-edge and the right-edge distance, over the steps between)
// against the em; a wide capital (M, W) beside a narrow
// letter does not make a short word full. A lone letter or digit shows no
// pitch of its own (a full-width form centred in its em stands as far
// from its neighbours as a half-width one between two blanks): half with
// a blank on each side, else the class the width pass gave it.
uint16_t WordClass(const std::vector<Placed>& line, size_t from, size_t to, int em) {
    // The pitch is measured from the first letter or digit to the last: a
    // mark before or after them (a full-width colon, a dash) is no letter.
    size_t first = from, last = to;
    while (first < to && !IsLatinWordLetter(CodeOf(line[first].record))) ++first;
    while (last > first && !IsLatinWordLetter(CodeOf(line[last - 1].record))) --last;
    if (last - first < 2) {
        const bool blankBefore = from > 0 && line[from].blankBefore;
        const bool blankAfter = to < line.size() && line[to].blankBefore;
        return blankBefore && blankAfter ? kWidthHalf : 0;
    }
    // Left edges and right edges both: a box that took a neighbour's ink
    // (a bracket read with the digit after it) moves only one of them.
    const ZOK_RECT& a = line[first].record->rect;
    const ZOK_RECT& b = line[last - 1].record->rect;
    const int steps = static_cast<int>(last - first - 1);
    const int advance = std::min(b.x - a.x, (b.x + b.width) - (a.x + a.width)) / steps;
    return advance * 100 >= em * kFullAdvancePercent ? kWidthFull : kWidthHalf;
}

bool IsOpener(uint16_t c) { return c == 0x8169 || c == 0x816D || c == 0x816F; }  // （ ［ ｛
bool IsCloser(uint16_t c) { return c == 0x816A || c == 0x816E || c == 0x8170; }  // ） ］ ｝

void BracketsOfLine(std::vector<Placed>& line, int em) {
    const size_t n = line.size();
    auto glued = [&](size_t a, size_t b) { return a < n && b < n && b == a + 1 && !line[b].blankBefore; };
    auto gap = [&](size_t a, size_t b) { return line[b].record->rect.x - line[a].record->rect.x - line[a].record->rect.width; };
    for (size_t i = 0; i < n; ++i) {
        const uint16_t c = CodeOf(line[i].record);
        if (!IsOpener(c) && !IsCloser(c)) continue;
        // The closer of an empty pair after a word (zok_open_image()) is
        // glued to the word through its opener.
        const bool emptyPair = IsCloser(c) && i >= 2 && glued(i - 1, i) && IsOpener(CodeOf(line[i - 1].record)) &&
                               glued(i - 2, i - 1) && Member(line[i - 2]);
        const bool wordBefore = (i > 0 && glued(i - 1, i) && Member(line[i - 1])) || emptyPair;
        const bool wordAfter = glued(i, i + 1) && Member(line[i + 1]);
        if (!wordBefore && !wordAfter) continue;
        // The outer side: before an opener, after a closer.
        int outer;
        if (IsOpener(c)) {
            if (i == 0) continue;
            outer = line[i].blankBefore ? 0 : gap(i - 1, i);
        } else {
            if (i + 1 >= n) continue;
            outer = line[i + 1].blankBefore ? 0 : gap(i, i + 1);
        }
        SetWidth(line[i].record, outer * 100 >= em * kFullBracketGapPercent ? kWidthFull : kWidthHalf);
    }
}

void UnifyLine(std::vector<Placed>& line, int em) {
    for (size_t i = 0; i < line.size();) {
        if (!Member(line[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        bool letter = false;
        while (end < line.size() && Member(line[end]) && (end == i || !line[end].blankBefore)) {
            letter = letter || IsLatinWordLetter(CodeOf(line[end].record));
            ++end;
        }
        const uint16_t cls = letter ? WordClass(line, i, end, em) : 0;
        if (cls != 0)
            for (size_t k = i; k < end; ++k) SetWidth(line[k].record, cls);
        i = end;
    }
}

}  // namespace

bool IsLatinWordLetter(uint16_t c) {
    return (c >= 0x824F && c <= 0x8258) || (c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A);
}

bool IsLatinWordMark(uint16_t c) {
    switch (c) {
        case 0x8144:  // ．
        case 0x8151:  // ＿
        case 0x817C:  // －
        case 0x815D:  // ‐
        case 0x815E:  // ／
        case 0x8146:  // ：
        case 0x8197:  // ＠
        case 0x817B:  // ＋
        case 0x8181:  // ＝
        case 0x8194:  // ＃
        case 0x8193:  // ％
        case 0x8195:  // ＆
        case 0x8196:  // ＊
        case 0x815F:  // ＼
        case 0x8190:  // ＄
            return true;
        default:
            return false;
    }
}

int LineEmOf(const _ZOK_CandInf* first) {
    std::vector<int> advances;
    JapaneseAdvances(first, &advances);
    return Median(advances);
}

namespace {

// Calls `work` on the records of each line of the chain with its em.
template <typename Work>
void ForEachLine(_ZOK_CandInf* chain, Work work) {
    if (!chain) return;
    std::vector<int> all;
    for (const _ZOK_CandInf* s = chain; s;) {
        JapaneseAdvances(s, &all);
        while (s && CodeOf(s) != kLineEndCode) s = s->next;
        if (s) s = s->next;
    }
    // An em is never less than the chain's character size (a square
    // character's advance holds its box): a misread pair (一 of a dash
    // beside a kanji read from digits) does not shrink it.
    const int size = LineCharSize(chain);
    int chainEm = Median(all);
    if (chainEm <= 0) chainEm = size * kEmPerSizePercent / 100;
    chainEm = std::max(chainEm, size);

    _ZOK_CandInf* lineStart = chain;
    while (lineStart) {
        int em = LineEmOf(lineStart);
        em = em <= 0 ? chainEm : std::max(em, size);
        std::vector<Placed> line;
        bool blank = false;
        _ZOK_CandInf* r = lineStart;
        for (; r && CodeOf(r) != kLineEndCode; r = r->next) {
            if (CodeOf(r) == kSpaceCode) {
                blank = true;
                continue;
            }
            line.push_back({r, blank});
            blank = false;
        }
        work(line, em);
        lineStart = r ? r->next : nullptr;
    }
}

}  // namespace

void UnifyLatinWordWidths(_ZOK_CandInf* chain) { ForEachLine(chain, UnifyLine); }

void SetBracketWidthsBesideLatinWords(_ZOK_CandInf* chain) { ForEachLine(chain, BracketsOfLine); }
