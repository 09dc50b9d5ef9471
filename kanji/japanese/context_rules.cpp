// The context rules. Before the table rules three special rules of
// horizontal writing run: a dash between two kana gets the long-vowel mark
// as its second candidate and is un-settled for the language processor,
// and an "r" or Gamma before a closing corner bracket, or a "J" after an
// unclosed opening one, is read as the missing bracket. The table then maps
// each code to a rule kind; each kind looks at the neighbour context and
// chooses a code (guarded by the enable byte of the code's category) or
// just settles the record.
#include "kanji/japanese/context_rules.h"

#include <algorithm>
#include <iterator>

#include "kanji/japanese/jp_codes.h"

namespace {
using namespace jp;

// Ties a first-candidate code to the case of RuleRunner::Apply that handles it. Several codes of
// one look-alike family can share a kind, and a kind without a case there falls to the default,
// which just settles the record.
struct ContextRule {
    uint16_t code;
    int16_t kind;
};

// Sorted by code.
constexpr ContextRule kContextRuleTable[] = {
    {0x8141, 22}, {0x8142, 22}, {0x8143, 22}, {0x8144, 22}, {0x8145, 11}, {0x8146, 40}, {0x8149, 10}, {0x814B, 14}, 
    {0x814C, 15}, {0x8152, 22}, {0x8153, 58}, {0x8155, 58}, {0x8159, 53}, {0x815A, 24}, {0x815B, 11}, {0x815C, 11}, 
    {0x815D, 11}, {0x815E, 53}, {0x8161, 34}, {0x8162, 10}, {0x8165, 39}, {0x8166, 39}, {0x8169, 37}, {0x816A, 36}, 
    {0x816E, 19}, {0x816F, 37}, {0x8170, 36}, {0x8171, 4}, {0x8172, 38}, {0x8173, 4}, {0x8174, 38}, {0x8175, 5}, 
    {0x8176, 33}, {0x8177, 5}, {0x8178, 33}, {0x817A, 18}, {0x817B, 2}, {0x817C, 11}, {0x817D, 3}, {0x817E, 31}, 
    {0x8181, 40}, {0x8183, 4}, {0x8184, 38}, {0x818B, 14}, {0x818C, 15}, {0x8194, 57}, {0x819B, 24}, {0x81A0, 29}, 
    {0x81A4, 54}, {0x81BE, 1}, {0x81C8, 6}, {0x81C9, 0}, {0x81CA, 35}, {0x81CE, 12}, {0x81DA, 64}, {0x81DB, 10}, 
    {0x81DE, 54}, {0x81E1, 4}, {0x81E2, 38}, {0x81E7, 68}, {0x81F2, 57}, {0x81F3, 56}, {0x824F, 24}, {0x8250, 10}, 
    {0x8256, 17}, {0x8257, 16}, {0x8258, 65}, {0x8261, 16}, {0x8268, 10}, {0x8269, 32}, {0x826E, 24}, {0x8270, 21}, 
    {0x8274, 1}, {0x8275, 0}, {0x8277, 31}, {0x8278, 8}, {0x8282, 56}, {0x8283, 66}, {0x8287, 65}, {0x8289, 10}, 
    {0x828A, 41}, {0x828C, 10}, {0x828F, 24}, {0x8292, 5}, {0x8298, 31}, {0x82A1, 23}, {0x82A4, 60}, {0x82AD, 4}, 
    {0x82B5, 61}, {0x82B6, 61}, {0x82C1, 42}, {0x82CC, 21}, {0x82CD, 45}, {0x82CE, 45}, {0x82CF, 45}, {0x82D0, 46}, 
    {0x82D1, 46}, {0x82D2, 46}, {0x82D3, 47}, {0x82D4, 47}, {0x82D5, 47}, {0x82D6, 13}, {0x82D7, 13}, {0x82D8, 13}, 
    {0x82DA, 48}, {0x82DB, 48}, {0x82E8, 20}, {0x82EB, 60}, {0x8341, 17}, {0x8346, 23}, {0x8347, 28}, {0x834A, 26}, 
    {0x834B, 69}, {0x834F, 59}, {0x8352, 19}, {0x835C, 43}, {0x835E, 25}, {0x835F, 59}, {0x8367, 30}, {0x836A, 27}, 
    {0x836B, 55}, {0x836D, 53}, {0x836E, 49}, {0x836F, 49}, {0x8370, 49}, {0x8371, 50}, {0x8372, 50}, {0x8373, 50}, 
    {0x8375, 51}, {0x8376, 51}, {0x8377, 13}, {0x8378, 13}, {0x8379, 13}, {0x837A, 52}, {0x837B, 52}, {0x837C, 52}, 
    {0x8385, 23}, {0x8386, 42}, {0x8388, 12}, {0x838A, 20}, {0x838D, 29}, {0x8393, 43}, {0x8395, 26}, {0x83B2, 67}, 
    {0x83C7, 63}, {0x88E4, 57}, {0x88EA, 11}, {0x8AB1, 70}, {0x8AD4, 44}, {0x8CFB, 29}, {0x8D48, 28}, {0x8E4F, 7}, 
    {0x93F1, 27}, {0x94AA, 49}, {0x966D, 30}, {0x9694, 55}, {0x975B, 25}, {0x97CD, 26}, {0x98A6, 9}, {0x9E48, 62}
};
// This checks the number of entries and not their order. ContextRuleKind runs a binary search over
// the table, so a new entry has to be inserted at its place by code or lookups around it will
// miss.
static_assert(std::size(kContextRuleTable) == 160);

struct BracketPair {
    uint16_t open, close;
};
// Kind 4 looks for the close code to the right of a record and takes the open code of the same
// row. The close codes differ from one another, so the order of the rows has no effect.
constexpr BracketPair kBracketPairTable[] = {
    {0x8183, 0x8184}, {0x8171, 0x8172}, {0x8173, 0x8174}, {0x81E1, 0x81E2}};  // ＜＞ 〈〉 《》 ≪≫

// Kinds the first pass (before the language processor) leaves to the second.
bool SkippedInFirstPass(int kind) {
    // A record of these kinds stays unsettled in pass 1. When pass 0 reaches it, the neighbour
    // tests see the codes that stand first after the language processor has run. ApplyContextRules
    // also holds back kind 10 in vertical writing.
    switch (kind) {
        case 2: case 11: case 12: case 13: case 17: case 20: case 21: case 23:
        case 25: case 26: case 27: case 28: case 29: case 30:
        case 42: case 43: case 44: case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 52: case 53:
        case 55: case 57: case 58: case 59: case 60: case 61: case 62: case 69: case 70:
            return true;
        default:
            return false;
    }
}

constexpr uint16_t kFullStop = 0x8142, kIdeoComma = 0x8141, kComma = 0x8143, kPoint = 0x8144, kMiddleDot = 0x8145;
constexpr uint16_t kCornerOpen = 0x8175, kCornerClose = 0x8176;  // 「 」
constexpr uint16_t kDashBar = 0x815C, kFullMinus = 0x817C, kKanjiOne = 0x88EA;
constexpr uint16_t kSmallR = 0x8292, kGamma = 0x83A1, kCapitalJ = 0x8269;
// Both width marks together, 0x2000 | 0x4000, the bits that correction_rules.cpp uses as kHalfMark
// and kFullMark. Clearing them leaves a record without a width mark.
constexpr uint16_t kFlagWidthBits = 0x6000;

// The neighbour context of one record.
struct Context {
    // A field stays 0 when the chain has no such neighbour. Blank records are stepped over, so p
    // can lie several records away from the one being judged.
    uint16_t p = 0, pp = 0, n = 0, nn = 0;
    // Tells whether the record directly before is a blank. The code in p cannot show this, because
    // p steps over blanks.
    bool blankBefore = false;
};

// Collects the two preceding codes in one walk from the head by shifting p into pp. For the
// records A, blank, B, r the walk ends with pp = A, p = B and blankBefore false, since B is the
// direct predecessor. The result is a snapshot and goes stale once a neighbour changes its first
// candidate.
Context ContextOf(const _ZOK_CandInf* head, const _ZOK_CandInf* r) {
    Context c;
    const _ZOK_CandInf* before = nullptr;
    for (const _ZOK_CandInf* q = head; q && q != r; q = q->next) {
        if (!IsBlankCode(FirstCode(q))) {
            c.pp = c.p;
            c.p = FirstCode(q);
        }
        before = q;
    }
    c.blankBefore = before && IsBlankCode(FirstCode(before));
    // The same skipping of blanks to the right: the first non-blank record gives n and the second
    // gives nn.
    const _ZOK_CandInf* q = r->next;
    while (q && IsBlankCode(FirstCode(q))) q = q->next;
    if (q) {
        c.n = FirstCode(q);
        for (q = q->next; q && IsBlankCode(FirstCode(q)); q = q->next) {
        }
        if (q) c.nn = FirstCode(q);
    }
    return c;
}

// Chosen means that SettleOnCode has already settled the record, Settle asks the caller to set the
// settled bit on the present code, and Nothing leaves the record open. ApplyContextRules acts on
// Settle alone.
enum class Outcome { Chosen, Settle, Nothing };

bool IsDashCode(uint16_t c) {
    return c == kLongVowel || c == kDashBar || c == 0x815D || c == kFullMinus || c == kKanjiOne;
}

// The two dashes of an option before its Latin name ("オプション--quiet",
// "は--output"): minus signs, settled so that neither the long-mark rule
// nor the word lattice reads them as ー or 一一.
bool IsOptionDash(const Context& c) {
    // Two dashes in a row are needed. In "は--output" the first dash has n = dash and nn = "o", the
    // second has p = dash and n = "o". A single dash between は and "o" matches neither half.
    return (IsDashCode(c.n) && IsLatin(c.nn)) || (IsDashCode(c.p) && IsLatin(c.n));
}

// Moves the code first without settling (the rule of kind 13).
void BringFirst(_ZOK_CandInf* r, uint16_t code) {
    // Candidates end at the first zero code or at kCandidateCount. A code found at index 2 of A B
    // C D is rotated to the front, giving C A B D, so the others keep their relative order.
    int found = -1;
    for (int i = 0; i < kCandidateCount && r->nominee[i].code != 0; ++i) {
        if (r->nominee[i].code == code) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        const ZOK_NOMINEE taken = r->nominee[found];
        for (int i = found; i > 0; --i) r->nominee[i] = r->nominee[i - 1];
        r->nominee[0] = taken;
    } else {
        // An absent code makes room by moving the whole list down one slot, so the candidate in
        // the last slot drops out when the list is full.
        for (int i = kCandidateCount - 1; i > 0; --i) r->nominee[i] = r->nominee[i - 1];
        r->nominee[0].code = code;  // distance and extra of the former first stay
    }
}

// Judges one record at a time and keeps no state between records. The head is held because the V
// and U rule must recognise the chain's first record and the closing bracket rule must search for
// the start of the line.
class RuleRunner {
public:
    RuleRunner(_ZOK_CandInf* head, bool horizontal) : head_(head), horizontal_(horizontal) {}

