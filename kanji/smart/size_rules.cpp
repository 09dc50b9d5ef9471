// The per-code rules of the size revision: for each character of the line,
// the context codes (the first codes of the two previous non-blank
// characters, the selected codes of the two next ones), the rule chosen by
// its first code, and the small/large kana partner as second candidate.
#include <algorithm>
#include <iterator>
#include <memory>

#include "kanji/char/classifier/classifier.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/codes/code_page.h"
#include "kanji/smart/size_revision.h"
#include "kanji/smart/size_rules_internal.h"

namespace sizerule {
namespace {
constexpr int kDotWidthPercent = 60;     // L * 60 < width * 100: a big dot (●)
constexpr int kQuoteLowPercent = 60;     // position above: a real quote
constexpr int kQuoteMidPercent = 40;     // position from here: a dot, else a comma
constexpr int kChiOffsetPercent = -10;   // position below the line middle by this: χ
constexpr int kTallEPercent = 46;        // エ narrower than this is a bar
constexpr int kSmallDotHeightPercent = 20;
constexpr int kCloseSecondMargin = 50;
constexpr int kSplitCircleGapRatio = 8;  // a gap under an eighth of the height: one circle cut in two
constexpr int kBracketOverCapitalPercent = 112;  // taller than the capitals by more: brackets
constexpr int kBracketOverLinePercent = 95;      // without capitals: as tall as the line's characters
constexpr int kBaselineSlackShare = 16;  // without a line baseline: a sixteenth of the digit's height
constexpr int kTickHeightPercent = 130;  // one tick of a ' stands this much taller than wide
constexpr int kCaretTickRatio = 2;       // a ＾ this many times taller than wide is a tick
constexpr int kTicksHeightPercent = 60;  // two ticks of a " stand at least this high against their width
constexpr uint16_t kDiaeresis = 0x814E, kTwoDots = 0x8164, kCloseDoubleQuote = 0x8168;  // ¨ ‥ ”
constexpr uint16_t kOpenDoubleQuote = 0x8167, kDoublePrime = 0x818D;                       // “ ″
// A capital stands at least 1.16 times the x-height (the size revision's
// measure of case).
constexpr int kCapitalOverSmallPercent = 116;

bool IsDigitOrLatin(uint16_t c) { return IsDigit(c) || IsLatin(c); }
bool IsKanjiOrHira(uint16_t c) { return IsKanji(c) || IsHiraganaPlus(c); }
bool IsKataOrDash5(uint16_t c) { return IsKatakana(c) || IsDash5(c); }

// In vertical writing 。 and a semi-voiced mark standing alone are the same
// small ring in the same corner of their cells, and the classifier ranks
// the two within a few tens of each other, so a slightly resampled page
// (a straightened scan) flips many of its full stops to ゜. A mark that
// stands alone after a character that cannot take it marks nothing, so it
// is read as 。 when 。 is among its candidates. After a kana of the h
// row the mark may have been cut from its kana, and it stays.
bool IsVerticalFullStop(const RuleContext& x) {
    if (x.horizontal || x.c->FindCode(kKuten) < 0) return false;
    static const auto* japanese = dynamic_cast<const CJapanese*>(GetCodePageObject(kCodePageJapanese));
    return japanese && japanese->SemiVoicedClass(x.P) == 0;
}

void PunctRule(const RuleContext& x) {
    switch (x.S) {
        case kTouten: case kComma: case kPeriod: case kKuriHira: x.Put(x.S); break;
        // A dot that the classifier read as a period between two letters
        // or digits ("example.org") is one, whichever its size chose.
        case kKuten:
            x.Put(IsDigit(x.P) || (x.First() == kPeriod && x.BothPN(IsDigitOrLatin)) ? kPeriod : kKuten);
            break;
        default: x.Put(x.S); break;
    }
    if (x.horizontal && x.First() == kNakaguro && IsLowDot(x.c, x.c->Prev())) x.Put(kPeriod);
}

// An overline is flat; a ￣ standing taller than wide is the tick of a
// straight quote ('ERROR' in a gothic's own Latin at 200 dpi).
void OverlineRule(const RuleContext& x) {
    if (x.horizontal && x.c->Height() * 100 >= x.c->Width() * kTickHeightPercent) return x.Put(kQuoteClose);
    x.Put(x.S);
}

// A circumflex is wider than tall; one at least twice as tall as wide and
// high in the line is the tick of a straight quote ('ERROR' in VL Gothic's
// own Latin, whose tick tapers to a point).
void CircumflexRule(const RuleContext& x) {
    if (x.horizontal && x.c->Height() >= x.c->Width() * kCaretTickRatio && HighInLine(x)) return x.Put(kQuoteClose);
    x.Put(x.S);
}

void DotOrDashRule(const RuleContext& x) {
    const int w = x.c->Width(), h = x.c->Height(), l = x.LineHeight();
    if (x.horizontal && w * 2 < h * 3 && l != 0) {
        if (l * kDotWidthPercent < w * 100) return x.Put(kBlackCircle);
        // A ・ sits at the line's middle; a tick high in the line is the
        // straight quote of a Latin run ('ERROR').
        if (h * 100 >= w * kTickHeightPercent && HighInLine(x)) return x.Put(kQuoteClose);
        return x.Put(IsLowDot(x.c, x.c->Prev()) ? kPeriod : kNakaguro);
    }
    DashRule(x);
}

void QuoteRule(const RuleContext& x) {
    const int pos = x.c->OffsetPercent();
    if (!x.horizontal || pos > kQuoteLowPercent) x.Put(x.S);
    else x.Put(pos >= kQuoteMidPercent ? kNakaguro : kComma);
    if (x.First() == kNakaguro && x.c->Height() * 3 < x.c->Width() * 2) x.Put(kMinus);
}

// A same-shape letter lower than the line's capitals and ascenders by the
// share between capital and x-height is small: the letter rules' last
// choice (Ｖ, Ｕ where no Latin letter stands beside the box) otherwise
// turns "v2.4.1" into "V2.4.1".
bool SmallBesideCapitals(const RuleContext& x) {
    return x.capitalHeight > 0 && x.c->Height() * kCapitalOverSmallPercent < x.capitalHeight * 100;
}

// A ( and ) that nearly touch are the two halves of a 0 or O cut apart;
// an empty pair of brackets, as "f()" in code, leaves a gap between them.
// Brackets also reach above the capitals and below the baseline (about
// 1.3 to 1.45 times the capital height), where a 0 or O stands as tall as
// the capitals: a pair taller than the line's capitals is brackets even
// when they nearly touch. A list without capitals or ascenders ("error()"
// in a Japanese line) measures the pair against the line's own band: a 0
// or O stands at about four fifths of a Japanese character's height, the
// brackets of a Japanese face or a Latin one at its full height or more.
bool HalvesOfOneCircle(const ZOKChar* open, const ZOKChar* close, int capitalHeight, int lineHeight) {
    const int gap = close->Left() - (open->Left() + open->Width());
    const int height = std::max(open->Height(), close->Height());
    if (capitalHeight > 0 && height * 100 > capitalHeight * kBracketOverCapitalPercent) return false;
    if (capitalHeight <= 0 && lineHeight > 0 && height * 100 > lineHeight * kBracketOverLinePercent) return false;
    return gap * kSplitCircleGapRatio < height;
}

// Two marks side by side in the upper half of a horizontal line, about as
// tall as they are wide, are the ticks of a straight double quote
// ("max_memory", "WARN"): a ¨ is two dots, flat, and ‥ stands on the
// baseline. The engine's code of that quote is ”.
void TwoTicksRule(const RuleContext& x) {
    const int w = x.c->Width(), h = x.c->Height();
    if (x.horizontal && HighInLine(x) && w > 0 && h * 100 >= w * kTicksHeightPercent) return x.Put(kCloseDoubleQuote);
    x.Put(x.S);
}

// A quote opens when it hugs the character after it: nothing before it on
// the line, a blank before it, or a wider gap before it than after it.
bool OpensQuote(const ZOKChar* c) {
    const ZOKChar* prev = c->Prev();
    const ZOKChar* next = c->Next();
    auto blank = [](const ZOKChar* q) { return !q || q->IsNewline() || q->FirstCode() == kSpace; };
    if (blank(next)) return false;
    if (blank(prev)) return true;
    const int before = c->Left() - (prev->Left() + prev->Width());
    const int after = next->Left() - (c->Left() + c->Width());
    return after < before;
}

// Some gothics draw “ and ” as two slanted ticks that read as ″. A ″ high in
// a horizontal line and not after a digit (5″, 30″) is a double quote.
void DoublePrimeRule(const RuleContext& x) {
    if (!x.horizontal || IsDigit(x.P) || !HighInLine(x)) return x.Put(x.S);
    x.Put(OpensQuote(x.c) ? kOpenDoubleQuote : kCloseDoubleQuote);
}

void OpenParenRule(const RuleContext& x) {
    if (!x.horizontal) return;
    ZOKChar* next = x.c->Next();
    if (next && next->FirstCode() == kParenClose && HalvesOfOneCircle(x.c, next, x.capitalHeight, x.LineHeight())) {
        next->PutCodeFirst(kSpace);
        return x.Put(IsDigitOrPoint(x.P) || IsDigitOrPoint(x.NN) ? kDigit0 : kUpperO);
    }
    if (x.First() == kBraceOpen && x.BothPN(IsDigitOrPoint)) return x.Put(kDigit1);
    x.Put(x.NN == kParenClose ? kParenOpen : x.S);
}

bool IsJapanese(uint16_t c) { return IsKanji(c) || IsHiraganaPlus(c) || IsKatakanaPlus(c); }

// ］ between digits is a one. So is a ］ that no ［ opens before it on the
// line, beside a digit or among Japanese characters: a gothic 1 at 200 dpi,
// its flag and foot flattened into bars, is read ］ in "第1章", "200]で",
// "を]から", where no bracket can stand.
void BracketCloseRule(const RuleContext& x) {
    if (x.BothPN(IsDigitOrPoint)) return x.Put(kDigit1);
    const bool unopened = x.horizontal && x.First() == kBracketClose && !FindOnLineBack(x.c, kBracketOpen);
    if (unopened && (x.EitherPN(IsDigitOrPoint) || x.BothPN(IsJapanese))) return x.Put(kDigit1);
    x.Put(x.S);
}

void AngleRule(const RuleContext& x) {
    if (!x.horizontal && x.S == kHiraKu) return x.Put(kHiraKu);
    ZOKChar* next = x.c->Next();
    if (next && !next->IsNewline() && x.BothPN(IsHiraganaPlus)) return x.Put(kHiraKu);
    if (x.horizontal) {
        if (FindOnLineForward(x.c, kAngleClose)) return x.Put(kAngleOpen);
        if (FindOnLineForward(x.c, kGreater)) return x.Put(kLess);
        return x.Put(x.S == kAngleOpen ? kHiraKu : x.S);
    }
    x.Put(x.S);
}

void CornerOpenRule(const RuleContext& x) {
    if (!x.horizontal) {
        if (x.First() != kLowerR) x.Put(x.S);
        return;
    }
    if (IsLatin(x.P) && IsLatin(x.PP)) return x.Put(kLowerR);
    if (x.LineEnd()) return x.Put(x.S);
    if (x.EitherPN(IsGreek)) return x.Put(kGreekGamma);
    if (x.BothPN(IsLatin)) return x.Put(kLowerR);
    if (IsLatin(x.P) && x.N == kSpace && IsLatin(x.NN) && x.AfterNextInLine()) return x.Put(kLowerR);
    if (x.First() == kLowerR) return;
    x.Put(x.S);
}

void CornerCloseRule(const RuleContext& x) {
    if (!x.horizontal || x.LineEnd()) return x.Put(x.S);
    // A speck-grown period takes the corner's shape; a J is a letter's height.
    if (IsDigitOrLatin(x.N) && IsSmallLowDot(x)) return x.Put(kPeriod);
    x.Put(IsLatin(x.N) ? kUpperJ : x.S);
}

void LentiCloseRule(const RuleContext& x) {
    if (!x.Shape()) return x.Put(x.S);
    if (x.horizontal) {
        if (x.EitherPN(IsDigitOrPoint)) x.Put(kDigit1);
        return;
    }
    x.Put(x.S);
    x.c->ClearMark();
}

// A χ hangs below the line's middle; so does an x among small letters
// ("example"), which stays Latin unless a Greek letter stands beside it.
// A letter x between digits ("32x32") stands on the digits' baseline; the
// sign × sits at the middle of the line, its bottom clear of the baseline.
// Some gothics set × as low as a letter, so a box read as × stays ×.
bool OnDigitsBaseline(const RuleContext& x) {
    const ZOKChar* before = x.c->Prev();
    if (!before || before->Height() <= 0 || x.c->Height() >= before->Height()) return false;
    const int bottom = x.c->Top() + x.c->Height();
    if (x.latin.HasBaseline()) return x.latin.OnBaseline(bottom);
    const int slack = std::max(1, before->Height() / kBaselineSlackShare);
    const int digitBottom = before->Top() + before->Height();
    return bottom + slack >= digitBottom && bottom <= digitBottom + slack;
}

void TimesRule(const RuleContext& x) {
    const int l = x.LineHeight();
    const bool amongLatin = x.EitherPN(IsLatin) && !x.EitherPN(IsGreek);
    if (l != 0 && !amongLatin && x.c->OffsetPercent() - x.c->Height() * 100 / (2 * l) < kChiOffsetPercent)
        return x.Put(kGreekChi);
    if (x.LineEnd()) {
        if (IsLower(x.P)) return x.Put(kLowerX);
        if (IsUpper(x.P)) return x.Put(kUpperX);
        return x.Put(x.S);
    }
    if (x.BothPN(IsDigit)) return x.Put(x.S != kTimes && OnDigitsBaseline(x) ? kLowerX : kTimes);
    if (x.EitherPN(IsLower)) return x.Put(kLowerX);
    if (x.EitherPN(IsUpper)) return x.Put(kUpperX);
    x.Put(x.S);
}

void SevenRule(const RuleContext& x) {
    if (!x.Shape()) return x.Put(x.S);
    if (IsDigit(x.P) || (IsDigit(x.PP) && (x.P == kComma || x.P == kPeriod))) return x.Put(kDigit7);
    if (x.EitherPN(IsKatakanaPlus)) return x.Put(kKataFu);
    if (IsDigit(x.N)) return x.Put(kDigit7);
    x.Put(x.S);
}

void NineRule(const RuleContext& x) {
    auto latinNotRound = [](uint16_t c) { return IsLatin(c) && c != kUpperO && c != kLowerL && c != kLowerO; };
    if (x.BothPN(IsDigitOrPoint)) return x.Put(kDigit9);
    if (latinNotRound(x.P) && latinNotRound(x.N)) return x.Put(kLowerG);
    if (IsCounter(x.N)) return x.Put(kDigit9);
    x.Put(x.S);
}

void SmallJRule(const RuleContext& x) {
    if (x.BothPN(IsKanji)) return x.Put(kKanjiNo);
    if (!x.horizontal) return x.Put(x.S);
    const bool small = IsCodeEnabled(kLowerJ) != 0, capital = IsCodeEnabled(kUpperJ) != 0;
    if (small != capital && !IsCodeEnabled(kCornerClose)) return x.Put(small ? kLowerJ : kUpperJ);
    const ZOKChar* open = FindOnLineBack(x.c, kCornerOpen);
    if (open && open->Next() != x.c) return x.Put(kCornerClose);
    x.Put(x.S);
}

void SmallDotKanaRule(const RuleContext& x) {
    auto isBar = [](uint16_t c) { return c == kUpperI || c == kLowerL; };
    if (heightPercent < kSmallDotHeightPercent && (x.BothPN(IsDigit) || isBar(x.P) || isBar(x.N)))
        return x.Put(kPeriod);
    x.Put(x.S);
}

void HeRule(const RuleContext& x) {
    uint16_t hira = 0, kata = 0;
    if (x.S == kHiraHe || x.S == kKataHe) hira = kHiraHe, kata = kKataHe;
    else if (x.S == kHiraBe || x.S == kKataBe) hira = kHiraBe, kata = kKataBe;
    else if (x.S == kHiraPe || x.S == kKataPe) hira = kHiraPe, kata = kKataPe;
    else return;
    auto kataLike = [](uint16_t c) { return IsKatakana(c) || IsDash5(c); };
    // The particle へ follows a katakana word into a kanji or kana that is
    // not katakana ("プリンターへ送る", "サーバーへの"); a katakana ヘ stands
    // inside a katakana word, before its next katakana.
    const bool particle = hira == kHiraHe && kataLike(x.P) && x.N != 0 && !kataLike(x.N) &&
                          (IsKanji(x.N) || IsHiraganaPlus(x.N));
    if (particle) return x.Put(kHiraHe);
    x.Put(!kataLike(x.P) && !kataLike(x.N) && x.c->Next() ? hira : kata);
}

// An untrained gothic's ラ reads as う, whose candidates then hold ラ. Inside
// a katakana word (コラム, ライブラリ, エラー) it is ラ: before katakana or
// ー, after katakana, ー, punctuation or the line's start; before ー after a
// kanji too, which a misread エ may be (エラー read 工うー).
void URule(const RuleContext& x) {
    const bool before = IsKatakanaPlus(x.N);
    const bool after = IsKatakanaPlus(x.P) || (!IsHiraganaPlus(x.P) && !IsKanji(x.P)) || (x.N == kChoon && IsKanji(x.P));
    if (x.horizontal && before && after && x.c->FindCode(kKataRa) >= 0) return x.Put(kKataRa);
    x.Put(x.S);
}

// A kanji cannot stand before a small ャ ュ ョ, nor before ー: the box is a
// katakana an untrained gothic's shapes made a kanji of (キャッシュ read
// 中ヤッシュ, キー read 牛ー). The first katakana among its candidates goes first.
// A large ヤ ユ ヨ before further katakana counts as small there.
bool KatakanaOnlyAfter(uint16_t next, uint16_t afterNext) {
    if (next == kChoon || next == kSmallYa || next == kSmallYu || next == kSmallYo) return true;
    return (next == kLargeYa || next == kLargeYu || next == kLargeYo) && IsKatakanaPlus(afterNext);
}

bool KanjiBeforeKatakanaMarks(const RuleContext& x) {
    if (!x.horizontal || !IsKanji(x.S) || !KatakanaOnlyAfter(x.N, x.NN)) return false;
    for (int i = 1; i < kCandidateCount; ++i) {
        const uint16_t code = x.c->Nominee(i).code;
        if (code == 0) return false;
        if (IsKatakana(code)) {
            x.Put(code);
            return true;
        }
    }
    return false;
}

void RiRule(const RuleContext& x) {
    if (x.S == kHiraNo) return x.Put(kHiraNo);
    auto point = [](uint16_t c) { return c == kTouten || c == kKuten; };
    if (x.LineEnd()) x.Put(x.S);
    else if (IsKatakanaPlus(x.P) && (IsKatakanaPlus(x.N) || point(x.N))) x.Put(kKataRi);
    else if (x.BothPN(IsKanji) || (IsHiraganaPlus(x.P) && (IsHiraganaPlus(x.N) || point(x.N)))) x.Put(kHiraRi);
    else x.Put(x.S);
    x.Put(x.S);  // the rule's choice, when it differs, ends second
}

void KouRule(const RuleContext& x) {
    if (!x.c->IsTallerByPercent(kTallEPercent)) return x.Put(kUpperI);
    if (x.LineEnd()) return x.Put(x.S);
    const bool dashN = x.horizontal ? IsDash5(x.N) : IsDash4(x.N);
    if (x.BothPN(IsKatakanaPlus) || (IsKatakanaPlus(x.P) && dashN))
        return x.Put(x.S == kKataSmallE ? kKataSmallE : kKataE);
    if (x.BothPN(IsKanji)) return x.Put(kKanjiKou);
    if (x.EitherPN(IsKataOrDash5)) return x.Put(kKataE);
    x.Put(x.S);
    x.c->ClearMark();
}

void KaRule(const RuleContext& x) {
    if (x.LineEnd()) return x.Put(x.S);
    if ((IsNumeral(x.P) || IsDigit(x.P)) && (IsCounter(x.N) || x.N == kKanjiSho)) return x.Put(kKataSmallKa);
    if (x.P == kKanjiDe || x.P == kKanjiIri) return x.Put(kKanjiChikara);
    if (x.EitherPN(IsKatakanaPlus)) {
        x.Put(kKataKa);
        x.c->ClearMark();
        return;
    }
    x.Put(x.S);
}

// ヶ stands after a numeral or in a name between kanji (3ヶ月, 霞ヶ関); in a
// katakana word it is the large ケ, however short the face draws it (IPAex
// Gothic's ケ is read small by its height in スケール), as KaRule takes カ.
void KeRule(const RuleContext& x) {
    if (x.S == kKataSmallKe && !x.LineEnd() && x.EitherPN(IsKatakanaPlus)) return x.Put(kKataKe);
    x.Put(x.S);
}

void GaRule(const RuleContext& x) {
    if (x.c->Nominee(1).code == 0) return;
    if (static_cast<int>(x.c->Score(1)) - static_cast<int>(x.c->Score(0)) > kCloseSecondMargin) return;
    const uint16_t n = x.N;
    const bool keep = IsKatakanaPlus(x.P) || IsKatakana(n) || n == kChoon || n == kHiraGa || n == kHiraTo ||
                      n == kHiraNi || n == kHiraNo || n == kHiraHa || n == kHiraWo;
    if (!keep) x.Put(kHiraGa);
}

void SoRule(const RuleContext& x) {
    ZOKChar* prev = x.c->Prev();
    if (prev && x.line && x.line->IsLowChar(x.c)) {
        x.Put(kKataSmallTsu);
        if (prev->FirstCode() == kNakaguro || prev->FirstCode() == kKuriHira) {
            prev->PutCodeFirst(kSpace);
            x.c->UnionRect(prev);
        }
        return;
    }
    x.Put(x.S);
}

void TaRule(const RuleContext& x) {
    if (x.LineEnd()) {
        if (IsKataOrDash5(x.P)) return x.Put(kKataTa);
        x.Put(x.S);
        x.c->ClearMark();
        return;
    }
    auto bar = [](uint16_t c) { return c == kHorizBar || c == kHyphen || c == kMinus || c == kKanjiIchi; };
    if (IsKatakanaPlus(x.P) || IsKatakanaPlus(x.N) || IsKatakanaPlus(x.NN) || bar(x.P) || bar(x.N))
        return x.Put(kKataTa);
    x.Put(x.S);
}

void ToRule(const RuleContext& x) {
    if (!x.Shape()) return x.Put(x.S);
    const bool kata = x.LineEnd() ? IsKataOrDash5(x.P) : x.BothPN(IsKatakanaPlus);
    x.Put(kata ? kKataTo : x.S);
}

void HaRule(const RuleContext& x) {
    const uint16_t n = x.N;
    if (n == kKataKa || n == kKataKe || n == kKataSmallKa || n == kKataSmallKe)
        return x.Put(x.NN == kKanjiTsuki || x.NN == kKanjiToshi ? kKanjiHachi : x.S);
    if (x.BothPN(IsKatakanaPlus))
        return x.Put(x.S != kKataHa && x.S != kKataBa && x.S != kKataPa ? kKataHa : x.S);
    // 〇 二 三 四 五 六 七 八 九 十 百
    static constexpr uint16_t kSmallNumerals[] = {0x815A, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A,
                                                  0x8EB5, 0x94AA, 0x8BE3, 0x8F5C, 0x9553};
    const bool smallNumeralAfter = std::find(std::begin(kSmallNumerals), std::end(kSmallNumerals), n) !=
                                   std::end(kSmallNumerals);
    if (IsCounter(n) || (IsNumeral(x.P) && x.P != kKanjiIchi) || smallNumeralAfter) return x.Put(kKanjiHachi);
    x.Put(x.S);
}

void OkuRule(const RuleContext& x) {
    if (x.c->Mark()) return;
    if (IsCounter(x.N) || IsNumeral(x.P) || IsDigit(x.P)) {
        x.Put(kKanjiOku);
        x.c->SetMark();
    }
}
}  // namespace

void ApplySizeRule(const RuleContext& x) {
    const uint16_t f = x.First();
    switch (f) {
        case kTouten: case kKuten: case kComma: case kPeriod: case kKuriHira:
            return PunctRule(x);
        case kNakaguro: case kChoon: case kHorizBar: case kHyphen: case kMinus: case kKanjiIchi:
            return DotOrDashRule(x);
        case kExclaim: case kVertBar: case kPerp: case kPilcrow: case kDigit1: case kUpperI: case kLowerI:
        case kLowerL:
            return BarRule(x);
        case kHandakuten: case kDegree:
            if (x.S == kNakaguro) return x.Put(kNakaguro);
            if (IsDigitOrLatin(x.P)) return x.Put(kDegree);
            return x.Put(IsVerticalFullStop(x) ? kKuten : kHandakuten);
        case kAcute: case kPrime:
            return x.Put(IsDigit(x.P) ? kPrime : kAcute);
        case kShime: case kSlash: case kKataNo:
            if (!x.Shape()) return;
            if (x.EitherPN(IsKatakanaPlus)) return x.Put(kKataNo);
            if (x.EitherPN(IsDigitOrLatin)) return x.Put(kSlash);
            return x.Put(x.S);
        case kZeroKanji: case kCircle: case kDigit0: case kUpperO: case kLowerO:
            return CircleRule(x);
        case kGreekTheta: case kGreekOmicron: case kGreekSmallTheta: case kGreekSmallOmicron:
            return GreekRoundRule(x);
        case kParallel:
            return x.Put(x.horizontal ? x.S : kEquals);
        case kColon:
            // A colon's dots stand one above the other, taller than wide; a
            // box of two marks wider than tall is an equals sign set small
            // ("--prefix=/usr"), which the classifier takes for ： when
            // both are drawn to one square.
            return x.Put(x.horizontal && x.c->Width() > x.c->Height() ? kEquals : x.S);
        case kQuoteOpen: case kQuoteClose:
            return QuoteRule(x);
        case kParenOpen: case kBraceOpen:
            return OpenParenRule(x);
        case kParenClose: case kBraceClose:
            return x.Put(x.PP == kParenOpen ? kParenClose : x.S);
        case kBracketClose: case 0x8352:  // ］ コ
            return BracketCloseRule(x);
        case kDiaeresis: case kTwoDots:
            return TwoTicksRule(x);
        case kDoublePrime:
            return DoublePrimeRule(x);
        case kOverline:
            return OverlineRule(x);
        case kCircumflex:
            return CircumflexRule(x);
        case kAngleOpen: case kDAngleOpen: case kLess: case kMuchLess: case kHiraKu:
            return AngleRule(x);
        case kCornerOpen: case kWCornerOpen: case kLowerR:
            return CornerOpenRule(x);
        case kCornerClose: case kWCornerClose:
            return CornerCloseRule(x);
        case kLentiClose:
            return LentiCloseRule(x);
        case kPlus:
            return x.Put(x.EitherPN(IsNumeral) || x.BothPN(IsKanjiOrHira) ? kKanjiJuu : kPlus);
        case kPlusMinus:
            return x.Put(IsDigitOrLatin(x.N) ? kPlusMinus : kKanjiDo);
        case kTimes: case kUpperX: case kLowerX:
            return TimesRule(x);
        case kSquare: case kKataRo: case kKanjiKuchi:
            return SquareRule(x);
        case kElement: case kGreekEpsilon:
            if (x.EitherPN(IsLatin)) x.Put(kUpperE);
            return;
        case kCup: case kUpperU:
            if (x.BothPN(IsLower)) return x.Put(kLowerU);
            if (x.BothPN(IsLatin)) return x.Put(kUpperU);
            if (SmallBesideCapitals(x)) return x.Put(kLowerU);
            return x.Put(IsCodeEnabled(kUpperU) ? kUpperU : x.S);
        case kCap:
            if (x.EitherPN(IsLatin)) x.Put(kLowerN);
            return;
        case kAnd:
            return x.Put(x.EitherPN(IsGreek) ? kGreekLambda : x.S);
        case kOr: case kUpperV:
            if (x.EitherPN(IsLower)) return x.Put(kLowerV);
            if (x.EitherPN(IsUpper)) return x.Put(kUpperV);
            if (SmallBesideCapitals(x)) return x.Put(kLowerV);
            return x.Put(IsCodeEnabled(kUpperV) ? kUpperV : x.S);
        case kExists: case kKataYo:
            // A box read ∃ among Latin letters is a capital E, as ∈ is.
            if (x.First() == kExists && !x.EitherPN(IsGreek) && x.EitherPN(IsLatin)) return x.Put(kUpperE);
            if (x.LineEnd()) return x.Put(x.S);
            return x.Put(IsGreek(x.N) ? kExists : x.S);
        case kIntegral:
            return x.Put(IsDigitOrPoint(x.P) || IsDigitOrPoint(x.N) || IsCounter(x.N) ? kDigit5 : x.S);
        case kAngstrom:
            if (x.EitherPN(IsLatin)) x.Put(kUpperA);
            return;
        case kFlat: case kLowerB:
            x.Put(x.S);
            if (x.First() == kFlat && x.EitherPN(IsLatin)) x.Put(kLowerB);
            return;
        case kDigit7: case kKataFu: case kKanjiRyou:
            return SevenRule(x);
        case kDigit8: case kUpperB:
            if (!x.LineEnd() && x.Shape() && (x.BothPN(IsDigitOrPoint) || IsCounter(x.N))) return x.Put(kDigit8);
            return x.Put(x.S);
        case kDigit9: case kLowerG:
            return NineRule(x);
        case kUpperC: case kLowerC:
            x.Put(x.S);
            if (x.First() == kLowerC && x.BothPN(IsUpper)) x.Put(kUpperC);
            return;
        case kUpperJ:
            if (!x.horizontal || x.LineEnd()) return x.Put(x.S);
            return x.Put(IsLatin(x.N) ? kUpperJ : x.S);
        case kUpperQ: case kHiraNo:
            return x.Put(x.S);
        case kUpperY:
            if (IsGreek(x.P)) return x.Put(kGreekUpsilon);
            if (x.LineEnd()) return x.Put(x.S);
            return x.Put(IsGreek(x.N) ? kGreekUpsilon : x.S);
        case kLowerJ:
            return SmallJRule(x);
        case kHiraSmallI: case kKataSmallE: case kKataSmallYu:
            return SmallDotKanaRule(x);
        case kHiraHe: case kHiraBe: case kHiraPe: case kKataHe: case kKataBe: case kKataPe:
            return HeRule(x);
        case kHiraRi: case kKataRi:
            return RiRule(x);
        case kHiraU:
            return URule(x);
        case kKataE: case kKanjiKou:
            return KouRule(x);
        case kKataKa: case kKataSmallKa: case kKanjiChikara:
            return KaRule(x);
        case kKataGa:
            return GaRule(x);
        case kKataKe: case kKataSmallKe:
            return KeRule(x);
        case kKataSo: case kKataN:
            return SoRule(x);
        case kKataTa: case kKanjiYuu:
            return TaRule(x);
        case kKataTo: case kKanjiBoku:
            return ToRule(x);
        case kKataNi: case kKanjiNi:
            return NiRule(x);
        case kKataHa: case kKataBa: case kKataPa: case kKanjiHachi:
            return HaRule(x);
        case kGreekUpsilon:
            if (IsGreek(x.P)) return x.Put(kGreekUpsilon);
            if (x.LineEnd()) return x.Put(kUpperT);
            return x.Put(IsGreek(x.N) ? kGreekUpsilon : kUpperT);
        case kGreekIota:
            if (x.LineEnd()) return x.Put(kParenOpen);
            return x.Put(x.EitherPN(IsGreek) ? kGreekIota : kParenOpen);
        case kGreekRho:
            if (x.EitherPN(IsLatin)) x.Put(kLowerP);
            return;
        case kKanjiOkuMind:
            return OkuRule(x);
        case kKanjiHosu:
            if (IsNumeralCounter(x.N)) x.Put(kKanjiSen);
            return;
        case kKanjiSan:
            if (x.EitherPN(IsGreek)) {
                x.Put(kGreekXi);
                x.c->ClearMark();
                return;
            }
            return x.Put(x.S);
        case kKanjiTei:
            if (x.EitherPN(IsLatin)) x.Put(kUpperT);
            return;
        case kKanjiNo:
            return x.Put(x.EitherPN(IsKataOrDash5) ? kKataNo : x.S);
        case kKanjiIwaku:
            if (x.LineEnd()) return x.Put(kKanjiNichi);
            return x.Put(x.N == kHiraKu ? x.S : kKanjiNichi);
        default:
            if (KanjiBeforeKatakanaMarks(x)) return;
            return x.Put(x.S);
    }
}

}  // namespace sizerule

