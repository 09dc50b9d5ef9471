// Width classes of horizontal characters: the size and gap estimates, the
// half / full / wide decision from hand-placed boxes, and the three kinds of
// unification (alphanumeric runs, brackets, kana runs).
#include <gtest/gtest.h>

#include "kanji/japanese/char_width.h"
#include "tests/japanese/jp_chain.h"

using jptest::Chain;
using jptest::R;
using jptest::Rec;

namespace {
uint16_t W(const _ZOK_CandInf* r) { return r->flags & kFlagWidthMask; }

TEST(CharWidth, SizeDefaultsToTenWithoutTallCharacters) {
    Chain chain({R("あ", 0, 0, 8, 8), R("い", 10, 0, 9, 9)});
    EXPECT_EQ(LineCharSize(chain.Head()), 10);
}

TEST(CharWidth, SizeIsMeanOfHeightsJustAboveTheMean) {
    // Heights 30, 30, 32, 60: mean 38; the heights between 38 and 49 are none -> 38.
    Chain tall({R("あ", 0, 0, 30, 30), R("い", 32, 0, 30, 30), R("う", 64, 0, 30, 32), R("え", 96, 0, 30, 60)});
    EXPECT_EQ(LineCharSize(tall.Head()), 38);
    // Heights 28, 30, 32 (and blanks ignored): mean 30, only 32 lies above it -> 32.
    Chain even({R("あ", 0, 0, 30, 28), R("\n", 0, 0, 0, 99), R("い", 32, 0, 30, 30), R("う", 64, 0, 30, 32)});
    EXPECT_EQ(LineCharSize(even.Head()), 32);
}

TEST(CharWidth, MeanGapCountsOnlySmallGaps) {
    // Gaps 2 and 4 between three characters of size 30: gaps of the three
    // are 2 (after), min(2,4)=2 and 4 (before, at the line end) -> (8+1)/3 = 3.
    Chain chain({R("あ", 0, 0, 30, 30), R("い", 32, 0, 30, 30), R("う", 66, 0, 30, 30), R("\n", 0, 0, 0, 0)});
    EXPECT_EQ(MeanCharGap(chain.Head(), 10), 3);
    EXPECT_EQ(MeanCharGap(chain.Head(), 2), -1);
    // A space record between them is passed over.
    Chain spaced({R("あ", 0, 0, 30, 30), R("　", 30, 0, 2, 30), R("い", 34, 0, 30, 30)});
    EXPECT_EQ(MeanCharGap(spaced.Head(), 10), 4);
}

TEST(CharWidth, EstimatePitchShrinksGapNextToNarrowNeighbours) {
    struct Case { int gap, meanGap, nw; uint16_t nc; int expected; } cases[] = {
        {10, 2, 6, 0x82A0, 20 + 2 * 6},   // (15 - 6) / 2 = 4 off the gap of 10
        {10, 8, 6, 0x82A0, 20 + 2 * 8},   // not below the mean gap
        {10, 2, 6, 0x8141, 20 + 2 * 10},  // punctuation neighbour: unchanged
        {10, 2, 6, 0x8175, 20 + 2 * 10},  // bracket neighbour: unchanged
        {10, 2, 20, 0x82A0, 20 + 2 * 10}, // wide neighbour: unchanged
        {2, 2, 6, 0x82A0, 20 + 2 * 2},    // gap not above the mean
    };
    for (const Case& c : cases) EXPECT_EQ(EstimatePitch(30, c.gap, c.meanGap, c.nw, 20, c.nc), c.expected);
}

TEST(CharWidth, ClassesFromWidthAndPitch) {
    // Size 30, gap 2: full limit (30 + 4) * 75 / 100 = 25, wide above 45, narrow 22.
    Chain chain({R("あ", 0, 0, 28, 30), R("ａ", 30, 0, 14, 30), R("い", 46, 0, 28, 30), R("漢", 76, 0, 50, 30),
                 R("う", 128, 0, 28, 30), R("\n", 0, 0, 0, 0), R("え", 0, 40, 28, 30), R("お", 30, 40, 28, 30)});
    SetCharWidthFlags(chain.Head());
    EXPECT_EQ(W(chain.At(0)), kWidthFull);
    EXPECT_EQ(W(chain.At(1)), kWidthHalf);  // pitch 14 + 4 below the height
    EXPECT_EQ(W(chain.At(2)), kWidthFull);
    EXPECT_EQ(W(chain.At(3)), kWidthWide);
    EXPECT_EQ(W(chain.At(4)), kWidthFull);  // last of its line, not narrow
    EXPECT_EQ(W(chain.At(5)), 0);
    EXPECT_EQ(W(chain.At(7)), kWidthFull);  // last of the chain without a line end
}

TEST(CharWidth, NarrowLastCharacterOfLine) {
    // The line's last character is narrow: full when its pitch from the
    // gap before it exceeds the full limit, else half, or none for punctuation.
    struct Case { const char* code; int gapBefore; uint16_t expected; } cases[] = {
        {"ａ", 2, kWidthHalf}, {"ａ", 12, kWidthFull}, {"、", 2, kWidthNone}};
    for (const Case& c : cases) {
        Chain chain({R("あ", 0, 0, 28, 30), R("い", 30, 0, 28, 30), R(c.code, 58 + c.gapBefore, 0, 10, 30),
                     R("\n", 0, 0, 0, 0)});
        SetCharWidthFlags(chain.Head());
        EXPECT_EQ(W(chain.At(2)), c.expected) << c.code << " " << c.gapBefore;
    }
}

TEST(CharWidth, WideApartLineUsesTheSizeBasedFullLimit) {
    // No gap below 30 / 3: the full limit is 30 * 120 / 100 * 75 / 100 = 27
    // and the mean gap 0, so narrow boxes (20 <= 22) at pitch 48 are full.
    Chain chain({R("あ", 0, 0, 20, 30), R("い", 23, 0, 20, 30), R("う", 60, 0, 28, 30)});
    EXPECT_EQ(MeanCharGap(chain.Head(), 10), 3);  // a gap of 17 at the end does not count
    Chain apart({R("あ", 0, 0, 20, 30), R("い", 34, 0, 20, 30), R("う", 68, 0, 20, 30), R("\n", 0, 0, 0, 0)});
    EXPECT_EQ(MeanCharGap(apart.Head(), 10), -1);
    SetCharWidthFlags(apart.Head());
    EXPECT_EQ(W(apart.At(1)), kWidthFull);
    EXPECT_EQ(W(apart.At(2)), kWidthFull);
}

TEST(CharWidth, AlnumRunsTakeTheMajority) {
    struct Case { uint16_t a, b, c; uint16_t expected; } cases[] = {
        {kWidthHalf, kWidthHalf, kWidthFull, kWidthHalf},
        {kWidthHalf, kWidthFull, kWidthFull, kWidthFull},
        {kWidthHalf, kWidthFull, 0xFFFF, kWidthHalf},  // two letters, a tie
    };
    for (const Case& c : cases) {
        std::vector<Rec> recs{R("Ａ", 0, 0, 1, 1, c.a), R("Ｂ", 0, 0, 1, 1, c.b)};
        if (c.c != 0xFFFF) recs.push_back(R("Ｃ", 0, 0, 1, 1, c.c));
        recs.push_back(R("あ", 0, 0, 1, 1, kWidthFull));
        Chain chain(recs);
        UnifyAlnumRuns(chain.Head());
        for (int i = 0; i + 1 < chain.Size(); ++i) EXPECT_EQ(W(chain.At(i)), c.expected) << i;
        EXPECT_EQ(W(chain.At(chain.Size() - 1)), kWidthFull);  // the kana is no member
    }
}

TEST(CharWidth, AlnumRunEndsAtKanaAndKanjiButPassesSymbolsAndBlanks) {
    // Ａ（half） ＝ space Ｂ（full） Ｃ（full）: one run through ＝ and the space -> full.
    Chain run({R("Ａ", 0, 0, 1, 1, kWidthHalf), R("＝", 0, 0, 1, 1, kWidthHalf), R("　", 0, 0, 1, 1),
               R("Ｂ", 0, 0, 1, 1, kWidthFull), R("Ｃ", 0, 0, 1, 1, kWidthFull)});
    UnifyAlnumRuns(run.Head());
    EXPECT_EQ(W(run.At(0)), kWidthFull);
    EXPECT_EQ(W(run.At(1)), kWidthHalf);  // not a member: unchanged
    // Ａ（half） 漢 Ｂ（full）: two runs of one record each: unchanged.
    Chain cut({R("Ａ", 0, 0, 1, 1, kWidthHalf), R("漢", 0, 0, 1, 1), R("Ｂ", 0, 0, 1, 1, kWidthFull)});
    UnifyAlnumRuns(cut.Head());
    EXPECT_EQ(W(cut.At(0)), kWidthHalf);
    EXPECT_EQ(W(cut.At(2)), kWidthFull);
}

TEST(CharWidth, BracketsOfTheChainAgree) {
    // A lone half bracket among full-width text... and a lone full one.
    Chain lone({R("あ", 0, 0, 1, 1, kWidthFull), R("「", 0, 0, 1, 1, kWidthFull), R("い", 0, 0, 1, 1)});
    UnifyBracketWidths(lone.Head());
    EXPECT_EQ(W(lone.At(1)), kWidthFull);
    Chain mixed({R("「", 0, 0, 1, 1, kWidthHalf), R("あ", 0, 0, 1, 1, kWidthFull), R("」", 0, 0, 1, 1, kWidthHalf),
                 R("（", 0, 0, 1, 1, kWidthFull)});
    UnifyBracketWidths(mixed.Head());
    EXPECT_EQ(W(mixed.At(0)), kWidthHalf);
    EXPECT_EQ(W(mixed.At(3)), kWidthHalf);
    EXPECT_EQ(W(mixed.At(1)), kWidthFull);
}

TEST(CharWidth, QuotesOfALatinRunAreHalf) {
    // が "WARN" か 'E and “日付”: the quotes beside letters are half, across a
    // blank too; the curly quotes of Japanese words and a quote beyond the
    // line's end keep theirs.
    const uint16_t F = kWidthFull;
    Chain chain({R("が", 0, 0, 1, 1, F), R("”", 0, 0, 1, 1, F), R("Ｗ", 0, 0, 1, 1, F), R("”", 0, 0, 1, 1, F),
                 R("　", 0, 0, 1, 1), R("か", 0, 0, 1, 1, F), R("’", 0, 0, 1, 1, F), R("Ｅ", 0, 0, 1, 1, F),
                 R("“", 0, 0, 1, 1, F), R("日", 0, 0, 1, 1, F), R("”", 0, 0, 1, 1, F), R("\n", 0, 0, 0, 0),
                 R("”", 0, 0, 1, 1, F), R("あ", 0, 0, 1, 1, F)});
    HalveQuotesOfLatinRuns(chain.Head());
    EXPECT_EQ(W(chain.At(1)), kWidthHalf);
    EXPECT_EQ(W(chain.At(3)), kWidthHalf);
    EXPECT_EQ(W(chain.At(6)), kWidthHalf);
    EXPECT_EQ(W(chain.At(8)), F);
    EXPECT_EQ(W(chain.At(10)), F);
    EXPECT_EQ(W(chain.At(12)), F);
}

TEST(CharWidth, KanaRunsAgreePerScript) {
    Chain chain({R("あ", 0, 0, 1, 1, kWidthHalf), R("い", 0, 0, 1, 1, kWidthHalf), R("\n", 0, 0, 0, 0),
                 R("う", 0, 0, 1, 1, kWidthFull), R("ア", 0, 0, 1, 1, kWidthFull), R("ー", 0, 0, 1, 1, kWidthHalf),
                 R("漢", 0, 0, 1, 1, kWidthHalf), R("カ", 0, 0, 1, 1, kWidthHalf)});
    UnifyKanaRuns(chain.Head());
    // Hiragana: two half, one full -> half; katakana and ー: tie -> full.
    EXPECT_EQ(W(chain.At(0)), kWidthHalf);
    EXPECT_EQ(W(chain.At(3)), kWidthHalf);
    EXPECT_EQ(W(chain.At(4)), kWidthFull);
    EXPECT_EQ(W(chain.At(5)), kWidthFull);
    EXPECT_EQ(W(chain.At(6)), kWidthHalf);  // kanji ends the run
    EXPECT_EQ(W(chain.At(7)), kWidthHalf);  // a run of one
}

TEST(CharWidth, OtherFlagBitsStayAndNullChainIsHarmless) {
    Chain chain({R("あ", 0, 0, 28, 30, 0x8001), R("い", 30, 0, 28, 30, 0x6000)});
    SetCharWidthFlags(chain.Head());
    EXPECT_EQ(chain.At(0)->flags, 0x8001 | kWidthFull);
    EXPECT_EQ(chain.At(1)->flags, kWidthFull);
    SetCharWidthFlags(nullptr);
}
}  // namespace