    // The special rules of horizontal writing; true when R was handled.
    bool Special(_ZOK_CandInf* q, _ZOK_CandInf* r, const Context& c) {
        // A result of true makes the caller skip the table for this record. The special rules get
        // q, the direct predecessor, while Context carries the neighbours with blanks left out.
        const uint16_t code = FirstCode(r);
        if (code == kDashBar || code == kFullMinus || code == kKanjiOne) return DashToLongVowelRule(r, c);
        if (code == kSmallR || code == kGamma) return OpeningBracketRule(q, r);
        if (code == kCapitalJ) return ClosingBracketRule(q, r);
        return false;
    }

    Outcome Apply(_ZOK_CandInf* r, int kind, const Context& c);

private:
    bool DashToLongVowelRule(_ZOK_CandInf* r, const Context& c) {
        if (IsOptionDash(c) && CategoryEnabled(kFullMinus)) {
            SettleOnCode(r, kFullMinus);
            return true;
        }
        // An unsettled dash counts as handled although nothing is changed, which keeps the table
        // rules away from it and leaves the decision to the language processor.
        if (!(r->flags & kFlagSettled)) return true;
        if (!((IsHiragana(c.p) && IsHiragana(c.n)) || (IsKatakana(c.p) && IsKatakana(c.n)))) return false;
        r->flags &= static_cast<uint16_t>(~kFlagSettled);
        // Places the long mark just behind the present first candidate: a first score of 40 gives
        // 41. The cap matters because 0xFFFF + 1 would wrap to 0 in 16 bits.
        const auto score = static_cast<uint16_t>(std::min<int>(r->nominee[0].score + 1, 0xFFFF));
        int at = -1;
        // The search begins at slot 1 because the dash itself stays first. A long mark found at
        // index 3 moves to index 1, and the candidates between move down one place.
        for (int i = 1; i < kCandidateCount && r->nominee[i].code != 0; ++i) {
            if (r->nominee[i].code == kLongVowel) {
                at = i;
                break;
            }
        }
        if (at > 0) {
            const ZOK_NOMINEE taken = r->nominee[at];
            for (int i = at; i > 1; --i) r->nominee[i] = r->nominee[i - 1];
            r->nominee[1] = taken;
        } else {
            for (int i = kCandidateCount - 1; i > 1; --i) r->nominee[i] = r->nominee[i - 1];
            r->nominee[1] = ZOK_NOMINEE{kLongVowel, 0, 0};
        }
        r->nominee[1].score = score;
        return true;
    }

