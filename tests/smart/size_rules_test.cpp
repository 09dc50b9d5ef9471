// The per-code rules of the size revision, one table row per positive or
// negative case: a hand-built line, the character looked at, the writing
// direction and the code expected first after the rules.
#include <gtest/gtest.h>

#include <memory>

#include "kanji/char/classifier/classifier.h"
#include "kanji/smart/size_revision.h"
#include "size_fixture.h"

using namespace sizetest;

namespace {
// One row of a rule table, filled by position. The members from horizontal on have defaults, so a
// row can end after expect; a row that gives a capital height must also spell out the direction
// and the Latin threshold before it, as in the rows ending true, 20, 24.
struct RuleCase {
    // Streamed into the failure message; the rows of a table share one EXPECT in Check, so this
    // text is what tells them apart.
    const char* name;
    std::vector<Box> boxes;
    // Index into boxes counted from 0, with blanks and line breaks counted too, since the list
    // gets one node per box. It must be below the number of boxes: Check uses the node it finds
    // without a null test.
    int target;
    // One character in UTF-8, converted by Sjis before the comparison, so a row can be read as
    // text although the records hold Shift-JIS codes.
    const char* expect;
    // Picks ZOKCharH or ZOKCharV as the node type. The boxes themselves are laid out along x in
    // both cases, so a vertical row differs from a horizontal one in its nodes and not in its
    // rectangles.
    bool horizontal = true;
    // Height in dots that parts small from capital letters where shape cannot. At 20, an Ｏ between
    // small letters that is 15 high comes out as ｏ and one 22 high stays Ｏ.
    int latinThreshold = 20;
    // Lets a rule tell a bar or bracket, which reaches beyond the capitals, from a letter, which
    // does not: with 24 here an Ｉ 28 high becomes ｜ and one 24 high stays Ｉ.
    int capitalHeight = 0;  // of the line's capitals and ascenders; 0: none shown
};

// Frees the whole chain when the unique_ptr in Check goes out of scope. Line::Chars allocates a
// node per box with new and gives up ownership of them, so the head has to go to DeleteIListChain
// and not to a plain delete.
struct ListDeleter {
    void operator()(ZOKChar* c) const { DeleteIListChain(c); }
};

// Takes i steps along the list: 0 gives the head, and an index past the end gives null because the
// walk stops at the last link. Nodes are counted as they are linked after the rules have run, so
// the result is right as long as a rule blanks a character in place, as the swallowed dot and the
// closing half of a ring show, and leaves the node in the list.
ZOKChar* At(ZOKChar* head, int i) {
    while (head && i-- > 0) head = head->Next();
    return head;
}

// The plain box, for rows where only the neighbours matter: 20 by 20 dots at the top of the line,
// one candidate with score 500, no shape mark, not settled, position byte 0 and 2 dots to the next
// box. Since the position byte is 0 here, a rule that looks at it sees a character hanging low.
Box B(const char* code) { return Box{{code}}; }
// A plain box whose record carries the shape mark, which Line stores as bit 0x8000 of flags2. Its
// size stays 20 by 20, so a row that also needs a flat stroke has to build its own box.
Box Shaped(const char* code) {
    Box b{{code}};
    b.shape = true;
    return b;
}
// Two candidates with the default scores 500 and 510, of which the second is selected. The first
// code and the selection therefore disagree, and the row shows which of them the rule puts first.
Box Sel(const char* first, const char* selected) {
    Box b{{first, selected}};
    b.selected = 1;
    return b;
}
// Sets the position byte, the low 8 bits of flags2, to 50, a place at the middle. The × rows need
// it: with the default 0 an ｘ between kana is taken for the low-hanging χ.
Box Mid(const char* code) {
    Box b{{code}};
    b.offset = 50;
    return b;
}
// y is the top edge and grows downwards, so the bottom lies at y + h. A dot of 4 by 4 at y 16 ends
// at 20, level with the bottom of a plain box; at y 8 it sits in the middle.
Box Sized(const char* code, int w, int h, int y = 0) {
    Box b{{code}};
    b.w = w, b.h = h, b.y = y;
    return b;
}
// Takes the box by value and returns the changed copy, so it can wrap the other helpers. The gap
// moves the box that follows: a plain box with gap 8 puts the next one at x 28, and a mark 10 wide
// there with gap 0 ends at 38, touching its right neighbour.
Box GapAfter(Box b, int gap) {
    b.gapAfter = gap;
    return b;
}
// One half of a ring cut in two on a line of 20-dot characters.
Box Half(const char* code) {
    // 16 of 20 dots is the four fifths of the line that the ring rule accepts, and the top at 2
    // centres it.
    Box b = Sized(code, 8, 16, 2);
    // One dot instead of the usual two, so that the halves count as touching. A pair then spans 8
    // + 1 + 8 = 17 dots in width at 16 in height, about as wide as tall, like the ring it came
    // from.
    b.gapAfter = 1;
    return b;
}

// Runs one row: builds the records, wraps them in a list, applies the rules and compares the code
// now first at the target. The rules are called directly, without ReviseCharSize, so no neighbour
// choice or measured threshold comes between the row and its result, and the box table is not
// installed.
void Check(const RuleCase& c) {
    Line line(c.boxes);
    // Declared after line, so the list is destroyed first, while the records it was built from
    // still exist.
    std::unique_ptr<ZOKChar, ListDeleter> head(line.Chars(c.horizontal));
    // Both measures come from the row and are not worked out from its boxes. A row can thus claim
    // capitals 24 high on a line whose plain boxes are 20 high.
    ReviseCharCodes(head.get(), c.latinThreshold, c.capitalHeight);
    // The result is read from the list node and not from line, because writing back to the records
    // is no part of this call. EXPECT lets the test go on after a mismatch, so one run reports
    // every failing row of a table.
    EXPECT_EQ(At(head.get(), c.target)->FirstCode(), Sjis(c.expect)) << c.name;
}
}  // namespace

