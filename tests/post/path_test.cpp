// Path search and application: promotion of a code, full-mode application,
// settling of one-character words, the reject rules, the vetting of a
// hiragana word before a kanji word, and the connection test.
#include <gtest/gtest.h>

#include "post/post_api.h"
#include "post/post_dict.h"
#include "post/post_status.h"
#include "tests/post/post_fixture.h"

using namespace posttest;
using namespace post;

namespace {

// The tests build a chain of candidate records by hand, load a small dictionary and run either the
// whole ZOKLangProcessor or one internal step on it. Results are read from the chain itself, since
// the processor changes records in place: the order of the candidates shows what was promoted, and
// the flags show what was settled or changed. Tests that call PromoteCandidate or EntriesConnect
// directly must first fill the current segment with SetSegment, and for the connection test build
// the lattice as well.
void LoadContent(const postdic::JpostContent& c) { ASSERT_EQ(LoadDictFile(WriteContent("jpost.dic", c)), kOk); }

// Loads the content as the main dictionary for ZOKLangProcessor; freed by the scope.
struct MainDictScope {
    // The check sits in LoadContent because a fatal gtest assertion needs a function returning
    // void, which a constructor is not. A failed load leaves only LoadContent, and the test body
    // still runs.
    explicit MainDictScope(const postdic::JpostContent& c) { LoadContent(c); }
    // Runs before the destructor of the WorkScope declared above it, which calls FreePostDict once
    // more, so freeing an already freed dictionary has to be harmless.
    ~MainDictScope() { FreePostDict(); }
};

// Distances rise by 10 per rank from 800, so a score tells which rank a candidate came from: 820
// was rank 2.
std::vector<std::pair<uint16_t, uint16_t>> Ranked(const std::vector<std::string>& chars) {
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (size_t i = 0; i < chars.size(); ++i) out.push_back({Code(chars[i]), uint16_t(800 + 10 * i)});
    return out;
}

}  // namespace

TEST(Promote, CodeBeyondTheUsedCandidatesIsInsertedAtRankZero) {
    WorkScope scope;
    Chain c;
    c.Add(Ranked({"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"}));
    // With 3 used candidates only ranks 0 to 2 count as known, although the record holds ten.
    SetSegment(c, 3);
    PromoteCandidate(0, Code("五"));  // at rank 4, outside the 3 used
    const _ZOK_CandInf* r = c.At(0);
    EXPECT_EQ(r->nominee[0].code, Code("五"));
    EXPECT_EQ(r->nominee[0].score, 800);  // the former rank 0's distance and extra
    EXPECT_EQ(r->nominee[0].extra, 1);
    EXPECT_EQ(r->nominee[1].code, Code("一"));
    EXPECT_EQ(r->nominee[5].code, Code("五"));  // nothing removed from ranks 1-4
    EXPECT_EQ(r->nominee[9].code, Code("九"));  // 十 lost
    EXPECT_TRUE(r->flags & kFlagLangChanged);

    // Here the code lies inside the used ranks, so it is moved rather than inserted: 三 keeps its
    // own distance 820, 一 and 二 slide down one rank, and no second 三 is left behind.
    Chain d;
    d.Add(Ranked({"一", "二", "三"}));
    SetSegment(d, 3);
    PromoteCandidate(0, Code("三"));
    EXPECT_EQ(d.At(0)->nominee[0].code, Code("三"));
    EXPECT_EQ(d.At(0)->nominee[0].score, 820);
    EXPECT_EQ(d.At(0)->nominee[1].code, Code("一"));
    EXPECT_EQ(d.At(0)->nominee[2].code, Code("二"));
}

