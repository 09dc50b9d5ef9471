// The chain re-check on hand-built records: which records are read again,
// which chain results are used, the rewrite of the distances (with the
// overflow that used to wrap a large distance ahead of the first), the line
// band in both directions with its two failure results, and the small-kana
// test against the romanisation table.
#include <gtest/gtest.h>

#include "kanji/common/codes/kana_roman_table.h"
#include "kanji/common/setup/settings.h"
#include "kanji/japanese/chain_recheck.h"
#include "tests/japanese/jp_chain.h"

using namespace jptest;

namespace {

// Builds an unlinked record by value: the second candidate gets the next code and a distance 20
// behind the first, so Record(kKanji, 800) holds 0x88A0 at 800 and 0x88A1 at 820. The remaining
// candidates and the links are zero. With the default flags of 0 the record counts as open, not
// settled.
_ZOK_CandInf Record(uint16_t code, uint16_t d1, uint16_t flags = 0, int w = 30, int h = 30, uint32_t marks = 0) {
    _ZOK_CandInf r{};
    r.nominee[0] = {code, d1, 0};
    r.nominee[1] = {static_cast<uint16_t>(code + 1), static_cast<uint16_t>(d1 + 20), 0};
    r.flags = flags;
    r.rect = ZOK_RECT{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    r.marks = marks;
    return r;
}

// Sets the global ZOKCharClass for one block and puts the former value back in the destructor,
// even when an assertion leaves the test early. It must be a named local: an unnamed temporary
// would restore the value before the calls under test run.
class ClassScope {
public:
    explicit ClassScope(uint16_t classes) : saved_(ZOKCharClass) { ZOKCharClass = static_cast<int16_t>(classes); }
    ~ClassScope() { ZOKCharClass = saved_; }

private:
    int16_t saved_;
};

constexpr uint16_t kHiraA = 0x82A0, kKataA = 0x8341, kKanji = 0x88A0;

TEST(ChainRecheckChoice, WhichRecordsAreReadAgain) {
    // 0xBF00 leaves the user-defined bit 0x4000 clear, so the rows depend on the record alone and
    // not on which classes a user picked.
    ClassScope classes(0xBF00);
    struct Case {
        // Limits come in pairs one step apart: a settled kanji is read again from 700, an open one
        // from 550. Settled hiragana stays out even at 900, so the distance limit for settled
        // records does not carry over to it.
        const char* name;
        _ZOK_CandInf record;
        int expected;
        uint32_t chainClass;
    } cases[] = {
        {"settled hiragana", Record(kHiraA, 900, kFlagSettled), 0, 0},
        {"settled kanji at 700", Record(kKanji, 700, kFlagSettled), 1, kChainClassKanji},
        {"settled kanji at 699", Record(kKanji, 699, kFlagSettled), 0, 0},
        {"open kanji at 550", Record(kKanji, 550), 1, kChainClassKanji},
        {"open kanji at 549", Record(kKanji, 549), 0, 0},
        {"open hiragana", Record(kHiraA, 760), 1, kChainClassHiragana},
        {"open katakana", Record(kKataA, 760), 1, kChainClassKatakana},
        {"small kana", Record(0x829F, 900), 0, 0},
        {"read by the italic pass", Record(kKanji, 900, 0, 30, 30, kItalicReadMark), 0, 0},
        {"the excluded kanji", Record(0x88EA, 900), 0, 0},
        {"Latin letter", Record(0x8260, 900), 0, 0},
        {"three dots wide", Record(kKanji, 900, 0, 3, 30), 0, 0},
        {"four dots each way", Record(kKanji, 900, 0, 4, 4), 1, kChainClassKanji},
    };
    for (const Case& c : cases) {
        uint32_t chainClass = 0;
        EXPECT_EQ(IsRecheckCandidate(&c.record, &chainClass), c.expected) << c.name;
        // The class is compared only for accepted records; the 0 in the other rows is a filler and
        // says nothing about what a refusal leaves in chainClass.
        if (c.expected) {
            EXPECT_EQ(chainClass, c.chainClass) << c.name;
        }
    }
}

TEST(ChainRecheckChoice, UserClassNeedsTheCodesClass) {
    const _ZOK_CandInf kanji = Record(kKanji, 900);
    {
        // The inner block ends before the second scope is made, so that scope saves the original
        // classes and not this value.
        ClassScope classes(0x4000 | 0x0200);  // user-defined with hiragana only
        EXPECT_EQ(IsRecheckCandidate(&kanji, nullptr), 0);
    }
    ClassScope classes(0x4000 | 0x0100);
    EXPECT_EQ(IsRecheckCandidate(&kanji, nullptr), 1);
}

// A result needs a first code, a nonzero first distance and a second at least 30 behind (430 - 400
// passes, 429 - 400 does not). The later rows keep a gap of 100, so the pair of codes decides: a
// small form may not replace its own large form, though the reverse is accepted, and a kana may
// not gain or lose its voicing mark.
TEST(ChainRecheckResult, UsableResults) {
    struct Case {
        const char* name;
        uint16_t h, w1, w2, oldCode;
        int expected;
    } cases[] = {
        {"gap of 30", kKanji, 400, 430, 0x88A1, 1},
        {"gap of 29", kKanji, 400, 429, 0x88A1, 0},
        {"no code", 0, 400, 500, 0x88A1, 0},
        {"first distance 0", kKanji, 0, 500, 0x88A1, 0},
        {"small form of the old code", 0x82E1, 400, 500, 0x82E2, 0},
        {"small ka of katakana ka", 0x8395, 400, 500, 0x834A, 0},
        {"small ke of katakana ke", 0x8396, 400, 500, 0x8350, 0},
        {"small ka of an unrelated code", 0x8395, 400, 500, 0x8396, 1},
        {"large form of the old code", 0x82E2, 400, 500, 0x82E1, 1},
        {"ka read for ga", 0x82A9, 400, 500, 0x82AA, 0},
        {"ga read for ka", 0x82AA, 400, 500, 0x82A9, 0},
        {"ha read for pa", 0x82CD, 400, 500, 0x82CF, 0},
        {"katakana u read for vu", 0x8345, 400, 500, 0x8394, 0},
        {"ba read for pa (a mark for a mark)", 0x82CE, 400, 500, 0x82CF, 1},
        {"ki read for sa (another kana)", 0x82AB, 400, 500, 0x82B3, 1},
    };
    for (const Case& c : cases) {
        _ZOK_CandInf result{};
        result.nominee[0] = {c.h, c.w1, 0};
        result.nominee[1] = {0x88B0, c.w2, 0};
        EXPECT_EQ(IsUsableChainResult(&result, c.oldCode), c.expected) << c.name;
    }
}

// Each new distance is multiplied by old first / new first, here 800 / 400: 440 becomes 880 and
// 500 becomes 1000. The first therefore keeps the record's old distance, and the ratios between
// the candidates survive.
TEST(ChainRecheckRewrite, ScalesOntoTheOldDistance) {
    _ZOK_CandInf r = Record(kKanji, 800);
    r.nominee[0].extra = 7;
    _ZOK_CandInf result{};
    result.nominee[0] = {0x88B0, 400, 0};
    result.nominee[1] = {0x88B1, 440, 0};
    result.nominee[2] = {0x88B2, 500, 0};
    RewriteByChainResult(&r, &result);
    EXPECT_EQ(r.nominee[0].code, 0x88B0);
    EXPECT_EQ(r.nominee[1].code, 0x88B1);
    EXPECT_EQ(r.nominee[0].score, 800);
    EXPECT_EQ(r.nominee[1].score, 880);
    EXPECT_EQ(r.nominee[2].score, 1000);
    EXPECT_EQ(r.nominee[0].extra, 7);  // third members stay
    EXPECT_FALSE(r.flags & kFlagSettled);  // second only 40 above the first
}

TEST(ChainRecheckRewrite, LargeDistancesClampInsteadOfWrapping) {
    // 29400 under a first of 400 with an old first of 900 is 66150: it
    // used to come back as 614, ahead of the first candidate.
    _ZOK_CandInf r = Record(kKanji, 900);
    _ZOK_CandInf result{};
    result.nominee[0] = {0x88B0, 400, 0};
    result.nominee[1] = {0x88B1, 29400, 0};
    RewriteByChainResult(&r, &result);
    EXPECT_EQ(r.nominee[0].score, 900);
    // 65535 is the largest value a score holds, so clamping keeps this candidate behind the first
    // at 900.
    EXPECT_EQ(r.nominee[1].score, 0xFFFF);
    EXPECT_TRUE(r.flags & kFlagSettled);  // second far above the first
}

// The second distance stays 0 from the initialisation, which is below the first at 400; settling
// here is a case of its own, not the wide gap of the test above.
TEST(ChainRecheckRewrite, SecondDistanceZeroSettles) {
    _ZOK_CandInf r = Record(kKanji, 900);
    _ZOK_CandInf result{};
    result.nominee[0] = {0x88B0, 400, 0};
    RewriteByChainResult(&r, &result);
    EXPECT_TRUE(r.flags & kFlagSettled);
}

TEST(LineBandTest, HorizontalAndVertical) {
    // Three 30-dot characters with tops 10, 12, 14, and a short mark.
    Chain h({R("あ", 0, 10, 30, 30), R("い", 32, 12, 30, 30), R("う", 64, 14, 30, 30), R("、", 96, 34, 8, 8)});
    // Both edges start at -1, a value no case expects, so a call that leaves them unwritten fails
    // the checks.
    int farEdge = -1, nearEdge = -1;
    EXPECT_EQ(LineBand(h.Head(), &farEdge, &nearEdge, 0), 0);
    // b = (30 * 3 + 8) / 4 = 24; the mark (2 * 8 <= 24) does not measure.
    EXPECT_EQ(farEdge, (40 + 42 + 44) / 3);
    EXPECT_EQ(nearEdge, (10 + 12 + 14) / 3);

    // In vertical text the band runs across x: the right sides are 10 + 30 and 14 + 26, both 40,
    // and the left sides 10 and 14 average 12.
    Chain v({R("あ", 10, 0, 30, 30), R("い", 14, 32, 26, 30)});
    EXPECT_EQ(LineBand(v.Head(), &farEdge, &nearEdge, 1), 0);
    EXPECT_EQ(farEdge, 40);
    EXPECT_EQ(nearEdge, 12);
}

TEST(LineBandTest, FailureResults) {
    int farEdge = -1, nearEdge = -1;
    // Both marks are 5 high, so the relative test alone (2 * 5 > 5) would let them measure; the -1
    // has to come from another condition. The edges are still written, as 0.
    Chain tiny({R("、", 0, 0, 5, 5), R("、", 8, 0, 30, 5)});
    EXPECT_EQ(LineBand(tiny.Head(), &farEdge, &nearEdge, 0), -1);
    EXPECT_EQ(farEdge, 0);
    EXPECT_EQ(nearEdge, 0);
    // A narrow tall bar does not measure: the band is the kana's alone.
    Chain narrow({R("｜", 0, 0, 4, 60), R("あ", 8, 20, 30, 30)});
    EXPECT_EQ(LineBand(narrow.Head(), &farEdge, &nearEdge, 0), 0);
    EXPECT_EQ(farEdge, 50);
    EXPECT_EQ(nearEdge, 20);
    // The band stops at the line end.
    Chain two({R("、", 0, 0, 5, 5), R("\n", 0, 0, 0, 0), R("あ", 0, 40, 30, 30)});
    EXPECT_EQ(LineBand(two.Head(), &farEdge, &nearEdge, 0), -1);
}

// Walks every code from the first hiragana to the last katakana, including those between the two
// ranges, which must give 0. Within the ranges an x or q as the third character of the table entry
// marks a small kana; a code without an entry counts as not small.
TEST(SmallKanaTest, AgreesWithTheRomanisationTable) {
    for (int c = kHiraganaFirst; c <= kKatakanaLast; ++c) {
        const auto code = static_cast<uint16_t>(c);
        const bool kana = code <= kHiraganaLast || code >= kKatakanaFirst;
        const char* entry = KanaRomanDirect(code);
        const bool small = kana && entry && (entry[2] == 'x' || entry[2] == 'q');
        EXPECT_EQ(IsSmallKana(code), small ? 1 : 0) << std::hex << c;
    }
    EXPECT_EQ(IsSmallKana(0x82C1), 1);  // small tsu
    EXPECT_EQ(IsSmallKana(0x8340), 1);
    // The small katakana ka gives 0 here, yet the usable-result rows still refuse it for a
    // katakana ka, so that refusal cannot rest on IsSmallKana alone.
    EXPECT_EQ(IsSmallKana(0x8395), 0);  // outside the katakana range
    EXPECT_EQ(IsSmallKana(0x88A0), 0);
}

}  // namespace
