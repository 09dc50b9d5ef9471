// ZOKChar's candidate list: finding, inserting, moving and selecting codes,
// and the code-class tests of the first candidate.
//
// A code that is not in the list goes to the first empty place (the tenth
// place of a full list), scored 11/10 of the candidate before it.
#include <algorithm>

#include "kanji/common/setup/category_services.h"
#include "kanji/common/codes/kana_roman_table.h"
#include "kanji/common/objects/zok_char.h"

namespace {
constexpr int kLast = kCandidateCount - 1;
constexpr uint16_t kMaxScore = 0xFFFF;
constexpr uint16_t kKanjiIchi = 0x88EA;  // 一, counted as not kana nor kanji

bool InRange(uint16_t c, uint16_t lo, uint16_t hi) { return c >= lo && c <= hi; }
bool ValidIndex(int i) { return i >= 0 && i < kCandidateCount; }

bool HasKanaMark(uint16_t code) {
    const char* entry = KanaRomanDirect(code);
    return entry && (entry[2] == kMarkSmall || entry[2] == kMarkSmallTsu);
}
}  // namespace

uint16_t ZOKChar::Score(int i) const { return ValidIndex(i) ? nominee_[i].score : 0; }

int ZOKChar::SetNominee(int i, uint16_t code, uint16_t score) {
    if (ValidIndex(i)) {
        nominee_[i].code = code;
        nominee_[i].score = score;
    }
    return i;
}

int ZOKChar::FindCode(uint16_t code) const {
    int scanned = 0;
    for (; scanned < kCandidateCount && nominee_[scanned].code != 0; ++scanned)
        if (nominee_[scanned].code == code) return scanned;
    return -scanned;
}

int ZOKChar::AbsentSlot(int found) const { return found == -kCandidateCount ? kLast : -found; }

// 11/10 of the score before the slot; the first slot of an empty list has
// no candidate before it and scores 0.
uint16_t ZOKChar::ScoreAfter(int slot) const {
    if (slot <= 0) return 0;
    return static_cast<uint16_t>(std::min<int>(nominee_[slot - 1].score * 11 / 10, kMaxScore));
}

int ZOKChar::InsertCode(int i, uint16_t code, uint16_t score) {
    if (!ValidIndex(i)) return -1;
    int r = FindCode(code);
    // FindCode gives 0 for an empty list; there the code is absent.
    const bool absent = r < 0 || (r == 0 && nominee_[0].code != code);
    if (absent) {
        const int n = AbsentSlot(r);
        if (i >= n) {
            const uint16_t s = n == 0 ? score : ScoreAfter(n);
            SetNominee(n, code, s);
            return n;
        }
        for (int k = n; k > i; --k) nominee_[k] = nominee_[k - 1];
        SetNominee(i, code, score);
        return n;
    }
    if (r <= i) return r;
    for (int k = r; k > i; --k) nominee_[k] = nominee_[k - 1];
    SetNominee(i, code, score);
    return r;
}

int ZOKChar::MoveCode(int i, uint16_t code, uint16_t score) {
    if (!ValidIndex(i)) return -1;
    const int r = FindCode(code);
    const bool absent = r < 0 || (r == 0 && nominee_[0].code != code);
    if (absent || r > i) return InsertCode(i, code, score);
    for (int k = r; k < i; ++k) nominee_[k] = nominee_[k + 1];
    SetNominee(i, code, score);
    return r;
}

void ZOKChar::PutCodeFirst(uint16_t code) { InsertCode(0, code, Score(0)); }

int ZOKChar::EnsureCode(uint16_t code) {
    const int r = FindCode(code);
    const bool absent = r < 0 || (r == 0 && nominee_[0].code != code);
    if (!absent) return r;
    const int n = AbsentSlot(r);
    SetNominee(n, code, ScoreAfter(n));
    return n;
}

int ZOKChar::SelectCode(uint16_t code) {
    if (!IsCodeEnabled(code)) return 0;
    SetSelectedIndex(EnsureCode(code));
    return 1;
}

bool ZOKChar::IsFullDigit() const { return InRange(FirstCode(), 0x824F, 0x8258); }
bool ZOKChar::IsFullLatin() const { return InRange(FirstCode(), 0x8260, 0x829A) || FirstCode() == 0x819B; }
bool ZOKChar::IsFullLower() const { return InRange(FirstCode(), 0x8281, 0x829A); }
bool ZOKChar::IsFullUpper() const { return InRange(FirstCode(), 0x8260, 0x8279); }
bool ZOKChar::IsKanji() const { return FirstCode() >= 0x889F; }

bool ZOKChar::IsKatakana() const {
    const uint16_t c = FirstCode();
    return InRange(c, 0x8349, 0x8361) || InRange(c, 0x8364, 0x8382) || c == 0x838C;
}

bool ZOKChar::IsHiragana() const { return InRange(FirstCode(), 0x82A0, 0x82F1); }

bool ZOKChar::IsNonKanaKanji() const {
    return !(IsKanji() || IsKatakana() || IsHiragana()) || FirstCode() == kKanjiIchi;
}

bool ZOKChar::IsSmallKana() const { return HasKanaMark(FirstCode()); }

bool ZOKChar::HasSmallForm() const { return HasKanaMark(static_cast<uint16_t>(FirstCode() - 1)); }
