// The glyph renderer the generator and the tests share: code conversion of
// the codes where the JIS and CP932 mappings differ, deterministic
// degradations, vertical forms and the ink box; the training faces and
// their family weights; the scanned-looking degradations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/scan_degrade.h"
#include "tools/glyphs/shape_warp.h"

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

// A face whose path is misspelt drops out of the list silently; every
// design of the packages must be there, and every listed face must draw.
TEST(Glyphs, EveryTrainingDesignIsPresentAndDraws) {
    std::set<std::string> designs;
    for (const zokglyphs::FontFace& f : zokglyphs::TrainingFonts()) {
        designs.insert(f.design);
        zokglyphs::Renderer r;
        ASSERT_TRUE(r.Open(f)) << f.path;
        EXPECT_TRUE(r.HasGlyph(U'あ') && r.HasGlyph(U'漢')) << f.path;
    }
    const std::set<std::string> expected = {"ipa-gothic", "ipa-mincho",      "noto-sans", "noto-serif",
                                            "sawarabi-gothic", "sawarabi-mincho", "konatu", "ipamj-mincho"};
    EXPECT_EQ(designs, expected);
    EXPECT_EQ(zokglyphs::FontsOf({"noto-sans"}).size(), 7u);
    EXPECT_EQ(zokglyphs::FontsOf({"noto-serif"}).size(), 7u);
}

// Families share the means equally, whatever their count of faces.
TEST(Glyphs, FamilyWeightsGiveEveryFamilyTheSameShare) {
    auto face = [](const char* family) {
        zokglyphs::FontFace f;
        f.weightFamily = family;
        return f;
    };
    struct Case {
        std::vector<zokglyphs::FontFace> faces;
        std::vector<double> weights;
    };
    const Case cases[] = {
        {{face("a")}, {1.0}},
        {{face("a"), face("a"), face("a"), face("b")}, {1.0 / 6, 1.0 / 6, 1.0 / 6, 0.5}},
        {{face("a"), face("b"), face("a"), face("c")}, {1.0 / 6, 1.0 / 3, 1.0 / 6, 1.0 / 3}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> w = zokglyphs::FamilyWeights(c.faces);
        ASSERT_EQ(w.size(), c.weights.size());
        for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-12) << i;
    }
    const auto& faces = zokglyphs::TrainingFonts();
    const std::vector<double> w = zokglyphs::FamilyWeights(faces);
    EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), 1.0, 1e-12);
    std::map<std::string, double> perFamily;
    for (size_t i = 0; i < faces.size(); ++i) perFamily[faces[i].weightFamily] += w[i];
    for (const auto& [family, share] : perFamily) EXPECT_NEAR(share, 1.0 / perFamily.size(), 1e-12) << family;
}

size_t Ink(const zokglyphs::Glyph& g) { return static_cast<size_t>(std::count(g.dots.begin(), g.dots.end(), 1)); }

TEST(Glyphs, ScanDegradationsAreSeededAndStayInRange) {
    bool smallest = false, largest = false, eroded = false, dilated = false, specked = false;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        const zokglyphs::ScanDegradation d = zokglyphs::DrawScanDegradation(seed);
        EXPECT_LE(std::abs(d.rotationDeg), zokglyphs::kScanMaxRotationDeg);
        const int size = zokglyphs::DrawScanSize(seed);
        ASSERT_GE(size, zokglyphs::kScanMinPixelSize);
        ASSERT_LE(size, zokglyphs::kScanMaxPixelSize);
        smallest |= size == zokglyphs::kScanMinPixelSize;
        largest |= size == zokglyphs::kScanMaxPixelSize;
        eroded |= d.morph == zokglyphs::Morph::Erode;
        dilated |= d.morph == zokglyphs::Morph::Dilate;
        specked |= d.specks > 0;
    }
    EXPECT_TRUE(smallest && largest && eroded && dilated && specked);

    zokglyphs::Renderer r;
    ASSERT_TRUE(r.Open(zokglyphs::TrainingFonts()[0]));
    const zokglyphs::GlyphCoverage cov = r.Draw(U'愛', 40, false);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        const zokglyphs::ScanDegradation d = zokglyphs::DrawScanDegradation(seed);
        const zokglyphs::Glyph a = zokglyphs::Degrade(cov, d), b = zokglyphs::Degrade(cov, d);
        ASSERT_TRUE(a.hasInk);
        EXPECT_EQ(a.dots, b.dots) << seed;
    }
}

// Erosion thins and dilation thickens the plain glyph; the erosion is left
// out where it would wipe a hairline face at the smallest size.
TEST(Glyphs, OneDotOfErosionOrDilation) {
    zokglyphs::Renderer r;
    ASSERT_TRUE(r.Open(zokglyphs::TrainingFonts()[0]));
    const zokglyphs::GlyphCoverage cov = r.Draw(U'愛', 48, false);
    zokglyphs::ScanDegradation d;
    const size_t plain = Ink(zokglyphs::Degrade(cov, d));
    d.morph = zokglyphs::Morph::Erode;
    EXPECT_LT(Ink(zokglyphs::Degrade(cov, d)), plain);
    d.morph = zokglyphs::Morph::Dilate;
    EXPECT_GT(Ink(zokglyphs::Degrade(cov, d)), plain);

    const auto thin = zokglyphs::FontsOf({"noto-sans"});
    const auto it = std::find_if(thin.begin(), thin.end(),
                                 [](const zokglyphs::FontFace& f) { return f.path.find("Thin") != std::string::npos; });
    ASSERT_NE(it, thin.end());
    ASSERT_TRUE(r.Open(*it));
    const zokglyphs::GlyphCoverage hair = r.Draw(U'川', zokglyphs::kScanMinPixelSize, false);
    zokglyphs::ScanDegradation e;
    e.threshold = 184;
    const zokglyphs::Glyph before = zokglyphs::Degrade(hair, e);
    e.morph = zokglyphs::Morph::Erode;
    const zokglyphs::Glyph after = zokglyphs::Degrade(hair, e);
    ASSERT_TRUE(before.hasInk);
    EXPECT_TRUE(after.hasInk);
    EXPECT_GE(Ink(after), Ink(before) * 4 / 10);
}

