// Narrow text and Shift-JIS codes to UTF-16, checked against the iconv
// command's own CP932 table, and the two-class threshold on bimodal heights.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/basis/process/memory.h"
#include "platform/basis/text/text_convert.h"
#include "platform/basis/page/two_class_threshold.h"
#include "platform/basis/text/unicode_text.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

std::u16string Take(char16_t* text) {
    std::u16string s = text ? std::u16string(text) : u"<null>";
    tools::Delete(text);
    return s;
}

TEST(Unicode, TextInCodePages) {
    struct Case {
        const char* text;
        uint32_t codePage;
        std::u16string expected;
    };
    const Case cases[] = {
        {"abc", 0, u"abc"},
        {"\xE6\x97\xA5\xE6\x9C\xAC/x.dic", 0, u"日本/x.dic"},  // UTF-8 narrow text
        {"\xF0\x9F\x98\x80", 65001, u"\U0001F600"},            // a surrogate pair
        {"\x93\xFA\x96\x7B\xB1", 932, u"日本ｱ"},
        {"\xE9", 1252, u"é"},
        {"", 932, u""},
        {"a\xFF" "b", 0, u"a\uFFFDb"},   // not UTF-8: replaced, reading goes on
        {"\x82", 932, u"\uFFFD"},         // a lead byte cut off at the end
    };
    for (const Case& c : cases) EXPECT_EQ(Take(tools::unicode(c.text, c.codePage)), c.expected) << c.text;
    EXPECT_EQ(tools::unicode(nullptr, 0), nullptr);
    EXPECT_EQ(tools::unicode("abc", 4242424), nullptr);  // no such code page
    tools::Delete(nullptr);

    const long live = ZOKBasisLiveBlocks();
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(tools::unicode("abc", 0), nullptr);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live);
}

TEST(Unicode, ShiftJisCodesAgreeWithTheIconvCommand) {
    if (!testkit::HaveProgram("iconv")) GTEST_SKIP() << "iconv not installed";
    // A row of codes across the classes: symbols, digits, Latin, kana, kanji
    // of both levels, NEC and IBM extensions, the user-defined area.
    const std::vector<uint16_t> codes = {0x8140, 0x8160, 0x815F, 0x824F, 0x8260, 0x82A0, 0x8340, 0x8394,
                                         0x889F, 0x93FA, 0x9872, 0xEAA4, 0x8740, 0xFA40, 0xED40, 0xF040};
    const std::string dir = testkit::ScratchDir("unicode_sjis");
    std::string bytes;
    for (uint16_t c : codes) {
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    {
        FILE* f = std::fopen((dir + "/in").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ASSERT_EQ(testkit::RunCommand("iconv -f CP932 -t UTF-8 " + dir + "/in > " + dir + "/out"), 0);
    const std::wstring expected = basis::Utf8ToWide(testkit::ReadFileText(dir + "/out"));
    ASSERT_EQ(expected.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(static_cast<uint32_t>(tools::unicode(codes[i])), static_cast<uint32_t>(expected[i]))
            << std::hex << codes[i];
}

TEST(Unicode, SingleCodesAndUnassignedOnes) {
    EXPECT_EQ(tools::unicode(static_cast<uint16_t>(0)), u'\0');
    EXPECT_EQ(tools::unicode(static_cast<uint16_t>('A')), u'A');
    EXPECT_EQ(tools::unicode(static_cast<uint16_t>(0xB1)), u'ｱ');  // half-width katakana
    EXPECT_EQ(tools::unicode(static_cast<uint16_t>(0x82A0)), u'あ');
    EXPECT_EQ(tools::unicode(static_cast<uint16_t>(0x8100)), u'\uFFFD');  // bad trail byte
    EXPECT_EQ(tools::unicode(static_cast<uint16_t>(0x4142)), u'\uFFFD');  // two characters, not one
}

// Heights of two groups drawn around two means.
std::vector<int32_t> Bimodal(int lowMean, int lowCount, int highMean, int highCount, int spread, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> jitter(-spread, spread);
    std::vector<int32_t> v;
    for (int i = 0; i < lowCount; ++i) v.push_back(lowMean + jitter(rng));
    for (int i = 0; i < highCount; ++i) v.push_back(highMean + jitter(rng));
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

TEST(HanbetsuThreshold, SplitsBimodalHeights) {
    struct Case {
        int lowMean, lowCount, highMean, highCount, spread;
    };
    const Case cases[] = {
        {20, 30, 32, 10, 2},    // x-height letters and capitals
        {24, 3, 40, 40, 1},     // a few small kana among large ones
        {100, 50, 400, 50, 30}, // a wide range: 20 bins of many values each
    };
    unsigned seed = 7;
    for (const Case& c : cases) {
        const auto v = Bimodal(c.lowMean, c.lowCount, c.highMean, c.highCount, c.spread, seed++);
        const int32_t t = tools::HanbetsuThreshold(v.data(), static_cast<int32_t>(v.size()), 20);
        int below = 0;
        for (int32_t x : v) below += x < t;
        EXPECT_EQ(below, c.lowCount) << c.lowMean << "/" << c.highMean << " threshold " << t;
        EXPECT_GT(t, c.lowMean + c.spread);
        EXPECT_LE(t, c.highMean - c.spread);
    }
}

TEST(HanbetsuThreshold, ExactValuesAndEdges) {
    // Classes {10, 11, 12} and {20, 21}: midway between 12 and 20.
    const int32_t two[] = {20, 10, 11, 21, 12};
    EXPECT_EQ(tools::HanbetsuThreshold(two, 5, 20), 16);
    // Adjacent classes: rounded up so that 5 stays small and 6 large.
    const int32_t adjacent[] = {5, 5, 5, 6, 6, 6};
    EXPECT_EQ(tools::HanbetsuThreshold(adjacent, 6, 20), 6);
    const int32_t same[] = {9, 9, 9};
    EXPECT_EQ(tools::HanbetsuThreshold(same, 3, 20), 9);
    const int32_t negative[] = {-10, -9, 5, 6};
    EXPECT_EQ(tools::HanbetsuThreshold(negative, 4, 20), -2);
    const int32_t extremes[] = {INT32_MIN, INT32_MIN, INT32_MAX};
    const int32_t t = tools::HanbetsuThreshold(extremes, 3, 20);
    EXPECT_GT(t, INT32_MIN);
    const int32_t wide = tools::HanbetsuThreshold(extremes, 3, INT32_MAX);  // bins capped
    EXPECT_GT(wide, INT32_MIN);
    EXPECT_EQ(tools::HanbetsuThreshold(two, 5, INT32_MAX), 16);
    EXPECT_EQ(tools::HanbetsuThreshold(nullptr, 3, 20), -1);
    EXPECT_EQ(tools::HanbetsuThreshold(two, 0, 20), -1);
    EXPECT_EQ(tools::HanbetsuThreshold(two, 5, 1), -1);
}

}  // namespace
