// Segment cutting and shortening.
#include <gtest/gtest.h>

#include "post/post_dict.h"
#include "post/post_status.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

namespace {

// Most tests run CutNextSegment over a chain and compare the lengths of the pieces and the flag
// returned with each one. The cutter leaves its result in the global g_segment, and the next cut
// has to start at the record after the last one taken. The final test covers the second stage
// instead, where FindSegmentBreak shortens a segment using the lattice, so SetSegment and
// BuildLattice must run before it.
void LoadContent(const postdic::JpostContent& c) { ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", c)), kOk); }

// Lengths of the segments the cutter makes over the whole chain.
std::vector<int> SegmentLengths(_ZOK_CandInf* head, std::vector<int>* flags = nullptr) {
    std::vector<int> lengths;
    int flag = 0;
    // A result other than 0 ends the walk, and that is also what a null start gives after the last
    // record. A successful cut must hold at least one record, since the next start is found
    // through index length - 1.
    for (_ZOK_CandInf* r = head; CutNextSegment(r, &flag) == 0;) {
        lengths.push_back(g_segment.length);
        if (flags) flags->push_back(flag);
        r = g_segment.chars[g_segment.length - 1]->next;
    }
    return lengths;
}

}  // namespace

TEST(Segments, AtMostFiftyRecords) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain c;
    // Codes cycle through 0x82A0 to 0x82EF, all hiragana, so no change of character kind can end a
    // segment before the limit does.
    for (int i = 0; i < 120; ++i) c.Add({{uint16_t(0x82A0 + i % 80), 800}});
    EXPECT_EQ(SegmentLengths(c.Head()), (std::vector<int>{50, 50, 20}));
}

TEST(Segments, NewlinesOnlyGiveNoSegment) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain c;
    c.AddText("\n\n\n");
    int flag = 0;
    EXPECT_EQ(CutNextSegment(c.Head(), &flag), 1);
    EXPECT_EQ(CutNextSegment(nullptr, &flag), 1);
}

TEST(Segments, LoneCharacterIsNotProcessed) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain c;
    c.AddText("。学。");
    std::vector<int> flags;
    EXPECT_EQ(SegmentLengths(c.Head(), &flags), (std::vector<int>{1, 1, 1}));
    // Flag 0 tells the caller to skip the segment; it is still returned so that the walk can move
    // past it.
    EXPECT_EQ(flags, (std::vector<int>{0, 0, 0}));
}

TEST(Segments, HonorificPrefixStartsASegment) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain c;
    // In each pair one character is settled and the other is not, in opposite order, so the cut
    // cannot be explained by the settled flags alone.
    c.AddText("お", kFlagSettled);
    c.AddText("茶");
    c.AddText("です");
    c.AddText("ご");
    c.AddText("飯", kFlagSettled);
    // お茶です | ご飯: the prefix before a kanji ends the segment before it.
    EXPECT_EQ(SegmentLengths(c.Head()), (std::vector<int>{4, 2}));
}

TEST(Segments, SmallIBeforeALineEndBecomesAFullStop) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain c;
    c.AddText("ない");
    // The full stop is only at rank 3. Promotion carries its distance 830 to the top and moves the
    // others down one rank, giving 。, ぃ, い, ぃ.
    c.Add({{Code("ぃ"), 800}, {Code("い"), 810}, {Code("ぃ"), 820}, {Code("。"), 830}});
    c.AddText("\n");
    int flag = 0;
    ASSERT_EQ(CutNextSegment(c.Head(), &flag), 0);
    // ない alone: the cut falls before the changed record.
    EXPECT_EQ(g_segment.length, 2);
    const _ZOK_CandInf* x = c.At(2);
    EXPECT_EQ(x->nominee[0].code, Code("。"));
    EXPECT_EQ(x->nominee[1].code, Code("ぃ"));
    EXPECT_EQ(x->nominee[3].code, Code("ぃ"));
    EXPECT_EQ(x->nominee[0].score, 830);
    EXPECT_TRUE(x->flags & kFlagSettled);
    // It begins the next segment, where it is the first record and stays.
    ASSERT_EQ(CutNextSegment(c.At(2), &flag), 0);
    EXPECT_EQ(g_segment.chars[0], x);

    Chain first;
    // The same small ぃ before a line end, but with nothing in front of it, so it is left alone
    // even though 。 is at rank 1.
    first.Add({{Code("ぃ"), 800}, {Code("。"), 830}});
    first.AddText("\n");
    ASSERT_EQ(CutNextSegment(first.Head(), &flag), 0);
    EXPECT_EQ(first.At(0)->nominee[0].code, Code("ぃ"));
}

TEST(Segments, LongVowelJoinsKanaOnly) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain kana, kanji;
    // Everything is settled in both chains, so only the character before ー makes the difference.
    kana.AddText("カー", kFlagSettled);
    kanji.AddText("車ー", kFlagSettled);
    EXPECT_EQ(SegmentLengths(kana.Head()), (std::vector<int>{2}));
    EXPECT_EQ(SegmentLengths(kanji.Head()), (std::vector<int>{1, 1}));
}

TEST(Segments, SettledRunContinuesIntoAnUnsettledCharacterThatMayFollow) {
    WorkScope scope;
    LoadContent(EmptyContent());
    Chain c;
    c.AddText("学", kFlagSettled);
    // The first candidate 。 could not continue the run, but 生 at rank 1 can, and that is enough.
    c.Add({{Code("。"), 800}, {Code("生"), 820}});
    std::vector<int> flags;
    EXPECT_EQ(SegmentLengths(c.Head(), &flags), (std::vector<int>{2}));
    EXPECT_EQ(flags, (std::vector<int>{1}));
    // Read after the walk has ended, so it relies on the last, unsuccessful cut leaving the
    // earlier segment in place.
    EXPECT_EQ(g_segment.used[1], 2);
}

TEST(Segments, ClassBreakShortensUnlessAWordSpansIt) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    // Kanji and digits may not stand side by side in this table, but the
    // candidates of the digit let the segment run on.
    content.classWords = {ClassWord("学生", 105), ClassWord("五月", 105)};
    LoadContent(content);
    Chain c;
    c.AddText("学生");
    c.Add({{Code("５"), 800}, {Code("五"), 810}});
    c.AddText("月");
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    // 生|５ is a class break no word spans: cut there. ５|月 is spanned by 五月.
    EXPECT_EQ(FindSegmentBreak(), 1);
    // Shortened from four records to two. The second chain also ends with length 2, but there it
    // is the full length, so the return value is what tells the cases apart.
    EXPECT_EQ(g_segment.length, 2);

    Chain d;
    d.Add({{Code("５"), 800}, {Code("五"), 810}});
    d.AddText("月");
    SetSegment(d);
    ASSERT_EQ(BuildLattice(), kOk);
    // ５ and 月 may not join, but 五月 covers both through the candidate at rank 1, so no cut is made.
    EXPECT_EQ(FindSegmentBreak(), 0);
    EXPECT_EQ(g_segment.length, 2);
}
