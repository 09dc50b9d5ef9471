// Engine settings: paper kinds, locales, dictionary path, parameter word
// readers and the character-class setting over a synthetic category set.
#include <gtest/gtest.h>

#include <string>

#include "kanji/common/setup/category_services.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/engine_const.h"
#include "tests/kit/category_fixture.h"

namespace {

// Sets the engine's global settings through their setters and reads back what was stored. A bad
// value either falls back, as for the paper kind, or is refused with 2 and leaves the old setting,
// as for the locale and the dictionary path. The class setter combines its argument with the
// current locale, then fills a category group and, when tables exist, one enable flag per
// category. These globals outlive a test, so the locale goes back to Japanese, since class 0
// selects a different default under another one.
TEST(PaperSize, KindsAndFallback) {
    struct Case {
        int kind, storedKind, side;
    } cases[] = {{1, 1, 4752}, {2, 2, 4752}, {3, 3, 7136}, {4, 4, 7136}, {5, 5, 5824},
                 {6, 6, 5824}, {7, 7, 9504}, {8, 8, 9504}, {9, 1, 4752}, {0, 1, 4752}, {-3, 1, 4752}};
    for (const auto& c : cases) {
        ZOK2SetPaperSize(c.kind);
        EXPECT_EQ(ZOKKindOfPaper, c.storedKind) << c.kind;
        EXPECT_EQ(ZOKPaperTateSideDot, c.side) << c.kind;
        EXPECT_EQ(ZOKPaperYokoSideDot, c.side) << c.kind;
    }
    ZOK2SetPaperSize(1);
}

TEST(Locale, AcceptedSevenOnly) {
    for (unsigned lcid : {1031u, 1033u, 1034u, 1036u, 1040u, 1041u, 1046u}) {
        EXPECT_EQ(ZOK2CheckLocale(lcid), 1);
        unsigned value = lcid;
        EXPECT_EQ(ZOK2SetLocale(&value), 0);
        EXPECT_EQ(ZOKLocale, lcid);
    }
    unsigned korean = 1042;
    EXPECT_EQ(ZOK2CheckLocale(korean), 0);
    EXPECT_EQ(ZOK2SetLocale(&korean), 2);
    // The refused 1042 changes nothing, so the value is still 1046, the last one the loop set.
    EXPECT_EQ(ZOKLocale, 1046u);
    EXPECT_EQ(ZOK2SetLocale(nullptr), 2);
    unsigned japanese = 1041;
    ZOK2SetLocale(&japanese);
}

TEST(DictPath, RefusesEmptyAndOverlong) {
    EXPECT_EQ(ZOK2SetDictPath(nullptr), 2);
    EXPECT_EQ(ZOK2SetDictPath(""), 2);
    EXPECT_EQ(ZOK2SetDictPath("/usr/share/zok"), 0);
    EXPECT_STREQ(DictPathCopy(), "/usr/share/zok");
    // 511 characters and the terminator make 512 bytes, the longest path accepted; one more
    // character is refused. The refusal comes after a good path so that a partial copy would show.
    const std::string longest(511, 'a'), tooLong(512, 'b');
    EXPECT_EQ(ZOK2SetDictPath(longest.c_str()), 0);
    EXPECT_EQ(std::string(DictPathCopy()), longest);
    EXPECT_EQ(ZOK2SetDictPath(tooLong.c_str()), 2);
    EXPECT_EQ(std::string(DictPathCopy()), longest);  // nothing copied
}

TEST(PostProcMode, WritesLiveField) {
    // The argument is not stored as it stands: 7 becomes 2, while 0 below stays 0.
    ZOK2SetPostProcMode0(7);
    EXPECT_EQ(g_pConst->postProcMode, 2);
    ZOK2SetPostProcMode0(0);
    EXPECT_EQ(g_pConst->postProcMode, 0);
}

TEST(ParameterWord, OnePredicatePerBit) {
    struct Case {
        uint32_t bit;
        bool (*reader)();
    } cases[] = {{0x100, ParamShortChainTopList}, {0x800, ParamChainRecheck},
                 {0x2000, ParamLinePasses},       {0x4000, ParamCorrectionPasses},
                 {0x200000, ParamReRecognitionPasses}, {0x400000, ParamItalicWord},
                 {0x800000, ParamFeatureClassifier}};
    // Holds only while nothing has set the word yet. The test puts the default back at its end, so
    // a repeated run passes too.
    EXPECT_EQ(recogParameters, kDefaultRecogParameters);
    for (const auto& c : cases) {
        int word = static_cast<int>(c.bit);
        ZOKSetParameters(&word);
        // Runs all seven readers against each single-bit word. A reader that tests a wrong or an
        // extra bit fails on the word for that bit.
        for (const auto& other : cases) EXPECT_EQ(other.reader(), other.bit == c.bit) << std::hex << c.bit;
    }
    // A word of 0: no line pass, no correction, no re-recognition, chain-dictionary recognizer.
    int zero = 0;
    ZOKSetParameters(&zero);
    for (const auto& c : cases) EXPECT_FALSE(c.reader());
    int standard = static_cast<int>(kDefaultRecogParameters);
    ZOKSetParameters(&standard);
    EXPECT_TRUE(ParamFeatureClassifier() && ParamLinePasses() && ParamCorrectionPasses() && ParamChainRecheck() &&
                ParamReRecognitionPasses() && !ParamItalicWord() && !ParamShortChainTopList());
}

class CharClassTest : public ::testing::Test {
protected:
    // Runs before the fixture member is destroyed, so the locale changes while the category tables
    // still exist.
    void TearDown() override {
        unsigned japanese = 1041;
        ZOK2SetLocale(&japanese);
    }
    testkit::CategoryFixture fixture;

