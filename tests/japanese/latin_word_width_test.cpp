// One width class per Latin word from its letters' pitch against the
// line's em, brackets glued to a word by their outer gap, the correction
// pass leaving a word's class alone, and the look-alikes of a word chosen
// by the word (l, I, 1; O, 0; a round symbol glued to capitals).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/japanese/char_width.h"
#include "kanji/japanese/correction_rules.h"
#include "kanji/japanese/latin_word_letters.h"
#include "kanji/japanese/latin_word_width.h"
#include "tests/japanese/jp_chain.h"
#include "tests/japanese/jp_fixture.h"

using jptest::Chain;
using jptest::R;
using jptest::Rec;

namespace {

constexpr int kEm = 32;      // the Japanese characters' advance
constexpr int kHeight = 30;  // their boxes' height

uint16_t W(const _ZOK_CandInf* r) { return r->flags & kFlagWidthMask; }

// Records of UTF-8 characters from x on, each `advance` after the one
// before, boxes `advance` - 2 wide; a blank ("_" is not one) gives a space
// record; every record starts with `flags`.
std::vector<Rec> Placed(const std::vector<std::string>& chars, int* x, int advance, uint16_t flags = 0) {
    std::vector<Rec> recs;
    for (const std::string& c : chars) {
        recs.push_back(c == " " ? R("　", *x, 0, 0, 0) : R(c, *x, 0, advance - 2, kHeight, flags));
        *x += c == " " ? advance / 2 : advance;
    }
    return recs;
}

std::vector<Rec> Line(const std::vector<std::pair<std::vector<std::string>, int>>& pieces, uint16_t flags = 0) {
    std::vector<Rec> recs;
    int x = 0;
    for (const auto& [chars, advance] : pieces) {
        const std::vector<Rec> more = Placed(chars, &x, advance, flags);
        recs.insert(recs.end(), more.begin(), more.end());
    }
    return recs;
}

const std::vector<std::string> kKana = {"あ", "い", "う"};

TEST(LatinWordWidth, EachWordTakesOneClassFromItsPitch) {
    struct Case {
        const char* name;
        std::vector<std::string> word;
        int advance;
        uint16_t before;  // every record's class before the pass
        uint16_t expected;
    } cases[] = {
        {"half-width letters", {"ｓ", "ｙ", "ｓ", "ｔ", "ｅ", "ｍ"}, 16, kWidthFull, kWidthHalf},
        {"full-width forms", {"ｓ", "ｙ", "ｓ", "ｔ", "ｅ", "ｍ"}, kEm, kWidthHalf, kWidthFull},
        {"marks inside the word", {"ｌ", "ｏ", "ｇ", "＿", "ｄ", "ａ", "ｙ", "ｓ"}, 16, kWidthFull, kWidthHalf},
        {"wide capitals", {"Ｍ", "Ｗ", "Ｏ"}, 23, kWidthFull, kWidthHalf},
        {"a path", {"／", "ｕ", "ｓ", "ｒ", "／", "ｂ", "ｉ", "ｎ"}, 15, kWidthFull, kWidthHalf},
    };
    for (const Case& c : cases) {
        Chain chain(Line({{kKana, kEm}, {c.word, c.advance}, {kKana, kEm}}, c.before));
        UnifyLatinWordWidths(chain.Head());
        for (size_t i = 0; i < c.word.size(); ++i) EXPECT_EQ(W(chain.At(static_cast<int>(3 + i))), c.expected) << c.name << " " << i;
        EXPECT_EQ(W(chain.At(0)), c.before) << c.name << ": kana are no members";
    }
}

TEST(LatinWordWidth, ALoneLetterBetweenBlanksIsHalfAndAWideCapitalDoesNotMakeAWordFull) {
    // A lone letter shows no pitch of its own: between blanks it is half,
    // beside a kana it keeps the class the width pass gave it.
    struct Case {
        const char* name;
        std::vector<std::pair<std::vector<std::string>, int>> pieces;
        int letter;  // index of the letter's record
        uint16_t expected;
    } cases[] = {
        {"between blanks", {{{"あ", " "}, kEm}, {{"Ｖ", " "}, 18}, {{"い"}, kEm}}, 2, kWidthHalf},
        {"beside a kana", {{{"あ"}, kEm}, {{"Ｖ"}, kEm}, {{"い", "う"}, kEm}}, 1, kWidthFull},
    };
    for (const Case& c : cases) {
        Chain chain(Line(c.pieces, kWidthFull));
        UnifyLatinWordWidths(chain.Head());
        EXPECT_EQ(W(chain.At(c.letter)), c.expected) << c.name;
    }
    // MiB: M 26 dots to i, i 8 to B: the mean advance (17) is half an em.
    std::vector<Rec> mib{R("を", 0, 0, 30, kHeight), R("Ｍ", 32, 0, 24, kHeight, kWidthFull),
                         R("ｉ", 58, 0, 6, kHeight, kWidthFull), R("Ｂ", 66, 0, 17, kHeight, kWidthFull),
                         R("単", 92, 0, 30, kHeight), R("位", 124, 0, 30, kHeight)};
    Chain word(mib);
    UnifyLatinWordWidths(word.Head());
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(W(word.At(i)), kWidthHalf) << i;
}

TEST(LatinWordWidth, TheEmComesFromTheLineOrTheCharacterSize) {
    Chain line(Line({{kKana, kEm}, {{"ａ", "ｂ"}, 16}}));
    EXPECT_EQ(LineEmOf(line.Head()), kEm);
    // A line of Latin only takes the size: boxes 30 high, an em of 34;
    // letters 16 apart are half width.
    Chain latin(Line({{{"ａ", "ｂ", "ｃ"}, 16}}, kWidthFull));
    EXPECT_EQ(LineEmOf(latin.Head()), 0);
    UnifyLatinWordWidths(latin.Head());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(W(latin.At(i)), kWidthHalf) << i;
}

TEST(LatinWordWidth, MisreadBoxesDoNotMakeAWordFull) {
    // A digit whose box took the bracket before it: its left edge moved,
    // its right edge did not; the right edges stand half an em apart.
    std::vector<Rec> merged{R("み", 0, 0, 30, kHeight), R("０", 32, 0, 26, kHeight, kWidthFull),
                            R("２", 60, 0, 12, kHeight, kWidthFull), R("時", 76, 0, 30, kHeight),
                            R("限", 108, 0, 30, kHeight)};
    Chain bracket(merged);
    UnifyLatinWordWidths(bracket.Head());
    EXPECT_EQ(W(bracket.At(1)), kWidthHalf);
    EXPECT_EQ(W(bracket.At(2)), kWidthHalf);
    // A flat 一 beside a kanji is no pair of ems: the em comes from the
    // size (21 high: 24), and E and F 16 apart are half width.
    std::vector<Rec> cell{R("Ｅ", 0, 0, 10, 21, kWidthFull), R("Ｆ", 16, 0, 9, 21, kWidthFull),
                          R("一", 30, 11, 8, 3), R("弼", 44, 0, 25, 21)};
    Chain flat(cell);
    UnifyLatinWordWidths(flat.Head());
    EXPECT_EQ(W(flat.At(0)), kWidthHalf);
    EXPECT_EQ(W(flat.At(1)), kWidthHalf);
}

TEST(LatinWordWidth, BracketsGluedToAWordTakeTheirOuterGap) {
    // 口（ｓｕｐ）へ: full-width brackets leave half an em outside.
    std::vector<Rec> full{R("口", 0, 0, 30, kHeight), R("（", 48, 0, 12, kHeight, kWidthHalf),
                          R("ｓ", 64, 0, 14, kHeight), R("ｕ", 80, 0, 14, kHeight), R("ｐ", 96, 0, 14, kHeight),
                          R("）", 112, 0, 12, kHeight, kWidthHalf), R("へ", 140, 0, 30, kHeight)};
    Chain glued(full);
    SetBracketWidthsBesideLatinWords(glued.Head());
    EXPECT_EQ(W(glued.At(1)), kWidthFull);
    EXPECT_EQ(W(glued.At(5)), kWidthFull);
    // ｅ（）と: Latin brackets hug the characters beyond them.
    std::vector<Rec> half{R("あ", 0, 0, 30, kHeight), R("ｅ", 32, 0, 14, kHeight), R("（", 48, 0, 8, kHeight, kWidthFull),
                          R("）", 58, 0, 8, kHeight, kWidthFull), R("と", 68, 0, 30, kHeight)};
    Chain hugging(half);
    SetBracketWidthsBesideLatinWords(hugging.Head());
    EXPECT_EQ(W(hugging.At(2)), kWidthHalf);
    EXPECT_EQ(W(hugging.At(3)), kWidthHalf);
}

TEST(LatinWordWidth, TheCorrectionPassKeepsAWordsClass) {
    jptest::RulesFixture fixture;
    // Square half-width letters of every part of the alphabet (q to z too)
    // and a square mark, between kana: nothing makes one of them full.
    const std::vector<std::string> word = {"ｓ", "ｙ", "ｓ", "ｔ", "ｅ", "ｍ", "＠", "ｗ", "ｘ", "ｚ"};
    std::vector<Rec> recs = Line({{kKana, kEm}, {word, 18}, {kKana, kEm}}, kWidthHalf);
    for (Rec& r : recs) r.rect.width = static_cast<int16_t>(r.rect.height);  // all square
    Chain chain(recs);
    ApplyCorrectionRules(chain.Head(), 0);
    for (size_t i = 0; i < word.size(); ++i) EXPECT_EQ(W(chain.At(static_cast<int>(3 + i))), kWidthHalf) << word[i];
}

TEST(LatinWordWidth, AFullWidthNumberStaysFullWidth) {
    jptest::RulesFixture fixture;
    const std::vector<std::string> number = {"２", "０", "２", "６", "５"};
    Chain chain(Line({{kKana, kEm}, {number, kEm}, {kKana, kEm}}, kWidthFull));
    ApplyCorrectionRules(chain.Head(), 0);
    for (size_t i = 0; i < number.size(); ++i) EXPECT_EQ(W(chain.At(static_cast<int>(3 + i))), kWidthFull) << i;
}

TEST(LatinWordLookalikes, TheWordChoosesAmongLookalikes) {
    jptest::RulesFixture fixture;
    struct Case {
        const char* name;
        std::vector<std::string> candidates;  // per record of the word, best first
        const char* expected;
    } cases[] = {
        {"a stem among small letters", {"１ｌ｜", "ａ", "ｚ", "ｙ"}, "ｌａｚｙ"},
        {"a stem among capitals", {"ｌ１Ｉ", "Ｄ", "Ｅ"}, "ＩＤＥ"},
        {"a stem among digits", {"ｌ１", "３", "９"}, "１３９"},
        {"zero among capitals", {"Ｄ", "０Ｏ", "Ｇ"}, "ＤＯＧ"},
        {"a round symbol before capitals", {"○０Ｏ", "Ｖ", "Ｅ", "Ｒ"}, "ＯＶＥＲ"},
        {"a number between marks stays", {"ｐ", "ａ", "＿", "０ｏ", "１ｌ", "．", "ｔ"}, "ｐａ＿０１．ｔ"},
        {"no candidate, no change", {"１", "ａ", "ｚ"}, "１ａｚ"},
    };
    for (const Case& c : cases) {
        std::vector<Rec> recs{R("あ", 0, 0, 30, kHeight)};
        int x = 32;
        for (const std::string& cands : c.candidates) {
            recs.push_back(R(cands, x, 0, 14, kHeight));
            x += 16;
        }
        recs.push_back(R("い", x, 0, 30, kHeight));
        Chain chain(recs);
        ChooseLatinWordLookalikes(chain.Head());
        EXPECT_EQ(chain.FirstCodes(), std::string("あ") + c.expected + "い") << c.name;
    }
}

TEST(LatinWordLookalikes, TwoStemsAfterASmallLetterAreTwoLetters) {
    jptest::RulesFixture fixture;
    // "insta" + Ⅱ + と: the sign is cut into two l records of half its width.
    std::vector<Rec> recs{R("ｉ", 0, 0, 6, kHeight), R("ｎ", 8, 0, 14, kHeight), R("ｓ", 24, 0, 14, kHeight),
                          R("ｔ", 40, 0, 10, kHeight), R("ａ", 52, 0, 14, kHeight), R("Ⅱ", 68, 0, 14, kHeight),
                          R("と", 90, 0, 30, kHeight)};
    Chain chain(recs);
    ChooseLatinWordLookalikes(chain.Head());
    EXPECT_EQ(chain.FirstCodes(), "ｉｎｓｔａｌｌと");
    EXPECT_EQ(chain.At(5)->rect.width, 7);
    EXPECT_EQ(chain.At(6)->rect.x, 75);
    // After a kanji or a capital it stays (Ⅱ as a numeral, "WARN∥ERROR").
    Chain numeral({R("第", 0, 0, 30, kHeight), R("Ⅱ", 32, 0, 20, kHeight), R("部", 54, 0, 30, kHeight)});
    ChooseLatinWordLookalikes(numeral.Head());
    EXPECT_EQ(numeral.FirstCodes(), "第Ⅱ部");
}

}  // namespace
