// The pair term: record R of one path read against the records O1 and O2
// of the other path that start where R starts and together end where R
// ends, so that the other path reads R's boxes as two characters. Shapes
// that are easily split into two (〇 into （）, ” into ’’, Ｗ into ＶＶ, ｎ
// into two bars, 二 into 一 over 一) favour the one-record reading; shapes
// easily merged from two (Ｊ, ト, Ｌ, ハ, and ｄ ｂ from a bowl and a stem
// apart) favour the split reading; a kanji whose person radical the other
// path reads as a narrow イ favours the one record. A ring
// over brackets that touch is a ring cut in two; over brackets with a gap
// between them it is the empty brackets of a Latin run ("f()"), which read
// as a ring when taken together; likewise two dashes apart are the "--" of
// an option, which reads as ¨ when taken together, and a low line before
// a letter or digit ("cache_limit", "page_01") is an underscore of an
// identifier, which reads as Ｊ or ｊ when taken together with the letter;
// a thin tick high before a character that reads the same without it is a
// quote of its own, and a Roman numeral after a Latin letter is two capitals.
// A dot apart on the baseline before a letter or digit ("22.04",
// "example.org") is a period, whatever the other path makes of the letter:
// taken together with a piece of it the two read as Ｊ or ｊ.
// A kanji that the other path reads as a Latin letter and a kana running
// past it took a letter and a stroke of the kana (".html に" read .htm曰こ);
// so did two stems (Ｈ, Ⅱ) that the other path reads apart.
// A kana whose first box the other path reads as an opening bracket that
// touches a letter inside the kana is the kana cut (の read （Z）).
// A flat piece high in R's box that touches the rest is the cut end of a
// bar, not a mark of its own (VL Gothic's ず read ￣吏).
// A tall digit over two touching pieces that are not both letters or
// digits is the digit cut through its ink (VL Gothic's 3 read ∃5).
// Two closed rings apart are two characters ("00" of a slashed zero read
// 開 or ｏ when taken together): a character cut in two leaves open arcs.
// A negative term favours R's path.
#include <algorithm>
#include <array>

#include "kanji/common/codes/bar_bracket_codes.h"
#include "kanji/charseg/lattice/path_score.h"
#include "kanji/common/codes/kanji_codes.h"
#include "kanji/common/codes/kana_roman_table.h"

namespace {
constexpr int kPercent = 100;
constexpr int kEqualBarsPercent = 96;     // 一 over 一 of near-equal widths
constexpr int kTwoReadAsOneDistance = 951;
constexpr uint16_t kKanjiTwo = 0x93F1;    // 二
constexpr uint16_t kKanjiOne = 0x88EA;    // 一
constexpr int kTallStrokeRatio = 3;       // height over width of a stroke of り

constexpr uint16_t kCloseDoubleQuote = 0x8168;  // ”
constexpr uint16_t kOpenDoubleQuote = 0x8167;   // “
constexpr uint16_t kCloseQuote = 0x8166;        // ’
constexpr uint16_t kOpenQuote = 0x8165;         // ‘
constexpr std::array<uint16_t, 3> kBarPairShapes = {0x8267, 0x8C8E, 0x93FA};  // Ｈ 月 日
constexpr std::array<uint16_t, 4> kHookShapes = {0x8269, 0x8367, 0x8368, 0x966D};  // Ｊ ト ド 卜
constexpr std::array<uint16_t, 2> kTwoStems = {0x8267, 0x8755};              // Ｈ Ⅱ
constexpr uint16_t kLatinL = 0x826B;                                          // Ｌ
constexpr std::array<uint16_t, 2> kBowlAndStem = {0x8284, 0x8282};            // ｄ ｂ
constexpr std::array<uint16_t, 2> kDoubleVee = {0x8276, 0x8297};              // Ｗ ｗ
constexpr std::array<uint16_t, 3> kVees = {0x81C9, 0x8275, 0x8296};           // ∨ Ｖ ｖ
constexpr uint16_t kLatinSmallN = 0x828E;                                     // ｎ
constexpr uint16_t kKatakanaTsu = 0x8363;                                     // ツ
constexpr uint16_t kGraveAccent = 0x814D;                                     // ｀
constexpr uint16_t kKatakanaSo = 0x835C;                                      // ソ
constexpr uint16_t kHiraganaNi = 0x82C9;                                      // に
constexpr uint16_t kHiraganaKo = 0x82B1;                                      // こ
constexpr std::array<uint16_t, 4> kLeftStrokes = {0x816F, 0x8175, 0x8177, 0x8179};  // ｛ 「 『 【
constexpr uint16_t kHiraganaHa = 0x82CD;                                      // は
constexpr uint16_t kHiraganaMa = 0x82DC;                                      // ま
constexpr std::array<uint16_t, 2> kRiShapes = {0x82E8, 0x838A};               // り リ
constexpr std::array<uint16_t, 4> kHooks = {0x8269, 0x828A, 0x836D, 0x98A6};  // Ｊ ｊ ノ 丿
constexpr uint16_t kKatakanaKo = 0x8352;                                      // コ
constexpr uint16_t kKatakanaHa = 0x836E;                                      // ハ
constexpr uint16_t kKatakanaRu = 0x838B;                                      // ル
constexpr uint16_t kKatakanaNo = 0x836D;                                      // ノ
constexpr uint16_t kKatakanaRe = 0x838C;                                      // レ
constexpr uint16_t kKanjiKa = 0x89C1;                                         // 加
constexpr std::array<uint16_t, 2> kPowerShapes = {0x97CD, 0x834A};            // 力 カ
constexpr std::array<uint16_t, 3> kMouthShapes = {0x81A0, 0x838D, 0x8CFB};    // □ ロ 口
constexpr uint16_t kKanjiEye = 0x96DA;                                        // 目
constexpr uint16_t kLatinSmallF = 0x8286;                                     // ｆ
constexpr uint16_t kDiaeresis = 0x814E;                                       // ¨
constexpr uint16_t kLowLine = 0x8151;                                         // ＿
constexpr uint16_t kFullDigitFirst = 0x824F, kFullDigitLast = 0x8258;
constexpr uint16_t kFullUpperFirst = 0x8260, kFullUpperLast = 0x8279;
constexpr uint16_t kFullLowerFirst = 0x8281, kFullLowerLast = 0x829A;
constexpr uint16_t kCaseStep = kFullLowerFirst - kFullUpperFirst;  // ａ - Ａ

constexpr int kRingTerm = -70;
constexpr int kEmptyBracketsTerm = 70;
constexpr int kQuoteTerm = -50;
constexpr int kBarPairTerm = 40;
constexpr int kHookTerm = 70;
constexpr int kStemAndBarTerm = 300;
constexpr int kLatinLTerm = 100;
constexpr int kBowlAndStemTerm = 100;
constexpr uint16_t kKatakanaI = 0x8343;   // イ
constexpr int kRadicalWidthPercent = 45;  // イ no wider than this share of its height is a 亻 radical
constexpr int kPersonRadicalTerm = -150;
constexpr int kLoneTickTerm = 400;
constexpr uint16_t kRomanFirst = 0x8754, kRomanLast = 0x875D;  // Ⅰ to Ⅹ
constexpr int kRomanInWordTerm = 300;
constexpr int kDoubleVeeTerm = -80;
constexpr int kSmallNTerm = -100;
constexpr int kTsuTerm = -40;
constexpr int kNiTerm = -70;
constexpr int kHaTerm = -30;
constexpr int kRiTerm = -120;
constexpr int kKoTerm = -20;
constexpr int kKatakanaHaTerm = 30;
constexpr int kRuTerm = -60;
constexpr int kKaTerm = -70;
constexpr int kEyeTerm = 100;
constexpr int kSmallFTerm = -50;
constexpr int kDashPairTerm = 200;
constexpr int kLowLineSlack = 2;   // dots a low line may reach above the letter's bottom
// A stroke apart under the baseline is never part of the letter after it:
// the term outweighs any reading of the two pieces (a Latin typeface's
// underscore reads poorly alone, about 1400, since the flat marks are
// trained on the Japanese faces only).
constexpr int kLowLineTerm = 1000;
constexpr std::array<uint16_t, 4> kBaselineDots = {0x8141, 0x8142, 0x8143, 0x8144};  // 、 。 ， ．
constexpr int kDotHeightPercent = 30;  // of the letter's height, at most
// A comma's tail makes it taller: IPA Gothic's at 300 dpi stands 7 x 12
// beside a letter of 38.
constexpr int kCommaSquarePercent = 200;
constexpr int kCommaHeightPercent = 40;
constexpr std::array<uint16_t, 2> kBarredRings = {0x83A6, 0x83C6};  // Θ θ
constexpr int kRingHeightPercent = 80;  // of R's height, at least, for each ring
// Outweighs any reading of the whole: a slashed zero of a typeface not
// trained reads Θ at about 2100, the two zeros together ｏ at 1700.
constexpr int kTwoRingsTerm = 1000;
constexpr uint16_t kMacron = 0x8150;         // ￣
constexpr int kFlatPieceHeightShare = 4;     // a cut bar end stands a quarter of R's height or less
constexpr int kHighPieceShare = 3;           // and its top lies in the upper third of R
constexpr int kCutBarEndTerm = -150;
// A digit cut through its strokes, at least this much taller than wide
// (percent): a 3 halved reads ∃ and 5 at about 2050 and 2450, or a sliver
// ∃ at 1250 and 3 at 2550, the whole 3 at 2400.
constexpr int kCutDigitTallPercent = 140;
constexpr int kCutDigitTerm = -600;
// A kanji that takes a Latin letter and the first stroke of the kana after
// it (".html に" read .htm曰こ, 曰 at 740 against ｌ and に at 1540 for two;
// on a scan-like page 凵 at 850 against a bar and に at 1880) loses to the
// letter and the kana.
constexpr int kKanjiTakesLetterTerm = 300;
// A loop kana read as an opening bracket touching a letter (の with specks
// read （Z）: the whole at 1200, the pieces at 840, 1720 and 740).
constexpr int kBracketCutsKanaTerm = -200;

template <size_t N>
bool In(const std::array<uint16_t, N>& list, uint16_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

bool IsFullWidthLatin(uint16_t code) {
    return (code >= kFullUpperFirst && code <= kFullUpperLast) || (code >= kFullLowerFirst && code <= kFullLowerLast);
}

// Ｗ and ｗ: the same letter in either case.
bool SameLetter(uint16_t a, uint16_t b) {
    auto upper = [](uint16_t c) { return c >= kFullLowerFirst ? static_cast<uint16_t>(c - kCaseStep) : c; };
    return upper(a) == upper(b);
}

bool IsFullWidthLatinOrDigit(uint16_t code) {
    return IsFullWidthLatin(code) || (code >= kFullDigitFirst && code <= kFullDigitLast);
}

struct Pair {
    const _ZOK_CandInf* r;
    const _ZOK_CandInf* o1;
    const _ZOK_CandInf* o2;
    uint16_t code;  // R's
    uint16_t c1;    // O1's
    uint16_t c2;    // O2's
    bool touch;     // O2 touches O1
    uint16_t before;  // the code of the record before R in R's path, or 0
};

// A ring, or the Θ θ the classifier gives a 0 of a face it was not trained on.
bool ClosedRing(uint16_t code) { return IsRingCode(code) || In(kBarredRings, code); }

// O1 a low line, or a flat stroke read as a dash that lies under the
// bottom of O2, a letter, digit, bar or ring: "_l", "_i", "_0".
bool LowLineBeforeLetter(const Pair& p) {
    if (!IsFullWidthLatinOrDigit(p.c2) && !IsVerticalBarCode(p.c2) && !ClosedRing(p.c2)) return false;
    if (p.c1 == kLowLine) return true;
    const ZOK_RECT& line = p.o1->rect;
    const ZOK_RECT& letter = p.o2->rect;
    // No wider than one character: an underline runs along the whole word.
    return IsHorizontalBarCode(p.c1) && line.y + kLowLineSlack >= letter.y + letter.height && line.width <= p.r->rect.height;
}

// R a letter or digit whose first box, a dot on its bottom apart from
// the box after it, the other path reads as a period or comma (O2 may end
// past R: the letter cut in two).
bool DotBeforeLetter(const _ZOK_CandInf* r, const _ZOK_CandInf* o1, const _ZOK_CandInf* o2) {
    if (!o2 || !IsFullWidthLatinOrDigit(r->nominee[0].code) || !In(kBaselineDots, o1->nominee[0].code)) return false;
    const ZOK_RECT& dot = o1->rect;
    const ZOK_RECT& letter = r->rect;
    if (dot.width <= 0 || dot.height <= 0 || letter.height <= 0) return false;
    // Taller than wide, the mark is a comma, whatever it is read as: its
    // tail may stand a little higher.
    const bool tailed = dot.height > dot.width;
    const int heightPercent = tailed ? kCommaHeightPercent : kDotHeightPercent;
    const bool small = dot.height * kPercent <= heightPercent * letter.height &&
                       dot.width * kPercent <= kDotHeightPercent * letter.height;
    const bool square = CsSquareWithin(dot, tailed ? kCommaSquarePercent : kPathDotSquarePercent);
    const bool onBottom = dot.y + dot.height >= letter.y + letter.height - kLowLineSlack;
    const bool apart = o2->rect.x > dot.x + dot.width;
    return small && square && onBottom && apart;
}

// R a kanji whose first box the other path reads as a Latin letter, digit
// or bar and the rest, with boxes after R, as a kana.
// Two stems (Ｈ, Ⅱ) take a letter and a kana's first stroke only when the
// other path reads them apart: the stems of a real Ｈ hold together.
bool TakesLetterAndKanaStroke(const _ZOK_CandInf* r, const _ZOK_CandInf* o1, const _ZOK_CandInf* o2, bool touch) {
    if (!o2) return false;
    const uint16_t code = r->nominee[0].code;
    if (code < kFirstKanjiCode && (touch || !In(kTwoStems, code))) return false;
    const uint16_t letter = o1->nominee[0].code;
    if (!IsFullWidthLatinOrDigit(letter) && !IsVerticalBarCode(letter)) return false;
    const uint16_t kana = o2->nominee[0].code;
    return (IsHiraganaCode(kana) || IsKatakanaCode(kana)) && CsPathEnd(o2) > CsPathEnd(r);
}

// R a kana or kanji whose first box the other path reads as an opening
// bracket touching a letter or digit that ends inside R.
bool BracketCutsKana(const _ZOK_CandInf* r, const _ZOK_CandInf* o1, const _ZOK_CandInf* o2, bool touch) {
    if (!o2 || !touch || r->nominee[0].code < kHiraganaFirst || !IsOpeningBracketCode(o1->nominee[0].code)) return false;
    return IsFullWidthLatinOrDigit(o2->nominee[0].code) && CsPathEnd(o2) < CsPathEnd(r);
}

// A thin tick in the upper half of R's box.
bool HighTick(const ZOK_RECT& tick, const ZOK_RECT& whole) {
    return CsThinTick(tick) && (tick.y + tick.height - whole.y) * 2 <= whole.height;
}

// O1 a thin tick high in R's box and apart from O2, where R reads as O2
// alone: the tick adds nothing to the character, so it is a mark of its own
// (the straight quotes of 'WARN' taken into Ｗ and into the で after them).
// The tick of ソ or ン reads as another character than the stroke after it.
// No Latin letter has a tick of its own beside it either: a Latin letter
// over a letter and a tick apart after it ("WARN"" read WARＭ') is split too.
bool LoneTick(const Pair& p) {
    if (p.touch) return false;
    const bool latin = IsFullWidthLatin(p.code);
    if (latin && IsFullWidthLatin(p.c1) && HighTick(p.o2->rect, p.r->rect)) return true;
    if (p.code != p.c2 && !(latin && IsFullWidthLatin(p.c2) && SameLetter(p.code, p.c2))) return false;
    return HighTick(p.o1->rect, p.r->rect);
}

// A Roman numeral after a Latin letter, over two letters of the other
// path: the capitals of a word ("POSIX" read POSⅨ).
bool RomanNumeralInWord(const Pair& p) {
    if (p.code < kRomanFirst || p.code > kRomanLast || !IsFullWidthLatin(p.before)) return false;
    auto letter = [](uint16_t c) { return IsFullWidthLatin(c) || IsVerticalBarCode(c); };
    return letter(p.c1) && letter(p.c2);
}

// O1 and O2 both closed rings, apart, each nearly as tall as R.
bool TwoRingsApart(const Pair& p) {
    if (p.touch || !ClosedRing(p.c1) || !ClosedRing(p.c2)) return false;
    const int tall = p.r->rect.height * kRingHeightPercent;
    return p.o1->rect.height * kPercent >= tall && p.o2->rect.height * kPercent >= tall;
}

// O1 a flat piece in the upper third of R touching O2, a kana or kanji.
bool CutBarEnd(const Pair& p) {
    if (!p.touch || !(p.c1 == kMacron || IsHorizontalBarCode(p.c1)) || p.c2 < kHiraganaFirst) return false;
    const ZOK_RECT& piece = p.o1->rect;
    const ZOK_RECT& whole = p.r->rect;
    return piece.height * kFlatPieceHeightShare <= whole.height && (piece.y - whole.y) * kHighPieceShare < whole.height;
}

// R a digit of a digit's shape over two touching pieces that do not both
// read as letters or digits: the digit cut through its ink.
bool CutDigit(const Pair& p) {
    if (!p.touch || p.code < kFullDigitFirst || p.code > kFullDigitLast) return false;
    if (IsFullWidthLatinOrDigit(p.c1) && IsFullWidthLatinOrDigit(p.c2)) return false;
    const ZOK_RECT& whole = p.r->rect;
    return whole.width > 0 && whole.height * kPercent >= kCutDigitTallPercent * whole.width;
}

// The horizontal table, row by row; `matched` tells whether a row gave the term.
int HorizontalRow(const Pair& p, bool* matched) {
    *matched = true;
    const uint16_t code = p.code;
    if (IsRingCode(code) && IsOpeningBracketCode(p.c1) && IsClosingBracketCode(p.c2))
        return p.touch ? kRingTerm : kEmptyBracketsTerm;
    if (code == kDiaeresis && !p.touch && IsHorizontalBarCode(p.c1) && IsHorizontalBarCode(p.c2)) return kDashPairTerm;
    if (LowLineBeforeLetter(p)) return kLowLineTerm;
    if (TwoRingsApart(p)) return kTwoRingsTerm;
    if (CutBarEnd(p)) return kCutBarEndTerm;
    if (CutDigit(p)) return kCutDigitTerm;
    if (LoneTick(p)) return kLoneTickTerm;
    if (RomanNumeralInWord(p)) return kRomanInWordTerm;
    if (code == kCloseDoubleQuote && p.c1 == kCloseQuote && p.c2 == kCloseQuote) return kQuoteTerm;
    if ((code == kCloseDoubleQuote || code == kOpenDoubleQuote) && p.c1 == kOpenQuote && p.c2 == kOpenQuote) {
        return kQuoteTerm;
    }
    if (In(kBarPairShapes, code) && !p.touch && IsVerticalBarCode(p.c1) && IsVerticalBarCode(p.c2)) return kBarPairTerm;
    // The short stroke of ト touches its stem; a bar apart from a stroke
    // before it is a digit and a dash ("1-2001").
    if (In(kHookShapes, code) && !p.touch && IsVerticalBarCode(p.c1) && IsHorizontalBarCode(p.c2)) return kStemAndBarTerm;
    if (In(kHookShapes, code) && !p.touch) return kHookTerm;
    if (code == kLatinL && !p.touch) return kLatinLTerm;
    // A bowl and a stem apart are two letters ("cl"): in ｄ and ｂ they touch.
    if (In(kBowlAndStem, code) && !p.touch && (IsVerticalBarCode(p.c1) != IsVerticalBarCode(p.c2))) {
        return kBowlAndStemTerm;
    }
    if (In(kDoubleVee, code) && In(kVees, p.c1) && In(kVees, p.c2)) return kDoubleVeeTerm;
    if (code == kLatinSmallN && p.touch && IsVerticalBarCode(p.c1) && IsVerticalBarCode(p.c2)) return kSmallNTerm;
    if ((code == kLatinSmallN || code == kKatakanaTsu) && p.c1 == kGraveAccent && p.c2 == kKatakanaSo) return kTsuTerm;
    if (code == kHiraganaNi && p.c2 == kHiraganaKo && (In(kLeftStrokes, p.c1) || IsVerticalBarCode(p.c1))) return kNiTerm;
    if (code == kHiraganaHa && p.c2 == kHiraganaMa && IsVerticalBarCode(p.c1)) return kHaTerm;
    if (In(kRiShapes, code) && In(kHooks, p.c2) && p.o1->rect.width > 0 &&
        p.o1->rect.height / p.o1->rect.width >= kTallStrokeRatio) {
        return kRiTerm;
    }
    // A kanji with the person radical, the radical read as a narrow イ and
    // the rest as a kanji of its own (作 as イ乍, 使 as イ吏).
    if (code >= kFirstKanjiCode && p.c1 == kKatakanaI && p.c2 >= kFirstKanjiCode &&
        p.o1->rect.width * kPercent <= kRadicalWidthPercent * p.o1->rect.height) {
        return kPersonRadicalTerm;
    }
    if (code == kKatakanaKo) return kKoTerm;
    if (code == kKatakanaHa) return kKatakanaHaTerm;
    if (code == kKatakanaRu && p.c1 == kKatakanaNo && p.c2 == kKatakanaRe) return kRuTerm;
    if (code == kKanjiKa && In(kPowerShapes, p.c1) && In(kMouthShapes, p.c2)) return kKaTerm;
    if (code == kKanjiEye && !p.touch && p.r->rect.width > p.r->rect.height) return kEyeTerm;
    *matched = false;
    return 0;
}
}  // namespace

int CsPairScoreTerm(_ZOK_CandInf* const* path, int i, _ZOK_CandInf* const* other, int j, int otherLength, int dir) {
    if (!path || !other || i < 0 || j < 0 || j >= otherLength || !path[i] || !other[j]) return 0;
    const _ZOK_CandInf* r = path[i];
    const _ZOK_CandInf* o1 = other[j];
    const _ZOK_CandInf* o2 = j + 1 < otherLength ? other[j + 1] : nullptr;
    const bool sameSpan = o2 && CsPathEnd(o2) == CsPathEnd(r);
    if (dir != 0) {
        if (o1->rect.y != r->rect.y) return 0;
        if (r->nominee[0].code == kKanjiTwo && sameSpan && o1->nominee[0].code == kKanjiOne &&
            o2->nominee[0].code == kKanjiOne && o2->rect.width > 0 &&
            o1->rect.width * kPercent / o2->rect.width >= kEqualBarsPercent) {
            return kTwoReadAsOneDistance - r->nominee[0].score;
        }
        return 0;
    }
    if (o1->rect.x != r->rect.x) return 0;
    const bool touch = o2 && CsTouchesPrev(other, j + 1, 0) != 0;
    if (DotBeforeLetter(r, o1, o2)) return kLowLineTerm;
    if (TakesLetterAndKanaStroke(r, o1, o2, touch)) return kKanjiTakesLetterTerm;
    if (BracketCutsKana(r, o1, o2, touch)) return kBracketCutsKanaTerm;
    if (!sameSpan) return 0;
    const uint16_t before = i > 0 && path[i - 1] ? path[i - 1]->nominee[0].code : 0;
    Pair p{r,          o1, o2, r->nominee[0].code, o1->nominee[0].code, o2->nominee[0].code,
           touch, before};
    bool matched = false;
    const int term = HorizontalRow(p, &matched);
    if (matched) return term;
    if (p.c1 == kLatinSmallF && !IsFullWidthLatin(p.c2)) return kSmallFTerm;
    return 0;
}
