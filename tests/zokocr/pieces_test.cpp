// zokocr's pieces as tables of cases: code printing (CP932 to UTF-8) and
// the character error rate.
#include <gtest/gtest.h>

#include "zokocr/reading/code_text.h"
#include "zokocr/cli/error_rate.h"

namespace {

// Checks CodeText and CountEdits directly against tables of cases, without running the program.
// Each row holds an input and the exact result expected, and a failing row is named in the message
// by its code in hexadecimal or by its name.
struct CodeCase {
    uint16_t code;
    const char* utf8;
};

TEST(CodePrinting, GivesTheUtf8OfEachCode) {
    const CodeCase cases[] = {
        {10, "\n"},
        {0, ""},
        {0x8140, "\xE3\x80\x80"},  // U+3000
        {0x41, "A"},
        {0xB1, "\xEF\xBD\xB1"},    // ｱ
        {0x82A0, "\xE3\x81\x82"},  // あ
        {0x889F, "\xE4\xBA\x9C"},  // 亜
        {0x8160, "\xEF\xBD\x9E"},  // U+FF5E
        {0x8240, "\xEF\xBF\xBD"},  // not mapped: U+FFFD
    };
    CodeText codes;
    // A failure here ends the test before any code is looked up.
    ASSERT_TRUE(codes.Ready());
    for (const CodeCase& c : cases) EXPECT_EQ(codes.Utf8(c.code), c.utf8) << std::hex << c.code;
}

struct RateCase {
    const char* name;
    const char* hypothesis;
    const char* reference;
    bool fold;
    size_t edits;
    // Counted in characters without blanks: the reference of "blanks ignored" has an ideographic
    // space before and a space after its three characters, and counts 3.
    size_t reference_length;
    // Edits divided by the reference length, with 0 expected where both are 0.
    double rate;
};

TEST(ErrorRate, EditsOverReferenceLength) {
    const RateCase cases[] = {
        {"identical", "日本語", "日本語", false, 0, 3, 0.0},
        {"substitution", "日木語", "日本語", false, 1, 3, 1.0 / 3},
        {"insertion", "日本本語", "日本語", false, 1, 3, 1.0 / 3},
        {"deletion", "日語", "日本語", false, 1, 3, 1.0 / 3},
        {"empty hypothesis", "", "日本語", false, 3, 3, 1.0},
        {"both empty", "", "", false, 0, 0, 0.0},
        {"width not folded", "ＡＢ１", "AB1", false, 3, 3, 1.0},
        {"width folded", "ＡＢ１", "AB1", true, 0, 3, 0.0},
        {"blanks ignored", "日 本\n\t語\xE3\x80\x80\f", "\xE3\x80\x80日本語 ", false, 0, 3, 0.0},
    };
    for (const RateCase& c : cases) {
        const EditCount count = CountEdits(c.hypothesis, c.reference, c.fold);
        EXPECT_EQ(count.edits, c.edits) << c.name;
        EXPECT_EQ(count.reference, c.reference_length) << c.name;
        EXPECT_DOUBLE_EQ(count.Rate(), c.rate) << c.name;
    }
}

}  // namespace
