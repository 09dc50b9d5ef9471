// The context corrections after the chain re-check, one case per row of the
// correction table (and a failing neighbour for several), on chains of
// records built by hand; and the previous record's corrected code seen by
// the next record.
#include <gtest/gtest.h>

#include "kanji/common/setup/settings.h"
#include "kanji/japanese/chain_recheck.h"
#include "tests/japanese/jp_chain.h"
#include "tests/japanese/jp_fixture.h"

using namespace jptest;

namespace {

// A record of codes (best first) with its first distance and box.
Rec K(std::vector<uint16_t> codes, uint16_t d1 = 800, int w = 30, int h = 30) {
    Rec r;
    r.codes = std::move(codes);
    r.scores = {d1};
    for (size_t i = 1; i < r.codes.size(); ++i) r.scores.push_back(static_cast<uint16_t>(d1 + 10 * i));
    r.rect = ZOK_RECT{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    return r;
}

// Lays the records along the line (x, or y when vertical) at their sizes.
std::vector<Rec> Line(std::vector<Rec> recs, bool vertical) {
    int pos = 0;
    for (Rec& r : recs) {
        (vertical ? r.rect.y : r.rect.x) = static_cast<int16_t>(pos);
        pos += (vertical ? r.rect.height : r.rect.width) + 2;
    }
    return recs;
}

constexpr uint16_t kA = 0x8260, kB = 0x8261;       // Latin capitals
constexpr uint16_t kOne = 0x8250, kTwo = 0x8251;  // digits
constexpr uint16_t kKataA = 0x8341, kKataI = 0x8343;
constexpr uint16_t kKanji = 0x88A0;

struct Case {
    const char* name;
    std::vector<Rec> recs;
    int index;  // the record looked at
    bool vertical;
    uint16_t expected;
};

class ChainCorrectionsTest : public ::testing::Test {
protected:
    // Every category enabled; the main classes on without the user-defined
    // bit, so that the Latin, digit, symbol, katakana and kanji tests hold.
    void SetUp() override { ZOKCharClass = static_cast<int16_t>(0xBF00); }
    RulesFixture rules;
};

TEST_F(ChainCorrectionsTest, OneCasePerRow) {
    const Case cases[] = {
        {"tiny dash is a period", {K({0x8164}, 800, 5, 5)}, 0, false, 0x8143},
        {"dash of 6 dots stays", {K({0x8164}, 800, 6, 5)}, 0, false, 0x8164},
        {"zero between Latin is o", {K({kA}), K({0x824F}), K({kB})}, 1, false, 0x828F},
        {"wide flat period in vertical is a bracket", {K({kKanji}), K({0x8143}, 800, 30, 10), K({kKanji})}, 1, true,
         0x8175},
        {"one between Latin keeps a Latin second", {K({kA}), K({0x8250, 0x8268}, 926), K({kB})}, 1, false, 0x8268},
        {"one between Latin at 925 stays", {K({kA}), K({0x8250, 0x8268}, 925), K({kB})}, 1, false, 0x8250},
        {"question mark between Latin is t", {K({kA}), K({0x8148}, 926), K({kB})}, 1, false, 0x8294},
        {"slash before Latin is y", {K({0x815E}, 801), K({kA})}, 0, false, 0x8299},
        {"ro among kanji is mouth", {K({kKanji}), K({0x838D}), K({kKanji})}, 1, false, 0x8CFB},
        {"mouth beside katakana is ro", {K({kKataA}), K({0x8CFB}), K({kKanji})}, 1, false, 0x838D},
        {"seven before Latin is r", {K({0x8257}, 951), K({kA})}, 0, false, 0x8293},
        {"eight before Latin is p", {K({0x8258}, 921), K({kA})}, 0, false, 0x8291},
        {"I beside digits is one", {K({kTwo}), K({0x8268}), K({kTwo})}, 1, false, 0x8250},
        {"I before a comma stays", {K({kTwo}), K({0x8268}), K({0x8141})}, 1, false, 0x8268},
        {"J before Latin is W", {K({0x8269}, 951), K({kA})}, 0, false, 0x8277},
        {"flat M in vertical is a bracket", {K({0x826B}, 800, 30, 20)}, 0, true, 0x8176},
        {"O after a digit is zero", {K({kTwo}), K({0x826E}), K({kTwo})}, 1, false, 0x824F},
        {"R between digits takes a digit second", {K({kTwo}), K({0x8272, 0x8255}), K({kTwo})}, 1, false, 0x8255},
        {"R between digits with a Latin second is seven", {K({kTwo}), K({0x8272, 0x8262}), K({kTwo})}, 1, false,
         0x8257},
        {"Z is X", {K({0x8279}, 951)}, 0, false, 0x8277},
        {"small z is x", {K({0x829A}, 951)}, 0, false, 0x8298},
        {"hiragana before Latin is v", {K({0x82D0}, 951), K({kA})}, 0, false, 0x8296},
        {"hiragana before Latin is u", {K({0x82DE}, 941), K({kA})}, 0, false, 0x8295},
        {"evening beside katakana is ta", {K({kKataA}), K({0x975B}), K({kKanji})}, 1, false, 0x835E},
        {"ta among kanji is evening", {K({kKanji}), K({0x835E}), K({kKanji})}, 1, false, 0x975B},
        {"divination beside katakana is to", {K({kKataA}), K({0x966D})}, 1, false, 0x8367},
        {"two between katakana is na", {K({kKataA}), K({0x93F1}), K({kKataI})}, 1, false, 0x836A},
        {"na before a counter is two", {K({kKataA}), K({0x836A}), K({0x8C8E})}, 1, false, 0x93F1},
        {"eight beside katakana is ha", {K({kKataA}), K({0x94AA})}, 1, false, 0x836E},
        {"flat ha in vertical is a parenthesis", {K({0x836E}, 800, 40, 10)}, 0, true, 0x8169},
        {"kanji with a B second is B", {K({0x8FA2, 0x8261}, 941)}, 0, false, 0x8261},
        {"work beside katakana is e", {K({kKataA}), K({0x8D48})}, 1, false, 0x8347},
        {"strength between katakana is ka", {K({kKataA}), K({0x97CD}), K({kKataI})}, 1, false, 0x834A},
    };
    for (const Case& c : cases) {
        Chain chain(Line(c.recs, c.vertical));
        const uint16_t d1 = chain.At(c.index)->nominee[0].score;
        ChainCorrections(chain.Head(), c.vertical ? 1 : 0);
        const _ZOK_CandInf* r = chain.At(c.index);
        EXPECT_EQ(r->nominee[0].code, c.expected) << c.name;
        if (c.expected != c.recs[c.index].codes[0]) {
            EXPECT_EQ(r->nominee[0].score, d1 * 9 / 10) << c.name;
        }
    }
}

TEST_F(ChainCorrectionsTest, NextRecordSeesTheCorrectedCode) {
    // O O after a digit: the first becomes zero, and the second, whose
    // previous code is now zero, too.
    Chain chain(Line({K({kTwo}), K({0x826E}), K({0x826E}), K({kTwo})}, false));
    ChainCorrections(chain.Head(), 0);
    EXPECT_EQ(chain.At(1)->nominee[0].code, 0x824F);
    EXPECT_EQ(chain.At(2)->nominee[0].code, 0x824F);
}

TEST_F(ChainCorrectionsTest, ClassSwitchesDecide) {
    // Only kanji and katakana: a Latin rule does not fire.
    ZOKCharClass = static_cast<int16_t>(0x4000 | 0x0500);
    Chain chain(Line({K({kA}), K({0x824F}), K({kB})}, false));
    ChainCorrections(chain.Head(), 0);
    EXPECT_EQ(chain.At(1)->nominee[0].code, 0x824F);
}

TEST(NumeralCompanion, ListedCodes) {
    for (uint16_t c : {0x82B1, 0x8395, 0x8C22, 0x969C}) EXPECT_EQ(IsNumeralCompanion(c), 1) << std::hex << c;
    for (uint16_t c : {0x82B0, 0x8250, 0x88A0}) EXPECT_EQ(IsNumeralCompanion(c), 0) << std::hex << c;
}

}  // namespace
