// The multi-step rule families of the size revision: dashes and dots, bars
// (one, capital I, small l, exclamation), circles (zero, capital and small
// O, the kanji zero), squares (katakana ro, kanji kuchi) and the two forms
// of "ni". Each step decides and ends unless it says it continues.
#include <algorithm>

#include "kanji/smart/size_rules_internal.h"

namespace sizerule {
namespace {
constexpr int kCloseSecondMargin = 50;  // distance units between first and second
constexpr int kLowLineSlackShare = 8;  // without a line baseline: an eighth of the letter's height
constexpr int kBarOverCapitalPercent = 112;  // a | reaches above the capitals and below the baseline
constexpr int kPercent = 100;
constexpr int kTickOfCapitalsPercent = 60;   // a quote's tick stands at most this share of the capitals
constexpr int kFlatDashRatio = 2;            // a dash or underscore is at least twice as wide as tall

bool IsKataOrDash5(uint16_t c) { return IsKatakana(c) || IsDash5(c); }
bool IsKataOrDash4(uint16_t c) { return IsKatakana(c) || IsDash4(c); }
bool IsKataOrSquareBefore(uint16_t c) { return IsKatakana(c) || IsSquareLikeBefore(c); }
bool IsKataOrSquareAfter(uint16_t c) { return IsKatakana(c) || IsSquareLikeAfter(c); }

// Ｉ with a second candidate clearly worse: the reading is trusted.
bool ClearCapitalI(const RuleContext& x) {
    return x.S == kUpperI && x.c->Nominee(1).code != 0 &&
           static_cast<int>(x.c->Score(1)) > static_cast<int>(x.c->Score(0)) + kCloseSecondMargin;
}

void DashTail(const RuleContext& x) {
    if (IsSign(x.P)) return x.Put(kKanjiIchi);
    if (!x.horizontal) {
        x.c->ClearMark();
        return x.Put(x.S);
    }
    if (x.S == kNakaguro) return x.Put(IsLowDot(x.c, x.c->Prev()) ? kPeriod : kNakaguro);
    if (IsKatakana(x.P)) return x.Put(kChoon);
    if (IsSquareLikeBefore(x.P)) return x.Put(kChoon);
    if (x.EitherPN(IsDigit)) return x.Put(kMinus);
    if (!IsDigit(x.N) && !IsKanji(x.N) && x.N != kHiraTsu) {
        x.c->ClearMark();
        return x.Put(x.S);
    }
    // Before a kanji or つ a flat stroke is the kanji one (から一つ, の一部):
    // a selected － becomes 一, and a selected 一 is put too, over a first
    // ー of the classifier, which the shape test had overruled.
    if ((IsKanji(x.N) || x.N == kHiraTsu) && (x.S == kMinus || x.S == kKanjiIchi)) {
        x.Put(kKanjiIchi);
        x.c->ClearMark();
    }
}

uint16_t SizeChoice(const RuleContext& x) { return x.c->Height() >= x.latinThreshold ? kUpperO : kLowerO; }

// Marks that join the parts of a path or an identifier ("/usr/local",
// "sched_priority", "--log-level", "file.log").
bool IsWordJoiner(uint16_t c) { return c == kSlash || c == kHyphen || c == kMinus || c == kPeriod || c == kLowLine; }

// A bar that ends a word of letters ("Ctrl+S", "html に", "local&&") or
// starts one after a path or identifier mark ("/log", "_limit") is ｌ: a 1
// among letters follows a digit or stands before one ("v1.2", "x11").
bool LetterBarOfAWord(const RuleContext& x) {
    if (IsLower(x.P) && IsLatin(x.PP) && !IsDigitOrPoint(x.N)) return true;
    return IsWordJoiner(x.P) && IsLower(x.N) && IsLower(x.NN);
}
// A bar reaches the baseline; a short stroke high in the line, in the upper
// half of the character after it, is the tick of a straight quote ("'ERROR'"
// read IERRORI in a speckled scan).
bool HighTick(const RuleContext& x) {
    if (!x.horizontal || x.capitalHeight <= 0 || x.c->Height() * kPercent > x.capitalHeight * kTickOfCapitalsPercent)
        return false;
    const int bottom = x.c->Top() + x.c->Height();
    if (x.latin.HasBaseline() && x.latin.capHeight > 0) return x.latin.InUpperHalf(bottom);
    const ZOKChar* n = x.c->NextNonBlank();
    return HighInLine(x) && (!n || n->Height() <= 0 || bottom * 2 <= n->Top() * 2 + n->Height());
}
}  // namespace

// A dash that leads into a Latin word, alone or doubled ("--output",
// "は-o"), or follows a letter into one ("make-j4", "x-y"); after a kanji
// it may be the kanji one of a word.
bool LeadsIntoLatinWord(const RuleContext& x) {
    return x.horizontal && !IsKanji(x.P) && (IsLatin(x.N) || (IsDash5(x.N) && IsLatin(x.NN)));
}

// The first of two dashes before a Latin letter ("オプション--quiet"): the
// dashes of an option even after katakana, where one dash is a long mark.
bool OpensDoubledOptionDash(const RuleContext& x) {
    return x.horizontal && x.First() != kNakaguro && IsDash5(x.N) && IsLatin(x.NN);
}

// A flat stroke under the bottom of the letter or digit after it is the
// underscore of an identifier ("zok_open"), read as a dash on its own.
bool LowLineBeforeLetter(const RuleContext& x) {
    const ZOKChar* n = x.c->NextNonBlank();
    if (!x.horizontal || !n || !(IsLatin(x.N) || IsDigit(x.N))) return false;
    if (x.latin.HasBaseline()) return x.latin.UnderBaseline(x.c->Top());
    return x.c->Top() + std::max(1, n->Height() / kLowLineSlackShare) >= n->Top() + n->Height();
}

void DashRule(const RuleContext& x) {
    if (x.First() != kNakaguro && LowLineBeforeLetter(x)) return x.Put(kLowLine);
    if (!x.Shape()) return x.Put(x.S);
    if (OpensDoubledOptionDash(x)) return x.Put(kMinus);
    if (x.First() != kNakaguro && (IsKatakana(x.P) || IsSquareLikeBefore(x.P))) return x.Put(kChoon);
    if (x.First() != kNakaguro && LeadsIntoLatinWord(x)) return x.Put(kMinus);
    if (IsNumeralCounter(x.N)) {
        if (IsDash5(x.First())) return x.Put(kKanjiIchi);
        return DashTail(x);
    }
    if (IsKataOrSquareBefore(x.P) && IsKataOrSquareAfter(x.N)) return x.Put(kChoon);
    DashTail(x);
}

// A bar between capitals that stands taller than they do ("WARN|ERROR"):
// an I is as tall as the capitals, a | reaches beyond them both ways.
bool BarBetweenCapitals(const RuleContext& x) {
    return x.horizontal && x.capitalHeight > 0 && x.BothPN(IsUpper) &&
           x.c->Height() * 100 > x.capitalHeight * kBarOverCapitalPercent;
}

void BarRule(const RuleContext& x) {
    // A bar is as tall as the letters; a box the size of a period, or a
    // flat one that the size choice took for a dash, is not one ("co.jp"
    // read col.jp, "zok_last" read zokllast in a speckled scan).
    if (IsSmallLowDot(x)) return x.Put(kPeriod);
    if (HighTick(x)) return x.Put(kQuoteClose);
    if (x.horizontal && IsDash4(x.S) && x.c->Width() >= x.c->Height() * kFlatDashRatio) return DashRule(x);
    if (BarBetweenCapitals(x)) return x.Put(kVertBar);
    if (ClearCapitalI(x)) x.Put(kUpperI);  // and the rule goes on
    if (x.Shape() && !x.horizontal) {
        if (IsKatakanaPlus(x.P)) return x.Put(kChoon);
        if (x.First() == kVertBar) return x.Put(kMinus);
    }
    if (!x.Shape() && (x.S == kExclaim || x.S == kLowerI)) return x.Put(x.S);
    if (!ClearCapitalI(x) &&
        ((IsDigit(x.PP) && IsDigitOrPoint(x.P)) || (IsDigitOrPoint(x.PP) && IsDigit(x.P))))
        return x.Put(kDigit1);
    const uint16_t f = x.First();
    if (IsCounter(x.N) && (f == kDigit1 || f == kUpperI || f == kLowerL)) return x.Put(kDigit1);
    if (x.BothPN(IsDigit)) return x.Put(kDigit1);
    if (x.Shape() && x.BothPN(IsUpper)) return x.Put(kUpperI);
    if ((IsLower(x.N) && IsLatin(x.P)) || LetterBarOfAWord(x)) {
        if (f != kLowerI) x.Put(kLowerL);
        return;
    }
    if (x.AfterNextInLine() && IsLower(x.P)) {
        const bool barThenLower =
            (x.N == kVertBar || x.N == kDigit1 || x.N == kUpperI || x.N == kLowerL) && IsLower(x.NN);
        const bool spaceThenLatin = x.N == kSpace && IsLatin(x.NN);
        if (barThenLower || spaceThenLatin) {
            if (f != kLowerI) x.Put(kLowerL);
            return;
        }
    }
    if (!x.horizontal) {
        if (x.S == kDigit1 && !x.Shape()) return x.Put(kDigit1);
        if (!IsDigit(x.P) && !IsDigit(x.N)) {
            if (IsSign(x.P)) return x.Put(kDigit1);
            if (IsLower(x.P) || IsLower(x.N)) return x.Put(kLowerL);
            if (x.EitherPN(IsUpper)) return x.Put(kUpperI);
            if (x.EitherPN(IsKatakanaPlus)) return x.Put(kChoon);
            return x.Put(x.S);
        }
        return x.Put(kDigit1);
    }
    const bool signBefore = x.P == kYen || IsSign(x.P);
    switch (x.S) {
        case kNakaguro:
            return x.Put(IsLowDot(x.c, x.c->Prev()) ? kPeriod : kNakaguro);
        case kVertBar:
            if (x.EitherPN(IsLower)) return x.Put(kLowerL);
            if (x.EitherPN(IsDigit)) return x.Put(kDigit1);
            if (x.EitherPN(IsUpper)) return x.Put(kUpperI);
            if (signBefore) return x.Put(kDigit1);
            return x.Put(x.S);
        case kDigit1:
            if (x.Shape() && !IsDigit(x.P) && !IsDigit(x.N)) {
                if (x.EitherPN(IsLower)) return x.Put(kLowerL);
                if (x.EitherPN(IsUpper)) return x.Put(kUpperI);
                return x.Put(x.S);
            }
            return x.Put(kDigit1);
        case kUpperI:
            if (x.Shape() && !IsUpper(x.P) && !IsUpper(x.N)) {
                if (x.EitherPN(IsLower)) return x.Put(kLowerL);
                if (x.EitherPN(IsDigit)) return x.Put(kDigit1);
                if (signBefore) return x.Put(kDigit1);
                return x.Put(x.S);
            }
            return x.Put(kUpperI);
        case kLowerL:
            if (x.EitherPN(IsLower)) return x.Put(kLowerL);
            if (x.EitherPN(IsDigit)) return x.Put(kDigit1);
            if (IsSign(x.P)) return x.Put(kDigit1);
            if (!IsUpper(x.P) && !IsUpper(x.N)) return x.Put(x.S);
            return x.Put(kUpperI);
        default:
            return x.Put(x.S);
    }
}

void CircleRule(const RuleContext& x) {
    const ZOKChar* prev = x.c->Prev();
    const ZOKChar* next = x.c->Next();
    if (x.S == kZeroKanji && !prev && (!next || next->IsNewline())) return x.Put(kZeroKanji);
    if (x.S == kKuten || x.S == kHandakuten) return x.Put(x.S);
    if (IsNumeral(x.P)) return x.Put(kZeroKanji);
    if ((x.P == kTouten || x.P == kNakaguro) && IsNumeral(x.PP)) return x.Put(kZeroKanji);
    if ((x.P == kComma || x.P == kPeriod) && IsDigit(x.PP)) return x.Put(kDigit0);
    if (x.LineEnd()) {
        if (IsDigitOrPoint(x.P)) return x.Put(kDigit0);
        if (IsUpper(x.P)) return x.Put(kUpperO);
        if (IsLower(x.P)) return x.Put(kLowerO);
        return x.Put(x.S);
    }
    bool toShape = false;
    if (IsDigitOrPoint(x.P) && IsCounter(x.N)) return x.Put(kDigit0);
    if (x.N == kTouten || x.N == kNakaguro) {
        if ((x.NN == kNewline || x.NN == kSpace) && next && !next->Next()) return;
        if (IsNumeral(x.NN)) return x.Put(kZeroKanji);
        toShape = true;
    }
    if (!toShape) {
        if ((x.N == kComma || x.N == kPeriod) && IsDigit(x.NN)) return x.Put(kDigit0);
        if (x.BothPN(IsUpper)) return x.Put(kUpperO);
    }
    if (x.S == kCircle) {
        if (x.EitherPN(IsUpper)) x.Put(kUpperO);
        else if (!IsLower(x.P) || !IsLower(x.N)) x.Put(kCircle);
        else x.Put(kLowerO);
        if (IsDigitOrPoint(x.P)) return x.Put(kDigit0);
        if (x.EitherPN(IsLower)) return x.Put(SizeChoice(x));
        if (x.EitherPN(IsUpper)) return x.Put(kUpperO);
        if (x.N == kComma || x.N == kPeriod || x.N == kVertBar || IsDigit(x.N)) return x.Put(kDigit0);
        if (x.N == kCornerOpen) return x.Put(kUpperO);
        return;
    }
    if (x.S == kDigit0 || x.S == kUpperO) {
        if (x.EitherPN(IsDigitOrPoint)) return x.Put(kDigit0);
        if (!IsLower(x.P) && !IsLower(x.N)) {
            if (x.EitherPN(IsUpper)) x.Put(kUpperO);
            return;
        }
        return x.Put(SizeChoice(x));
    }
    x.Put(x.S);
}

// The round Greek letters are the classifier's nearest shapes to a digit
// 0 or a letter O set in a face it was not trained on (a 0 with a counter
// that is not an oval reads Θ or θ, a narrow one ο): among digits they are
// 0, among Latin letters O or o by size; beside Greek they stay.
// Θ θ Ο ο: the shapes the classifier gives a 0 or O of a face it was not
// trained on.
bool IsRoundGreek(uint16_t c) {
    return c == kGreekTheta || c == kGreekOmicron || c == kGreekSmallTheta || c == kGreekSmallOmicron;
}
// A Greek neighbour that is not itself one of them: a round one beside
// another ("300" read 5ΘΘ) tells nothing of the script.
bool IsOtherGreek(uint16_t c) { return IsGreek(c) && !IsRoundGreek(c); }

void GreekRoundRule(const RuleContext& x) {
    if (x.EitherPN(IsOtherGreek)) return x.Put(x.S);
    if (x.EitherPN(IsDigitOrPoint) || IsCounter(x.N)) return x.Put(kDigit0);
    if (x.EitherPN(IsLatin)) return x.Put(SizeChoice(x));
    x.Put(x.S);
}

void SquareRule(const RuleContext& x) {
    if (x.LineEnd()) return x.Put(IsKataOrDash5(x.P) ? kKataRo : x.S);
    const bool pointP = x.P == kTouten || x.P == kKuten;
    const bool pointN = x.N == kTouten || x.N == kKuten;
    const bool dashN = x.horizontal ? IsDash5(x.N) : IsDash4(x.N);
    if (x.BothPN(IsKatakanaPlus) || (pointP && IsKatakanaPlus(x.N)) || (IsKatakanaPlus(x.P) && pointN) ||
        (IsKatakanaPlus(x.P) && dashN))
        return x.Put(kKataRo);
    if (x.BothPN(IsKanji)) return x.Put(kKanjiKuchi);
    if (x.Shape()) {
        if (x.BothPN(IsDigitOrPoint)) return x.Put(kDigit0);
        if (x.BothPN(IsUpper)) return x.Put(kUpperO);
        if (x.BothPN(IsLatin)) return x.Put(kLowerO);
    }
    x.c->ClearMark();
    x.Put(x.EitherPN(IsKataOrDash5) ? kKataRo : x.S);
}

void NiRule(const RuleContext& x) {
    if (x.S == kEquals || x.S == kHiraKo) return x.Put(x.S);
    if (x.S == kKataNi || x.S == kKanjiNi) {
        if (x.LineEnd()) return x.Put(IsKataOrDash5(x.P) ? kKataNi : x.S);
        if (x.BothPN(IsKanji)) return x.Put(x.N == kKanjiNaga ? kKataNi : kKanjiNi);
        const bool smallBefore =
            x.P == kKataSmallTsu || x.P == kKataSmallYa || x.P == kKataSmallYu || x.P == kKataSmallYo;
        if (x.BothPN(IsKatakanaPlus) || smallBefore) return x.Put(kKataNi);
        if (IsNumeralCounter(x.N)) return x.Put(kKanjiNi);
        if (IsKatakanaPlus(x.P) && IsDash4(x.N)) return x.Put(kKataNi);
        if (IsNumeral(x.P)) return x.Put(kKanjiNi);
        if (x.EitherPN(IsKataOrDash4)) return x.Put(kKataNi);
        return x.Put(x.S);
    }
    if (x.LineEnd()) return x.Put(x.S);
    if (((x.N == kKataKa || x.N == kKataSmallKa) && IsCounter(x.NN)) || IsNumeralCounter(x.N)) x.Put(kKanjiNi);
    if (x.EitherPN(IsKatakanaPlus)) x.Put(kKataNi);
}

}  // namespace sizerule