namespace {
using namespace sizerule;

constexpr uint16_t kMaxScore = 0xFFFF;
constexpr uint16_t kSmallKana[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,
                                   0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E};

// The other member of a small/large kana pair, 0 when the code has none.
uint16_t KanaPartner(uint16_t code) {
    if (code == kKataKa) return kKataSmallKa;
    if (code == kKataSmallKa) return kKataKa;
    if (code == kKataKe) return kKataSmallKe;
    if (code == kKataSmallKe) return kKataKe;
    for (uint16_t small : kSmallKana) {
        if (code == small) return static_cast<uint16_t>(small + 1);
        if (code == small + 1) return small;
    }
    return 0;
}

uint16_t SelectedOrFirst(const ZOKChar* c) {
    const uint16_t s = c->SelectedCode();
    return s == 0xFFFF ? c->FirstCode() : s;
}
}  // namespace

void ReviseCharCodes(ZOKChar* first, int latinThreshold, int capitalHeight) {
    uint16_t p = 0, pp = 0;  // context of the characters already revised
    std::unique_ptr<ZOKLine> line;
    LatinLine latin;
    for (ZOKChar* c = first; c; c = c->Next()) {
        if (c == first || (c->Prev() && c->Prev()->IsNewline())) {
            line = std::make_unique<ZOKLine>(c);
            latin = MeasureLatinLine(c);
            if (capitalHeight > 0) latin.capHeight = capitalHeight;
        }
        RuleContext x;
        x.c = c;
        x.line = line.get();
        x.horizontal = c->IsHorizontal();
        x.S = SelectedOrFirst(c);
        x.P = p;
        x.PP = pp;
        const ZOKChar* n = c->NextNonBlank();
        const ZOKChar* nn = n ? n->NextNonBlank() : nullptr;
        x.N = n ? n->SelectedCode() : 0;
        x.NN = nn ? nn->SelectedCode() : 0;
        x.latinThreshold = latinThreshold;
        x.capitalHeight = latin.capHeight;
        x.latin = latin;
        ApplySizeRule(x);

        if (const uint16_t partner = KanaPartner(c->FirstCode())) {
            const uint16_t score = static_cast<uint16_t>(std::min<int>(c->Score(0) + 1, kMaxScore));
            // A partner already standing second takes the new score too.
            c->InsertCode(1, partner, score);
            if (c->Nominee(1).code == partner) c->SetNominee(1, partner, score);
        }
        if (!c->IsBlank()) {
            pp = p;
            p = c->FirstCode();
        }
    }
}