// At the smallest sizes a thin voicing mark is the first thing erosion, a
// high threshold or rough edges wipe out; the draw gives it back, so the
// kana keeps its mark (the mark stands above the letter in these kana, so
// the glyph keeps the clean glyph's top).
TEST(Glyphs, DegradationKeepsTheVoicingMarks) {
    zokglyphs::Renderer r;
    ASSERT_TRUE(r.Open(zokglyphs::TrainingFonts()[0]));
    zokglyphs::ScanDegradation eroded;
    eroded.morph = zokglyphs::Morph::Erode;
    zokglyphs::ScanDegradation thin;
    thin.blurPasses = 2;
    thin.threshold = 184;
    zokglyphs::ScanDegradation rough;
    rough.threshold = 156;
    rough.roughness = 0.12;
    rough.seed = 7;
    const zokglyphs::ScanDegradation draws[] = {eroded, thin, rough};
    for (char32_t cp : {U'パ', U'ペ', U'バ', U'ぺ'}) {
        for (int size : {zokglyphs::kScanMinPixelSize, 24}) {
            const zokglyphs::GlyphCoverage cov = r.Draw(cp, size, false);
            const zokglyphs::Glyph clean = zokglyphs::Degrade(cov, zokglyphs::ScanDegradation{});
            ASSERT_TRUE(clean.hasInk);
            for (size_t k = 0; k < std::size(draws); ++k) {
                const zokglyphs::Glyph g = zokglyphs::Degrade(cov, draws[k]);
                ASSERT_TRUE(g.hasInk);
                EXPECT_LE(g.top, clean.top + 1) << zokglyphs::Utf8Of(cp) << " size " << size << " draw " << k;
            }
        }
    }
}

// A warp moves the drawing by at most its amplitude, is the same for the
// same seed, and nothing for the neutral warp. The generator warps the
// drawing cut to its ink with the scanner's margin, so a warped stroke must
// never reach that canvas's border, where it would be cut off unseen.
TEST(Glyphs, ShapeWarpsAreSeededAndStayInsideTheirAmplitude) {
    constexpr int kEm = zokglyphs::kScanMaxPixelSize;
    const double amplitude = zokglyphs::kWarpMaxShareOfEm * kEm;
    double largest = 0.0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const zokglyphs::ShapeWarp w = zokglyphs::DrawShapeWarp(seed, kEm);
        for (size_t i = 0; i < w.dx.size(); ++i) {
            ASSERT_LE(std::abs(w.dx[i]), amplitude);
            ASSERT_LE(std::abs(w.dy[i]), amplitude);
            largest = std::max({largest, std::abs(w.dx[i]), std::abs(w.dy[i])});
        }
    }
    EXPECT_GT(largest, 0.9 * amplitude);

    zokglyphs::Renderer r;
    ASSERT_TRUE(r.Open(zokglyphs::TrainingFonts()[0]));
    const zokglyphs::GlyphCoverage cov = zokglyphs::TrimToInk(r.Draw(U'愛', kEm, false), zokglyphs::kScanTrimMargin);
    const zokglyphs::RenderOptions plainThreshold;
    const zokglyphs::Glyph plain = zokglyphs::Renderer::Finish(cov, plainThreshold);
    const zokglyphs::Glyph neutral =
        zokglyphs::Renderer::Finish(zokglyphs::Warp(cov, zokglyphs::ShapeWarp{}), plainThreshold);
    EXPECT_EQ(neutral.dots, plain.dots);
    const int reach = static_cast<int>(std::ceil(amplitude)) + 1;  // dots, with the resampling's spread
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        const zokglyphs::ShapeWarp w = zokglyphs::DrawShapeWarp(seed, kEm);
        const zokglyphs::GlyphCoverage warped = zokglyphs::Warp(cov, w);
        for (int x = 0; x < warped.width; ++x) {
            ASSERT_EQ(warped.v[x], 0.0f) << seed;
            ASSERT_EQ(warped.v[static_cast<size_t>(warped.height - 1) * warped.width + x], 0.0f) << seed;
        }
        for (int y = 0; y < warped.height; ++y) {
            ASSERT_EQ(warped.v[static_cast<size_t>(y) * warped.width], 0.0f) << seed;
            ASSERT_EQ(warped.v[static_cast<size_t>(y) * warped.width + warped.width - 1], 0.0f) << seed;
        }
        const zokglyphs::Glyph g = zokglyphs::Renderer::Finish(warped, plainThreshold);
        const zokglyphs::ShapeWarp again = zokglyphs::DrawShapeWarp(seed, kEm);
        EXPECT_EQ(g.dots, zokglyphs::Renderer::Finish(zokglyphs::Warp(cov, again), plainThreshold).dots) << seed;
        EXPECT_NE(g.dots, plain.dots) << seed;
        EXPECT_LE(std::abs(g.left - plain.left), reach) << seed;
        EXPECT_LE(std::abs(g.top - plain.top), reach) << seed;
        EXPECT_LE(std::abs(g.left + g.width - plain.left - plain.width), reach) << seed;
        EXPECT_LE(std::abs(g.top + g.height - plain.top - plain.height), reach) << seed;
    }
}

}  // namespace