    bool InRange(uint16_t c, uint16_t lo, uint16_t hi) { return c >= lo && c <= hi; }
};

// Positions in the category list, not character codes. These 17 stay off even when the class
// around them is on, so the test with all classes expects CategoryCount - 17 enabled.
constexpr int kAlwaysOff[] = {394, 395, 396, 397, 398, 399, 400, 401, 402, 405, 407, 408, 409, 410, 411, 413, 425};

TEST_F(CharClassTest, ForeignLocaleDefault) {
    unsigned english = 1033;
    ZOK2SetLocale(&english);
    ZOK2SetCharClass0(0);
    // The word is a signed 16-bit value, and 0xB800 has its top bit set, so it reads as -18432.
    // Without the cast the comparison with 0xB800 would fail.
    EXPECT_EQ(static_cast<uint16_t>(ZOKCharClass), 0xB800);
    EXPECT_LT(ZOKCharClass, 0);
    EXPECT_EQ(ZOKCategoryGroup, 0x00CF);
    const auto& codes = fixture.codes();
    for (size_t i = 0; i < codes.size(); ++i) {
        const uint16_t c = codes[i];
        // Both ends of each range count. For example, 0x8250 lies in the second range and is
        // expected on, while 0x82A0 falls in the gap between 0x829A and 0x83A1 and is expected
        // off.
        bool expected = InRange(c, 0x8141, 0x81F7) || InRange(c, 0x824F, 0x8258) || InRange(c, 0x8260, 0x829A) ||
                        InRange(c, 0x83A1, 0x8857);
        for (int off : kAlwaysOff) expected = expected && static_cast<int>(i) != off;
        EXPECT_EQ(CategoryEnable[i], expected ? 1 : 0) << std::hex << c << " at " << std::dec << i;
    }
    // The previous class word comes back sign-extended from 16 bits.
    EXPECT_EQ(ZOK2SetCharClass0(1), 0xFFFFB800u);
    EXPECT_EQ(ZOKCategoryGroup, 0x0007);
    EXPECT_EQ(static_cast<uint16_t>(ZOKCharClass), 0x1800);
}

TEST_F(CharClassTest, AllClassesKeepFixedIndicesDisabled) {
    ZOK2SetCharClass0(0);  // Japanese locale: all eight classes
    EXPECT_EQ(static_cast<uint16_t>(ZOKCharClass), 0xFF00);
    EXPECT_EQ(ZOKCategoryGroup, 0x03FF);
    for (int off : kAlwaysOff) EXPECT_EQ(CategoryEnable[off], 0) << off;
    int enabled = 0;
    // The flags are 0 or 1, so their sum is the number of enabled categories.
    for (int i = 0; i < CategoryCount; ++i) enabled += CategoryEnable[i];
    EXPECT_EQ(enabled, CategoryCount - static_cast<int>(std::size(kAlwaysOff)));
    // Kanji run to the end of the list, vertical forms included.
    EXPECT_EQ(CategoryEnable[CategoryCount - 1], 1);
}

TEST_F(CharClassTest, DigitsOnlyAndCodeEnabling) {
    ZOK2SetCharClass0(2);
    EXPECT_EQ(ZOKCategoryGroup, 0x0001);
    EXPECT_EQ(IsCodeEnabled(0x8250), 1);
    EXPECT_EQ(IsCodeEnabled(0x8260), 0);
    EXPECT_EQ(IsCodeEnabled(0x0041), 0);  // outside the double-byte range
    ZOK2SetCharClass0(kClassHiragana);
    EXPECT_EQ(IsCodeEnabled(0x82A0), 1);  // あ
    EXPECT_EQ(IsCodeEnabled(0x829F), 1);  // small ぁ judged as あ
}

TEST_F(CharClassTest, MoveCodeToFirstMovesCodesOnly) {
    ZOK2SetCharClass0(0);
    _ZOK_CandInf r{};
    const uint16_t codes[] = {0x82A0, 0x82A2, 0x82A4};
    for (int i = 0; i < 3; ++i) r.nominee[i] = {codes[i], static_cast<uint16_t>(700 + i), static_cast<int16_t>(i)};
    MoveCodeToFirst(&r, 0x82A4);
    EXPECT_EQ(r.nominee[0].code, 0x82A4);
    EXPECT_EQ(r.nominee[1].code, 0x82A0);
    EXPECT_EQ(r.nominee[2].code, 0x82A2);
    // Codes move and scores stay by rank: 0x82A4 had 702 in third place and now stands beside 700,
    // which came with 0x82A0.
    EXPECT_EQ(r.nominee[0].score, 700);
    EXPECT_EQ(r.nominee[2].extra, 2);
    // A code that is not in the list leaves the order as it was.
    MoveCodeToFirst(&r, 0xFFFF);
    EXPECT_EQ(r.nominee[0].code, 0x82A4);
}

TEST(CharClassNoTables, SetsWordWithoutTables) {
    // No fixture is built here, so the setter has to work with a null table.
    ASSERT_EQ(CategoryTable, nullptr);
    ZOK2SetCharClass0(1);
    // Returns the word left by the call before it, where argument 1 was stored as 0x1800. Its top
    // bit is clear, so sign extension adds nothing.
    EXPECT_EQ(ZOK2SetCharClass0(0x2000), 0x1800u);
    EXPECT_EQ(ZOKCategoryGroup, 0x0040);
}

}  // namespace
