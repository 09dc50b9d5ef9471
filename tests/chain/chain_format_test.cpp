// Chain-dictionary files: both formats round-trip byte for byte, the header
// decides the format, masks of each width, class ranges, and the refusal of
// truncated files and of values that make the distance undefined; the bulk
// arrays read the same through the mapping and through the stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chain_fixture.h"
#include "kanji/common/codes/code_page.h"
#include "platform/basis/process/dict_dir.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

using chaintest::Build;
using chaintest::OpenBytes;
using chaintest::SynthDic;
using chaintest::WriteBytes;

namespace {

SynthDic Mixed() {
    SynthDic s;
    s.codes = chaintest::MixedCodes();
    return s;
}

std::wstring Message(const std::vector<uint8_t>& bytes) {
    try {
        std::unique_ptr<ChainDic> dic(OpenBytes(bytes));
    } catch (const ChainDicError& e) {
        return e.message;
    }
    return L"";
}

TEST(ChainFormat, NewFormatRoundTripsForEveryClassWidth) {
    for (int width : {1, 2, 4, 3}) {
        SCOPED_TRACE(width);
        SynthDic s = Mixed();
        s.classWidth = width;
        s.masks.clear();
        for (size_t c = 0; c < s.codes.size(); ++c) s.masks.push_back(width == 1 ? (0x81u >> (c % 2)) : (0x101u << (c % 5)));
        const auto bytes = Build(s);
        std::unique_ptr<ChainDic> dic(OpenBytes(bytes));
        EXPECT_EQ(dic->Version(), 1);
        EXPECT_EQ(dic->ClassWidth(), width);
        EXPECT_EQ(WriteBytes(*dic, false), bytes);
    }
}

TEST(ChainFormat, OldFormatRoundTripsThroughTheOldWriter) {
    SynthDic s = Mixed();
    s.newFormat = false;
    const auto bytes = Build(s);
    std::unique_ptr<ChainDic> dic(OpenBytes(bytes));
    EXPECT_EQ(dic->Version(), 0);
    EXPECT_EQ(dic->ClassWidth(), 2);
    EXPECT_EQ(dic->Count(), 16);
    EXPECT_EQ(WriteBytes(*dic, true), bytes);
}

TEST(ChainFormat, HeaderWordChoosesTheFormat) {
    SynthDic s = Mixed();
    auto bytes = Build(s);
    ASSERT_EQ(bytes[0], 0x01);
    ASSERT_EQ(bytes[3], 0x84);
    std::unique_ptr<ChainDic> dic(OpenBytes(bytes));
    EXPECT_EQ(dic->Version(), 1);
    // Version 2 is read as the new format too; the writer writes version 1.
    s.magic = 0x84210102;
    dic.reset(OpenBytes(Build(s)));
    EXPECT_EQ(dic->Version(), 2);
    auto written = WriteBytes(*dic, false);
    EXPECT_EQ(written[0], 0x01);
    // Any other first word is the category count of the old format.
    s.newFormat = false;
    s.codes.resize(3);
    dic.reset(OpenBytes(Build(s)));
    EXPECT_EQ(dic->Version(), 0);
    EXPECT_EQ(dic->Count(), 3);
}

TEST(ChainFormat, WidthOneKeepsTheLowByteAndOtherWidthsHaveNoMasks) {
    SynthDic s = Mixed();
    s.classWidth = 1;
    s.masks.assign(s.codes.size(), 0xA5);
    std::unique_ptr<ChainDic> dic(OpenBytes(Build(s)));
    for (int c = 0; c < dic->Count(); ++c) EXPECT_EQ(dic->Mask(c), 0xA5u);
    s.classWidth = 7;
    dic.reset(OpenBytes(Build(s)));
    for (int c = 0; c < dic->Count(); ++c) EXPECT_EQ(dic->Mask(c), 0u);
    EXPECT_EQ(dic->EnabledCount(), 0);
}

TEST(ChainFormat, FileCannotClaimTheUserDefinedBit) {
    SynthDic s = Mixed();
    s.classWidth = 4;
    s.masks.assign(s.codes.size(), 0x80000001u);
    std::unique_ptr<ChainDic> dic(OpenBytes(Build(s)));
    EXPECT_EQ(dic->Mask(0), 1u);
}

TEST(ChainFormat, ClassRangesSpanTheCategoriesOfEachBit) {
    SynthDic s = Mixed();
    s.classWidth = 4;
    s.masks.assign(s.codes.size(), 0x2);
    s.masks[0] = 0x1 | 0x2;  // bit 0 only in category 0
    s.masks[5] = 0x40000000;
    s.masks[9] = 0x40000000;
    std::unique_ptr<ChainDic> dic(OpenBytes(Build(s)));
    EXPECT_EQ(dic->ClassBitRange(0).lo, 0);
    EXPECT_EQ(dic->ClassBitRange(0).hi, 1);
    EXPECT_EQ(dic->ClassBitRange(30).lo, 5);
    EXPECT_EQ(dic->ClassBitRange(30).hi, 10);
    EXPECT_EQ(dic->ClassBitRange(1).lo, 0);
    EXPECT_EQ(dic->ClassBitRange(1).hi, 16);
    EXPECT_TRUE(dic->ClassBitRange(2).Empty());
}

TEST(ChainFormat, OldFormatMasksFollowTheCodeRanges) {
    SynthDic s = Mixed();
    s.newFormat = false;
    std::unique_ptr<ChainDic> dic(OpenBytes(Build(s)));
    // codes: 4 symbols, 2 digits, 2 Latin, 2 hiragana, 2 katakana, Greek, 3 kanji
    const uint32_t expected[] = {0x1, 0x1, 0x1, 0x1, 0x4, 0x4, 0x18, 0x18,
                                 0x100, 0x100, 0x200, 0x200, 0x2, 0x20, 0x20, 0x20};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(dic->Mask(c), expected[c]) << c;
    EXPECT_EQ(dic->ClassBitRange(3).lo, 6);  // 0x8 has the Latin range
    EXPECT_EQ(dic->ClassBitRange(3).hi, 8);
    EXPECT_TRUE(dic->ClassBitRange(4).Empty());  // 0x10 records none
    EXPECT_EQ(dic->ClassBitRange(5).lo, 13);
    EXPECT_EQ(dic->ClassBitRange(5).hi, 16);
}

TEST(ChainFormat, TruncatedFilesAreRefusedWithTheirMessage) {
    const auto bytes = Build(Mixed());
    struct Case {
        size_t length;
        const wchar_t* start;
    };
    const Case cases[] = {
        {2, L"Fail to read version info from"}, {6, L"Failed to read CodePage"},
        {10, L"Failed to read Catsize."},         {14, L"Failted to read classSize"},
        {20, L"Failted to read class"},           {60, L"Failed to read the dimensions"},
        {bytes.size() - 1, L"Failed to read the body"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(c.length));
        const std::wstring message = Message(cut);
        EXPECT_EQ(message.rfind(c.start, 0), 0u) << c.length;
    }
}

TEST(ChainFormat, CountsBeyondTheFileAreRefusedBeforeAnyArrayIsAllocated) {
    // Old format: n = 10000, m = d = k = 392 ask for gigabytes; the file ends
    // after the constants. With the next allocation armed to fail, only a
    // refusal that comes before the arrays gives the file's message.
    std::vector<uint8_t> bytes;
    for (uint32_t v : {10000u, 392u, 392u, 392u, 0x3E800000u, 500u, 500u, 0x3C23D70Au})
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    bytes.resize(bytes.size() + 64, 0);
    ZOKBasisFailAllocation(1);
    EXPECT_NE(Message(bytes).find(L"Failed to read the body"), std::wstring::npos);
    ZOKBasisFailAllocation(0);
}

TEST(ChainFormat, MissingFileNamesThePath) {
    try {
        std::unique_ptr<ChainDic> dic(OpenChainDic(L"/nonexistent/jocr4.dic"));
        FAIL();
    } catch (const ChainDicError& e) {
        EXPECT_EQ(e.message, L"Cannot open dictionary-file : /nonexistent/jocr4.dic\n");
    }
}

TEST(ChainFormat, ValuesThatBreakTheDistanceAreRefused) {
    struct Case {
        const char* name;
        void (*change)(SynthDic&);
    };
    const Case cases[] = {
        {"m not 392", [](SynthDic& s) { s.m = 391; }},
        {"d above m", [](SynthDic& s) { s.d = 393; }},
        {"k above d", [](SynthDic& s) { s.k = 7; }},
        {"d zero", [](SynthDic& s) { s.d = 0; s.k = 0; }},
        {"a zero", [](SynthDic& s) { s.a = 0; }},
        {"b negative", [](SynthDic& s) { s.b = -5; }},
        {"x0 zero", [](SynthDic& s) { s.x0 = 0.0f; }},
        {"negative eigenvalue", [](SynthDic& s) {
             s.eigenvalues.assign(s.codes.size() * s.d, 1.0f);
             s.eigenvalues[3 * s.d + 1] = -0.5f;
         }},
        {"too many categories", [](SynthDic& s) { s.codes.assign(10001, 0x8141); }},
    };
    for (const auto& c : cases) {
        SynthDic s = Mixed();
        c.change(s);
        EXPECT_FALSE(Message(Build(s)).empty()) << c.name;
    }
    // An eigenvalue beyond the first k of a category is not used and not checked.
    SynthDic s = Mixed();
    s.eigenvalues.assign(s.codes.size() * s.d, 1.0f);
    s.eigenvalues[3 * s.d + 4] = -0.5f;
    EXPECT_TRUE(Message(Build(s)).empty());
}

// The bulk arrays (means, eigenvalues, eigenvectors, projection matrix) are
// copied from a mapping of the file on first use where their offsets allow,
// and decoded from the stream at load where they do not (odd offsets after width-1 masks of an odd count, a pipe).
// Every road must give the same dictionary: the same bytes written back and
// the same MQDF of every category.
TEST(ChainFormat, BulkReadThroughEveryRoadGivesTheSameDictionary) {
    SynthDic s = Mixed();
    s.codes.resize(15);
    s.classWidth = 1;
    s.masks.assign(s.codes.size(), 0x1);
    const auto oddBytes = Build(s);
    s.classWidth = 2;
    const auto evenBytes = Build(s);
    const std::string pipePath = chaintest::WriteFile(chaintest::TestScratch("pipe"), "p.dic", evenBytes);
    FILE* pipe = popen(("cat " + pipePath).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::unique_ptr<ChainDic> piped(new ChainDic(pipe, L"p.dic"));
    pclose(pipe);
    std::unique_ptr<ChainDic> odd(OpenBytes(oddBytes));
    std::unique_ptr<ChainDic> mapped(OpenBytes(evenBytes));
    EXPECT_EQ(WriteBytes(*odd, false), oddBytes);
    EXPECT_EQ(WriteBytes(*piped, false), evenBytes);

    std::vector<double> feature(kChainFeatureSize);
    for (size_t i = 0; i < feature.size(); ++i) feature[i] = static_cast<double>((i * 37) % 101) / 50.0;
    std::unique_ptr<ChainDic> fresh(OpenBytes(evenBytes));  // first use is this match
    for (ChainDic* dic : {odd.get(), piped.get(), mapped.get(), fresh.get()})
        dic->Match(feature.data(), 40, 40, 40, 40, 0);
    for (int c = 0; c < mapped->Count(); ++c) {
        SCOPED_TRACE(c);
        const double expected = mapped->Mqdf(c);
        ASSERT_TRUE(std::isfinite(expected));
        EXPECT_EQ(odd->Mqdf(c), expected);
        EXPECT_EQ(piped->Mqdf(c), expected);
        EXPECT_EQ(fresh->Mqdf(c), expected);
    }
    EXPECT_EQ(WriteBytes(*fresh, false), evenBytes);
}

TEST(ChainFormat, MemoryFailureWhileReadingRaisesAndFreesEverything) {
    const auto bytes = Build(Mixed());
    const std::string path = chaintest::WriteFile(chaintest::TestScratch("mem"), "m.dic", bytes);
    ASSERT_NE(GetCodePageObject(932), nullptr);  // made once, on first use
    for (int n = 1; n <= 10; ++n) {
        ZOKBasisFailAllocation(n);
        bool raised = false;
        try {
            std::unique_ptr<ChainDic> dic(OpenChainDic(basis::Utf8ToWide(path).c_str()));
        } catch (const ZOKMemoryError&) {
            raised = true;
        }
        ZOKBasisFailAllocation(0);
        EXPECT_TRUE(raised) << n;
    }
}

}  // namespace
