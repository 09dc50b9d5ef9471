// The holdout bench's split of misses: characters drawn the same in a box
// of their own count as one, whatever set lists them first, and characters
// that a mark, a stroke or a shape tells apart stay apart. Codes come from
// iconv's CP932 encoder (Python's 'cp932' gives the same bytes).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/dictgen/context_pairs.h"

namespace {

struct ShapeCase {
    const char* name;
    uint16_t a, b;
    bool same;
};

class SameShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SameShapeTest, CountsOnlyTheSameShapeAsOne) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(dictgen::SameShapeInIsolation(c.a, c.b), c.same) << c.name;
    EXPECT_EQ(dictgen::SameShapeInIsolation(c.b, c.a), c.same) << c.name << " (swapped)";
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SameShapeTest,
    ::testing::Values(ShapeCase{"he_hiragana_katakana", 0x82D6, 0x8377, true},   // へ ヘ
                      ShapeCase{"ro_kuchi", 0x838D, 0x8CFB, true},               // ロ 口
                      ShapeCase{"e_kou", 0x8347, 0x8D48, true},                  // エ 工
                      ShapeCase{"small_e_kou", 0x8346, 0x8D48, true},            // ェ 工, joined through エ
                      ShapeCase{"small_ka_chikara", 0x8395, 0x97CD, true},       // ヵ 力
                      ShapeCase{"small_tsu", 0x82C1, 0x82C2, true},              // っ つ
                      ShapeCase{"bar_one", 0x815B, 0x88EA, true},                // ー 一
                      ShapeCase{"half_width_letter", 'A', 0x8260, true},         // A Ａ
                      ShapeCase{"voiced_ka", 0x834A, 0x834B, false},             // カ ガ
                      ShapeCase{"ba_pa", 0x82CE, 0x82CF, false},                 // ば ぱ
                      ShapeCase{"kuchi_white_square", 0x8CFB, 0x81A0, true},     // 口 □
                      ShapeCase{"white_black_square", 0x81A0, 0x81A1, false},    // □ ■
                      ShapeCase{"separate_sets", 0x8347, 0x97CD, false}),        // エ 力
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace
