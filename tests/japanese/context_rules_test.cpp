// The context rules on hand-made lines: each case names the line, the pass,
// the direction, the record under test, its expected first code and whether
// it ends settled; codes can be switched off to test the category guard.
#include <gtest/gtest.h>

#include "kanji/japanese/context_rules.h"
#include "tests/japanese/jp_chain.h"
#include "tests/japanese/jp_fixture.h"

using namespace jptest;

namespace {

// One row of the table. In pass, 1 is the first pass and 0 the second: the 三＋五 rows leave the plus
// alone with 1 and turn it into 十 with 0. The fields first and settled describe only the record at
// index, and index counts line-end records too, so in 「あ\nいＪ the Ｊ is record 4.
struct Case {
    const char* name;
    std::vector<Rec> recs;
    int pass;
    bool horizontal;
    int index;
    const char* first;
    bool settled;
    // Each character listed here has its category switched off before the pass runs. With Ｖ off,
    // Ａ∨Ｂ must keep its ∨, since a rule may not put in a code whose category is disabled.
    const char* disabled = "";
};

// Builds a record that already carries the settled flag. Its 30 by 30 box sits at the origin
// whatever the record's place in the chain, so a test that depends on positions must set the
// rectangle itself.
Rec Settled(const char* codes) {
    Rec r = R(codes, 0, 0, 30, 30);
    r.flags = kFlagSettled;
    return r;
}

// Lays the text out along x even for the rows that ask for vertical text; there the direction
// reaches the rules only through the horizontal argument, not through the boxes.
std::vector<Rec> Text(const char* t) { return TextRecs(t); }
// Replaces the whole candidate list and the whole flag word of record i; flags are assigned, not
// added. The distances stay unset, so Chain gives 800, 810 and so on. The index is not checked and
// must lie inside the text.
std::vector<Rec> With(std::vector<Rec> recs, int i, const char* candidates, uint16_t flags = 0) {
    recs[i].codes = Sjis(candidates);
    recs[i].flags = flags;
    return recs;
}

TEST(ContextRules, TableOfCases) {
    // Many rows come in pairs that differ in one condition, such as the neighbour, the pass, the
    // direction or a disabled category, so that both sides of a rule's condition are pinned. A
    // changed rule should keep both rows of its pair.
    const Case cases[] = {
        {"vee between letters", Text("Ａ∨Ｂ"), 1, true, 1, "Ｖ", true},
        {"vee alone", Text("∨"), 1, true, 0, "Ｖ", true},
        {"vee before kana", Text("Ａ∨あ"), 1, true, 1, "∨", true},
        {"vee guarded by its category", Text("Ａ∨Ｂ"), 1, true, 1, "∨", true, "Ｖ"},
        {"cup between letters", Text("ＡＵＢ"), 0, true, 1, "Ｕ", true},
        {"plus between digits", Text("３＋５"), 0, true, 1, "＋", true},
        {"plus between kanji numerals", Text("三＋五"), 0, true, 1, "十", true},
        {"plus left to the second pass", Text("三＋五"), 1, true, 1, "＋", false},
        {"J after an unclosed bracket", Text("「あＪ"), 1, true, 2, "」", true},
        {"J after a closed pair", Text("「あ」Ｊ"), 1, true, 3, "Ｊ", true},
        {"J on the next line after a bracket", Text("「あ\nいＪ"), 1, true, 4, "Ｊ", true},
        {"r before a closing bracket", Text("あｒい」"), 1, true, 1, "「", true},
        {"r after a letter", Text("Ａｒい」"), 1, true, 1, "ｒ", true},
        {"r with the line ending first", Text("あｒい\n」"), 1, true, 1, "ｒ", true},
        {"long vowel skipped in the first pass", Text("アー"), 1, true, 1, "ー", false},
        {"long vowel after katakana", Text("アー"), 0, true, 1, "ー", true},
        {"long vowel after a space", Text("ア　ー"), 0, true, 2, "ー", false},
        {"unsettled dash in horizontal text is left", Text("ア－"), 0, true, 1, "－", false},
        // "オプション--quiet", "と--dpi": the two dashes of an option are settled minus signs.
        {"first dash of an option after katakana", Text("ン－－ｑ"), 1, true, 1, "－", true},
        {"second dash of an option", Text("ン－－ｑ"), 1, true, 2, "－", true},
        {"option dashes read as kanji ones", Text("と一一ｄ"), 1, true, 1, "－", true},
        {"one dash before a letter is left", Text("は－ｏ"), 1, true, 1, "－", false},
        {"option dashes guarded by the minus category", Text("ン－－ｑ"), 1, true, 1, "－", false, "－"},
        {"dash after katakana in vertical text", Text("ア－"), 0, false, 1, "ー", true},
        {"hyphen before a counter", Text("漢‐円"), 0, true, 1, "一", true},
        {"dash before a counter in vertical text", Text("漢―円"), 0, false, 1, "―", true},
        {"he next to katakana", Text("アへ"), 0, true, 1, "ヘ", false},
        {"he next to hiragana", Text("あヘ"), 0, true, 1, "へ", false},
        {"the particle he after a katakana word", Text("バーヘの"), 0, true, 2, "へ", false},
        {"the particle he before a kanji", Text("ターヘ送"), 0, true, 2, "へ", false},
        {"he inside a katakana word", Text("のヘッダ"), 0, true, 1, "ヘ", false},
        {"be after a katakana word stays katakana", Text("ーベの"), 0, true, 1, "ベ", false},
        {"he guarded by its category", Text("アへ"), 0, true, 1, "へ", false, "ヘ"},
        {"bracket closed by its pair", Text("《あ〉"), 1, true, 0, "〈", true},
        {"bracket without a pair on the line", Text("《あ\n〉"), 1, true, 0, "《", true},
        {"bracket whose opener is off", Text("《あ〉"), 1, true, 0, "《", true, "〈"},
        {"bar after katakana in vertical text", Text("ア｜"), 0, false, 1, "ー", true},
        {"bar after a kanji in vertical text", Text("漢｜"), 0, false, 1, "―", true},
        {"bar skipped in the first pass in vertical text", Text("ア｜"), 1, false, 1, "｜", false},
        {"one between capitals", Text("Ａ１Ｂ"), 1, true, 1, "Ｉ", true},
        {"l before a counter", Text("ｌ月"), 1, true, 0, "１", true},
        {"I between digits", Text("３Ｉ５"), 1, true, 1, "１", true},
        {"circle after a kanji numeral", Text("二○五"), 1, true, 1, "〇", true},
        {"O after a decimal point", Text("３．Ｏ"), 1, true, 2, "０", true},
        {"circle between capitals", Text("Ａ○Ｂ"), 1, true, 1, "Ｏ", true},
        {"degree after a digit", Text("３゜"), 1, true, 1, "°", true},
        {"degree after kana", Text("あ°"), 1, true, 1, "゜", true},
        {"stop after a digit", Text("３。５"), 1, true, 1, "．", true},
        {"stop after kana", Text("あ。"), 1, true, 1, "。", true},
        {"kanji two at a katakana line end", Text("ア二\n"), 0, true, 1, "ニ", true},
        {"kanji two between kanji", Text("漢ニ字"), 0, true, 1, "二", true},
        {"kanji two before long", Text("漢二長"), 0, true, 1, "ニ", true},
        {"katakana ri", Text("アりイ"), 0, true, 1, "リ", true},
        {"ro between katakana", Text("ア口イ"), 0, true, 1, "ロ", true},
        {"eight between katakana", With(Text("ア八イ"), 1, "八パ"), 0, true, 1, "パ", true},
        {"eight before ka and month", Text("ハカ月"), 0, true, 0, "八", true},
        {"seven after a digit", Text("３ア"), 0, true, 1, "７", true},
        {"ga before a particle stays", Text("あガの"), 0, true, 1, "ガ", true},
        {"ga between hiragana", Text("あガい"), 0, true, 1, "が", true},
        {"a settled record is left", With(Text("Ａ∨Ｂ"), 1, "∨", kFlagSettled), 1, true, 1, "∨", true},
        {"lambda off: wedge untouched", Text("Α∧Β"), 0, true, 1, "∧", false, "Λ"},
        {"lambda between Greek", Text("Α∧Β"), 0, true, 1, "Λ", true},
    };
    for (const Case& c : cases) {
        // Made anew for each row, because its constructor enables all categories again; a category
        // disabled for one row therefore can't affect the next.
        RulesFixture fixture;
        // Disable ignores a code that the category set doesn't hold, so a guard row tests its
        // guard only if the character it names is in the set.
        for (uint16_t code : Sjis(c.disabled)) fixture.Disable(code);
        Chain chain(c.recs);
        EXPECT_EQ(ApplyContextRules(chain.Head(), c.pass, c.horizontal), 0);
        // The record is looked up after the pass, by its place in the chain as it then stands.
        _ZOK_CandInf* r = chain.At(c.index);
        // A missing record ends the whole test here, since the next lines read through the
        // pointer; the checks below only report and let later rows run.
        ASSERT_NE(r, nullptr) << c.name;
        // Only the best candidate is compared; the order of the others is covered by the tests
        // further down.
        EXPECT_EQ(Utf8({r->nominee[0].code}), c.first) << c.name;
        // Compares this one bit, so other flags that a rule may set don't fail the row.
        EXPECT_EQ((r->flags & kFlagSettled) != 0, c.settled) << c.name;
    }
}

// A settled ― between two hiragana must lose its settled flag and get ー as its second candidate.
// The first list lacks ー, so it has to be inserted; the second holds it in fourth place, so it has
// to be moved up.
TEST(ContextRules, SettledDashBetweenHiraganaGetsTheLongVowelSecond) {
    RulesFixture fixture;
    for (const char* candidates : {"―", "―ア漢ー"}) {
        Chain chain({R("あ", 0, 0, 30, 30), Settled(candidates), R("い", 64, 0, 30, 30)});
        const uint16_t extraOfBar = 7;
        // Marks the existing ー so that the check below can tell a moved entry, which keeps its
        // extra value, from a freshly written one. With the one-character list there is nothing to
        // mark.
        for (auto& n : chain.At(1)->nominee)
            if (n.code == Code("ー")) n.extra = extraOfBar;
        ApplyContextRules(chain.Head(), 1, true);
        const _ZOK_CandInf* r = chain.At(1);
        EXPECT_EQ(r->flags & kFlagSettled, 0) << candidates;
        EXPECT_EQ(r->nominee[0].code, Code("―"));
        EXPECT_EQ(r->nominee[1].code, Code("ー"));
        // The new second sits one step behind the first whatever distance it had before: in the
        // long list ー starts at 830 and must end one above the first's distance.
        EXPECT_EQ(r->nominee[1].score, r->nominee[0].score + 1);
        // Tells the two lists apart by UTF-8 length: ― alone takes 3 bytes, the four-character
        // list 12. After the move the long list reads ―, ー, ア, 漢.
        if (std::string(candidates).size() > 3) {
            EXPECT_EQ(r->nominee[1].extra, extraOfBar);
            EXPECT_EQ(r->nominee[2].code, Code("ア"));
            EXPECT_EQ(r->nominee[4].code, 0);  // moved, not copied
        } else {
            EXPECT_EQ(r->nominee[2].code, 0);
        }
    }
    // Between a kanji and a hiragana it stays settled and unchanged.
    Chain other({R("漢", 0, 0, 30, 30), Settled("―"), R("い", 64, 0, 30, 30)});
    ApplyContextRules(other.Head(), 1, true);
    EXPECT_NE(other.At(1)->flags & kFlagSettled, 0);
    EXPECT_EQ(other.At(1)->nominee[1].code, 0);
}

// The first call finds う in third place and moves it to the front with its own distance, so the
// distances run 820, 800, 810 and are no longer in rising order. The second call asks for え, which
// isn't in the list: え takes the first slot, う slides to the second, and both hold 820.
TEST(ContextRules, SettleOnCodeMovesOrOverwrites) {
    Chain chain({R("あいう", 0, 0, 1, 1)});
    _ZOK_CandInf* r = chain.Head();
    r->nominee[2].extra = 5;
    SettleOnCode(r, Code("う"));
    EXPECT_EQ(Utf8({r->nominee[0].code, r->nominee[1].code, r->nominee[2].code}), "うあい");
    EXPECT_EQ(r->nominee[0].score, 820);
    EXPECT_EQ(r->nominee[0].extra, 5);
    EXPECT_NE(r->flags & kFlagSettled, 0);
    SettleOnCode(r, Code("え"));  // absent: written over the former first's score
    EXPECT_EQ(r->nominee[0].code, Code("え"));
    EXPECT_EQ(r->nominee[0].score, 820);
    EXPECT_EQ(r->nominee[1].code, Code("う"));
    EXPECT_EQ(r->nominee[1].score, 820);
    // A null record must be accepted; the call passes if it returns.
    SettleOnCode(nullptr, 1);
}

// A code without an entry gives -1, while 0 is a valid kind, as the last check shows. Callers must
// therefore compare with -1 and not treat 0 as absent.
TEST(ContextRules, TableLookUpCoversEveryEntry) {
    EXPECT_EQ(ContextRuleKind(0x8141), 22);
    EXPECT_EQ(ContextRuleKind(0x9E48), 62);  // the last entry
    EXPECT_EQ(ContextRuleKind(0x8140), -1);
    EXPECT_EQ(ContextRuleKind(0xFFFF), -1);  // past the last entry: no read beyond the table
    EXPECT_EQ(ContextRuleKind(0x8275), 0);
}

}  // namespace