TEST(LangProcessor, FullModePathMovesARankTwoCharacterFirst) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("学生", 105), ClassWord("東京", 213), ClassWord("先生", 105)};
    MainDictScope dict(content);
    Chain c;
    c.AddText("学生");
    c.Add(Ranked({"車", "東", "東"}));  // the word's 東 at rank 1
    // Replaces the middle candidate, so the record reads 車, 乗, 東 and the word 東京 needs the
    // candidate at rank 2. After the promotion it reads 東, 車, 乗.
    c.At(2)->nominee[1].code = Code("乗");
    c.AddText("京先生");
    EXPECT_EQ(ZOKLangProcessor(c.Head()), kOk);
    EXPECT_EQ(c.FirstCodes(), "学生東京先生");
    EXPECT_TRUE(c.At(2)->flags & kFlagLangChanged);
    for (size_t i = 0; i < c.Size(); ++i) EXPECT_TRUE(c.At(i)->flags & kFlagSettled) << i;
    EXPECT_EQ(c.At(2)->nominee[1].code, Code("車"));
    EXPECT_EQ(c.At(2)->nominee[2].code, Code("乗"));
}

TEST(LangProcessor, ExactModeSettlesWithoutChangingCodes) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("学生", 105), ClassWord("先生", 105)};
    MainDictScope dict(content);
    Chain c;
    c.AddText("学生先生");
    EXPECT_EQ(ZOKLangProcessor(c.Head()), kOk);
    // The whole flag word is compared: a record on the chosen path gets kFlagLangChanged even
    // though its code is the same as before.
    for (size_t i = 0; i < c.Size(); ++i) EXPECT_EQ(c.At(i)->flags, kFlagSettled | kFlagLangChanged) << i;
}

TEST(LangProcessor, AllSettledChainIsLeftAlone) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("学生", 105)};
    MainDictScope dict(content);
    Chain c;
    // 学生 is in the dictionary and matches the first candidates, yet kFlagLangChanged must not
    // appear, because nothing in the chain is left to decide.
    c.Add(Ranked({"学", "字"}), kFlagSettled);
    c.Add(Ranked({"生", "性"}), kFlagSettled);
    EXPECT_EQ(ZOKLangProcessor(c.Head()), kOk);
    EXPECT_EQ(c.At(0)->flags, kFlagSettled);
    EXPECT_EQ(c.At(1)->flags, kFlagSettled);
    EXPECT_EQ(ZOKLangProcessor(nullptr), kOk);
}

TEST(LangProcessor, SettledKatakanaWithABoxIsUnsettledFirst) {
    WorkScope scope;
    MainDictScope dict(EmptyContent());
    // A lone character is not processed, so only the first step shows.
    Chain boxed, boxless, kanji;
    boxed.AddText("ア", kFlagSettled);
    boxless.AddText("ー", kFlagSettled);
    // Chain::Add gives every record a 20 x 20 box; a height of 0 makes this one count as having
    // none.
    boxless.At(0)->rect.height = 0;
    kanji.AddText("国", kFlagSettled);
    for (Chain* c : {&boxed, &boxless, &kanji}) ZOKLangProcessor(c->Head());
    EXPECT_FALSE(boxed.At(0)->flags & kFlagSettled);
    EXPECT_TRUE(boxless.At(0)->flags & kFlagSettled);
    // 国 has the same box as ア, so a box alone does not unsettle a record.
    EXPECT_TRUE(kanji.At(0)->flags & kFlagSettled);
}

TEST(LangProcessor, RejectRuleStopsAFullModePath) {
    WorkScope scope;
    // With no words in the dictionary, neither text below can be settled by a word match. They
    // differ only in the final ィ, seven characters against six, and that decides between refusal
    // and acceptance.
    MainDictScope dict(EmptyContent());
    Chain rejected;
    rejected.AddText("ハイクオリティ");
    EXPECT_EQ(ZOKLangProcessor(rejected.Head()), kOk);
    for (size_t i = 0; i < rejected.Size(); ++i) EXPECT_FALSE(rejected.At(i)->flags & kFlagSettled) << i;

    Chain kept;
    kept.AddText("ハイクオリテ");
    EXPECT_EQ(ZOKLangProcessor(kept.Head()), kOk);
    for (size_t i = 0; i < kept.Size(); ++i) EXPECT_TRUE(kept.At(i)->flags & kFlagSettled) << i;
}

