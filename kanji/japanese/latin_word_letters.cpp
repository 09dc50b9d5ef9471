// Words are taken as the width pass takes them (latin_word_width.h): runs
// of letters, digits and inside marks with no blank between, within a line;
// a look-alike is read against the other letters and digits of its piece
// between two marks.
// A chosen code must stand among the record's first kConsideredRanks
// candidates (the classifier ranked it as a near reading) and pass the
// character classes (MoveCodeToFirst).
#include "kanji/japanese/latin_word_letters.h"

#include <vector>

#include <cstring>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/codes/kanji_codes.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/japanese/latin_word_width.h"

namespace {

constexpr int kConsideredRanks = 4;
constexpr uint16_t kOne = 0x8250, kCapitalI = 0x8268, kSmallL = 0x828C, kBar = 0x8162;  // １ Ｉ ｌ ｜
// Round and hook symbols that share their shape with a letter (O, C, U, D).
constexpr uint16_t kRoundSymbols[] = {0x819B, 0x81FC, 0x81BC, 0x81BB, 0x81BE, 0x81BF};  // ○ ◯ ⊂ ⊃ ∪ ∩
bool IsRoundSymbol(uint16_t c) {
    for (uint16_t s : kRoundSymbols)
        if (s == c) return true;
    return false;
}

uint16_t CodeOf(const _ZOK_CandInf* r) { return r->nominee[0].code; }
bool IsUpper(uint16_t c) { return c >= 0x8260 && c <= 0x8279; }
bool IsLower(uint16_t c) { return c >= 0x8281 && c <= 0x829A; }
bool IsDigit(uint16_t c) { return c >= 0x824F && c <= 0x8258; }
bool IsStem(uint16_t c) { return c == kOne || c == kCapitalI || c == kSmallL || c == kBar; }
constexpr uint16_t kZero = 0x824F, kCapitalO = 0x826E, kSmallO = 0x828F;  // ０ Ｏ ｏ
bool IsRound(uint16_t c) { return c == kZero || c == kCapitalO || c == kSmallO; }

// The rank of `code` among the considered candidates, or -1.
int RankOf(const _ZOK_CandInf* r, uint16_t code) {
    for (int k = 0; k < kConsideredRanks && k < kCandidateCount; ++k)
        if (r->nominee[k].code == code) return k;
    return -1;
}

void Choose(_ZOK_CandInf* r, uint16_t code) {
    if (CodeOf(r) != code && RankOf(r, code) > 0) MoveCodeToFirst(r, code);
}

struct WordKinds {
    int upper = 0, lower = 0, digits = 0;
};

// What the other records of the word are, look-alikes left out.
WordKinds KindsBeside(const std::vector<_ZOK_CandInf*>& word, size_t i) {
    WordKinds w;
    for (size_t k = 0; k < word.size(); ++k) {
        const uint16_t c = CodeOf(word[k]);
        if (k == i || IsStem(c) || IsRound(c)) continue;
        w.upper += IsUpper(c) ? 1 : 0;
        w.lower += IsLower(c) ? 1 : 0;
        w.digits += IsDigit(c) ? 1 : 0;
    }
    return w;
}

// A round letter or digit: O or o among letters, 0 among digits.
void ChooseRound(std::vector<_ZOK_CandInf*>& word, size_t i) {
    const WordKinds w = KindsBeside(word, i);
    _ZOK_CandInf* r = word[i];
    if (w.digits > 0 && w.upper + w.lower == 0) return Choose(r, kZero);
    if (w.digits > 0 || w.upper + w.lower == 0 || CodeOf(r) != kZero) return;
    Choose(r, w.upper >= w.lower ? kCapitalO : kSmallO);
}

// A stem among the other records of its word.
void ChooseStem(std::vector<_ZOK_CandInf*>& word, size_t i) {
    int upper = 0, lower = 0, digits = 0;
    for (size_t k = 0; k < word.size(); ++k) {
        if (k == i || IsStem(CodeOf(word[k])) || IsRound(CodeOf(word[k]))) continue;
        const uint16_t c = CodeOf(word[k]);
        upper += IsUpper(c) ? 1 : 0;
        lower += IsLower(c) ? 1 : 0;
        digits += IsDigit(c) ? 1 : 0;
    }
    _ZOK_CandInf* r = word[i];
    if (digits > 0 && upper + lower == 0) return Choose(r, kOne);
    if (digits > 0 || upper + lower == 0) return;
    const bool lowerBefore = i > 0 && IsLower(CodeOf(word[i - 1]));
    const bool lowerAfter = i + 1 < word.size() && IsLower(CodeOf(word[i + 1]));
    if (lower > 0 && upper == 0) return Choose(r, RankOf(r, kSmallL) >= 0 ? kSmallL : kCapitalI);
    if (upper > 0 && lower == 0) return Choose(r, RankOf(r, kCapitalI) >= 0 ? kCapitalI : kSmallL);
    // Mixed case: a small letter before it makes it l; a capital word start
    // before small letters (Info, lazy) keeps the better ranked of l and I.
    if (lowerBefore) return Choose(r, kSmallL);
    if (lowerAfter) {
        const int l = RankOf(r, kSmallL), capital = RankOf(r, kCapitalI);
        if (l >= 0 && (capital < 0 || l < capital)) return Choose(r, kSmallL);
        if (capital >= 0) return Choose(r, kCapitalI);
    }
}

// The best-ranked Latin letter or digit among the considered candidates of
// a symbol glued to a word (a letter when the word holds no digit), or 0.
uint16_t LetterCandidate(const _ZOK_CandInf* r, bool lettersOnly) {
    for (int k = 1; k < kConsideredRanks && k < kCandidateCount; ++k) {
        const uint16_t c = r->nominee[k].code;
        if (IsLatinWordLetter(c) && !(lettersOnly && IsDigit(c))) return c;
    }
    return 0;
}

// Two plain stems set close read as one sign (Ⅱ ∥): after a small
// letter with no blank between ("install", "all") they are the letters ll,
// and the record is cut in two halves.
constexpr uint16_t kTwoStemSigns[] = {0x8755, 0x8161};  // Ⅱ ∥

bool IsTwoStemSign(uint16_t c) {
    for (uint16_t s : kTwoStemSigns)
        if (s == c) return true;
    return false;
}

void SplitTwoStems(_ZOK_CandInf* chain) {
    const _ZOK_CandInf* before = nullptr;  // the record right before, none after a blank or line end
    for (_ZOK_CandInf* r = chain; r; r = r->next) {
        const uint16_t c = CodeOf(r);
        if (c == kLineEndCode || c == kSpaceCode) {
            before = nullptr;
            continue;
        }
        if (IsTwoStemSign(c) && before && IsLower(CodeOf(before)) && IsCodeEnabled(kSmallL) && r->rect.width >= 2) {
            _ZOK_CandInf* second = AllocCandInfBlock(1);
            std::memcpy(second, r, sizeof *second);
            second->alt = nullptr;
            const int16_t half = static_cast<int16_t>(r->rect.width / 2);
            second->rect.x = static_cast<int16_t>(r->rect.x + half);
            second->rect.width = static_cast<int16_t>(r->rect.width - half);
            r->rect.width = half;
            for (_ZOK_CandInf* part : {r, second}) {
                for (int k = 1; k < kCandidateCount; ++k) part->nominee[k] = ZOK_NOMINEE{0, 0, 0};
                part->nominee[0].code = kSmallL;
            }
            second->next = r->next;
            r->next = second;
            r = second;
        }
        before = r;
    }
}

void ChooseInLine(std::vector<std::pair<_ZOK_CandInf*, bool>>& line) {
    auto member = [](const _ZOK_CandInf* r) { return IsLatinWordLetter(CodeOf(r)) || IsLatinWordMark(CodeOf(r)); };
    for (size_t i = 0; i < line.size();) {
        if (!member(line[i].first)) {
            ++i;
            continue;
        }
        size_t end = i;
        std::vector<_ZOK_CandInf*> word;
        while (end < line.size() && member(line[end].first) && (end == i || !line[end].second))
            word.push_back(line[end++].first);
        // A round symbol glued to the word's first or last letter is read
        // against the piece of the word beside it.
        auto pieceBeside = [&word](bool atStart) {
            std::vector<_ZOK_CandInf*> piece;
            if (atStart)
                for (size_t k = 0; k < word.size() && IsLatinWordLetter(CodeOf(word[k])); ++k) piece.push_back(word[k]);
            else
                for (size_t k = word.size(); k > 0 && IsLatinWordLetter(CodeOf(word[k - 1])); --k) piece.push_back(word[k - 1]);
            return KindsBeside(piece, piece.size());
        };
        for (size_t at : {i > 0 && !line[i].second ? i - 1 : line.size(), end < line.size() && !line[end].second ? end : line.size()}) {
            if (at >= line.size()) continue;
            _ZOK_CandInf* s = line[at].first;
            const uint16_t c = CodeOf(s);
            if (!IsRoundSymbol(c)) continue;
            const WordKinds kinds = pieceBeside(at < i);
            const uint16_t letter = LetterCandidate(s, kinds.digits == 0 && kinds.upper + kinds.lower > 0);
            if (letter == 0) continue;
            MoveCodeToFirst(s, letter);
            if (at < i) word.insert(word.begin(), s);
            else word.push_back(s);
        }
        // The look-alikes are read against the letters and digits of their
        // own piece of the word (page_01.tif: "01" is a number whatever
        // the letters around it).
        for (size_t from = 0; from < word.size();) {
            size_t to = from;
            while (to < word.size() && IsLatinWordLetter(CodeOf(word[to]))) ++to;
            std::vector<_ZOK_CandInf*> piece(word.begin() + from, word.begin() + to);
            for (size_t k = 0; k < piece.size() && piece.size() >= 2; ++k) {
                if (IsStem(CodeOf(piece[k]))) ChooseStem(piece, k);
                else if (IsRound(CodeOf(piece[k]))) ChooseRound(piece, k);
            }
            from = to == from ? to + 1 : to;
        }
        i = end;
    }
}

}  // namespace

void ChooseLatinWordLookalikes(_ZOK_CandInf* chain) {
    SplitTwoStems(chain);
    std::vector<std::pair<_ZOK_CandInf*, bool>> line;  // record, blank before it
    bool blank = false;
    for (_ZOK_CandInf* r = chain;; r = r->next) {
        if (!r || CodeOf(r) == kLineEndCode) {
            ChooseInLine(line);
            line.clear();
            blank = false;
            if (!r) break;
            continue;
        }
        if (CodeOf(r) == kSpaceCode) {
            blank = true;
            continue;
        }
        line.push_back({r, blank});
        blank = false;
    }
}