    bool OpeningBracketRule(const _ZOK_CandInf* q, _ZOK_CandInf* r) {
        // An "r" that directly touches a Latin letter is taken as part of a word and left alone.
        // Gamma is not put to this test.
        if (FirstCode(r) == kSmallR && ((q && IsLatin(FirstCode(q))) || (r->next && IsLatin(FirstCode(r->next)))))
            return false;
        // The search to the right gives up at a line end or at another opening corner bracket,
        // since a closer beyond either belongs to something else. Reaching a closing bracket first
        // means that its opener is the one misread here.
        for (const _ZOK_CandInf* s = r->next; s; s = s->next) {
            const uint16_t code = FirstCode(s);
            if (code == kLineEndCode || code == kCornerOpen) return false;
            if (code == kCornerClose) {
                ChooseBracket(r, kCornerOpen);
                return true;
            }
        }
        return false;
    }

    bool ClosingBracketRule(const _ZOK_CandInf* q, _ZOK_CandInf* r) {
        if ((r->flags & kFlagSettled) || (q && IsLatin(FirstCode(q))) || (r->next && IsLatin(FirstCode(r->next))))
            return false;
        const _ZOK_CandInf* lineStart = head_;
        bool found = false;
        // Finds the start of the line that holds r by remembering the record after the latest line
        // end. The found flag guards against a record that is not in this chain.
        for (const _ZOK_CandInf* s = head_; s; s = s->next) {
            if (s == r) {
                found = true;
                break;
            }
            if (FirstCode(s) == kLineEndCode) lineStart = s->next;
        }
        if (!found) return false;
        // A single flag and not a depth count: one closing bracket clears it however many openers
        // came before. In "「 a 「 b 」 J" the flag is false at the J, so the J stays.
        bool open = false;
        for (const _ZOK_CandInf* s = lineStart; s && s != r; s = s->next) {
            if (FirstCode(s) == kCornerOpen) open = true;
            if (FirstCode(s) == kCornerClose) open = false;
        }
        if (!open) return false;
        ChooseBracket(r, kCornerClose);
        return true;
    }

