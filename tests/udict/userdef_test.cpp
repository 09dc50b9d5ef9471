// User-defined characters over a synthetic category set: the class bit,
// big-endian codes, normalisation (small kana, two-code forms, circled
// numbers), enable bytes of known codes, the list of unknown ones with its
// growth and memory failure, the range report, the check, and the
// detailed-check list set from the same codes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kanji/common/setup/category_services.h"
#include "kanji/char/classifier/classifier.h"
#include "kanji/char/userdict/user_define_chars.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/category_fixture.h"

namespace {

// Codes as the host stores them: first byte high in memory.
std::vector<uint16_t> BigEndian(const std::vector<uint16_t>& codes) {
    std::vector<uint16_t> out(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        const uint8_t b[2] = {static_cast<uint8_t>(codes[i] >> 8), static_cast<uint8_t>(codes[i])};
        std::memcpy(&out[i], b, 2);
    }
    return out;
}

class UserDefine : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ZOKCharClass;
        ZOKCharClass = static_cast<int16_t>(kClassUserDefined);
        FreeUserDefineCodes();
    }
    void TearDown() override {
        ZOKBasisFailAllocation(0);
        FreeUserDefineCodes();
        ZOKCharClass = saved_;
    }
    int Set(const std::vector<uint16_t>& codes) {
        std::vector<uint16_t> be = BigEndian(codes);
        return ZOK2SetUserDefineChar(be.data(), static_cast<int>(be.size()));
    }
    int Check(const std::vector<uint16_t>& codes) {
        std::vector<uint16_t> be = BigEndian(codes);
        return ZOK2CheckUserDefineChar(be.data(), static_cast<int>(be.size()));
    }
    bool Enabled(uint16_t code) { return CategoryEnable[fixture_.IndexOf(code)] != 0; }
    testkit::CategoryFixture fixture_;
    int16_t saved_ = 0;
};

TEST_F(UserDefine, KnownCodesAreEnabledAndUnknownOnesListed) {
    EXPECT_EQ(Set({0x88A4, 0xF040, 0x829F, 0xF040, 0x828D, 0x8740}), 0);
    EXPECT_TRUE(Enabled(0x88A4));
    EXPECT_TRUE(Enabled(0x82A0));   // small a through its large form
    EXPECT_FALSE(Enabled(0x829F));
    EXPECT_TRUE(Enabled(0x828D));   // m, and its unit form 0x86AA is unknown
    EXPECT_FALSE(Enabled(0x8740));  // circled 1 is looked up as 0x859F
    // Unknown: 0xF040 (a vertical-form record, outside the code look-up),
    // 0x86AA and 0x859F; each once.
    ASSERT_EQ(UserDefineCodeCount, 3);
    EXPECT_EQ(UserDefineCodes[0], 0xF040);
    EXPECT_EQ(UserDefineCodes[1], 0x86AA);
    EXPECT_EQ(UserDefineCodes[2], 0x859F);
    EXPECT_TRUE(IsUserDefineChar(0xF040));
    EXPECT_EQ(IsCodeEnabled(0xF040), 1);
    EXPECT_EQ(IsCodeEnabled(0x88A4), 1);
    EXPECT_EQ(IsCodeEnabled(0x88A5), 0);
    // The detailed-check list takes the same codes as given: each that has
    // a category anywhere in the table, repeats included.
    EXPECT_EQ(SyosaiCount, 6);
    // A new setting replaces the list (the enable bytes stay).
    EXPECT_EQ(Set({0x8850}), 0);
    ASSERT_EQ(UserDefineCodeCount, 1);
    EXPECT_FALSE(IsUserDefineChar(0xF040));
    EXPECT_TRUE(Enabled(0x88A4));
}

TEST_F(UserDefine, ClassBitAndArguments) {
    ZOKCharClass = 0x0100;
    EXPECT_EQ(Set({0xF040}), 0);
    EXPECT_EQ(UserDefineCodeCount, 0);
    ZOKCharClass = static_cast<int16_t>(kClassUserDefined);
    EXPECT_EQ(ZOK2SetUserDefineChar(nullptr, 3), 0);
    EXPECT_EQ(Set({}), 0);
}