TEST(LangProcessor, HiraganaWordBeforeAKanjiWordIsRefusedInFullMode) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("これ", 59), ClassWord("学生", 105)};
    MainDictScope dict(content);
    Chain c;
    c.AddText("これ");
    // 学生 can only be formed by raising 学 from rank 1 over 字. The path これ + 学生 would do that, and
    // since it is refused the text keeps 字 and no record is marked as changed.
    c.Add(Ranked({"字", "学"}));
    c.AddText("生");
    EXPECT_EQ(ZOKLangProcessor(c.Head()), kOk);
    EXPECT_EQ(c.FirstCodes(), "これ字生");
    for (size_t i = 0; i < c.Size(); ++i) EXPECT_FALSE(c.At(i)->flags & kFlagLangChanged) << i;
}

TEST(LangProcessor, OneCharacterWordsStayUnsettledExceptIchi) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    // 犬 and 一 are both dictionary words of one character, so their different results below do not
    // come from a missing entry.
    content.classWords = {ClassWord("学生", 105), ClassWord("犬", 209), ClassWord("一", 100)};
    MainDictScope dict(content);
    Chain c;
    c.AddText("犬学生一");
    // Exact mode refuses one-character class words; full mode chooses the path.
    EXPECT_EQ(ZOKLangProcessor(c.Head()), kOk);
    EXPECT_FALSE(c.At(0)->flags & kFlagSettled);
    EXPECT_TRUE(c.At(1)->flags & kFlagSettled);
    EXPECT_TRUE(c.At(2)->flags & kFlagSettled);
    EXPECT_TRUE(c.At(3)->flags & kFlagSettled);
}

TEST(Connection, JoinWordsFollowThroughTheMatrix) {
    WorkScope scope;
    postdic::JpostContent content = EmptyContent();
    content.classWords = {ClassWord("学生", 105)};
    content.joinWords = {JoinWord("は", 30, 20), JoinWord("が", 31, 21)};
    // A class word reaches the matrix through its class: 105 lists row 7, and the column is the
    // left number of the join word that follows. 学生 + は looks at cell 7 * 181 + 20, which is set;
    // 学生 + が looks at column 21, which is not.
    content.connRows[105] = {7};
    content.matrix[7 * 181 + 20] = '1';
    // Between two join words the row is the right number of the first: は (30) before が (21) is
    // allowed, while が (31) before は (20) has no cell set.
    content.matrix[30 * 181 + 21] = '1';
    LoadContent(content);
    Chain c;
    c.AddText("学生はが");
    SetSegment(c);
    ASSERT_EQ(BuildLattice(), kOk);
    // ranges is indexed by the position of a word's last character: 学生 ends at 1, は at 2 and が at
    // 3.
    const int word = g_work->ranges[1].first, ha = g_work->ranges[2].first, ga = g_work->ranges[3].first;
    ASSERT_EQ(g_work->lattice[ha].source, kSourceJoin);
    // 0 means the two may stand together; the other values tell which kind of pair was refused.
    EXPECT_EQ(EntriesConnect(word, ha), 0);
    EXPECT_EQ(EntriesConnect(word, ga), 1);
    EXPECT_EQ(EntriesConnect(ha, ga), 0);
    EXPECT_EQ(EntriesConnect(ga, ha), 3);
    // No class word may follow a join word here, which has its own result, 2.
    EXPECT_EQ(EntriesConnect(ha, word), 2);
}

TEST(LangProcessor, WithoutMainDictionaryTheChainStays) {
    // Depends on earlier tests having freed the global dictionary, since nothing is loaded or
    // freed here.
    Chain c;
    c.Add(Ranked({"字", "学"}));
    EXPECT_EQ(ZOKLangProcessor(c.Head()), kOk);
    EXPECT_EQ(c.At(0)->flags, 0);
}
