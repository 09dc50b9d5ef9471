// Used-candidate counts, character classes and the word lattice of a segment
// built over hand-made dictionaries.
#include <gtest/gtest.h>

#include "post/post_dict.h"
#include "post/post_status.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

namespace {

// Summary of the matching entries at one position. The score and length are those of the last
// match, so they describe a definite entry only when count is 1.
struct Found {
    int count = 0;
    int score = 0;
    int length = 0;
};

// Entries at position p of the given source.
Found EntriesAt(int p, uint8_t source, int length = 0) {
    // Ranges are inclusive at both ends, and a negative first index marks a position without
    // entries.
    Found f;
    const PositionRange r = g_work->ranges[p];
    if (r.first < 0) return f;
    for (int e = r.first; e <= r.last; ++e) {
        const LatticeEntry& x = g_work->lattice[e];
        // A length of 0 accepts entries of any length.
        if (x.source != source || (length && EntryLength(x) != length)) continue;
        ++f.count;
        f.score = x.score;
        f.length = EntryLength(x);
    }
    return f;
}

// ASSERT_EQ returns from the function it stands in, so this helper has to be void, and a failed
// load ends the helper but not the test that called it.
void LoadContent(const postdic::JpostContent& c) { ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", c)), kOk); }

}  // namespace

TEST(UsedCandidates, ThresholdIsTenPercentAboveTheFirstDistance) {
    Chain c;
    // 800 plus ten percent is 880. A distance equal to the threshold still counts, and 881 in the
    // next chain element does not.
    auto* both = c.Add({{0x889F, 800}, {0x88A0, 880}});
    auto* one = c.Add({{0x889F, 800}, {0x88A0, 881}});
    auto* limited = c.Add({{0x889F, 800}, {0x88A0, 870}});
    // を in first place limits the count to one, although the second candidate has the same
    // distance.
    auto* wo = c.Add({{kCodeWo, 800}, {0x88A0, 800}});
    // Counting stops at the first zero code, so the candidate after the gap is not reached: 3, not
    // 4.
    auto* gap = c.Add({{0x889F, 800}, {0x88A0, 800}, {0x88A1, 800}, {0, 0}, {0x88A2, 800}});
    auto* settled = c.Add({{0x889F, 800}, {0x88A0, 800}}, kFlagSettled);
    EXPECT_EQ(CountUsedCandidates(both), 2);
    EXPECT_EQ(CountUsedCandidates(one), 1);
    EXPECT_EQ(CountUsedCandidates(limited), 2);
    // The flag is global and has to be cleared again before the remaining checks, which rely on
    // the normal threshold. While it is set, 870 exceeds 865 and drops out.
    g_limitUsedFlag = 1;
    EXPECT_EQ(CountUsedCandidates(limited), 1);  // threshold lowered to 865
    g_limitUsedFlag = 0;
    EXPECT_EQ(CountUsedCandidates(wo), 1);
    EXPECT_EQ(CountUsedCandidates(gap), 3);
    EXPECT_EQ(CountUsedCandidates(settled), 1);
}

// ヶ lies in the katakana code range and を in the hiragana range, yet each has a class of its own
// choosing. Testing the ranges first would give them the class of their neighbours.
TEST(CharClasses, SingleCodesBeforeRanges) {
    EXPECT_EQ(CharClassOf(Code("ヶ")), kClassKanji);
    EXPECT_EQ(CharClassOf(Code("を")), kClassWo);
    EXPECT_EQ(CharClassOf(Code("々")), kClassKanji);
    EXPECT_EQ(CharClassOf(Code("ゞ")), kClassKanji);
    EXPECT_EQ(CharClassOf(Code("ー")), kClassLongVowel);
    EXPECT_EQ(CharClassOf(Code("ア")), kClassKatakana);
    EXPECT_EQ(CharClassOf(Code("あ")), kClassHiragana);
    EXPECT_EQ(CharClassOf(Code("、")), kClassComma);
    EXPECT_EQ(CharClassOf(Code("。")), kClassStop);
    EXPECT_EQ(CharClassOf(Code("５")), kClassDigit);
    EXPECT_EQ(CharClassOf(Code("Ａ")), kClassUpper);
    EXPECT_EQ(CharClassOf(Code("ａ")), kClassLower);
    EXPECT_EQ(CharClassOf(0x8140), kClassSpace);
    EXPECT_EQ(CharClassOf(kLineEndCode), kClassNewline);
    EXPECT_EQ(CharClassOf(Code("＠")), kClassOther);
}

TEST(Lattice, ClassWordSpansANewline) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("学生", 105)};
    LoadContent(content);
    Chain c;
    c.AddText("学\n生");
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    // The newline takes position 1, so 生 ends the word at position 2. The length still counts only
    // the two characters, and the newline does not lower the score.
    const Found f = EntriesAt(2, kSourceClass);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(f.length, 2);
    EXPECT_EQ(f.score, 1000);
}