TEST_F(UserDefine, OutOfRangeCodesAreReportedByPosition) {
    // The codes before the bad one stay processed; those after are not.
    EXPECT_EQ(Set({0x88A4, 0xF050, 0x8100, 0x88A5}), 3);
    EXPECT_TRUE(Enabled(0x88A4));
    EXPECT_FALSE(Enabled(0x88A5));
    EXPECT_EQ(UserDefineCodeCount, 1);
    EXPECT_EQ(Set({0xFD40}), 1);
    EXPECT_EQ(Set({0x0041, 0x88A4}), 1);
}

TEST_F(UserDefine, TheCheckReportsUnknownCodesAndStoresNothing) {
    EXPECT_EQ(Check({0x88A4, 0x829F, 0x8341}), 0);
    EXPECT_EQ(Check({0x88A4, 0xF040}), 2);
    EXPECT_EQ(Check({0x828D}), 1);  // its unit form is unknown
    EXPECT_EQ(Check({0x88A4, 0x8100}), 2);
    EXPECT_EQ(ZOK2CheckUserDefineChar(nullptr, 4), 0);
    EXPECT_EQ(UserDefineCodeCount, 0);
    EXPECT_FALSE(Enabled(0x88A4));
    ZOKCharClass = 0;  // no class condition for the check
    EXPECT_EQ(Check({0xF040}), 1);
}

TEST_F(UserDefine, TheListGrowsByFiftyAndIsDroppedWithoutMemory) {
    std::vector<uint16_t> unknown;
    for (uint16_t c = 0xF140; c < 0xF140 + 51; ++c) unknown.push_back(c);
    EXPECT_EQ(Set(unknown), 0);
    EXPECT_EQ(UserDefineCodeCount, 51);
    EXPECT_EQ(UserDefineCodeCapacity, 100);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(Set({0xF140}), -1);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(UserDefineCodes, nullptr);
    EXPECT_EQ(UserDefineCodeCount, 0);
    ZOKBasisFailAllocation(2);  // the second growth fails
    EXPECT_EQ(Set(unknown), -1);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(UserDefineCodeCount, 0);
}

TEST(NormalizeUserCode, Table) {
    struct Case {
        uint16_t code;
        int n;
        uint16_t a, b;
    } cases[] = {
        {0x829F, 1, 0x82A0, 0}, {0x82EC, 1, 0x82ED, 0}, {0x838E, 1, 0x838F, 0}, {0x8395, 1, 0x834A, 0},
        {0x8396, 1, 0x8350, 0}, {0x828D, 2, 0x828D, 0x86AA}, {0x8740, 1, 0x859F, 0}, {0x8753, 1, 0x85B2, 0},
        {0x8755, 1, 0x87A0, 0}, {0x8757, 1, 0x87A2, 0}, {0x8758, 1, 0x8758, 0}, {0x8759, 1, 0x87A4, 0},
        {0x875C, 1, 0x87A7, 0}, {0x876F, 2, 0x86A7, 0x86A8}, {0x8770, 1, 0x86A9, 0}, {0x8773, 1, 0x86B5, 0},
        {0x8775, 2, 0x86A0, 0x86A1}, {0x878A, 1, 0x866B, 0}, {0x878C, 1, 0x8679, 0}, {0x88A4, 1, 0x88A4, 0},
    };
    for (const Case& c : cases) {
        uint16_t out[2] = {0, 0};
        ASSERT_EQ(NormalizeUserCode(c.code, out), c.n) << std::hex << c.code;
        EXPECT_EQ(out[0], c.a) << std::hex << c.code;
        if (c.n == 2) {
            EXPECT_EQ(out[1], c.b) << std::hex << c.code;
        }
    }
}

}  // namespace