// Small marks are told apart by size and place, and flat strokes by the shape mark and the
// neighbours. The same dot of 4 by 4 dots is a period at y 16 and stays a middle dot at y 8; a dot
// 3 wide and 6 high at the top of the line is a quote, yet a round one there stays. A stroke
// without the shape mark keeps its reading even between katakana, where a marked one becomes ー.
TEST(SizeRules, PunctuationDotsAndDashes) {
    // Must stand before the first Check: it sets the character class to 0x3F00 and the category
    // group to 0, and its destructor puts the former values back, so the result does not depend on
    // which test ran before.
    EngineState state;
    // The lambdas build boxes the helpers cannot, such as a flat stroke that also has the shape
    // mark. Where the next letter is tall, the letter before shows the line: ｏ from 8 to 20 makes
    // a dot from 17 to 21 a period and leaves one from 11 to 15 alone. A low line is found in the
    // same way: a dash with its top at 21 lies under a letter ending at 20, while one at 9 does
    // not. Kana beside the mark give no such measure, so those rows expect no change.
    const RuleCase cases[] = {
        {"kuten after digit is a period", {B("１"), B("。"), B("漢")}, 1, "．"},
        {"kuten after kana stays", {B("あ"), B("。"), B("漢")}, 1, "。"},
        {"period taken for a kuten between letters stays a period", {B("ｅ"), Sel("．", "。"), B("ｏ")}, 1, "．"},
        {"kuten read between letters stays", {B("ｅ"), B("。"), B("ｏ")}, 1, "。"},
        {"selected comma is put", {B("あ"), Sel("、", "，"), B("漢")}, 1, "，"},
        {"big round dot", {B("あ"), Sized("・", 14, 14), B("漢")}, 1, "●"},
        {"low small dot is a period", {B("あ"), Sized("・", 4, 4, 16), B("漢")}, 1, "．"},
        {"middle small dot stays", {B("あ"), Sized("・", 4, 4, 8), B("漢")}, 1, "・"},
        // 'ERROR' in a Latin typeface: one tick high in the line.
        {"tall dot high in the line is a quote", {B("か"), Sized("・", 3, 6), B("Ｅ")}, 1, "’"},
        {"tall dot at the middle stays", {B("か"), Sized("・", 3, 6, 7), B("Ｅ")}, 1, "・"},
        {"round dot high in the line stays", {B("か"), Sized("・", 4, 4), B("Ｅ")}, 1, "・"},
        {"tall overline is a quote", {B("か"), Sized("￣", 3, 8), B("Ｅ")}, 1, "’"},
        {"flat overline stays", {B("か"), Sized("￣", 12, 3), B("Ｅ")}, 1, "￣"},
        {"thin circumflex high in the line is a quote", {B("か"), Sized("＾", 3, 8), B("Ｅ")}, 1, "’"},
        {"circumflex wider than tall stays", {B("ｘ"), Sized("＾", 10, 6), B("２")}, 1, "＾"},
        {"thin circumflex at the middle stays", {B("か"), Sized("＾", 3, 8, 9), B("Ｅ")}, 1, "＾"},
        // "co.jp": the j reaches below the baseline; the o before shows the dot low.
        {"dot low against the letter before a tall one", {Sized("ｏ", 12, 12, 8), Sized("・", 4, 4, 17), Sized("ｊ", 8, 30)}, 1, "．"},
        {"dot at the letter's middle before a tall one stays", {Sized("ｏ", 12, 12, 8), Sized("・", 4, 4, 11), Sized("ｊ", 8, 30)}, 1, "・"},
        {"dot low against a kana before a tall letter stays", {Sized("あ", 20, 20, 0), Sized("・", 4, 4, 17), Sized("ｊ", 8, 40)}, 1, "・"},
        {"dash without shape mark keeps S", {B("ア"), Sized("一", 20, 2, 9), B("イ")}, 1, "一"},
        {"shaped dash after katakana is choon", {B("ア"), [] { Box b = Sized("一", 20, 2, 9); b.shape = true; return b; }(), B("イ")}, 1, "ー"},
        {"shaped dash before numeral is ichi", {B("漢"), [] { Box b = Sized("ー", 20, 2, 9); b.shape = true; return b; }(), B("円")}, 1, "一"},
        {"shaped dash between digits is minus", {B("１"), [] { Box b = Sized("ー", 20, 2, 9); b.shape = true; return b; }(), B("２")}, 1, "－"},
        {"shaped minus before kanji is ichi", {B("漢"), [] { Box b = Sized("－", 20, 2, 9); b.shape = true; return b; }(), B("字")}, 1, "一"},
        {"shaped dash after sign is ichi", {B("第"), [] { Box b = Sized("－", 20, 2, 9); b.shape = true; return b; }(), B("字")}, 1, "一"},
        {"choon read, ichi selected, before tsu", {B("ら"), [] { Box b = Sized("ー", 20, 2, 9); b.codes = {"ー", "一"}; b.selected = 1; b.shape = true; return b; }(), B("つ")}, 1, "一"},
        {"shaped dashes into an option are minus", {B("は"), [] { Box b = Sized("一", 12, 2, 9); b.shape = true; return b; }(), [] { Box b = Sized("一", 12, 2, 9); b.shape = true; return b; }(), B("ｏ")}, 1, "－"},
        {"first of two shaped dashes after katakana is minus", {B("ン"), [] { Box b = Sized("ー", 12, 2, 9); b.shape = true; return b; }(), [] { Box b = Sized("ー", 12, 2, 9); b.shape = true; return b; }(), B("ｑ")}, 1, "－"},
        {"shaped dash after katakana before kana is choon", {B("ン"), [] { Box b = Sized("ー", 12, 2, 9); b.shape = true; return b; }(), [] { Box b = Sized("ー", 12, 2, 9); b.shape = true; return b; }(), B("あ")}, 1, "ー"},
        // "zok_open": a flat stroke under the letter's bottom is an underscore.
        {"dash under the bottom of the next letter is a low line", {B("ｋ"), Sized("―", 14, 3, 21), B("ｏ")}, 1, "＿"},
        {"dash at the letter's middle stays", {B("ｋ"), Sized("―", 14, 3, 9), B("ｏ")}, 1, "―"},
        {"dash under the bottom of a kana stays", {B("ｋ"), Sized("―", 14, 3, 21), B("あ")}, 1, "―"},
        {"shaped dash before a letter is minus", {B("は"), B("一"), [] { Box b = Sized("一", 12, 2, 9); b.shape = true; return b; }(), B("ｏ")}, 2, "－"},
        {"shaped dash after a kanji before a letter stays", {B("統"), [] { Box b = Sized("一", 20, 2, 9); b.shape = true; return b; }(), B("Ｃ")}, 1, "一"},
        {"choon read, ichi selected, before kanji", {B("の"), [] { Box b = Sized("ー", 20, 2, 9); b.codes = {"ー", "一"}; b.selected = 1; b.shape = true; return b; }(), B("部")}, 1, "一"},
    };
    // Each row gets a fresh line and list from Check, so the order of the rows does not matter and
    // a row can be added anywhere.
    for (const RuleCase& c : cases) Check(c);
}

// An upright stroke can be １, ｌ, Ｉ, ｜, a quote, a period or, in vertical text, ー, and the
// neighbours settle most of it. Ending a word takes two letters before the stroke: ｔｒ１ before ＋
// gives ｌ, while ｘ１ keeps its digit. After a slash one letter may be a unit, so ／１ｍ stays, and
// ／１ｏｇ with two letters becomes ｌ.
TEST(SizeRules, Bars) {
    EngineState state;
    // The sized rows turn on where a stroke ends. A tick 9 high at y 0 stops at 9, far above the
    // baseline at 20, and is a quote; the same height at y 11 reaches 20 and is read as ｌ. A blot
    // of 5 by 5 at y 15 ends level with the ｏ before it and is a period. Height beyond the
    // capitals makes a ｜ only next to capitals: 28 against 24 between small letters still gives ｌ.
    const RuleCase cases[] = {
        {"bar between small letters", {B("ａ"), B("｜"), B("ｂ")}, 1, "ｌ"},
        {"bar between digits", {B("１"), B("｜"), B("２")}, 1, "１"},
        {"bar between capitals", {B("Ａ"), B("｜"), B("Ｂ")}, 1, "Ｉ"},
        // "WARN|ERROR": a | reaches beyond the capitals, an I stands as tall as them.
        {"bar taller than the capitals beside them", {B("Ｎ"), Sized("Ｉ", 3, 28), B("Ｅ")}, 1, "｜", true, 20, 24},
        {"bar as tall as the capitals beside them", {B("Ｎ"), Sized("Ｉ", 3, 24), B("Ｅ")}, 1, "Ｉ", true, 20, 24},
        {"tall bar between small letters", {B("ａ"), Sized("｜", 3, 28), B("ｂ")}, 1, "ｌ", true, 20, 24},
        {"bar between kana stays", {B("あ"), B("｜"), B("い")}, 1, "｜"},
        {"one after digit and point", {B("２"), B("．"), B("Ｉ"), B("あ")}, 2, "１"},
        {"l before counter is one", {B("あ"), B("ｌ"), B("円")}, 1, "１"},
        {"exclamation without mark stays", {B("１"), B("！"), B("２")}, 1, "！"},
        {"l after latin before lower", {B("Ａ"), B("１"), B("ｂ")}, 1, "ｌ"},
        {"vertical bar after katakana", {B("ア"), Shaped("｜"), B("イ")}, 1, "ー", false},
        {"vertical bar after sign is one", {B("第"), B("｜"), B("回")}, 1, "１", false},
        {"shaped one between kana stays", {B("あ"), Shaped("１"), B("い")}, 1, "１"},
        {"shaped one between lowers", {B("ａ"), Shaped("１"), B("ｂ")}, 1, "ｌ"},
        {"bar after yen is one", {B("￥"), B("｜"), B("あ")}, 1, "１"},
        // A word's last letter ("Ctrl+S", "html に") and a letter after a path mark ("/log", "_limit").
        {"one ending a word of letters", {B("ｔ"), B("ｒ"), B("１"), B("＋"), B("Ｓ")}, 2, "ｌ"},
        {"one ending a word before kana", {B("ｍ"), B("ｌ"), B("１"), B("に")}, 2, "ｌ"},
        {"one after a slash before letters", {B("／"), B("１"), B("ｏ"), B("ｇ")}, 1, "ｌ"},
        {"one after a low line before letters", {B("＿"), B("１"), B("ｉ"), B("ｍ")}, 1, "ｌ"},
        {"one of a version stays", {B("ｖ"), B("１"), B("．"), B("２")}, 1, "１"},
        {"one after one letter stays", {B("あ"), B("ｘ"), B("１"), B("＋")}, 2, "１"},
        {"one after a slash before a unit stays", {B("／"), B("１"), B("ｍ"), B("あ")}, 1, "１"},
        // A speckled scan's "co.jp" and "zok_last": a bar is as tall as the letters.
        {"low period read as a bar is a period", {Sized("ｏ", 12, 12, 8), Sized("⊥", 5, 5, 15), Sized("ｊ", 8, 28)}, 1, "．", true, 20, 24},
        // "'ERROR'" in a speckled scan: a quote's tick stops well above the baseline.
        {"short bar high in the line is a quote", {B("か"), Sized("Ｉ", 3, 9, 0), B("Ｅ")}, 1, "’", true, 20, 20},
        {"short bar reaching the baseline stays", {B("ａ"), Sized("｜", 3, 9, 11), B("ｂ")}, 1, "ｌ", true, 20, 20},
        {"short bar at the letters' middle stays l", {Sized("ａ", 12, 12, 8), Sized("｜", 4, 5, 10), Sized("ｂ", 12, 20)}, 1, "ｌ", true, 20, 24},
        {"flat bar taken for a dash under a letter is a low line",
         {B("ｋ"), [] { Box b = Sized("⊥", 12, 3, 21); b.codes = {"⊥", "－"}; b.selected = 1; return b; }(), B("ｌ")}, 1, "＿", true, 20, 20},
    };
    for (const RuleCase& c : cases) Check(c);
}

// Round shapes look alike as ０, Ｏ, ｏ and 〇, so the characters around them decide: 〇 after the
// kanji numeral 二, ０ after a digit even across a comma, Ｏ beside capitals. Between kana nothing
// speaks for a change and the reading stays.
TEST(SizeRules, Circles) {
    EngineState state;
    // The two rows between small letters go by height against the threshold of 20: 15 gives ｏ and
    // 22 gives Ｏ. A 〇 alone on its line has no neighbour to go by and is kept, and a line break
    // behind it does not count as one.
    const RuleCase cases[] = {
        {"kanji zero alone on its line", {B("〇")}, 0, "〇"},
        {"kanji zero alone before newline", {B("〇"), B("\n")}, 0, "〇"},
        {"circle after numeral", {B("二"), B("Ｏ"), B("あ")}, 1, "〇"},
        {"zero after digit and comma", {B("１"), B("，"), B("Ｏ"), B("あ")}, 2, "０"},
        {"O at line end after digit", {B("１"), B("Ｏ")}, 1, "０"},
        {"o at line end after capital", {B("Ａ"), B("ｏ")}, 1, "Ｏ"},
        {"zero before counter", {B("５"), B("ｏ"), B("円")}, 1, "０"},
        {"O between capitals", {B("Ａ"), B("０"), B("Ｂ")}, 1, "Ｏ"},
        {"O between lowers: size choice small", {B("ａ"), Sized("Ｏ", 15, 15), B("ｂ")}, 1, "ｏ"},
        {"O between lowers: size choice tall", {B("ａ"), Sized("Ｏ", 22, 22), B("ｂ")}, 1, "Ｏ"},
        {"O between kana: nothing", {B("あ"), B("Ｏ"), B("い")}, 1, "Ｏ"},
        {"white circle between kana", {B("あ"), B("○"), B("い")}, 1, "○"},
    };
    for (const RuleCase& c : cases) Check(c);
}

// A 0 read as a round Greek letter (a face the classifier never saw).
TEST(SizeRules, RoundGreekLetters) {
    // Fixes the class and group for the rows below and restores them when the test ends.
    EngineState state;
    // A Greek neighbour outweighs a digit: Θ between α and １ stays Greek. The two rows on ５ΘΘｄ
    // look at the first and the second Θ of the same line; the second has no digit next to it as
    // the line was read, only another Θ and a letter, and must still become ０, or 500 would come
    // out half converted.
    const RuleCase cases[] = {
        {"theta between digits", {B("１"), B("Θ"), B("２")}, 1, "０"},
        {"small theta before a digit", {B("話"), B("θ"), B("３")}, 1, "０"},
        {"omicron before a counter", {B("１"), B("ο"), B("月")}, 1, "０"},
        {"omicron among small letters", {B("ｎ"), Sized("ο", 14, 14), B("ｅ")}, 1, "ｏ"},
        {"capital omicron among capitals", {B("Ｎ"), Sized("Ο", 22, 22), B("Ｅ")}, 1, "Ｏ"},
        {"theta beside Greek", {B("α"), B("Θ"), B("１")}, 1, "Θ"},
        {"thetas after a digit (300 read 5ΘΘ)", {B("５"), B("Θ"), B("Θ"), B("ｄ")}, 1, "０"},
        {"the second theta after a digit", {B("５"), B("Θ"), B("Θ"), B("ｄ")}, 2, "０"},
        {"theta between kanji", {B("漢"), B("Θ"), B("山")}, 1, "Θ"},
    };
    for (const RuleCase& c : cases) Check(c);
}

// ∃ is a mirrored Ｅ and is taken for one among Latin letters. The rows that must not change guard
// the limits: a Greek letter on one side suggests a formula, and ヨ, although of the same shape, is
// a kana with a reading of its own.
TEST(SizeRules, ExistsAmongLatinLetters) {
    EngineState state;
    const RuleCase cases[] = {
        {"exists before a capital is E", {B("Ｉ"), B("∃"), B("Ｒ")}, 1, "Ｅ"},
        {"exists before Greek stays", {B("Ｒ"), B("∃"), B("α")}, 1, "∃"},
        {"exists between kanji stays", {B("漢"), B("∃"), B("山")}, 1, "∃"},
        {"yo among Latin stays", {B("Ａ"), B("ヨ"), B("Ｒ")}, 1, "ヨ"},
    };
    for (const RuleCase& c : cases) Check(c);
}

// The kanji 口, the katakana ロ, the sign □ and a square ０ share one outline, so the script next to
// it chooses. The choice works both ways: 口 becomes ロ between katakana, and ロ becomes 口 between
// kanji.
TEST(SizeRules, Squares) {
    EngineState state;
    // With one neighbour at the line end that one decides alone: □ after a katakana becomes ロ,
    // after a kanji it stays □. A comma behind the square does not take away the influence of the
    // katakana before it.
    const RuleCase cases[] = {
        {"kuchi between katakana", {B("ア"), B("口"), B("イ")}, 1, "ロ"},
        {"ro between kanji", {B("漢"), B("ロ"), B("字")}, 1, "口"},
        {"shaped square between digits", {B("１"), Shaped("□"), B("２")}, 1, "０"},
        {"square at line end after kanji", {B("漢"), B("□")}, 1, "□"},
        {"square at line end after katakana", {B("ア"), B("□")}, 1, "ロ"},
        {"square after katakana before comma", {B("ア"), B("口"), B("、")}, 1, "ロ"},
    };
    for (const RuleCase& c : cases) Check(c);
}

// The kanji 二 and the katakana ニ are told apart by their neighbours, but particular characters
// override the general choice: 長 behind it asks for ニ even after a kanji, and the counter 円 asks
// for 二 even after a kana.
TEST(SizeRules, NiForms) {
    EngineState state;
    // A selection that is neither of the twins goes first: 二 between ア and イ would become ニ, yet
    // with ＝ selected the result is ＝, and こ is put in the same way between hiragana.
    const RuleCase cases[] = {
        {"ni between katakana", {B("ア"), B("二"), B("イ")}, 1, "ニ"},
        {"ni between kanji", {B("漢"), B("ニ"), B("字")}, 1, "二"},
        {"ni before naga", {B("漢"), B("二"), B("長")}, 1, "ニ"},
        {"ni before counter", {B("あ"), B("ニ"), B("円")}, 1, "二"},
        {"ni after small tsu", {B("ッ"), B("二"), B("あ")}, 1, "ニ"},
        {"equals is kept", {B("ア"), Sel("二", "＝"), B("イ")}, 1, "＝"},
        {"other S before numeral", {B("あ"), Sel("二", "こ"), B("あ")}, 1, "こ"},
    };
    for (const RuleCase& c : cases) Check(c);
}

// Brackets and marks are judged by pairing, size and gap. Halves 16 high and 1 dot apart form a
// ring, ０ after a digit and Ｏ after kana, and the second half turns into a blank. Brackets 24 high
// with a gap of 4 stay brackets. If the capitals are known to be 24 high, a touching pair of 24 is
// an Ｏ and one of 32 is a pair of brackets. A closing bracket also depends on whether its opening
// one stands earlier on the line: ０］ gives １, but ［０］ keeps the bracket.
TEST(SizeRules, BracketsAndMarks) {
    EngineState state;
    // The × rows compare bottoms. The digits end at 29; an ｘ at y 9 and 20 high ends there too and
    // is the letter, while one at y 6 and 18 high ends at 24, clear of the baseline, and is ×. A
    // mark already read × is kept even when it ends one dot above the digits, 20 against 21. For ″
    // the gaps decide: 8 dots before and 0 after open a quotation, the reverse closes it. A
    // vertical ゜ becomes 。 only if 。 is among its candidates and no kana such as ハ, which could
    // carry the mark, precedes it.
    const RuleCase cases[] = {
        // The halves of a ring cut in two: four fifths of the line's height, touching.
        {"paren pair after digit is zero", {B("１"), Half("（"), Half("）"), B("あ")}, 1, "０"},
        {"paren pair after kana is O", {B("あ"), Half("（"), Half("）"), B("い")}, 1, "Ｏ"},
        {"paren pair: the close becomes a space", {B("あ"), Half("（"), Half("）"), B("い")}, 2, "　"},
        // "error()" in a Japanese line: no capital or ascender to measure by,
        // brackets taller than the line's characters.
        {"brackets taller than a line without capitals stay", {B("ｒ"), Sized("（", 6, 24), Sized("）", 6, 24), B("い")},
         1, "（"},
        {"paren vertical untouched", {B("あ"), B("（"), B("）"), B("い")}, 2, "）", false},
        // "f()" in code: the brackets stand a sixth of their height apart.
        {"empty brackets apart stay", {B("ｆ"), [] { Box b = Sized("（", 6, 24); b.gapAfter = 4; return b; }(),
                                       Sized("）", 6, 24), B("い")}, 1, "（"},
        {"empty brackets apart keep the close", {B("ｆ"), [] { Box b = Sized("（", 6, 24); b.gapAfter = 4; return b; }(),
                                                 Sized("）", 6, 24), B("い")}, 2, "）"},
        // Brackets reach above the capitals; a 0 or O cut in two stands as tall as them.
        {"touching brackets taller than the capitals stay", {B("ｆ"), Sized("（", 6, 32), Sized("）", 6, 32), B("い")}, 1,
         "（", true, 20, 24},
        {"touching halves as tall as the capitals are O", {B("ｆ"), Sized("（", 6, 24), Sized("）", 6, 24), B("い")}, 1,
         "Ｏ", true, 20, 24},
        // The two ticks of a straight " at the top of the line; ¨ is flat, ‥ stands low.
        {"high ticks are a double quote", {B("の"), Sized("¨", 10, 8), B("ｍ")}, 1, "”"},
        {"high two dots are a double quote", {B("の"), Sized("‥", 10, 8), B("ｍ")}, 1, "”"},
        {"a flat diaeresis stays", {B("の"), Sized("¨", 12, 4), B("ｍ")}, 1, "¨"},
        {"low two dots stay", {B("の"), Sized("‥", 10, 8, 12), B("ｍ")}, 1, "‥"},
        {"ticks in vertical text stay", {B("の"), Sized("¨", 10, 8), B("ｍ")}, 1, "¨", false},
        // Curly quotes drawn as two slanted ticks read as ″: the side they hug decides.
        {"double prime before a word opens", {GapAfter(B("は"), 8), GapAfter(Sized("″", 10, 8), 0), B("日")}, 1, "“"},
        {"double prime after a word closes", {GapAfter(B("付"), 0), GapAfter(Sized("″", 10, 8), 8), B("の")}, 1, "”"},
        {"double prime after a digit stays", {B("５"), Sized("″", 10, 8), B("で")}, 1, "″"},
        {"low double prime stays", {B("は"), Sized("″", 10, 8, 12), B("日")}, 1, "″"},
        {"flat colon is an equals sign", {B("ｘ"), Sized("：", 24, 10), B("／")}, 1, "＝"},
        {"colon taller than wide stays", {B("ｘ"), Sized("：", 6, 20), B("／")}, 1, "："},
        {"flat colon in vertical text stays", {B("あ"), Sized("：", 24, 10), B("い")}, 1, "：", false},
        {"brace between digits is one", {B("１"), B("｛"), B("２")}, 1, "１"},
        {"bracket between digits is one", {B("１"), B("］"), B("２")}, 1, "１"},
        // A ］ no ［ opens: a gothic 1 at 200 dpi.
        {"unopened bracket after a digit is one", {B("０"), B("］"), B("で")}, 1, "１"},
        {"unopened bracket among kanji is one", {B("第"), B("］"), B("章")}, 1, "１"},
        {"unopened bracket among kana is one", {B("を"), B("］"), B("か")}, 1, "１"},
        {"opened bracket after a digit stays", {B("［"), B("０"), B("］"), B("で")}, 2, "］"},
        {"unopened bracket after a letter stays", {B("ａ"), B("］"), B("で")}, 1, "］"},
        {"unopened bracket in vertical text stays", {B("第"), B("］"), B("章")}, 1, "］", false},
        {"close paren after open", {B("（"), B("あ"), Sel("）", "ｊ")}, 2, "）"},
        {"close paren without open", {B("あ"), B("い"), Sel("）", "ｊ")}, 2, "ｊ"},
        {"angle with its close on the line", {B("あ"), B("く"), B("字"), B("〉")}, 1, "〈"},
        {"angle between hiragana is ku", {B("あ"), B("〈"), B("い")}, 1, "く"},
        {"less with greater on the line", {B("漢"), B("≪"), B("字"), B("＞")}, 1, "＜"},
        {"corner between latin is r", {B("ａ"), B("「"), B("ｂ")}, 1, "ｒ"},
        {"corner between kana stays", {B("あ"), B("「"), B("い")}, 1, "「"},
        {"close corner before latin is J", {B("あ"), B("」"), B("ａ")}, 1, "Ｊ"},
        {"close corner at line end", {B("ａ"), B("」")}, 1, "」"},
        // "api.example" in a speckled scan: the grown period reads as a corner.
        {"low small corner before latin is a period", {Sized("ｉ", 6, 20), Sized("」", 4, 4, 16), Sized("ｅ", 12, 12, 8)}, 1, "．", true, 20, 20},
        {"low small corner before a digit is a period", {Sized("２", 12, 20), Sized("」", 4, 4, 16), Sized("０", 12, 20)}, 1, "．", true, 20, 20},
        {"close corner of a letter's height before latin is J", {Sized("ｉ", 6, 20), Sized("」", 8, 20), Sized("ｅ", 12, 12, 8)}, 1, "Ｊ", true, 20, 20},
        {"plus between numerals", {B("二"), B("＋"), B("あ")}, 1, "十"},
        {"plus between digits", {B("１"), B("＋"), B("２")}, 1, "＋"},
        {"plus-minus before kanji", {B("あ"), B("±"), B("漢")}, 1, "土"},
        {"plus-minus before digit", {B("あ"), B("±"), B("１")}, 1, "±"},
        {"times between digits", {B("２"), Mid("Ｘ"), B("３")}, 1, "×"},
        // "32x32": a letter x stands on the digits' baseline, × above it.
        {"x on the digits' baseline is the letter", {Sized("３", 18, 29), [] { Box b = Sized("ｘ", 21, 20, 9); b.offset = 50; return b; }(), Sized("２", 18, 29)}, 1, "ｘ"},
        {"x clear of the baseline is times", {Sized("３", 18, 29), [] { Box b = Sized("ｘ", 18, 18, 6); b.offset = 50; return b; }(), Sized("２", 18, 29)}, 1, "×"},
        {"× as low as a letter stays", {Sized("３", 10, 21), [] { Box b = Sized("×", 11, 15, 5); b.offset = 50; return b; }(), Sized("２", 10, 21)}, 1, "×"},
        {"x after lower", {B("ａ"), Mid("×"), B("あ")}, 1, "ｘ"},
        {"X at line end after capital", {B("Ａ"), Mid("ｘ")}, 1, "Ｘ"},
        {"x hanging below the middle is chi", {B("あ"), B("ｘ"), B("い")}, 1, "χ"},
        {"x hanging below the middle beside Greek is chi", {B("α"), B("ｘ"), B("ｂ")}, 1, "χ"},
        // "example": an x stands as low as the small letters beside it.
        {"x among small letters stays", {B("ａ"), B("ｘ"), B("ｂ")}, 1, "ｘ"},
        {"degree after digit", {B("３"), B("゜"), B("Ｃ")}, 1, "°"},
        {"handakuten after kana", {B("か"), B("°"), B("あ")}, 1, "゜"},
        // In vertical writing a lone ゜ with 。 among its candidates is a
        // full stop, unless an h-row kana before it could take the mark.
        {"vertical lone mark is a full stop", {B("る"), Box{{"゜", "°", "。"}}, B("吾")}, 1, "。", false},
        {"vertical mark after kanji", {B("字"), Box{{"°", "。"}}, B("吾")}, 1, "。", false},
        {"vertical mark after an h-row kana", {B("ハ"), Box{{"゜", "。"}}, B("い")}, 1, "゜", false},
        {"vertical mark without a full stop", {B("る"), Box{{"゜", "°"}}, B("吾")}, 1, "゜", false},
        {"vertical degree after digit", {B("３"), Box{{"゜", "。"}}, B("Ｃ")}, 1, "°", false},
        {"horizontal lone mark stays", {B("る"), Box{{"゜", "。"}}, B("吾")}, 1, "゜"},
        {"prime after digit", {B("３"), B("´")}, 1, "′"},
        {"shaped slash before katakana", {B("ア"), Shaped("／"), B("イ")}, 1, "ノ"},
        {"unshaped no stays", {B("１"), B("ノ"), B("２")}, 1, "ノ"},
        {"parallel vertical", {B("あ"), B("∥"), B("い")}, 1, "＝", false},
        {"low quote is a comma", {B("あ"), [] { Box b = B("’"); b.offset = 10; return b; }(), B("い")}, 1, "，"},
        {"high quote stays", {B("あ"), [] { Box b = B("’"); b.offset = 70; return b; }(), B("い")}, 1, "’"},
    };
    for (const RuleCase& c : cases) Check(c);
}

// Signs, Greek letters and kanji that look like a letter or digit take the neighbours' script: ∪
// between small letters is ｕ, ９ between letters is ｇ, and ｇ between digits is ９. The ７ and フ pair
// needs the shape mark as well, so the unmarked ７ between katakana is kept.
TEST(SizeRules, LettersAndTwins) {
    EngineState state;
    // Ｖ and ｖ differ in size alone, so the capital height has to be known: 22 against 32 gives ｖ,
    // 31 against 32 stays Ｖ, and with no capitals on the line the same 22 stays Ｖ. The last two
    // rows are a pair: 憶 after a digit becomes 億, but a record with the settled flag is left as it
    // is.
    const RuleCase cases[] = {
        {"element next to latin", {B("Ａ"), B("∈"), B("ｂ")}, 1, "Ｅ"},
        {"cup between lowers", {B("ａ"), B("∪"), B("ｂ")}, 1, "ｕ"},
        {"or next to capital", {B("Ａ"), B("∨"), B("あ")}, 1, "Ｖ"},
        // "v2.4.1": a letter under the line's capitals is small.
        {"v under the capitals before a digit", {B("ン"), Sized("Ｖ", 20, 22), B("２")}, 1, "ｖ", true, 20, 32},
        {"or under the capitals before a digit", {B("ン"), Sel("Ｖ", "∨"), B("２")}, 1, "ｖ", true, 20, 32},
        {"v as tall as the capitals", {B("ン"), Sized("Ｖ", 20, 31), B("２")}, 1, "Ｖ", true, 20, 32},
        {"v without capitals on the line", {B("ン"), Sized("Ｖ", 20, 22), B("２")}, 1, "Ｖ"},
        {"u under the capitals before a digit", {B("ン"), Sized("Ｕ", 20, 22), B("２")}, 1, "ｕ", true, 20, 32},
        {"cap next to latin", {B("ａ"), B("∩"), B("あ")}, 1, "ｎ"},
        {"integral after digit", {B("１"), B("∫"), B("あ")}, 1, "５"},
        {"flat next to latin", {B("ａ"), B("♭"), B("あ")}, 1, "ｂ"},
        {"shaped seven after digit", {B("１"), Shaped("フ"), B("あ")}, 1, "７"},
        {"shaped fu between katakana", {B("ア"), Shaped("７"), B("イ")}, 1, "フ"},
        {"unshaped seven kept", {B("ア"), B("７"), B("イ")}, 1, "７"},
        {"g between latin", {B("ａ"), B("９"), B("ｂ")}, 1, "ｇ"},
        {"nine between digits", {B("１"), B("ｇ"), B("２")}, 1, "９"},
        {"small c between capitals", {B("Ａ"), B("ｃ"), B("Ｂ")}, 1, "Ｃ"},
        {"small j between kanji", {B("漢"), B("ｊ"), B("字")}, 1, "丿"},
        {"small j after an open corner", {B("「"), B("あ"), B("ｊ")}, 2, "」"},
        {"upsilon at line end", {B("あ"), B("Υ")}, 1, "Ｔ"},
        {"iota at line end", {B("あ"), B("ι")}, 1, "（"},
        {"rho next to latin", {B("ａ"), B("ρ")}, 1, "ｐ"},
        {"dry before counter is thousand", {B("１"), B("干"), B("円")}, 1, "千"},
        {"three next to greek", {B("α"), B("三"), B("あ")}, 1, "Ξ"},
        {"cho next to latin", {B("Ａ"), B("丁"), B("あ")}, 1, "Ｔ"},
        {"slash kanji near katakana", {B("ア"), B("丿"), B("あ")}, 1, "ノ"},
        {"iwaku at line end", {B("あ"), B("曰")}, 1, "日"},
        {"iwaku before ku", {B("あ"), B("曰"), B("く")}, 1, "曰"},
        {"oku after digit", {B("１"), B("憶"), B("あ")}, 1, "億"},
        {"settled oku-mind stays", {B("１"), [] { Box b = B("憶"); b.settled = true; return b; }(), B("あ")}, 1, "憶"},
    };
    for (const RuleCase& c : cases) Check(c);
}

// Kana and kanji of the same shape follow the words around them. へ is hiragana as a particle, even
// after a katakana word, if a kanji or hiragana follows, and katakana if the word goes on. Where
// the shapes differ, as with う and ラ or 中 and キ, a rule may only choose among the candidates of
// the box: without ラ or キ in the list the reading stays, however odd its place.
TEST(SizeRules, KanaAndKanjiTwins) {
    EngineState state;
    // Scores count for ガ and が: between kanji a second candidate 40 behind (500 and 540) replaces
    // the first, one 51 behind (500 and 551) does not, and before a katakana even 10 behind
    // changes nothing. A ソ of 12 by 10 at y 10 after a dot is a ッ whose first stroke was cut off,
    // so the dot turns into a blank and the ソ into ッ; a ソ of full height is left alone.
    const RuleCase cases[] = {
        {"he between kanji is hiragana", {B("漢"), B("ヘ"), B("字")}, 1, "へ"},
        {"he between katakana", {B("ア"), B("へ"), B("イ")}, 1, "ヘ"},
        {"he at the end is katakana", {B("漢"), B("へ")}, 1, "ヘ"},
        // The particle: "プリンターへ送る", "サーバーへの".
        {"he after a katakana word before a kanji", {B("ー"), B("ヘ"), B("送")}, 1, "へ"},
        {"he after a katakana word before hiragana", {B("ー"), B("ヘ"), B("の")}, 1, "へ"},
        {"he after katakana before katakana", {B("ー"), B("へ"), B("ル")}, 1, "ヘ"},
        {"ri between katakana: rule second", {B("ア"), B("り"), B("イ")}, 1, "り"},
        {"e between katakana", {B("ア"), B("工"), B("イ")}, 1, "エ"},
        // An untrained gothic's ラ read う, with ラ among its candidates.
        {"u with ra in a katakana word is ra", {B("コ"), Box{{"う", "ラ"}}, B("ム")}, 1, "ラ"},
        {"u with ra at a sentence's start before katakana is ra", {B("。"), Box{{"う", "ラ"}}, B("イ")}, 1, "ラ"},
        {"u with ra after a kanji before katakana stays", {B("違"), Box{{"う", "ラ"}}, B("タ")}, 1, "う"},
        {"u with ra before hiragana stays", {B("コ"), Box{{"う", "ラ"}}, B("の")}, 1, "う"},
        {"u without ra stays", {B("コ"), B("う"), B("ム")}, 1, "う"},
        // No kanji stands before a small ャュョ or ー: an untrained gothic's キ.
        {"kanji before small ya is its katakana", {B("ス"), Box{{"中", "牛", "キ"}}, B("ャ"), B("ッ")}, 1, "キ"},
        {"kanji before choon is its katakana", {B("ト"), Box{{"牛", "キ"}}, B("ー"), B("は")}, 1, "キ"},
        {"kanji before a large yu and katakana", {B("。"), Box{{"中", "キ"}}, B("ユ"), B("ー")}, 1, "キ"},
        {"kanji before a large ya and kanji stays", {B("の"), Box{{"中", "キ"}}, B("ヤ"), B("字")}, 1, "中"},
        {"kanji before choon without katakana stays", {B("東"), Box{{"京", "涼"}}, B("ー"), B("大")}, 1, "京"},
        {"ko between kanji", {B("漢"), B("エ"), B("字")}, 1, "工"},
        {"narrow e is I", {B("漢"), Sized("エ", 5, 20), B("字")}, 1, "Ｉ"},
        {"ka after de", {B("出"), B("カ"), B("字")}, 1, "力"},
        {"ka small after digit before counter", {B("３"), B("カ"), B("月")}, 1, "ヵ"},
        {"small ke in a katakana word is large", {B("ス"), Sel("ケ", "ヶ"), B("ー")}, 1, "ケ"},
        {"small ke after a digit stays", {B("３"), Sel("ケ", "ヶ"), B("月")}, 1, "ヶ"},
        {"small ke between kanji stays", {B("霞"), B("ヶ"), B("関")}, 1, "ヶ"},
        {"chikara next to katakana", {B("ア"), B("力"), B("字")}, 1, "カ"},
        {"ga close second becomes hiragana", {B("漢"), [] { Box b{{"ガ", "が"}}; b.scores = {500, 540}; return b; }(), B("字")}, 1, "が"},
        {"ga far second is kept", {B("漢"), [] { Box b{{"ガ", "が"}}; b.scores = {500, 551}; return b; }(), B("字")}, 1, "ガ"},
        {"ga before katakana kept", {B("漢"), [] { Box b{{"ガ", "が"}}; b.scores = {500, 510}; return b; }(), B("イ")}, 1, "ガ"},
        {"low so after dot becomes small tsu", {Sized("ア", 20, 20), Sized("・", 4, 4, 16), Sized("ソ", 12, 10, 10), Sized("イ", 20, 20)}, 2, "ッ"},
        {"the swallowed dot becomes a space", {Sized("ア", 20, 20), Sized("・", 4, 4, 8), Sized("ソ", 12, 10, 10), Sized("イ", 20, 20)}, 1, "　"},
        {"full-height so stays", {Sized("ア", 20, 20), Sized("ソ", 20, 20), Sized("イ", 20, 20)}, 1, "ソ"},
        {"yuu next to katakana", {B("ア"), B("夕"), B("字")}, 1, "タ"},
        {"ta between kanji", {B("漢"), B("タ"), B("字")}, 1, "タ"},
        {"shaped boku between katakana", {B("ア"), Shaped("卜"), B("イ")}, 1, "ト"},
        {"unshaped boku kept", {B("ア"), B("卜"), B("イ")}, 1, "卜"},
        {"ha before counter is eight", {B("あ"), B("ハ"), B("円")}, 1, "八"},
        {"eight between katakana", {B("ア"), B("八"), B("イ")}, 1, "ハ"},
        {"eight before ka-getsu", {B("ア"), B("ハ"), B("カ"), B("月")}, 1, "八"},
        {"small i dot between digits", {B("１"), B("ぃ"), B("２")}, 1, "．"},
    };
    // A global that the rows of this table run with; it is set after the table is built and before
    // the first Check, as the rules run inside Check.
    heightPercent = 10;
    for (const RuleCase& c : cases) Check(c);
    // EngineState does not save this value, so it has to be put back by hand or later tests would
    // run with 10. The line is reached even if rows fail, because EXPECT does not leave the
    // function; an ASSERT in this body would skip it.
    heightPercent = 0;
}

// Covers what happens where no neighbour rule applies: the selected candidate is moved to the
// front, so ＃ replaces 井. It also covers the edges of a line, where a rule has one neighbour or
// none to look at.
TEST(SizeRules, DefaultsAndPositionTests) {
    EngineState state;
    // The dot at the line end has no next character, so its bottom at 16 + 4 = 20 is held against
    // the あ before it, which ends at 20 as well. The last row bounds the search for a closing 〉:
    // it stands behind the line break, does not count, and 〈 becomes く just as it does with no 〉
    // at all.
    const RuleCase cases[] = {
        {"code without a rule puts its selection", {B("あ"), Sel("井", "＃"), B("い")}, 1, "＃"},
        {"listed row puts its selection", {B("あ"), Sel("ユ", "ュ"), B("い")}, 1, "ュ"},
        {"dot low against the previous at line end", {Sized("あ", 20, 20), Sized("・", 4, 4, 16)}, 1, "．"},
        {"vertical ko stays selected", {B("あ"), Sel("く", "〈"), B("い")}, 1, "く", false},
        {"vertical one without mark", {B("あ"), B("１"), B("い")}, 1, "１", false},
        {"vertical capital I between capitals", {B("Ａ"), B("ｌ"), B("Ｂ")}, 1, "Ｉ", false},
        {"open angle without its close becomes ku", {B("漢"), B("〈"), B("字")}, 1, "く"},
        {"search stops at the line break", {B("漢"), B("〈"), B("\n"), B("〉")}, 1, "く"},
    };
    for (const RuleCase& c : cases) Check(c);
}

// Blanks are passed over on both sides when a rule asks for its neighbours. The bar stands between
// １ and ２ in both calls, with a full-width space once before and once behind it, and has to become
// １ as it does without the space. The blank still counts in the target index, hence 2 in the first
// call and 1 in the second.
TEST(SizeRules, ContextSkipsBlanks) {
    EngineState state;
    // P is the previous non-blank character: the space between is skipped.
    Check({"bar after digit and space", {B("１"), B("　"), B("｜"), B("２")}, 2, "１"});
    // N is the next non-blank one.
    Check({"bar before space and digit", {B("１"), B("｜"), B("　"), B("２")}, 1, "１"});
}
