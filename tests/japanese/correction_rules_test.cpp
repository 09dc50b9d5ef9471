// The correction pass on hand-made lines: each rule's positive and negative
// cases, the number strings, the web address rule, the comma and stop
// styles, the width marks of runs and the small-kana decision by size.
#include <gtest/gtest.h>

#include <memory>

#include "kanji/japanese/correction_rules.h"
#include "tests/japanese/jp_chain.h"
#include "tests/japanese/jp_fixture.h"

using namespace jptest;

namespace {

// One row: the line, the direction and the first codes of the whole chain after the pass. A merge
// shows as a shorter result, as when ハ゜ becomes パ. Direction 0 is horizontal and 1 vertical, the
// reverse sense of the flag that the context rules take.
struct Case {
    const char* name;
    std::vector<Rec> recs;
    int direction;
    const char* result;
};

// Boxes are 30 wide at a pitch of 32, so characters start at 0, 32, 64 and so on. A row with
// direction 1 must also pass true here, or boxes and direction disagree.
std::vector<Rec> Text(const char* t, bool vertical = false) { return TextRecs(t, 30, vertical); }
// Leaves the distances unset, so a second candidate stands 10 behind the first (800 and 810); the
// rows with a close second rely on this gap.
std::vector<Rec> With(std::vector<Rec> recs, int i, const char* candidates) {
    recs[i].codes = Sjis(candidates);
    return recs;
}
// Replaces the box of one record and moves no other, so the gaps on both sides change with it. The
// rows use this to test the rules that judge by size and position.
std::vector<Rec> Box(std::vector<Rec> recs, int i, int x, int y, int w, int h) {
    recs[i].rect = ZOK_RECT{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                            static_cast<int16_t>(h)};
    return recs;
}

TEST(CorrectionRules, TableOfCases) {
    const Case cases[] = {
        {"vertical comma without a stop candidate", Text("あ，い", true), 1, "あ、い"},
        {"vertical comma with a stop candidate", With(Text("あ，い", true), 1, "，。"), 1, "あ。い"},
        {"two commas make a stop", Text("あ，，い"), 0, "あ。い"},
        {"two opening quotes", Text("あ‘‘い"), 0, "あ“い"},
        {"two closing quotes", Text("あ’’い"), 0, "あ”い"},
        {"ditto centred on the line", Text("あ〃"), 0, "あ〃"},
        {"ditto off the line", Box(Text("あ〃"), 1, 32, 20, 10, 10), 0, "あ”"},
        {"ke between a digit and a month", Text("３ケ月"), 0, "３ヶ月"},
        {"ke between katakana", Text("アケイ"), 0, "アケイ"},
        {"I before ke becomes one", Text("Ｉケ月"), 0, "１ヶ月"},
        {"ka between a numeral and a year", Text("五カ年"), 0, "五ヵ年"},
        {"power between katakana", Text("ア力イ"), 0, "アカイ"},
        {"power between kanji", Text("協力者"), 0, "協力者"},
        {"dash after katakana", Text("ア－か"), 0, "アーか"},
        {"first dash of an option after katakana", Text("ン－－ｑ"), 0, "ン－－ｑ"},
        {"first dash of an option after hiragana", Text("は―－ｏ"), 0, "は―－ｏ"},
        {"dash between digits", Text("３―５"), 0, "３－５"},
        {"long vowel after a kanji", Text("漢ー字"), 0, "漢－字"},
        {"long vowel in vertical text", Text("漢ー字", true), 1, "漢Ｉ字"},
        {"person before ru", Text("あ人る"), 0, "あ入る"},
        {"enter between hiragana", Text("あ入い"), 0, "あ人い"},
        {"divination by katakana", Text("ア卜"), 0, "アト"},
        {"eye after a digit", Text("３目"), 0, "３日"},
        {"day between capitals", Text("Ａ日Ｃ"), 0, "ＡＢＣ"},
        {"so before gu", Text("アソグ"), 0, "アング"},
        {"ge after n", Text("ンゲ"), 0, "ング"},
        {"small ya after a", Text("あゃ"), 0, "あや"},
        {"small ya after ki", Text("きゃ"), 0, "きゃ"},
        {"small tsu after n", Text("んっ"), 0, "んつ"},
        {"large ya shrunk", Box(Text("キヤク"), 1, 32, 18, 12, 12), 0, "キャク"},
        {"large ya full size", Text("キヤク"), 0, "キヤク"},
        {"large i after a: no small form may stand", Box(Text("アイウ"), 1, 32, 18, 12, 12), 0, "アイウ"},
        {"large tsu shrunk between katakana", Box(Text("アツカ"), 1, 32, 18, 12, 12), 0, "アッカ"},
        {"cup between katakana", Text("ア∪イ"), 0, "アリイ"},
        {"bracket pair makes D", Text("Ａ［）"), 0, "ＡＤ"},
        {"opener follows its closer on equal distances", Text("（あ〕"), 0, "〔あ〕"},
        {"two dots make a stop", Box(Box(Text("あ．．い"), 1, 32, 24, 4, 4), 2, 37, 24, 4, 4), 0, "あ。い"},
        {"two dots far apart stay", Box(Box(Text("あ．．い"), 1, 32, 24, 4, 4), 2, 60, 24, 4, 4), 0, "あ．．い"},
        {"small dash at mid height", Box(Text("あ―い"), 1, 31, 13, 4, 4), 0, "あ・い"},
        {"small dash at the foot", Box(With(Text("あ―い"), 1, "―。"), 1, 31, 22, 4, 4), 0, "あ。い"},
        {"small dash at the top", Box(Text("あ―い"), 1, 31, 5, 4, 4), 0, "あーい"},
        {"no and re make ru", Box(Box(Text("アノレ"), 1, 32, 0, 14, 30), 2, 48, 0, 14, 30), 0, "アル"},
        {"no and re too wide apart", Text("アノレ"), 0, "アノレ"},
        {"bar and iteration mark make to", Text("ア｜ヽ"), 0, "アト"},
        {"bar and su make ke", Text("あ｜すい"), 0, "あけい"},
        {"j and ni make ni", Text("あｊニ"), 0, "あに"},
        {"roman one before percent", Text("Ⅰ％"), 0, "１"},
        {"well before a digit", Text("井３"), 0, "＃３"},
        {"stop with a close second", With(Text("止し"), 0, "止正"), 0, "正し"},
        {"unite with a close second", With(Text("統く"), 0, "統続"), 0, "続く"},
        {"tall two is a colon", Box(Text("あ二い"), 1, 32, 0, 8, 30), 0, "あ：い"},
        {"tall S in vertical text", Box(Text("あＳい", true), 1, 0, 32, 10, 30), 1, "あ～い"},
        {"p between katakana", Text("アｐイ"), 0, "アロイ"},
        {"cow between katakana", Text("ア牛イ"), 0, "アキイ"},
        {"low ni after katakana", With(Box(Text("フニ"), 1, 32, 18, 20, 12), 1, "ニエ"), 0, "フェ"},
        {"semi-voiced mark joins", Box(Text("ハ゜"), 1, 31, 0, 8, 8), 0, "パ"},
        {"voiced mark joins the kana", Box(Text("カ゛"), 1, 31, 0, 8, 8), 0, "ガ"},
        {"voiced mark far away stays", Box(Text("カ゛"), 1, 60, 0, 8, 8), 0, "カ゛"},
        {"comma style follows the majority", Text("あ、い，う，え"), 0, "あ，い，う，え"},
        {"a comma between letters keeps its form", Text("あ、い、ｐｎｇ，ｊｐｇ"), 0, "あ、い、ｐｎｇ，ｊｐｇ"},
        {"a comma between digits keeps its form", Text("あ、い、９，５００"), 0, "あ、い、９，５００"},
        {"a comma and blank between words keep their form", Text("あ、い、Ａ，　Ｂ"), 0, "あ、い、Ａ，　Ｂ"},
        {"a comma after a letter before kana takes the style", Text("あ、い、ｐｎｇ，う"), 0, "あ、い、ｐｎｇ、う"},
        {"stop style follows the majority", Text("あ．い．う。"), 0, "あ．い．う．"},
        {"a point after kana follows the stops", Text("あ。い。は．ｃ"), 0, "あ。い。は．ｃ"},
        {"a point before a slash stays", Text("あ。い。は．／ｃ"), 0, "あ。い。は．／ｃ"},
        {"a point before kana takes the style", Text("あ。い。は．う"), 0, "あ。い。は。う"},
    };
    for (const Case& c : cases) {
        RulesFixture fixture;
        // The chain keeps its pointer to the first record through the pass, and both the check and
        // the destructor use it. A merge at the start of a line must therefore keep the first
        // record and drop the later one.
        Chain chain(c.recs);
        ApplyCorrectionRules(chain.Head(), c.direction);
        EXPECT_EQ(chain.FirstCodes(), c.result) << c.name;
    }
}

// The closer has distance 700 against the opener's 800, and the lower distance decides the shape
// of both brackets. On equal distances the opener follows the closer, as the table's 〔あ〕 row
// shows.
TEST(CorrectionRules, ClosingBracketWithTheBetterDistanceWins) {
    RulesFixture fixture;
    std::vector<Rec> recs = TextRecs("（あ〕");
    recs[2].scores = {700};
    Chain chain(recs);
    ApplyCorrectionRules(chain.Head(), 0);
    EXPECT_EQ(chain.FirstCodes(), "（あ）");
}

// The result is two records longer than the input: a second slash is added after the first, and a
// point is put between co and jp. The blank before co is not removed but turned into a point.
TEST(CorrectionRules, WebAddressPrefixAndSuffix) {
    RulesFixture fixture;
    Chain chain(TextRecs("http:/www.example cojp"));
    ApplyCorrectionRules(chain.Head(), 0);
    EXPECT_EQ(chain.FirstCodes(), "http://www.example.co.jp");
}

TEST(CorrectionRules, NumberStrings) {
    RulesFixture fixture;
    // The field half tells whether the last record but one must carry the half-width mark after
    // the rule.
    struct NumberCase { const char* text; const char* result; bool half; } cases[] = {
        {"１２３", "１２３", false},      // weight 6: nothing
        {"１２３４", "１２３４", true},   // weight 8: rewritten and marked half
        {"ｌ２３", "１２３", true},       // a change
        {"１２．", "１２．", false},      // a final point is no part of it
        {"あ十１２", "あ＋１２", true},   // a sign read as a kanji
    };
    for (const NumberCase& c : cases) {
        Chain chain(TextRecs(c.text));
        _ZOK_CandInf* start = chain.Head();
        // Moves start to the first character of the number proper. For あ十１２ it lands on １ while
        // the rule still gets the chain's head, so the rule has to look back from start to find
        // the 十 that is really a sign.
        while (start && (start->nominee[0].code == Code("あ") || start->nominee[0].code == Code("十")))
            start = start->next;
        NumberStringRule(chain.Head(), nullptr, start);
        EXPECT_EQ(chain.FirstCodes(), c.result) << c.text;
        // The last record but one belongs to the number in every row: in １２． it is the ２ before
        // the point, in １２３４ the ３. Each text needs at least two records for this index to hold.
        EXPECT_EQ((chain.At(chain.Size() - 2)->flags & 0x2000) != 0, c.half) << c.text;
    }
}

// A run of letters takes one width class from the marks of its members, but only once a character
// that is no member follows it.
TEST(CorrectionRules, WidthMarksOfRuns) {
    RulesFixture fixture;
    const uint16_t half = 0x2000, full = 0x4000;
    // Builds 漢, then one letter per mark, then あ if the run is to be closed. There are three
    // letters, so marks may hold at most three entries. The boxes all coincide, which leaves the
    // marks as the only difference between letters.
    auto run = [&](std::vector<uint16_t> marks, bool closed) {
        std::vector<Rec> recs{R("漢", 0, 0, 10, 10)};
        const char* letters[] = {"Ａ", "Ｂ", "Ｃ"};
        for (size_t i = 0; i < marks.size(); ++i) recs.push_back(R(letters[i], 0, 0, 10, 10, marks[i]));
        if (closed) recs.push_back(R("あ", 0, 0, 10, 10));
        // Chain can be neither copied nor moved, so it goes back to the caller through a pointer.
        auto chain = std::make_unique<Chain>(recs);
        ApplyCorrectionRules(chain->Head(), 0);
        return chain;
    };
    auto plus = run({0, 0, half}, true);
    // Two unmarked letters outweigh one marked half, so the run becomes full. The mask covers both
    // width bits, so the third letter must also have lost its half mark.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(plus->At(i)->flags & 0x6000, full) << i;
    auto zero = run({0, half}, true);
    // One unmarked letter against one half is a tie, and the tie goes to half.
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(zero->At(i)->flags & 0x6000, half) << i;
    auto open = run({0, 0, half}, false);
    // With nothing after the run no class is chosen: the first letter stays unmarked and the third
    // keeps its half mark.
    EXPECT_EQ(open->At(1)->flags & 0x6000, 0);
    EXPECT_EQ(open->At(3)->flags & 0x6000, half);
}

TEST(CorrectionRules, SmallKanaBySize) {
    RulesFixture fixture;
    // No small ッ is on this line, so there is nothing to measure against, and the ツ stays large.
    Chain none({R("あ", 0, 0, 10, 10), R("ツ", 12, 0, 11, 10)});
    CsFixSmallKanaBySize(none.Head());
    EXPECT_EQ(none.FirstCodes(), "あツ");
    // The ッ gives the reference area, 100. The ツ of 11 by 10 has 110 and becomes small; the one of
    // 20 by 20 has 400 and stays. A settled record is changed as well and loses its settled flag.
    Chain near({R("ッ", 0, 0, 10, 10), R("ツ", 12, 0, 11, 10, kFlagSettled), R("ツ", 30, 0, 20, 20)});
    CsFixSmallKanaBySize(near.Head());
    EXPECT_EQ(near.FirstCodes(), "ッッツ");
    EXPECT_EQ(near.At(1)->flags & kFlagSettled, 0);
    // Big boxes: the area does not wrap.
    Chain big({R("ッ", 0, 0, 300, 300), R("ツ", 300, 0, 300, 310), R("ツ", 600, 0, 100, 100)});
    CsFixSmallKanaBySize(big.Head());
    EXPECT_EQ(big.FirstCodes(), "ッッツ");
}

// Class 1 is not limited to single-byte codes, since the full-width － has it too, while the
// full-width ａ is class 2. The two calls with a null chain only have to return.
TEST(CorrectionRules, HelpersAndNullChain) {
    EXPECT_EQ(IsSmallTsu(Code("っ")), 1);
    EXPECT_EQ(IsSmallTsu(Code("ッ")), 1);
    EXPECT_EQ(IsSmallTsu(Code("つ")), 0);
    EXPECT_EQ(AsciiClass('a'), 1);
    EXPECT_EQ(AsciiClass(Code("－")), 1);
    EXPECT_EQ(AsciiClass(Code("ａ")), 2);
    EXPECT_EQ(AsciiClass(Code("あ")), 0);
    ApplyCorrectionRules(nullptr, 0);
    CsFixSmallKanaBySize(nullptr);
}

}  // namespace
