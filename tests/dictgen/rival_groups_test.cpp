// The rival groups of the refinement: which kana form a voicing family, and
// which categories are never set against each other.
#include <gtest/gtest.h>

#include "tools/dictgen/rival_groups.h"
#include "tools/glyphs/page_setter.h"

namespace {

struct FamilyCase {
    char32_t kana;
    char32_t base;  // 0: no family
};

TEST(RivalGroups, VoicingFamilyBases) {
    const FamilyCase cases[] = {
        {U'か', U'か'}, {U'が', U'か'}, {U'ぢ', U'ち'}, {U'っ', 0},     {U'つ', U'つ'}, {U'づ', U'つ'},
        {U'ど', U'と'}, {U'な', 0},     {U'は', U'は'}, {U'ば', U'は'}, {U'ぱ', U'は'}, {U'ぽ', U'ほ'},
        {U'ま', 0},     {U'う', U'う'}, {U'ゔ', U'う'}, {U'ガ', U'カ'}, {U'ヂ', U'チ'}, {U'ッ', 0},
        {U'ヅ', U'ツ'}, {U'パ', U'ハ'}, {U'ポ', U'ホ'}, {U'ヴ', U'ウ'}, {U'ヶ', 0},     {U'力', 0},
        {U'ア', 0},     {U'ン', 0},
    };
    for (const FamilyCase& c : cases)
        EXPECT_EQ(dictgen::VoicingFamilyBase(c.kana), c.base) << static_cast<uint32_t>(c.kana);
}

TEST(RivalGroups, SameShapesAndOneCodeAlwaysVoicingFamiliesOnRequest) {
    const char32_t chars[] = {U'へ', U'ヘ', U'ば', U'ぱ', U'は', U'ほ', U'口', U'ロ', U'国', U'ば'};
    std::vector<uint16_t> codes;
    for (char32_t c : chars) codes.push_back(zokglyphs::UnicodeToSjis(c));
    for (bool voicing : {false, true}) {
        const std::vector<int> g = dictgen::RivalGroups(codes, voicing);
        ASSERT_EQ(g.size(), codes.size());
        EXPECT_EQ(g[0], g[1]);  // へ ヘ
        EXPECT_EQ(g[6], g[7]);  // 口 ロ
        EXPECT_EQ(g[2], g[9]);  // one code twice
        EXPECT_NE(g[0], g[4]);
        EXPECT_NE(g[8], g[6]);
        EXPECT_NE(g[4], g[5]);  // は and ほ are different families
        EXPECT_EQ(g[2] == g[3], voicing);
        EXPECT_EQ(g[2] == g[4], voicing);
    }
}

}  // namespace
