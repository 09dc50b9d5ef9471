// The correction pass. Phase 1 walks the non-blank records with the record
// handled before (Prev) and the next non-blank one (Next): the web prefix
// strings, then the rule of the record's first code (merges of broken
// characters, look-alikes by their neighbours, large kana made small by
// size), the small-kana pair check, and the bookkeeping of commas, stops
// and brackets. Phase 2 unifies the comma and stop styles and restores the
// stop at paragraph ends; phase 3 gives runs of alphanumerics and katakana
// one width mark.
#include "kanji/japanese/correction_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kanji/common/setup/category_services.h"
#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/codes/code_page.h"
#include "kanji/common/codes/kana_roman_table.h"
#include "kanji/common/codes/sjis_ascii.h"
#include "kanji/japanese/jp_codes.h"
#include "kanji/japanese/latin_word_letters.h"
#include "kanji/japanese/latin_word_width.h"

namespace {
using namespace jp;

// The two width marks of a record. Phase 3 and NumberStringRule clear one when they set the other.
constexpr uint16_t kHalfMark = 0x2000, kFullMark = 0x4000;
// Bounds the loop in Phase1 in case a rule keeps asking for another run on the same record.
constexpr int kMaxRestarts = 16;       // a record's rule runs again at most this often
constexpr int kOpenerMaxAge = 40;      // records a pending opening bracket waits for its closer
// Counts the items of one number, a leading sign included. A longer string is cut at this length
// and the rest is judged by later calls.
constexpr int kMaxNumberLength = 64;
constexpr uint16_t kSlash = 0x815E;  // ／

const CJapanese* Japanese() {
    // The lookup runs once and its result is kept, null included. Users of the page therefore test
    // for null: Fold then returns the code unchanged and ValidSmallTsu returns false.
    static const CJapanese* page = dynamic_cast<const CJapanese*>(GetCodePageObject(kCodePageJapanese));
    return page;
}
uint16_t Fold(uint16_t c) { return Japanese() ? Japanese()->FoldCode(c) : c; }
// Returns 0 for a missing record, so the rules can compare neighbour codes without testing for
// null. Width, Height and Side have no such guard and need a real record.
uint16_t Code(const _ZOK_CandInf* r) { return r ? r->nominee[0].code : 0; }
int Width(const _ZOK_CandInf* r) { return r->rect.width; }
int Height(const _ZOK_CandInf* r) { return r->rect.height; }
// The longer side stands for the character size, so a narrow or flat character still gives a
// usable measure.
int Side(const _ZOK_CandInf* r) { return std::max(Width(r), Height(r)); }
bool IsKata(uint16_t c) { return IsKatakana(c); }
bool IsHira(uint16_t c) { return IsHiragana(c); }
// The range ends before 0x8395 and 0x8396, the small ヵ and ヶ, and so does not take them as
// ordinary katakana.
bool IsKataOnly(uint16_t c) { return c >= 0x8340 && c <= 0x8394; }
bool IsHiraOnly(uint16_t c) { return c >= 0x829F && c <= 0x82F1; }
bool IsNumeral(uint16_t c) {
    switch (c) {
        case 0x88EA: case 0x93F1: case 0x8E4F: case 0x8E6C: case 0x8CDC: case 0x985A: case 0x8EB5: case 0x94AA:
        // 0x8268, Ｉ, counts as a numeral because a one is easily read that way. The カ and ケ rules
        // rewrite that Ｉ to 0x8250, １, once a counter confirms it.
        case 0x8BE3: case 0x8F5C: case 0x8268:
            return true;
        default:
            return IsDigit(c);
    }
}
bool IsAnyLetter(uint16_t c) { return IsLatin(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ValidSmallTsu(uint16_t p, uint16_t s) { return Japanese() && Japanese()->IsValidSmallTsuPair(p, s); }
// Reads the mark from the third character of the kana's table entry. Other codes give a space,
// which matches neither of the small-kana marks.
char MarkOf(uint16_t c) {
    if (!IsHiraganaCode(c) && !IsKatakanaCode(c)) return ' ';
    return KanaRomanKatakanaView(c)[2];
}
bool OneOf(uint16_t c, std::initializer_list<uint16_t> list) {
    return std::find(list.begin(), list.end(), c) != list.end();
}

bool IsLetterOrDigit(uint16_t c) { return IsAnyLetter(c) || IsDigit(c) || (c >= '0' && c <= '9'); }
// A letter or digit before r (the last code read) and after it, blanks
// aside.
bool LatinOnBothSides(uint16_t before, const _ZOK_CandInf* r) {
    const _ZOK_CandInf* after = NextNonBlankChar(r);
    return IsLetterOrDigit(before) && after && IsLetterOrDigit(Code(after));
}

// The record just before r in the chain (null for the head or a stranger).
_ZOK_CandInf* RecordBefore(_ZOK_CandInf* head, const _ZOK_CandInf* r) {
    _ZOK_CandInf* before = nullptr;
    for (_ZOK_CandInf* q = head; q && q != r; q = q->next) before = q;
    return before;
}

// The three phases share this object and must run in order: Phase1 counts the comma and stop
// styles that Phase2 compares. During Phase1 the neighbour pointers describe the record being
// handled, and a rule that merges or moves on must bring them up to date itself.
class Corrector {
public:
    Corrector(_ZOK_CandInf* head, bool horizontal) : head_(head), horizontal_(horizontal) {}
    void Phase1();
    void Phase2();
    void Phase3();

private:
    // Restart asks for the rule of the new first code on the same record. Continue reports that
    // current_ now names a different record, and Done ends the step. The loop in Phase1 stops on
    // both of the latter.
    enum class Step { Done, Restart, Continue };
    Step RuleOf(_ZOK_CandInf* r);
    bool VoicingJoin(_ZOK_CandInf* r, uint16_t mark);
    void LargeKanaSizeTest(_ZOK_CandInf* r, uint16_t small);
    void SmallKanaCheck(_ZOK_CandInf* r, bool codeUnchanged);
    void Bookkeeping(_ZOK_CandInf* r);
    // Joins the next non-blank record to r under the given code. The next pointer has to be
    // fetched again, as the old one names a record that has been merged away.
    void Merge(_ZOK_CandInf* r, uint16_t code) {
        if (next_) MergeCharWith(r, next_, code);
        next_ = NextNonBlankChar(r);
    }

    _ZOK_CandInf* head_;
    bool horizontal_;
    _ZOK_CandInf* prev_ = nullptr;
    _ZOK_CandInf* prevPrev_ = nullptr;
    _ZOK_CandInf* next_ = nullptr;
    _ZOK_CandInf* current_ = nullptr;  // the record the pass continues from
    // Balances and not totals: the ideographic form adds one and the Latin form takes one away, so
    // the sign tells the prevailing style.
    int commaCount_ = 0, stopCount_ = 0;
    // The latest opening bracket still waiting for its closer. One is kept at a time, so an inner
    // opener replaces an outer one.
    _ZOK_CandInf* opener_ = nullptr;
    int openerAge_ = 0;
};

bool Corrector::VoicingJoin(_ZOK_CandInf* r, uint16_t mark) {
    if (!prev_) return false;
    const uint16_t p = Code(prev_);
    // The offset from the plain kana to its voiced or semi-voiced form, where 0 means that the
    // previous character cannot carry this mark.
    const int offset = mark == 0x814B ? (Japanese() ? Japanese()->SemiVoicedClass(p) : 0) : GetVoicedOffset(p);
    if (offset == 0) return false;
    const double m = Side(prev_);
    // The mark must start near the right edge of the kana and near its top. For a kana of 30 by 30
    // at (100, 50), a mark at (134, 52) has gap 4 < 6 and dy 2 between -3 and 9, so it joins. At y
    // = 60 dy is 10 and it does not.
    const int gapX = r->rect.x - Width(prev_) - prev_->rect.x;
    const int dy = r->rect.y - prev_->rect.y;
    if (!(gapX < 0.2 * m && dy < 0.3 * m && dy > -0.1 * m)) return false;
    MergeCharWith(prev_, r, static_cast<uint16_t>(p + offset));
    // The merged kana becomes the record to go on from, so the predecessor moves back one step as
    // well. The caller must return Continue for this to be honoured.
    current_ = prev_;
    prev_ = prevPrev_;
    next_ = NextNonBlankChar(current_);
    return true;
}

void Corrector::LargeKanaSizeTest(_ZOK_CandInf* r, uint16_t small) {
    if (!prev_ || !next_) return;
    const uint16_t code = Code(r), n = Code(next_);
    const int a = Side(prev_);
    int b = Side(r);
    // s is the sum of the two neighbour sizes, that is twice their average. A small tsu on the
    // right says little about full size, so the left neighbour is counted twice instead.
    const int s = IsSmallTsu(n) ? 2 * a : a + Side(next_);
    int k = 16;
    if (code == 0x82C2) {  // つ
        // つ is a flat character, so its height is measured against a lower limit. い gets a limit
        // between that of つ and the general one.
        b = Height(r);
        k = 12;
    } else if (code == 0x82A2) {  // い
        k = 14;
    }
    if (2 * b >= s) return;
    // With neighbours of 50 and 50, s is 100. At k = 16 a kana of up to 40 becomes small at once,
    // one between 40 and 45 must also pass the position test below, and from 45 upwards it stays
    // large.
    if (40 * b <= k * s) {
        MoveCodeToFirst(r, small);
        return;
    }
    if (k * s < 40 * b && 40 * b < (k + 2) * s) {
        // In the doubtful band the kana must also sit like a small one. With s = 100 in horizontal
        // writing it may be at most 45 wide, and its top must lie at least 8 below the top of the
        // previous character but above its middle. Vertical writing tests the left edge in the
        // same way.
        const bool ok = horizontal_ ? (20 * Width(r) <= 9 * s && r->rect.y < prev_->rect.y + Height(prev_) / 2.0 &&
                                       16 * s <= 200 * (r->rect.y - prev_->rect.y))
                                    : (r->rect.x < prev_->rect.x + Width(prev_) / 2.0 &&
                                       16 * s <= 200 * (r->rect.x - prev_->rect.x));
        if (ok) MoveCodeToFirst(r, small);
    }
}

Corrector::Step Corrector::RuleOf(_ZOK_CandInf* r) {
    // The codes are read once on entry. After a merge or a move they still describe the old state,
    // which is why a case returns right afterwards or reads the code again.
    const uint16_t code = Code(r);
    const uint16_t p = Code(prev_), n = Code(next_);
    const double m = prev_ ? Side(prev_) : 0;
    auto first = [r](uint16_t c) { MoveCodeToFirst(r, c); };
    switch (code) {
        case 0x8141: case 0x8142: case 0x8144: case 0x8145: case 0x8150: case 0x8151: case 0x815C: case 0x815D:
        case 0x817C: case 0x88EA: case 0x82C1:  // 、 。 ． ・ ￣ ＿ ― ‐ － 一 っ
            // The single dash is tried as a dot before it is tried as one half of a broken stop.
            // Success changes the first code, so the rule is run again for the new one.
            if (prev_ && DashDotRule(prev_, r, horizontal_)) return Step::Restart;
            if (DotJoinRule(prev_, r, horizontal_)) {
                next_ = NextNonBlankChar(r);
                return Step::Restart;
            }
            if (code == 0x815C || code == 0x817C) {
                // The first dash of an option ("は--output") is no long mark either.
                const uint16_t afterNext = next_ ? Code(NextNonBlankChar(next_)) : 0;
                const bool optionDashes = (n == 0x815C || n == 0x817C) && IsLatin(afterNext);
                // A dash after kana becomes the long mark unless a letter, a digit or an option
                // name follows. Beside a digit it becomes a full-width minus instead.
                if ((IsKataOnly(p) || IsHiraOnly(p)) && !IsLatin(n) && !IsDigit(n) && !optionDashes) first(kLongVowel);
                else if (IsDigit(p) || IsDigit(n)) first(0x817C);
            }
            return Step::Done;
        case 0x8143:  // ，
            if (n == 0x8143 || n == 0x8385) {
                Merge(r, 0x8142);
                return Step::Done;
            }
            if (DotJoinRule(prev_, r, horizontal_)) {
                next_ = NextNonBlankChar(r);
                return Step::Restart;
            }
            // In vertical writing a comma gives way to the ideographic stop if the recogniser
            // listed that stop as a candidate.
            if (!horizontal_ && FindCandidateCode(r, 0x8142) >= 0) first(0x8142);
            return Step::Done;
        case 0x8146: case 0x8147: case ':': case ';':  // ： ；
            if (!horizontal_) {
                if (next_ && Fold(n) == '.') Merge(r, 0x8163);  // …
            } else if (prev_ && next_ && IsKata(p) && (Fold(n) == '|' || n == 0x828C)) {
                // A colon followed by a bar after katakana can be a broken ォ. Together they must
                // be narrower than 0.8 of the previous character, each lower than 0.7 of it, with
                // a gap within 0.2.
                if (next_->rect.x + Width(next_) - r->rect.x < 0.8 * m && Height(next_) < 0.7 * m &&
                    Height(r) < 0.7 * m && std::abs(next_->rect.x - Width(r) - r->rect.x) < 0.2 * m)
                    Merge(r, 0x8348);  // ォ
            }
            return Step::Done;
        case 0x814A: case 0x814B:  // ゛ ゜
            return VoicingJoin(r, code) ? Step::Continue : Step::Done;
        case 0x814D:  // ｀
            // Two grave marks side by side are first merged into a voicing mark, which then tries
            // to join the kana before it. If the join fails, the merged mark remains.
            if (n == 0x814D) {
                Merge(r, 0x814A);
                return VoicingJoin(r, 0x814A) ? Step::Continue : Step::Done;
            }
            return Step::Done;
        case 0x8156: {  // 〃
            bool stays = false;
            if (prev_) {
                // A ditto mark lies level with the previous character's centre. A horizontal mark
                // of 20 by 20 may be off by 40 / 9, about 4.4. Further away, or with nothing
                // before it, it is a quotation mark.
                stays = horizontal_
                            ? std::abs(r->rect.y + Height(r) / 2.0 - prev_->rect.y - Height(prev_) / 2.0) <=
                                  (Width(r) + Height(r)) / 9.0
                            : std::abs(r->rect.x + Width(r) / 2.0 - prev_->rect.x - Width(prev_) / 2.0) <=
                                  (Width(prev_) + Height(prev_)) / 9.0;
            }
            if (!stays) first(0x8168);  // ”
            return Step::Done;
        }
        case kLongVowel:
            if (prev_ && DashDotRule(prev_, r, horizontal_)) return Step::Restart;
            if (!horizontal_ && !IsKata(p) && !(IsDigit(p) && IsDigit(n))) {
                first(0x8268);  // Ｉ
                return Step::Done;
            }
            if (DotJoinRule(prev_, r, horizontal_)) {
                next_ = NextNonBlankChar(r);
                return Step::Restart;
            }
            if (IsKata(p) || IsHira(p)) {
                if (IsKata(p) && n == kLongVowel && prev_ && next_) {
                    const ZOK_RECT& a = r->rect;
                    const ZOK_RECT& b = next_->rect;
                    // Two long marks are one broken stroke if their centre lines differ by less
                    // than the stroke's thickness, their ends nearly meet and their joint length
                    // is below 1.5 times the previous character. After a character 30 high, widths
                    // of 20 and 20 pass since 80 < 90.
                    const bool lined = horizontal_
                        ? (std::abs(a.y + a.height / 2.0 - b.y - b.height / 2.0) < a.height &&
                           std::abs(a.x + a.width - b.x) < a.height && (a.width + b.width) * 2 < Height(prev_) * 3)
                        : (std::abs(a.x + a.width / 2.0 - b.x - b.width / 2.0) < a.width &&
                           std::abs(a.y + a.height - b.y) < a.width && (a.height + b.height) * 2 < Width(prev_) * 3);
                    if (lined) Merge(r, kLongVowel);
                }
            } else {
                first(0x817C);  // －
            }
            return Step::Done;
        case 0x8162:  // ｜
            if (horizontal_ && next_) {
                // The code after next is read because the pieces alone are ambiguous: kana of the
                // same script must stand on one side. For す and ず the target is 8 codes lower,
                // 0x82B7 giving 0x82AF.
                const uint16_t after = Code(NextNonBlankChar(next_));
                if (n == 0x8152 && (IsKata(after) || IsKata(p))) Merge(r, 0x8367);  // ト
                else if ((n == 0x82B7 || n == 0x82B8) && (IsHira(after) || IsHira(p)))
                    Merge(r, static_cast<uint16_t>(n - 8));  // け げ
            }
            return Step::Done;
        case 0x8165:
            if (n == 0x8165) Merge(r, 0x8167);  // ‘‘ -> “
            return Step::Done;
        case 0x8166:
            if (n == 0x8166) Merge(r, 0x8168);  // ’’ -> ”
            return Step::Done;
        case 0x816B: case 0x816D: {  // 〔 ［
            const uint16_t after = next_ ? Code(NextNonBlankChar(next_)) : 0;
            // A bracket pair that encloses nothing and has a letter beside it is taken as the left
            // and right halves of a broken Ｄ.
            if (OneOf(n, {0x816A, 0x816C, 0x816E, 0x8172}) && (IsAnyLetter(p) || IsAnyLetter(after)))
                Merge(r, 0x8263);  // Ｄ
            return Step::Done;
        }
        case 0x81BE: case 0x8274:  // ∪ Ｕ
            if (IsKata(p) && IsKata(n)) first(0x838A);  // リ
            return Step::Done;
        case 0x8268:  // Ｉ
            // Before 年, 月 or 日 the letter is a one, and before つ too unless a digit precedes. A
            // shape wider than high gives the kanji 一, otherwise the digit. Other cases go on to
            // the number rule.
            if (!IsLatin(p) && (OneOf(n, {0x944E, 0x8C8E, 0x93FA}) || (n == 0x82C2 && !IsDigit(p)))) {
                first(Height(r) < Width(r) ? 0x88EA : 0x8250);
                return Step::Done;
            }
            [[fallthrough]];
        case 0x826E: case 0x828C: case 0x828F:  // Ｏ ｌ ｏ
        number: {
            // The rule returns the last record of an accepted number. Moving current_ there keeps
            // Phase1 from judging the digits in between again.
            _ZOK_CandInf* last = NumberStringRule(head_, prev_, r);
            if (last != r) {
                current_ = last;
                next_ = NextNonBlankChar(last);
                return Step::Continue;
            }
            return Step::Done;
        }
        case 0x8272: case 0x8293:  // Ｓ ｓ
            if (!horizontal_ && Height(r) > 2 * Width(r)) first(0x8160);  // ～
            return Step::Done;
        case 0x828A:  // ｊ
            if ((horizontal_ && n == 0x836A) || n == 0x82B1) Merge(r, 0x82C9);  // に
            else if (!horizontal_ && !IsLatin(p) && !IsLatin(n) && (IsHira(p) || IsKata(p))) first(kLongVowel);
            return Step::Done;
        case 0x8290:  // ｐ
            if (IsKata(p) && IsKata(n)) first(0x838D);  // ロ
            return Step::Done;
        case 0x82A0: case 0x82A2: case 0x82A4: case 0x82A6: case 0x82A8: case 0x82C2: case 0x82E2: case 0x82E4:
        case 0x82E6: case 0x8341: case 0x8343: case 0x8345: case 0x8347: case 0x8349: case 0x8363: case 0x8384:
        case 0x8386: case 0x8388: {  // あいうえおつやゆよ アイウエオツヤユヨ
            // A ユ after hiragana that is at most half as wide and half as high as that character
            // is a misread stop. The restart depends on the move having taken effect.
            if (prev_ && code == 0x8386 && IsHira(p) && Width(r) <= Width(prev_) / 2.0 &&
                Height(r) <= Height(prev_) / 2.0) {
                first(0x8142);
                if (Code(r) == 0x8142) return Step::Restart;
            }
            // イ followed by ヒ is taken as a split 化 when both together are hardly wider than the
            // previous character and no katakana precedes.
            if (next_ && prev_ && code == 0x8343 && horizontal_ && !IsKata(p) && n == 0x8371 &&
                next_->rect.x + Width(next_) - r->rect.x < 1.1 * Width(prev_)) {
                Merge(r, 0x89BB);  // 化
                return Step::Done;
            }
            // In these rows the small form sits one code before the large one, as 0x82A1 before
            // 0x82A2 for い.
            const auto small = static_cast<uint16_t>(code - 1);
            const bool sameScript = (IsKata(p) && IsKata(code) && IsKata(n)) || (IsHira(p) && IsHira(code) && IsHira(n));
            // A small tsu is judged by the tsu pairs, any other small kana by the kana pairs.
            const bool smallMayStand = IsSmallTsu(small) ? ValidSmallTsu(p, small) : IsValidSmallKanaPair(p, small) != 0;
            // Size is examined last: first the three characters must be of one script and the
            // small form must be possible after the previous kana. A large kana with mixed
            // neighbours is left as it is.
            if (sameScript && smallMayStand) LargeKanaSizeTest(r, small);
            return Step::Done;
        }
        case 0x834A: case 0x97CD: case 0x9381:  // カ 力 刀
            // After a number these shapes are not read as the large カ: they become ヵ before 月 or 年
            // and are otherwise left alone.
            if (IsNumeral(p)) {
                if (n == 0x8C8E || n == 0x944E) {
                    first(0x8395);  // ヵ
                    if (p == 0x8268) MoveCodeToFirst(prev_, 0x8250);
                }
                return Step::Done;
            }
            {
                // A neighbour that folds to 0 or to a dash does not speak against カ. A neighbour
                // of another script does, and one on either side is enough.
                auto foreign = [](uint16_t c) { return Fold(c) != 0 && Fold(c) != '-' && !IsKata(c); };
                if (!foreign(p) && !foreign(n)) first(0x834A);
            }
            return Step::Done;
        case 0x8350:  // ケ
            if (IsNumeral(p) && OneOf(n, {0x8C8E, 0x944E, 0x82CC})) {
                first(0x8396);  // ヶ
                if (p == 0x8268) MoveCodeToFirst(prev_, 0x8250);
            }
            return Step::Done;
        case 0x8351:  // ゲ
            if (p == 0x8393) first(0x834F);  // グ
            return Step::Done;
        case 0x835C:  // ソ
            if (n == 0x834F) first(0x8393);  // ン
            return Step::Done;
        case 0x836A:  // ニ
            if (Height(r) > 3 * Width(r)) {
                first(0x8146);
            } else if (prev_ && IsKata(p) &&
                       (Height(r) < 0.5 * Height(prev_) || (Height(r) < 0.55 * Height(prev_) && Width(r) < Width(prev_)))) {
                // A ニ much lower than the katakana before it may be a small ェ or ュ. The large エ or
                // ユ must be among the candidates, and the code just below it is the small form.
                for (int i = 1; i < kCandidateCount && r->nominee[i].code != 0; ++i) {
                    const uint16_t c = r->nominee[i].code;
                    if (c == 0x8347 || c == 0x8386) {  // エ ユ
                        first(static_cast<uint16_t>(c - 1));
                        break;
                    }
                }
            }
            return Step::Done;
        case 0x836D:  // ノ
            // ノ and a following stroke shape belong together when they span less than 1.2 times
            // the width of the previous character.
            if (horizontal_ && (IsKata(p) || IsKata(n)) && prev_ && next_ &&
                next_->rect.x + Width(next_) - r->rect.x < 1.2 * Width(prev_)) {
                if (n == 0x838C || n == 0x82B5) Merge(r, 0x838B);  // ル
                else if (n == 0x8152) Merge(r, 0x836E);            // ハ
            }
            return Step::Done;
        case 0x8754:  // Ⅰ
            if (n == 0x8193) Merge(r, 0x8250);
            return Step::Done;
        case 0x8B8D:  // 牛
            if (IsKata(p) && IsKata(n)) first(0x834C);  // キ
            return Step::Done;
        case 0x88E4:  // 井
            if (IsLatin(n) || IsDigit(n)) first(0x8194);  // ＃
            return Step::Done;
        case 0x8E7E:  // 止
            // The second candidate may take over if its score is at most 30 above the first and し
            // follows: scores of 100 and 130 pass, 100 and 131 do not. The 統 rule uses the same
            // margin.
            if (n == 0x82B5 && r->nominee[1].code == 0x90B3 && r->nominee[1].score <= r->nominee[0].score + 30)
                first(0x90B3);  // 正
            return Step::Done;
        case 0x906C:  // 人
            // The following kana are the endings of 入る and its forms. The rule for 入 tests the
            // same list the other way round, so the two do not undo each other.
            if (IsHira(p) && OneOf(n, {0x82E7, 0x82E8, 0x82E9, 0x82EA, 0x82EB, 0x82C1})) first(0x93FC);  // 入
            return Step::Done;
        case 0x93FC:  // 入
            if (IsHira(p) && IsHira(n) && !OneOf(n, {0x82E7, 0x82E8, 0x82E9, 0x82EA, 0x82EB, 0x82C1})) first(0x906C);
            return Step::Done;
        case 0x939D:  // 統
            if (OneOf(n, {0x82A9, 0x82AB, 0x82AD, 0x82AF, 0x82B1, 0x82A2}) && r->nominee[1].code == 0x91B1 &&
                r->nominee[1].score <= r->nominee[0].score + 30)
                first(0x91B1);  // 続
            return Step::Done;
        case 0x93F1:  // 二
            if (Height(r) > 3 * Width(r)) first(0x8146);
            return Step::Done;
        case 0x93FA:  // 日
            if (IsUpperLatin(p) && IsUpperLatin(n)) first(0x8261);  // Ｂ
            return Step::Done;
        case 0x966D:  // 卜
            if (IsKata(p) || IsKata(n)) first(0x8367);
            return Step::Done;
        case 0x96DA:  // 目
            if (IsDigit(p)) first(0x93FA);
            return Step::Done;
        default:
            // The remaining digits share the number block above, so a number is examined whether
            // it starts with a digit or with a letter that looks like one.
            if (IsDigit(code)) goto number;
            return Step::Done;
    }
}

void Corrector::SmallKanaCheck(_ZOK_CandInf* r, bool codeUnchanged) {
    const uint16_t k = Code(r), p = Code(prev_);
    const char mark = MarkOf(k);
    // A small kana that cannot follow the previous code is replaced by its large form, one code
    // higher. Small hiragana that the rule step has just produced are exempt, so its size decision
    // stands.
    if (mark == kMarkSmall && (!IsHiraganaCode(k) || codeUnchanged)) {
        if (!IsValidSmallKanaPair(p, k)) MoveCodeToFirst(r, static_cast<uint16_t>(k + 1));
    } else if (mark == kMarkSmallTsu) {
        if (!ValidSmallTsu(p, k)) MoveCodeToFirst(r, static_cast<uint16_t>(k + 1));
    }
}

void Corrector::Bookkeeping(_ZOK_CandInf* r) {
    const uint16_t k = Code(r), p = Code(prev_), n = Code(next_);
    // An opener without a closer within 40 counted records is dropped, so that a distant closer is
    // not matched to it.
    if (opener_ && ++openerAge_ > kOpenerMaxAge) opener_ = nullptr;
    switch (k) {
        case 0x8141: ++commaCount_; return;
        case 0x8143: --commaCount_; return;
        case 0x8142: ++stopCount_; return;
        case 0x8144:
            // A point after a letter or digit, or before a letter, belongs to a number or a name
            // and says nothing about the page's stop style.
            if (!IsLatin(p) && !IsDigit(p) && !IsLatin(n)) --stopCount_;
            return;
        default: break;
    }
    const uint16_t f = Fold(k);
    if (f == '(') {
        opener_ = r;
        openerAge_ = 0;
    } else if (f == ')' && opener_) {
        const uint16_t open = Code(opener_);
        // A closer follows its opener by one code, as 0x816A follows 0x8169. If the two are of
        // different styles, one is changed to fit the other, and the scores decide which.
        if (static_cast<uint16_t>(open + 1) != k) {
            if (r->nominee[0].score < opener_->nominee[0].score)
                MoveCodeToFirst(r, static_cast<uint16_t>(open + 1));
            else
                MoveCodeToFirst(opener_, static_cast<uint16_t>(k - 1));
        }
        opener_ = nullptr;
    }
}

void Corrector::Phase1() {
    static const CodeStringRule kWebPrefixTable[] = {
        {"http://www.", "http://www.", WebHostRule, 30},
        {"http:/www.", "http://www.", WebHostRule, 30},
        {"http : //www.", "http://www.", WebHostRule, 30},
        {"http : // www.", "http://www.", WebHostRule, 30},
        {"http : // www .", "http://www.", WebHostRule, 30},
        // Addresses without "www." and secure ones: their host is cleaned
        // as well ("https://api、example.com"). The prefix is taken only
        // with its letters and all but one mark, so that a word such as
        // "https_proxy" is no address.
        {"https://", "https://", WebHostRule, 13},
        {"http://", "http://", WebHostRule, 15},
    };
    constexpr int kWebPrefixCount = static_cast<int>(sizeof(kWebPrefixTable) / sizeof(kWebPrefixTable[0]));
    _ZOK_CandInf* r = IsBlankCode(Code(head_)) ? NextNonBlankChar(head_) : head_;
    while (r) {
        next_ = NextNonBlankChar(r);
        // Step 1: web prefixes.
        if (next_ && Code(next_) != 0) {
            const _ZOK_CandInf* stop = r->next ? r->next->next : nullptr;
            _ZOK_CandInf* x = ApplyCodeStringRules(r, stop, kWebPrefixTable, kWebPrefixCount);
            // A different record means that a prefix was recognised and processing resumes there,
            // while null means that the chain is used up. The neighbours must be looked up again
            // because the walk skipped records.
            if (x != r) {
                if (!x) break;
                prev_ = RecordBefore(head_, x);
                prevPrev_ = RecordBefore(head_, prev_);
                r = x;
                continue;
            }
        }
        // Step 2: the rule of the first code.
        const uint16_t before = Code(r);
        current_ = r;
        for (int restarts = 0; restarts < kMaxRestarts; ++restarts) {
            const Step step = RuleOf(r);
            if (step != Step::Restart) break;
        }
        // The rule may have moved back to a kana that took a voicing mark or forward to the end of
        // a number, so the walk goes on from there.
        r = current_;
        next_ = NextNonBlankChar(r);
        // Steps 3 and 4.
        const uint16_t afterRule = Code(r);
        SmallKanaCheck(r, afterRule == before);
        // A code that the small-kana check has just replaced is not counted, and the pending
        // opener does not age on it.
        if (Code(r) == afterRule) Bookkeeping(r);
        prevPrev_ = prev_;
        prev_ = r;
        r = next_;
    }
}

void Corrector::Phase2() {
    // A tie goes to the ideographic form, and vertical writing uses the ideographic comma whatever
    // the count. Three 、 against five ， give -2, so a horizontal page gets ，.
    const uint16_t comma = (!horizontal_ || commaCount_ >= 0) ? 0x8141 : 0x8143;
    const uint16_t stop = stopCount_ < 0 ? 0x8144 : 0x8142;
    uint16_t last = 0;
    for (_ZOK_CandInf* r = NextNonBlankChar(head_); r; r = r->next) {
        const uint16_t c = Code(r);
        // A Latin comma between letters or digits ("png,jpg", "9,500",
        // "TrueType, OpenType") keeps its form whatever the page's commas are.
        if ((c == 0x8141 || c == 0x8143) && c != comma && !(c == 0x8143 && LatinOnBothSides(last, r)))
            MoveCodeToFirst(r, comma);
        if ((c == 0x8142 || c == 0x8144) && c != stop && !IsLatin(last) && !IsDigit(last)) {
            // A point before a letter or a path's slash ("./configure") is Latin.
            const _ZOK_CandInf* nx = NextNonBlankChar(r);
            if (!nx || (!IsLatin(Code(nx)) && Code(nx) != kSlash)) MoveCodeToFirst(r, stop);
        }
        // A Latin letter, digit or mark keeps the class of its word: a square
        // half-width letter (e, n, o, a, u, s, m, c, @) is no full-width form.
        if ((r->flags & kHalfMark) && Height(r) > 10 && !IsLatinWordLetter(c) && !IsLatinWordMark(c)) {
            // A half-width mark on a nearly square character is wrong. At height 40 the mark turns
            // to full width from width 30, and for the narrow ト and ド from width 24.
            const int percent = (c == 0x8367 || c == 0x8368) ? 60 : 75;  // ト ド
            if (Width(r) * 100 >= Height(r) * percent)
                r->flags = static_cast<uint16_t>((r->flags & ~kHalfMark) | kFullMark);
        }
        // The code is read again so that the next record sees the unified mark, not the one it
        // replaced.
        if (!IsBlankCode(Code(r))) last = Code(r);
    }
    // Paragraph ends: a line that starts far beyond the others is a new
    // paragraph, so the line before it ends with a stop.
    std::vector<std::pair<int, _ZOK_CandInf*>> starts;  // start edge, last record of the line before
    _ZOK_CandInf* lastOfLine = nullptr;
    for (_ZOK_CandInf* r = head_; r; r = r->next) {
        if (Code(r) == kLineEndCode) {
            _ZOK_CandInf* s = r->next;
            while (s && Code(s) == kSpaceCode) s = s->next;
            // Stores where each non-empty line starts, paired with the last character of the line
            // before. After an empty line that partner is null, and the final loop passes over it.
            if (s && Code(s) != kLineEndCode) starts.push_back({horizontal_ ? s->rect.x : s->rect.y, lastOfLine});
            lastOfLine = nullptr;
        } else if (Code(r) != kSpaceCode) {
            lastOfLine = r;
        }
    }
    if (starts.size() < 2) return;
    long sum = 0;
    int lo = starts[0].first, hi = starts[0].first;
    for (const auto& s : starts) {
        sum += s.first;
        lo = std::min(lo, s.first);
        hi = std::max(hi, s.first);
    }
    const double mean = static_cast<double>(sum) / static_cast<double>(starts.size());
    // With equal starts there is no indent, and the division below would be by zero.
    if (mean - lo == 0) return;
    // The farthest start must stand out clearly. Starts of 100, 100, 100, 100 and 130 have mean
    // 106, so 24 / 6 = 4 passes and the threshold is 114. Two lines at 100 and 130 give a ratio of
    // 1 and nothing happens.
    if ((hi - mean) / (mean - lo) <= 2) return;
    const double threshold = mean + (hi - mean) / 3;
    for (const auto& s : starts)
        if (s.first > threshold && s.second && Fold(Code(s.second)) == '.') MoveCodeToFirst(s.second, stop);
}

void Corrector::Phase3() {
    // Dashes and the kanji 一 share the class of katakana because they can stand for a long mark
    // inside a word. Class 0 ends a run and its records keep their marks.
    auto classOf = [](uint16_t c) {
        if (IsLatinWordLetter(c)) return 1;  // ０-９, Ａ-Ｚ and the whole of ａ-ｚ
        if (IsKata(c) || c == 0x815C || c == 0x815D || c == 0x817C || c == 0x88EA) return 3;
        return 0;
    };
    std::vector<_ZOK_CandInf*> run;
    int runClass = 0, score = 0;
    auto finish = [&] {
        // A majority vote in which a record without the half mark counts as full. Marks of half,
        // half and full sum to -1, so the run becomes half width, as it does on a tie.
        const bool full = score > 0;
        for (_ZOK_CandInf* r : run)
            r->flags = static_cast<uint16_t>((r->flags & ~(kHalfMark | kFullMark)) | (full ? kFullMark : kHalfMark));
        run.clear();
    };
    for (_ZOK_CandInf* r = NextNonBlankChar(head_); r; r = NextNonBlankChar(r)) {
        const int cls = classOf(Code(r));
        if (cls != runClass) {
            if (runClass != 0) finish();
            run.clear();
            runClass = cls;
            score = 0;
        }
        if (cls == 0) continue;
        run.push_back(r);
        score += (r->flags & kHalfMark) ? -1 : 1;
    }
    // The run still open at the chain's end keeps its marks.
}
}  // namespace

int DotJoinRule(_ZOK_CandInf* prev, _ZOK_CandInf* r, bool horizontal) {
    if (!prev || !r || !r->next) return 0;
    // The direct successor is used, not the next non-blank one, so a blank between the two pieces
    // prevents the join.
    _ZOK_CandInf* nx = r->next;
    if (!OneOf(Code(nx), {0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8150, 0x8151, 0x815B, 0x815C, 0x815D, 0x817C,
                          0x82C1, 0x88EA}))
        return 0;
    const int b = Width(prev), c = Height(prev);
    const int big = std::max(b, c);
    // The previous character is replaced by a square on its longer side with the same centre. A
    // box 10 wide and 30 high at (100, 50) gives a square from (90, 50) to (120, 80), with f = 10
    // and g = 15.
    const double f = big / 3.0, g = big / 2.0;
    const double cx = prev->rect.x + b / 2.0 - g, cy = prev->rect.y + c / 2.0 - g;
    const ZOK_RECT& a = r->rect;
    const ZOK_RECT& n = nx->rect;
    bool join;
    if (horizontal) {
        // Both pieces must be tiny, side by side, and right of the previous box. In the example
        // above the first piece's top must lie below 65, in the lower half of the square, and no
        // lower than 85, where a stop would stand.
        join = a.height <= f && n.height <= f && a.width + n.width <= f && n.x - a.x > 0 && n.x - a.x < f &&
               std::abs(n.y - a.y) < f && a.x >= prev->rect.x + b && a.x - cx - big <= g && cy + big - a.y < g &&
               a.y - cy - big <= big / 6.0;
    } else {
        join = a.width <= f && n.width <= f && a.height + n.height < f && n.y - a.y > 0 && n.y - a.y < f &&
               std::abs(n.x - a.x) < f && a.y >= prev->rect.y + c && a.y - cy - big <= g && cx + big - a.x < g &&
               a.x - cx - big <= big / 6.0;
    }
    if (!join) return 0;
    MergeNextChar(r, 0x8142);
    return 1;
}

int DashDotRule(_ZOK_CandInf* prev, _ZOK_CandInf* r, bool horizontal) {
    if (!prev || !r) return 0;
    const uint16_t code = Code(r);
    // The dots are excluded first, so a dash that this rule has turned into one is not examined
    // again after a restart.
    if (code == 0x8145 || code == 0x8142 || code == 0x8144 || Fold(code) != '-') return 0;
    double d = Side(prev);
    if (const _ZOK_CandInf* nx = NextNonBlankChar(r)) {
        const uint16_t f = Fold(Code(nx));
        // The size is averaged with the next character unless that one is a mark, whose small box
        // would pull the measure down.
        if (f != '"' && f != '\'' && f != '-' && f != '.') d = (d + Side(nx)) / 2;
    }
    if (d <= 0) return 0;  // no measure: a box without size
    // Only a speck can be a dot: at size 30 the longer side must be below 6.
    if (Side(r) / d >= 0.2) return 0;
    double g;
    if (horizontal) {
        if (r->rect.x - Width(prev) - prev->rect.x >= d / 3) return 0;
        // g is the distance of the dash from the top of a box of size d centred on the previous
        // character. With d = 30, up to 10 it stays a dash, between 10 and 20 it becomes a middle
        // dot, and from 20 to below 30 it can be a stop.
        g = r->rect.y - prev->rect.y - (Height(prev) - d) / 2;
    } else {
        if (r->rect.y - prev->rect.y - Height(prev) >= d / 3) return 0;
        g = r->rect.x - prev->rect.x - (Width(prev) - d) / 2;
    }
    if (g >= d) return 0;
    uint16_t target = 0;
    if (g < 2 * d / 3) {
        if (g <= d / 3) return 0;
        target = 0x8145;  // ・
    } else {
        // A stop is taken just from the existing candidates, whichever of 。 and ． comes first, and
        // is not invented when neither is listed.
        for (int i = 0; i < kCandidateCount && r->nominee[i].code != 0 && !target; ++i)
            if (r->nominee[i].code == 0x8142 || r->nominee[i].code == 0x8144) target = r->nominee[i].code;
        if (!target) return 0;
    }
    MoveCodeToFirst(r, target);
    return Code(r) == target ? 1 : 0;
}

_ZOK_CandInf* NumberStringRule(_ZOK_CandInf* head, _ZOK_CandInf* /*prev*/, _ZOK_CandInf* r) {
    if (!r) return r;
    _ZOK_CandInf* before = nullptr;
    // Line ends are stepped over, so a number broken across two lines still sees what came before
    // it.
    for (_ZOK_CandInf* q = head; q && q != r; q = q->next)
        if (Code(q) != kLineEndCode) before = q;
    const uint16_t b = Code(before);
    const uint16_t bFold = Fold(b);
    const bool bLetter = (bFold >= 'a' && bFold <= 'z') || (bFold >= 'A' && bFold <= 'Z');

    struct Item { _ZOK_CandInf* record; uint16_t code; };  // code: the normalised full-width code
    // The string is gathered here before a record is touched, so a rejected string leaves the
    // chain as it was.
    std::vector<Item> items;
    int weight = 0;
    bool changed = false, point = false;
    // A real digit weighs 2 and a look-alike letter or a point weighs 1, so letters alone need a
    // longer string to pass as a number. One point is allowed, and not at the start.
    for (_ZOK_CandInf* s = r; s && static_cast<int>(items.size()) < kMaxNumberLength; s = s->next) {
        const uint16_t c = Code(s);
        if (c == kLineEndCode) continue;
        const uint16_t f = Fold(c);
        char ch = 0;
        int w = 0;
        if (f >= '0' && f <= '9') {
            ch = static_cast<char>(f);
            w = 2;
        } else if ((f == 'l' && c != 0x826B) || f == 'i' || f == '|') {
            // A look-alike straight after a letter is part of a word, so no number starts with it.
            if (items.empty() && bLetter) break;
            ch = '1';
            w = 1;
        } else if (f == 'o') {
            if (items.empty() && bLetter) break;
            ch = '0';
            w = 1;
        } else if ((c == 0x8144 || c == '.') && !items.empty() && !point) {
            point = true;
            ch = '.';
            w = 1;
        } else {
            break;
        }
        // A plus or plus-minus before the first digit joins the number, and so do the kanji that
        // resemble them. They are normalised to the sign and add a weight of 2.
        if (items.empty() && before) {
            uint16_t sign = 0;
            if (b == 0x817B || b == 0x8F5C) sign = 0x817B;                    // ＋ 十
            else if (b == 0x817D || b == 0x8E6D || b == 0x9379) sign = 0x817D;  // ± 士 土
            if (sign) {
                items.push_back({before, sign});
                weight += 2;
                if (b != sign) changed = true;
            }
        }
        const uint16_t full = ch == '.' ? c : ZOKE_AscToSjis(ch);
        if (c != full) changed = true;
        items.push_back({s, full});
        weight += w;
    }
    if (!items.empty() && Code(items.back().record) == 0x8144) {  // a final point is no part
        items.pop_back();
        weight -= 1;
    }
    // A string needs weight 4, and then either more than 6 or something to normalise. A full-width
    // "123" weighs 6 with nothing to change and is left alone, "1O0" weighs 5 and is corrected,
    // and "1234" weighs 8 and passes as it is.
    if (items.empty() || weight < 4 || !(weight > 6 || changed)) return r;
    {
        for (const Item& it : items) {
            PutCandidateFirst(it.record, it.code);
            // A number that the width pass found on full ems stays full width.
            if ((it.record->flags & (kHalfMark | kFullMark)) != kFullMark)
                it.record->flags = static_cast<uint16_t>((it.record->flags & ~kFullMark) | kHalfMark);
        }
    }
    // For a number of one record this is r itself, which the caller cannot tell from a rejection
    // and treats as done.
    return items.back().record;
}

void ApplyCorrectionRules(_ZOK_CandInf* chain, int direction) {
    if (!chain) return;
    // Direction 1 means vertical writing, and other values are treated as horizontal.
    Corrector corrector(chain, direction != 1);
    corrector.Phase1();
    // Must come before Phase3, because it turns some half-width marks into full-width ones and
    // Phase3 counts those marks in its vote.
    corrector.Phase2();
    corrector.Phase3();
    if (direction != 1) ChooseLatinWordLookalikes(chain);
}
