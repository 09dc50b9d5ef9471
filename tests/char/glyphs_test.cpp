// The glyph renderer the generator and the tests share: code conversion of
// the codes where the JIS and CP932 mappings differ, deterministic
// degradations, vertical forms and the ink box.
#include <gtest/gtest.h>

#include "tools/glyphs/glyphs.h"

namespace {

TEST(Glyphs, ShiftJisToUnicodeJisFirstThenCp932) {
    const std::pair<uint16_t, char32_t> cases[] = {
        {0x8141, U'\u3001'}, {0x8160, U'\u301C'}, {0x8161, U'\u2016'}, {0x817C, U'\u2212'}, {0x8191, U'\u00A2'},
        {0x8192, U'\u00A3'}, {0x81CA, U'\u00AC'}, {0x88EA, U'\u4E00'}, {0x8740, U'\u2460'}, {0x8754, U'\u2160'},
        {0xEA74, U'\u9ECE'}, {0x85A0, 0},
    };
    for (const auto& [code, cp] : cases) EXPECT_EQ(zokglyphs::SjisToUnicode(code), cp) << std::hex << code;
}

TEST(Glyphs, RenderingIsDeterministicAndInkBoxIsTight) {
    ASSERT_FALSE(zokglyphs::TrainingFonts().empty());
    zokglyphs::Renderer r;
    ASSERT_TRUE(r.Open(zokglyphs::TrainingFonts()[0]));
    zokglyphs::RenderOptions opt;
    opt.pixelSize = 32;
    opt.edgeNoise = 0.1;
    opt.rotationDeg = 1.0;
    opt.blurPasses = 1;
    opt.seed = 42;
    const zokglyphs::Glyph a = r.Render(U'愛', opt), b = r.Render(U'愛', opt);
    ASSERT_TRUE(a.hasInk);
    EXPECT_EQ(a.dots, b.dots);
    bool top = false, bottom = false, left = false, right = false;
    for (int x = 0; x < a.width; ++x) top |= a.At(x, 0), bottom |= a.At(x, a.height - 1);
    for (int y = 0; y < a.height; ++y) left |= a.At(0, y), right |= a.At(a.width - 1, y);
    EXPECT_TRUE(top && bottom && left && right);
    EXPECT_GT(a.width, 20);
    EXPECT_LE(a.width, 34);
    opt.seed = 43;
    EXPECT_NE(r.Render(U'愛', opt).dots, a.dots);
}

TEST(Glyphs, VerticalFormsAndMissingGlyphs) {
    zokglyphs::Renderer r;
    ASSERT_TRUE(r.Open(zokglyphs::TrainingFonts()[0]));
    zokglyphs::RenderOptions opt;
    opt.pixelSize = 32;
    const zokglyphs::Glyph h = r.Render(U'ー', opt);
    opt.vertical = true;
    const zokglyphs::Glyph v = r.Render(U'ー', opt);
    ASSERT_TRUE(h.hasInk && v.hasInk);
    EXPECT_GT(h.width, 3 * h.height);
    EXPECT_GT(v.height, 3 * v.width);
    EXPECT_TRUE(v.verticalAlternate || v.turned);
    EXPECT_FALSE(r.Render(U'\uE000', opt).hasInk);  // private use: no glyph
}

}  // namespace