TEST(Lattice, HiraganaClassWordsNeedFullScores) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("え", 121), ClassWord("お茶", 105)};
    LoadContent(content);
    struct Case {
        // Ranks are zero-based and each one costs 100 points. え at rank 0 scores 1000 and is kept,
        // while at rank 1 it would score 900 and is rejected. For お茶 the average is taken with 茶
        // at 1000: rank 2 gives (800 + 1000) / 2 = 900.
        int rankOfE, rankOfO;
        int oneCharWords, twoCharWords;
    };
    // お茶 with お at rank 2: average 900, kept; at rank 3: 850, rejected.
    for (const Case& k : {Case{0, 2, 1, 1}, Case{1, 3, 0, 0}}) {
        Chain c;
        std::vector<std::pair<uint16_t, uint16_t>> e, o;
        for (int r = 0; r < 4; ++r) {
            // The filler codes differ from え and お, so each of these occurs only at its chosen
            // rank. Distances 800 to 803 stay below the threshold of 880, which keeps the four
            // ranks in use.
            e.push_back({r == k.rankOfE ? Code("え") : uint16_t(0x82A0 + 2 * r + 0x20), uint16_t(800 + r)});
            o.push_back({r == k.rankOfO ? Code("お") : uint16_t(0x82A0 + 2 * r + 0x31), uint16_t(800 + r)});
        }
        c.Add(e);
        c.Add(o);
        c.Add({{Code("茶"), 800}});
        SetSegment(c);
        ASSERT_EQ(BuildLattice(), kOk);
        EXPECT_EQ(EntriesAt(0, kSourceClass).count, k.oneCharWords) << k.rankOfE;
        EXPECT_EQ(EntriesAt(2, kSourceClass).count, k.twoCharWords) << k.rankOfO;
    }
}

// The word at each position reaches back to the start of the run: ０, then ０１, then ０１２. Shorter
// runs ending at the same position get no entry of their own, hence the count of 1.
TEST(Lattice, DigitRunsGiveAWordAtEveryPosition) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain c;
    c.AddText("０１２");
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    for (int p = 0; p < 3; ++p) {
        const Found f = EntriesAt(p, kSourcePseudo);
        EXPECT_EQ(f.count, 1) << p;
        EXPECT_EQ(f.length, p + 1) << p;
        EXPECT_EQ(f.score, 1000) << p;
    }
}

TEST(Lattice, KatakanaRunGivesOneWordAtItsLastPosition) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain c;
    c.AddText("アメリカ");
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    EXPECT_EQ(EntriesAt(3, kSourcePseudo).length, 4);
    // Inside the run: no single-character entries.
    for (int p = 0; p < 3; ++p) EXPECT_EQ(g_work->ranges[p].first, -1) << p;

    Chain k;
    k.AddText("アメ国");
    SetSegment(k);
    ASSERT_EQ(BuildLattice(), kOk);
    // The run word takes in the kanji that follows the katakana, so it ends at position 2 with
    // length 3 instead of at メ with length 2.
    EXPECT_EQ(EntriesAt(2, kSourcePseudo).length, 3);
}

// With an empty dictionary a katakana run gets a pseudo word. Here the class word already spans
// the whole run, so the pseudo word is left out.
TEST(Lattice, KatakanaRunCoveredByAClassWordGetsNoRunWord) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("ピアノ", 105)};
    LoadContent(content);
    Chain c;
    c.AddText("ピアノ");
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    EXPECT_EQ(EntriesAt(2, kSourceClass).count, 1);
    EXPECT_EQ(EntriesAt(2, kSourcePseudo).count, 0);
}

