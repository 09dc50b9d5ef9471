// The Latin typefaces of training: they draw the Latin letter, digit and
// larger ASCII mark categories and nothing else, and take half of such a
// category's means; the marks whose Latin shapes are other categories' or
// take in specks (+ = - _ | 0 and the small marks) stay Japanese only.
// Their letters take the size buckets of a Japanese line they stand on.
#include <gtest/gtest.h>

#include <map>

#include "tools/dictgen/category_set.h"
#include "kanji/char/classifier/size_buckets.h"
#include "tools/dictgen/sampling.h"
#include "tools/dictgen/tables.h"
#include "tools/glyphs/glyphs.h"

namespace {

const dictgen::CategorySource* Find(const std::vector<dictgen::CategorySource>& set, char32_t u) {
    for (const auto& c : set)
        if (c.kind == dictgen::SourceKind::Glyph && c.text.size() == 1 && c.text[0] == u) return &c;
    return nullptr;
}

TEST(LatinSampling, LatinFacesDrawOnlyLatinCategoriesAtHalfTheirWeight) {
    const auto& japanese = zokglyphs::TrainingFonts();
    const auto& latin = zokglyphs::LatinTrainingFonts();
    if (japanese.empty() || latin.empty()) GTEST_SKIP() << "training fonts not installed";
    std::vector<zokglyphs::FontFace> faces(japanese.begin(), japanese.end());
    faces.insert(faces.end(), latin.begin(), latin.end());
    const auto set = dictgen::BuildCategorySet(ZOK_LEVEL2_FILE);

    struct Case { char32_t u; const char* ascii; };  // ascii: the Latin form, or nullptr
    const Case cases[] = {{U'Ａ', "A"}, {U'ｇ', "g"}, {U'７', "7"}, {U'（', "("}, {U'＠', "@"},
                          {U'０', nullptr}, {U'＋', nullptr}, {U'．', nullptr}, {U'＿', nullptr},
                          {U'：', nullptr}, {U'あ', nullptr}, {U'漢', nullptr}};
    // Every size, so that each family's faces take all of them in turn.
    dictgen::SamplePlan plan = dictgen::TrainingPlan();
    plan.scannedPerSize = plan.warpedPerSize = 0;
    dictgen::SampleRenderer renderer(faces);
    for (const Case& c : cases) {
        const dictgen::CategorySource* source = Find(set, c.u);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->latinText, c.ascii ? std::u32string(1, static_cast<char32_t>(c.ascii[0])) : U"");
        double japaneseWeight = 0.0, latinWeight = 0.0;
        renderer.Render(*source, plan, 7, [&](const dictgen::Features& f) {
            (faces[f.faceIndex].latinOnly ? latinWeight : japaneseWeight) += f.weight;
        });
        if (c.ascii) {
            EXPECT_NEAR(latinWeight, 0.5, 0.02) << c.ascii;  // every family draws these
            EXPECT_NEAR(japaneseWeight, 0.5, 0.02) << c.ascii;
        } else {
            // A Japanese face that lacks a glyph leaves its share out.
            EXPECT_EQ(latinWeight, 0.0);
            EXPECT_GT(japaneseWeight, 0.5);
        }
    }
}

// Liberation Serif's n on a line of IPAex Gothic at 300 dpi, 10.5 pt (an em
// of 44 dots): the engine measured it 54 % of the line high, centred 29 %
// above the baseline, and 55 % / 46 % where the band's bottom fell lower.
// Both buckets must list the category, or n is read m.
TEST(LatinSampling, LatinLettersTakeTheBucketsOfAJapaneseLine) {
    std::vector<zokglyphs::FontFace> faces;
    for (const auto& f : zokglyphs::LatinTrainingFonts())
        if (f.path.find("LiberationSerif-Regular") != std::string::npos) faces.push_back(f);
    if (faces.empty()) GTEST_SKIP() << "Liberation Serif not installed";
    const auto set = dictgen::BuildCategorySet(ZOK_LEVEL2_FILE);
    const dictgen::CategorySource* n = Find(set, U'ｎ');
    ASSERT_NE(n, nullptr);
    dictgen::SampleRenderer renderer(faces);
    dictgen::SamplePlan plan = dictgen::TrainingPlan();
    plan.sizes = {44};
    plan.variants.resize(1);
    uint16_t mask = 0;
    renderer.RenderPlain(*n, 0, plan, [&](const dictgen::Features& f) {
        mask |= dictgen::JapaneseLineBucketMask(f, renderer.AscentShare(0));
    });
    constexpr int kNAspect = 105;
    for (const auto& [height, centre] : {std::pair{54, 29}, std::pair{55, 46}})
        EXPECT_NE(mask & (1u << HorizontalBucket(height, kNAspect, centre)), 0u) << height << " / " << centre;
}

// A gothic's own digits and capitals are narrower than any Latin
// typeface's: VL Gothic's 5 at 200 dpi stood 9 x 22 dots, E at 300 dpi
// 14 x 33, in the tall narrow bucket (full height, more than 2.3 times as
// tall as wide), whose list had only bars and brackets (5 read §, E 王).
// No face of training draws them there; drawn condensed, some do.
TEST(LatinSampling, CondensedLettersTakeTheTallNarrowBucket) {
    std::vector<zokglyphs::FontFace> faces(zokglyphs::TrainingFonts());
    const auto& latin = zokglyphs::LatinTrainingFonts();
    faces.insert(faces.end(), latin.begin(), latin.end());
    if (latin.empty()) GTEST_SKIP() << "Latin training fonts not installed";
    const auto set = dictgen::BuildCategorySet(ZOK_LEVEL2_FILE);
    dictgen::SampleRenderer renderer(faces);
    dictgen::SamplePlan plan = dictgen::TrainingPlan();
    plan.sizes = {29, 44};
    plan.variants.resize(1);
    constexpr int kTallNarrowBucket = 12;
    for (char32_t u : {U'５', U'Ｅ'}) {
        const dictgen::CategorySource* c = Find(set, u);
        ASSERT_NE(c, nullptr);
        uint16_t plain = 0, condensed = 0;
        for (int face = 0; face < static_cast<int>(faces.size()); ++face) {
            renderer.RenderPlain(*c, face, plan, [&](const dictgen::Features& f) {
                plain |= dictgen::JapaneseLineBucketMask(f, renderer.AscentShare(face));
                condensed |= dictgen::CondensedLatinBucketMask(c->code, f, renderer.AscentShare(face));
            });
        }
        EXPECT_EQ(plain & (1u << kTallNarrowBucket), 0u) << static_cast<int>(u);
        EXPECT_NE(condensed & (1u << kTallNarrowBucket), 0u) << static_cast<int>(u);
    }
}

}  // namespace