    static void ChooseBracket(_ZOK_CandInf* r, uint16_t code) {
        // Unlike Choose this does not ask whether the bracket's category is enabled. The width
        // marks are dropped along with the letter reading they were set for.
        SettleOnCode(r, code);
        r->flags &= static_cast<uint16_t>(~kFlagWidthBits);
    }

    // Chooses the code when its category is enabled.
    static bool Choose(_ZOK_CandInf* r, uint16_t code) {
        if (!CategoryEnabled(code)) return false;
        SettleOnCode(r, code);
        return true;
    }

    _ZOK_CandInf* head_;
    bool horizontal_;
};

// Picks a code for r from its kind and its neighbours. The tests run from the most specific to the
// most general within a case, so moving one changes which reading wins when several fit.
Outcome RuleRunner::Apply(_ZOK_CandInf* r, int kind, const Context& c) {
    const uint16_t code = FirstCode(r);
    auto choose = [r](uint16_t x) { return Choose(r, x); };
    // A failed neighbour test and a disabled category both end as Settle, so the record keeps its
    // code but is closed. Since && stops at the first false operand, choose alters the record only
    // after the tests before it hold.
    auto chosen = [](bool made) { return made ? Outcome::Chosen : Outcome::Settle; };
    const uint16_t p = c.p, pp = c.pp, n = c.n, nn = c.nn;
    switch (kind) {
        case 0:
        case 1: {
            constexpr uint16_t kCapitalA = 0x8260;
            // The outer ends of the chain count as a Latin capital, so a V or U at the head needs
            // a letter just on its right, and one at the tail just on its left.
            const uint16_t left = r == head_ ? kCapitalA : p;
            const uint16_t right = r->next ? n : kCapitalA;
            return chosen(IsLatin(left) && IsLatin(right) && choose(kind == 0 ? 0x8275 : 0x8274));  // Ｖ Ｕ
        }
        case 2:
            return chosen((IsKanjiNumeral(p) || IsKanjiNumeral(n)) && choose(0x8F5C));  // 十
        case 4: {
            if (code == 0x82AD) return Outcome::Settle;  // く
            // Looks along the rest of the line for a closing bracket and takes the opener of the
            // same pair. For example 0x8183 followed later by 0x8172 becomes 0x8171. A pair whose
            // opener is disabled is passed over and the search goes on.
            for (const _ZOK_CandInf* s = r->next; s && FirstCode(s) != kLineEndCode; s = s->next)
                for (const BracketPair& pair : kBracketPairTable)
                    if (FirstCode(s) == pair.close && CategoryEnabled(pair.open)) {
                        SettleOnCode(r, pair.open);
                        return Outcome::Chosen;
                    }
            return Outcome::Settle;
        }
        case 5:
            if (!horizontal_) return Outcome::Settle;
            // A letter before is required, plus a second one either before that or after, so the
            // last letter of a word qualifies too. Latin is tried before Greek.
            if (IsLatin(p) && (IsLatin(pp) || IsLatin(n)) && choose(kSmallR)) return Outcome::Chosen;
            return chosen(IsGreek(p) && (IsGreek(pp) || IsGreek(n)) && choose(kGamma));
        case 6:
        case 7:
        case 8: {
            const uint16_t greek = kind == 6 ? 0x83A9 : kind == 7 ? 0x83AC : 0x83B2;  // Λ Ξ Υ
            // A disabled category leaves the record open instead of settling it, unlike the rules
            // that go through chosen().
            if (!CategoryEnabled(greek)) return Outcome::Nothing;
            if (IsGreek(p) || IsGreek(n)) SettleOnCode(r, greek);
            return Outcome::Settle;
        }
        case 9: {
            constexpr uint16_t kKatakanaNo = 0x836D;  // ノ
            if (!CategoryEnabled(kKatakanaNo)) return Outcome::Nothing;
            if (IsKatakana(p) || IsKatakana(n)) SettleOnCode(r, kKatakanaNo);
            return Outcome::Settle;
        }
        case 10: {
            constexpr uint16_t kBar = 0x8162, kOne = 0x8250, kSmallL = 0x828C, kCapitalI = 0x8268;
            // In vertical writing a bar after kana is the long mark, otherwise a dash. If neither
            // category is enabled, control falls through to the tests for the digit one.
            if (!horizontal_ && code == kBar) {
                if ((IsKatakana(p) || IsHiragana(p)) && choose(kLongVowel)) return Outcome::Chosen;
                if (choose(kDashBar)) return Outcome::Chosen;
            }
            // Before a counter just the codes that look like a one are changed, but between two
            // digits whatever code led here becomes １.
            if ((((code == kOne || code == kSmallL || code == kCapitalI) && IsCounter(n)) || (IsDigit(p) && IsDigit(n))) &&
                choose(kOne))
                return Outcome::Chosen;
            if (code == kOne) {
                // A one between two capitals is read as Ｉ, and a one after a letter and before a
                // small letter as ｌ.
                if (IsUpperLatin(p) && IsUpperLatin(n) && choose(kCapitalI)) return Outcome::Chosen;
                if (IsLatin(p) && IsLowerLatin(n) && choose(kSmallL)) return Outcome::Chosen;
            }
            return Outcome::Settle;
        }
        case 11:
            if (code != kMiddleDot && (IsKatakana(p) || IsHiragana(p)) && CategoryEnabled(kLongVowel)) {
                // A blank between the kana and the dash makes the long mark doubtful, so the
                // record is left open for the language processor.
                if (c.blankBefore) return Outcome::Nothing;
                SettleOnCode(r, kLongVowel);
                return Outcome::Chosen;
            }
            if (horizontal_ && (IsCounter(n) || IsKanjiNumeral(n)) &&
                (code == kDashBar || code == 0x815D || code == kFullMinus || code == kKanjiOne))
                return chosen(choose(kKanjiOne));
            return Outcome::Settle;
        case 12:
            return chosen((IsMathSymbol(p) || IsLatin(n) || IsGreek(n) || IsMathSymbol(n)) && choose(0x81CE));  // ∃
        case 13: {
            // The three voicings of へ lie side by side in both scripts, so the offset carries
            // over. Code 0x8378 has voicing 1, which gives 0x8378 again beside katakana and 0x82D7
            // otherwise.
            const bool hira = code >= 0x82D6 && code <= 0x82D8;
            const int voicing = code - (hira ? 0x82D6 : 0x8377);
            // The particle へ after a katakana word, before a kanji or a kana
            // that is not katakana ("サーバーへの", "プリンターへ送る").
            const bool particle = voicing == 0 && IsKatakana(p) && (IsKanji(n) || (IsHiragana(n) && n != kLongVowel));
            const bool katakana = !particle && (IsKatakana(p) || IsKatakana(n));
            const auto target = static_cast<uint16_t>((katakana ? 0x8377 : 0x82D6) + voicing);
            // The code is moved to the front but the record is not settled, so the script chosen
            // here is a preference that the language processor can still overturn.
            if (CategoryEnabled(target)) BringFirst(r, target);
            return Outcome::Nothing;
        }
        case 14:
            return chosen(choose(IsDigit(p) || IsLatin(p) ? 0x818B : 0x814B));  // ° ゜
        case 15:
            return choose(IsDigit(p) ? 0x818C : 0x814C) ? Outcome::Chosen : Outcome::Nothing;  // ′ ´
        case 16:
            return chosen((IsCounter(n) || (IsDigitOrPoint(p) && IsDigitOrPoint(n))) && choose(0x8257));  // ８
        case 17:
            // The digit test comes first. In "1,7" p is the comma and pp the digit 1, which is
            // enough for ７ even if katakana follows.
            if ((IsDigit(p) || ((p == kComma || p == kPoint) && IsDigit(pp))) && choose(0x8256)) return Outcome::Chosen;
            return chosen((IsKatakana(p) || IsKatakana(n)) && choose(0x8341));  // ７ ア
        case 18:
            if (!horizontal_) return Outcome::Settle;
            return chosen(IsDigitOrPoint(p) && IsDigitOrPoint(n) && choose(0x8250));
        case 19:
            return chosen(IsDigitOrPoint(p) && IsDigitOrPoint(n) && choose(0x8250));
        case 20: {
            // A comma or stop on the right counts as fitting either script, so at the end of a
            // phrase the left neighbour alone decides between リ and り.
            const bool stopOrComma = n == kIdeoComma || n == kFullStop;
            if (IsKatakana(p) && (IsKatakana(n) || stopOrComma) && choose(0x838A)) return Outcome::Chosen;  // リ
            return chosen(((IsKanji(p) && IsKanji(n)) || (IsHiragana(p) && (IsHiragana(n) || stopOrComma))) &&
                          choose(0x82E8));  // り
        }
        case 22:
            // Among the codes of this kind just the ideographic stop after a digit is altered. The
            // others are settled as they are.
            return chosen(code == kFullStop && IsDigit(p) && choose(kPoint));
        case 24: {
            constexpr uint16_t kKanjiZero = 0x815A, kZero = 0x824F, kCapitalO = 0x826E, kSmallO = 0x828F,
                               kCircle = 0x819B;
            auto listMark = [](uint16_t x) { return x == kIdeoComma || x == kMiddleDot; };
            auto decimalMark = [](uint16_t x) { return x == kComma || x == kPoint; };
            // The circle-like codes are tried as kanji zero, digit zero, capital O and small o, in
            // that order. In "0.5" n is the point and nn the digit 5, so the zero test holds
            // before letters are considered.
            if ((IsKanjiNumeral(p) || (listMark(p) && IsKanjiNumeral(pp)) || (listMark(n) && IsKanjiNumeral(nn))) &&
                choose(kKanjiZero))
                return Outcome::Chosen;
            if (((decimalMark(p) && IsDigit(pp)) || (IsDigitOrPoint(p) && IsCounter(n)) ||
                 (decimalMark(n) && IsDigit(nn))) &&
                choose(kZero))
                return Outcome::Chosen;
            if (IsUpperLatin(p) && IsUpperLatin(n) && choose(kCapitalO)) return Outcome::Chosen;
            if (code == kCircle) {
                // For the circle mark one capital beside it is enough, while the general test
                // above asks for capitals on both sides.
                if ((IsUpperLatin(p) || IsUpperLatin(n)) && choose(kCapitalO)) return Outcome::Chosen;
                if (IsLowerLatin(p) && IsLowerLatin(n) && choose(kSmallO)) return Outcome::Chosen;
            }
            if (code == kCapitalO && IsLowerLatin(p) && IsLowerLatin(n) && choose(kSmallO)) return Outcome::Chosen;
            return Outcome::Settle;
        }
        case 25:
            return chosen((IsKatakana(p) || IsKatakana(n)) && choose(0x835E));  // タ
        case 26: {
            constexpr uint16_t kSmallKa = 0x8395, kKa = 0x834A;
            // The category of the small ヵ gates the whole rule, the branch for the large カ
            // included. A number before and a counter after, as in "3ヵ月", give the small form.
            if (!CategoryEnabled(kSmallKa)) return Outcome::Settle;
            if ((IsKanjiNumeral(p) || IsDigit(p)) && IsCounter(n)) {
                SettleOnCode(r, kSmallKa);
                return Outcome::Chosen;
            }
            if (IsKatakana(p) || IsKatakana(n)) {
                SettleOnCode(r, kKa);
                return Outcome::Chosen;
            }
            return Outcome::Settle;
        }
        case 27: {
            constexpr uint16_t kKataNi = 0x836A, kKanjiTwo = 0x93F1;
            // At the end of a line no right neighbour can help, so a preceding katakana alone
            // decides for ニ.
            const bool lineEnds = !r->next || FirstCode(r->next) == kLineEndCode;
            if (CategoryEnabled(kKataNi) && lineEnds && IsKatakana(p)) {
                SettleOnCode(r, kKataNi);
                return Outcome::Chosen;
            }
            if (IsKanji(p) && IsKanji(n)) {
                // Between two kanji the numeral 二 is normal, but before 長 or 短 the katakana ニ is
                // chosen.
                const uint16_t target = (n == 0x92B7 || n == 0x925A) ? kKataNi : kKanjiTwo;  // 長 短
                return choose(target) ? Outcome::Chosen : Outcome::Nothing;
            }
            const bool smallYaYuYoTsu = p == 0x8383 || p == 0x8385 || p == 0x8387 || p == 0x8362;
            if (((IsKatakana(p) && IsKatakana(n)) || smallYaYuYoTsu || (IsKatakana(p) && IsDash(n, horizontal_))) &&
                choose(kKataNi))
                return Outcome::Chosen;
            return chosen((IsKanjiNumeral(n) || IsCounter(n)) && choose(kKanjiTwo));
        }
        case 28:
            if (IsKatakana(p) && (IsKatakana(n) || IsDash(n, horizontal_)) && choose(0x8347)) return Outcome::Chosen;
            return chosen(IsKanji(p) && IsKanji(n) && choose(0x8D48));  // エ 工
        case 29: {
            const bool pMark = p == kIdeoComma || p == kFullStop, nMark = n == kIdeoComma || n == kFullStop;
            return chosen(((IsKatakana(p) && IsKatakana(n)) || (pMark && IsKatakana(n)) || (IsKatakana(p) && nMark) ||
                           (IsKatakana(p) && IsDash(n, horizontal_))) &&
                          choose(0x838D));  // ロ
        }
        case 30:
            return chosen((IsKatakana(p) || IsDash(pp, horizontal_)) && (IsKatakana(nn) || IsDash(n, horizontal_)) &&
                          choose(0x8367));  // ト
        case 32:
        case 41:
            return chosen(IsKanji(p) && IsKanji(n) && choose(0x98A6));  // 丿
        case 33:
            return chosen(IsLatin(n) && choose(kCapitalJ));
        case 34:
            return chosen(!horizontal_ && choose(0x8181));  // ＝
        case 37:
            return chosen(horizontal_ && code == 0x816F && IsDigitOrPoint(p) && IsDigitOrPoint(n) && choose(0x8250));
        case 49: {
            constexpr uint16_t kKanjiEight = 0x94AA;
            // In "八ヶ月" n is ヶ and nn is 月, so this pattern is tested before the katakana test,
            // which ヶ might otherwise disturb.
            const bool kaKe = n == 0x8395 || n == 0x8396 || n == 0x834A || n == 0x8350;
            if (kaKe && (nn == 0x8C8E || nn == 0x944E) && choose(kKanjiEight)) return Outcome::Chosen;  // 月 年
            if (code == kKanjiEight && IsKatakana(p) && IsKatakana(n)) {
                // Among ハ, バ and パ the one that stands earliest in the candidate list wins, which
                // keeps the recognised voicing mark. Plain ハ is used when none of them is listed.
                for (int i = 1; i < kCandidateCount && r->nominee[i].code != 0; ++i) {
                    const uint16_t x = r->nominee[i].code;
                    if (x == 0x836E || x == 0x836F || x == 0x8370) {  // ハ バ パ
                        SettleOnCode(r, x);
                        return Outcome::Chosen;
                    }
                }
                return choose(0x836E) ? Outcome::Chosen : Outcome::Nothing;
            }
            return chosen((IsCounter(n) || IsKanjiNumeral(p) || IsKanjiNumeral(n)) && choose(kKanjiEight));
        }
        case 62:
            return chosen(n != 0x82AD && choose(0x93FA));  // 日 unless く follows
        case 63:
            if (CategoryEnabled(0x83C7)) return Outcome::Settle;  // ι kept
            return chosen(choose(0x8169));                        // （
        case 65:
            return chosen(((IsDigitOrPoint(p) && IsDigitOrPoint(n)) || IsCounter(n)) && choose(0x8258));  // ９
        case 67:
            if (CategoryEnabled(0x83B2)) return Outcome::Settle;  // Υ kept
            return chosen(choose(0x8273));                        // Ｔ
        case 68:
            return chosen((IsDigitOrPoint(p) || IsDigitOrPoint(n) || IsCounter(n)) && choose(0x8254));  // ５
        case 69: {
            // The codes are が, と, に, の, は and を. A following particle suggests that the ガ ends a
            // noun, so it is kept.
            const bool particle = n == 0x82AA || n == 0x82C6 || n == 0x82C9 || n == 0x82CC || n == 0x82CD || n == 0x82F0;
            return chosen(!IsKatakana(p) && !IsKatakana(n) && !particle && choose(0x82AA));  // が
        }
        case 70:
            return chosen((IsCounter(n) || IsKanjiNumeral(n)) && choose(0x90E7));  // 千
        default:
            return Outcome::Settle;  // the kinds that only settle
    }
}
}  // namespace