TEST(Lattice, PunctuationCandidatesGetSingleEntries) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain c;
    // The three distances are within the threshold of 880, so each candidate is used. The scores
    // follow the rank, not the distance.
    c.Add({{Code("。"), 800}, {Code("、"), 810}, {0x8140, 820}});
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    const PositionRange r = g_work->ranges[0];
    // The range is inclusive, so a difference of 2 means three entries.
    ASSERT_EQ(r.last - r.first, 2);
    EXPECT_EQ(g_work->lattice[r.first].score, 1000);
    EXPECT_EQ(g_work->lattice[r.first + 1].score, 900);
    EXPECT_EQ(g_work->lattice[r.first + 2].score, 800);
}

TEST(Lattice, EntriesAreOrderedLongestThenBestWithPseudoWordsLast) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("大学生", 105), ClassWord("中学生", 105), ClassWord("学生", 105)};
    LoadContent(content);
    // Offsets of the three records in the loaded list.
    auto offsetOf = [](int length, uint16_t first) -> uint32_t {
        const WordList& l = g_postDict.cls;
        for (uint32_t pos = 0; pos < l.cellCount;) {
            const int len = RecordLength(l.cells + pos);
            // A record has two header cells and then length - 1 characters, stored from the end of
            // the word backwards without the last one, which is the bucket key. The cell tested is
            // the last stored one, the word's first character: for 大学生 that is pos + 3, after 学 at
            // pos + 2.
            if (len == length && l.cells[pos + 2 + len - 2] == first) return pos;
            // Two header cells plus length - 1 characters make length + 1 cells, so 大学生 takes four
            // and 学生 three.
            pos += static_cast<uint32_t>(len) + 1;
        }
        return 0;
    };
    Chain c;
    c.AddText("大学生");
    SetSegment(c);
    g_work->latticeCount = 0;
    // Record for the pseudo entry at offset 0, laid out like a class word: length 1 in the high
    // byte, then class 105 (0x69) with its attribute byte, then the character. The ordering needs
    // it to find the entry's length.
    g_work->store[0] = 0x0100;
    g_work->store[1] = 0x695A;
    g_work->store[2] = Code("生");
    // The entries start out of order on purpose: the weaker of the two longest words comes first,
    // and the pseudo word with the top score of 1000 stands before 学生. Sorting by score alone
    // would put it ahead of both three-character words.
    g_work->lattice[0] = LatticeEntry{kSourceClass, 2, 0, offsetOf(3, Code("中")), 800, 0};
    g_work->lattice[1] = LatticeEntry{kSourceClass, 2, 0, offsetOf(3, Code("大")), 950, 0};
    g_work->lattice[2] = LatticeEntry{kSourcePseudo, 2, 0, 0, 1000, 0};
    g_work->lattice[3] = LatticeEntry{kSourceClass, 2, 0, offsetOf(2, Code("学")), 1000, 0};
    g_work->latticeCount = 4;
    // Entries 0 to 3 are declared to belong to position 2, the range that OrderEntriesAt
    // rearranges.
    g_work->ranges[2] = PositionRange{0, 3};
    OrderEntriesAt(2);
    EXPECT_EQ(g_work->lattice[0].score, 950);
    EXPECT_EQ(g_work->lattice[1].score, 800);
    // 学生 scores 1000 but still follows the three-character word with 800, because length is
    // compared before score.
    EXPECT_EQ(EntryLength(g_work->lattice[2]), 2);
    EXPECT_EQ(g_work->lattice[3].source, kSourcePseudo);
}

TEST(Lattice, FullLatticeGives1280) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    // Many one-kanji class words of the same character: ten candidates each
    // over 50 positions overflow the 250 entries.
    for (int i = 0; i < 1; ++i) content.classWords.push_back(ClassWord("生", 209));
    LoadContent(content);
    Chain c;
    for (int p = 0; p < 50; ++p) {
        std::vector<std::pair<uint16_t, uint16_t>> cands;
        // Equal distances keep the ten candidates in use, and repeated codes are not merged, so
        // each rank yields its own entry. At ten a position, 250 entries are used up after 25
        // positions.
        for (int r = 0; r < 10; ++r) cands.push_back({Code("生"), 800});
        c.Add(cands);
    }
    SetSegment(c);
    EXPECT_EQ(BuildLattice(), kFull);
}
