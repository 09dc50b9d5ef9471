// Voicing-mark joining and the katakana voicing variants.
#include <gtest/gtest.h>

#include "kanji/japanese/voicing_join.h"
#include "tests/japanese/jp_chain.h"

using namespace jptest;

namespace {

std::string Candidates(const _ZOK_CandInf* r) {
    std::vector<uint16_t> codes;
    // Empty slots are skipped rather than taken as the end, so a candidate behind a gap would
    // still show up in the result.
    for (const auto& n : r->nominee)
        if (n.code) codes.push_back(n.code);
    return Utf8(codes);
}

TEST(Voicing, MarksJoinTheKanaBeforeThem) {
    // The kana has a say in which mark is meant: カ has no form with ゜, so カ゜ still becomes ガ. The
    // look-alikes ” and ° work as marks too. Nothing is joined in vertical text, after a kana
    // without a voiced form such as ア, or when no kana stands before the mark.
    struct Case { const char* text; bool horizontal; const char* result; } cases[] = {
        {"カ゛", true, "ガ"},  {"ハ゜", true, "パ"},   {"カ゜", true, "ガ"},   {"は”", true, "ば"},
        {"ほ°", true, "ぽ"},   {"カ゛", false, "カ゛"}, {"ア゛", true, "ア゛"}, {"か゛き", true, "がき"},
        {"゛カ", true, "゛カ"},
    };
    for (const Case& c : cases) {
        Chain chain(TextRecs(c.text));
        JoinVoicingMarks(chain.Head(), c.horizontal);
        EXPECT_EQ(chain.FirstCodes(), c.result) << c.text;
    }
}

TEST(Voicing, TheMarkMovesToTheAlternativeChain) {
    Chain chain(TextRecs("あカ゛い"));
    // Both pointers must be fetched before the join, because taking the mark out renumbers the
    // records behind it.
    _ZOK_CandInf* mark = chain.At(2);
    _ZOK_CandInf* after = chain.At(3);
    JoinVoicingMarks(chain.Head(), true);
    ASSERT_EQ(chain.Size(), 3);
    _ZOK_CandInf* ka = chain.At(1);
    EXPECT_EQ(ka->next, after);
    EXPECT_EQ(ka->alt, mark);
    EXPECT_EQ(mark->next, nullptr);  // no way back into the chain
    EXPECT_EQ(ka->nominee[0].score, 800);  // only the code changed
}

// A quote a blank after the kana ("は \"WARN\"") is no mark of it; a mark cut
// off its kana stands at its edge.
TEST(Voicing, AMarkFarFromTheKanaStaysInTheChain) {
    // The kana ends at x = 30, so the marks stand 10, 8 and 4 dots away, and the last one overlaps
    // it by 6. The gaps of 10 and 8 keep the quote in the chain; the gap of 4 and the overlap
    // join.
    struct Case { std::vector<Rec> recs; const char* result; } cases[] = {
        {{R("は", 0, 0, 30, 30), R("”", 40, 0, 8, 8), R("Ｗ", 52, 0, 20, 20)}, "は”Ｗ"},
        {{R("は", 0, 0, 30, 30), R("“", 38, 0, 8, 8)}, "は“"},
        {{R("は", 0, 0, 30, 30), R("゛", 34, 0, 8, 8)}, "ば"},
        {{R("は", 0, 0, 30, 30), R("゜", 24, 0, 8, 8)}, "ぱ"},
    };
    for (const Case& c : cases) {
        Chain chain(c.recs);
        JoinVoicingMarks(chain.Head(), true);
        EXPECT_EQ(chain.FirstCodes(), c.result) << c.result;
    }
}

TEST(Voicing, KatakanaVariantsFollowTheFirstCandidate) {
    // The form that was read stays first and the other forms of the same kana follow it. Hiragana
    // and katakana without another form gain nothing.
    struct Case { const char* text; const char* candidates; } cases[] = {
        {"あガ", "ガカ"}, {"あパ", "パバハ"}, {"あハ", "ハパバ"}, {"あッ", "ッヅツ"}, {"あウ", "ウヴ"},
        {"あア", "ア"},   {"あか", "か"},     {"ガ", "ガ"},  // the head gets none
    };
    for (const Case& c : cases) {
        Chain chain(TextRecs(c.text));
        JoinVoicingMarks(chain.Head(), true);
        EXPECT_EQ(Candidates(chain.At(chain.Size() - 1)), c.candidates) << c.text;
    }
}

TEST(Voicing, VariantDistanceIsTwoPercentMore) {
    Chain chain({R("あ", 0, 0, 30, 30), R("ガ", 32, 0, 30, 30)});
    // 800 x 102 / 100 = 816 for the added variant, which also takes over the extra value of the
    // first candidate.
    chain.At(1)->nominee[0].extra = 3;
    JoinVoicingMarks(chain.Head(), true);
    const _ZOK_CandInf* r = chain.At(1);
    EXPECT_EQ(r->nominee[0].code, Code("ガ"));
    EXPECT_EQ(r->nominee[0].score, 800);
    EXPECT_EQ(r->nominee[1].code, Code("カ"));
    EXPECT_EQ(r->nominee[1].score, 816);
    EXPECT_EQ(r->nominee[1].extra, 3);
}

TEST(Voicing, VariantDistanceDoesNotWrap) {
    Chain chain({R("あ", 0, 0, 30, 30), R("ガ", 32, 0, 30, 30)});
    // Two percent more than 65520 is 66830, which no longer fits 16 bits. Cut off, it would become
    // 1294 and rank the variant far ahead of the kana, so it has to stop at 0xFFFF.
    chain.At(1)->nominee[0].score = 0xFFF0;
    JoinVoicingMarks(chain.Head(), true);
    EXPECT_EQ(chain.At(1)->nominee[1].score, 0xFFFF);
}

TEST(Voicing, JoinedKanaGetsVariantsAndNullChainIsHarmless) {
    Chain chain(TextRecs("あカ゛"));
    JoinVoicingMarks(chain.Head(), true);
    // Variants are made from the joined code, hence ガ before カ.
    EXPECT_EQ(Candidates(chain.At(1)), "ガカ");
    JoinVoicingMarks(nullptr, true);
}

}  // namespace