int ContextRuleKind(uint16_t code) {
    // lower_bound gives the first entry not below the code, so equality must still be checked.
    // Code 0x8147 lands on the entry for 0x8149 and returns -1.
    const auto* end = std::end(kContextRuleTable);
    const auto* it = std::lower_bound(std::begin(kContextRuleTable), end, code,
                                      [](const ContextRule& e, uint16_t c) { return e.code < c; });
    return it != end && it->code == code ? it->kind : -1;
}

void SettleOnCode(_ZOK_CandInf* record, uint16_t code) {
    if (!record) return;
    // No category is checked here. Callers that must respect the enable byte test it beforehand.
    BringFirst(record, code);
    record->flags |= kFlagSettled;
}

int ApplyContextRules(_ZOK_CandInf* chain, int pass, bool horizontal) {
    RuleRunner runner(chain, horizontal);
    _ZOK_CandInf* q = nullptr;
    // Records are handled from left to right, so the codes before r already carry this pass's
    // choices while those after it do not. The function returns 0 in every case.
    for (_ZOK_CandInf* r = chain; r; q = r, r = r->next) {
        Context c = ContextOf(chain, r);
        // This has to run ahead of the settled test, because the dash rule works on settled
        // records and takes the bit away again.
        if (horizontal && runner.Special(q, r, c)) continue;
        if (r->flags & kFlagSettled) continue;
        c = ContextOf(chain, r);
        const int kind = ContextRuleKind(FirstCode(r));
        if (kind < 0) continue;
        if (pass == 1 && (SkippedInFirstPass(kind) || (kind == 10 && !horizontal))) continue;
        if (runner.Apply(r, kind, c) == Outcome::Settle) r->flags |= kFlagSettled;
    }
    return 0;
}
