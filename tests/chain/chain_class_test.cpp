// Enabled classes and user-defined characters of a chain dictionary.
#include <gtest/gtest.h>

#include <memory>

#include "chain_fixture.h"

namespace {

// Masks: categories 0-3 class 0x1, 4-7 class 0x4, 8-11 class 0x100, 12-15 class 0x20.
std::unique_ptr<ChainDic> Dictionary() {
    chaintest::SynthDic s;
    s.codes = chaintest::MixedCodes();
    // Two bytes per mask are needed, because 0x100 written in one byte would become 0.
    s.classWidth = 2;
    s.masks.clear();
    for (int c = 0; c < 16; ++c) s.masks.push_back(c < 4 ? 0x1 : c < 8 ? 0x4 : c < 12 ? 0x100 : 0x20);
    return std::unique_ptr<ChainDic>(chaintest::OpenBytes(chaintest::Build(s)));
}

// Exchanges the two bytes, so 0x88A0 becomes 0xA088. SetUserDefineChar is given its codes in this
// order, while the dictionary lists them unswapped. The cast drops the bits that the shift moves
// above the low 16.
uint16_t Swapped(uint16_t code) { return static_cast<uint16_t>((code << 8) | (code >> 8)); }

TEST(ChainClass, ConstructionEnablesEveryAllowedClass) {
    auto dic = Dictionary();
    EXPECT_EQ(dic->EnabledCount(), 16);
    EXPECT_EQ(dic->EnabledRange().lo, 0);
    // hi is exclusive: the last category is 15.
    EXPECT_EQ(dic->EnabledRange().hi, 16);
}

TEST(ChainClass, RangeIsTheUnionOfTheEnabledBits) {
    auto dic = Dictionary();
    // Categories 4-7 and 12-15 make 8. The range below, 4 to 16, also covers 8-11, which are not
    // enabled, so lying inside the range does not make a category enabled.
    EXPECT_EQ(dic->SetEnableClass(0x4 | 0x20), 8);
    EXPECT_EQ(dic->ClassRange().lo, 4);
    EXPECT_EQ(dic->ClassRange().hi, 16);
    EXPECT_EQ(dic->EnabledClass(), 0x24u);
    // A class present in no category gives the empty range.
    EXPECT_EQ(dic->SetEnableClass(0x8), 0);
    // With lo above hi, a loop from lo up to hi runs zero times.
    EXPECT_EQ(dic->ClassRange().lo, 0x7FFF);
    EXPECT_EQ(dic->ClassRange().hi, 0);
}

TEST(ChainClass, SameBitsTwiceOnlyRecounts) {
    auto dic = Dictionary();
    EXPECT_EQ(dic->SetEnableClass(0x100), 4);
    const ChainRange first = dic->ClassRange();
    EXPECT_EQ(dic->SetEnableClass(0x100), 4);
    EXPECT_EQ(dic->ClassRange().lo, first.lo);
    EXPECT_EQ(dic->ClassRange().hi, first.hi);
}

TEST(ChainClass, UserDefinedCharactersJoinTheEnabledRange) {
    auto dic = Dictionary();
    dic->SetEnableClass(0x1);
    // These are categories 14 and 8, given in descending order; the user range still comes out as
    // 8 to 15.
    const uint16_t codes[] = {Swapped(0x88A0), Swapped(0x82A0)};
    EXPECT_EQ(dic->SetUserDefineChar(codes, 2), 0);
    EXPECT_EQ(dic->Mask(14) & kChainUserDefinedBit, kChainUserDefinedBit);
    EXPECT_EQ(dic->Mask(8) & kChainUserDefinedBit, kChainUserDefinedBit);
    EXPECT_EQ(dic->UserRange().lo, 8);
    EXPECT_EQ(dic->UserRange().hi, 15);
    EXPECT_EQ(dic->EnabledRange().lo, 0);
    EXPECT_EQ(dic->EnabledRange().hi, 15);
    // Four categories of class 0x1 plus the two marked ones, although the enabled range spans 15.
    EXPECT_EQ(dic->EnabledCount(), 6);
    EXPECT_TRUE(dic->EnabledClass() & kChainUserDefinedBit);
    // A new call replaces the old marks.
    const uint16_t other[] = {Swapped(0x8250)};
    EXPECT_EQ(dic->SetUserDefineChar(other, 1), 0);
    EXPECT_EQ(dic->Mask(14) & kChainUserDefinedBit, 0u);
    EXPECT_EQ(dic->Mask(5) & kChainUserDefinedBit, kChainUserDefinedBit);
    EXPECT_EQ(dic->EnabledCount(), 5);
}

TEST(ChainClass, MissingCodeReturnsItsPositionAndLeavesNoMark) {
    auto dic = Dictionary();
    dic->SetEnableClass(0x1);
    const uint16_t codes[] = {Swapped(0x88A0), Swapped(0x82A0), Swapped(0x9000), Swapped(0x8250)};
    // The result is the 1-based position of 0x9000, which leaves 0 for success. The two codes
    // before it do exist, yet must end up unmarked as well.
    EXPECT_EQ(dic->SetUserDefineChar(codes, 4), 3);
    for (int c = 0; c < dic->Count(); ++c) EXPECT_EQ(dic->Mask(c) & kChainUserDefinedBit, 0u) << c;
    EXPECT_EQ(dic->EnabledClass() & kChainUserDefinedBit, 0u);
    EXPECT_EQ(dic->UserRange().lo, 0x7FFF);
    EXPECT_EQ(dic->EnabledCount(), 4);
    EXPECT_EQ(dic->EnabledRange().hi, 4);
}

TEST(ChainClass, SettingTheClassAfterwardsDropsUserDefinedCharacters) {
    auto dic = Dictionary();
    dic->SetEnableClass(0x1);
    const uint16_t codes[] = {Swapped(0x88A0)};
    // User characters, then the class (unchanged): they stop taking part.
    ASSERT_EQ(dic->SetUserDefineChar(codes, 1), 0);
    EXPECT_EQ(dic->EnabledCount(), 5);
    // Passing the same bits still resets the enabled set: category 14 drops out, and hi falls from
    // 15 back to 4.
    EXPECT_EQ(dic->SetEnableClass(0x1), 4);
    EXPECT_EQ(dic->EnabledRange().hi, 4);
    // The class, then user characters: they take part.
    ASSERT_EQ(dic->SetUserDefineChar(codes, 1), 0);
    EXPECT_EQ(dic->EnabledCount(), 5);
}

}  // namespace
