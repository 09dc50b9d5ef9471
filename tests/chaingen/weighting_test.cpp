// The chain generator's family weighting and its share of drawings: each
// family of faces must weigh the same in a category whatever its number of
// faces or samples, and every family must draw each category equally often.
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "tools/chaingen/samples.h"
#include "tools/chaingen/weighting.h"

namespace {

struct WeightCase {
    const char* name;
    std::vector<int> families;  // family of each sample
};

class SampleWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(SampleWeightTest, EveryFamilySumsToItsShareAndAllToTheCount) {
    const std::vector<int>& fam = GetParam().families;
    const std::vector<float> w = chaingen::SampleWeights(fam);
    ASSERT_EQ(w.size(), fam.size());
    std::map<int, double> sums;
    for (size_t s = 0; s < fam.size(); ++s) {
        EXPECT_GT(w[s], 0.0f);
        sums[fam[s]] += w[s];
    }
    const double count = static_cast<double>(fam.size());
    for (const auto& [family, sum] : sums) EXPECT_NEAR(sum, count / sums.size(), 1e-4) << "family " << family;
    EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), count, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Families, SampleWeightTest,
    ::testing::Values(WeightCase{"one_family", {0, 0, 0, 0}},
                      // seven weights of one family against single faces
                      WeightCase{"many_against_few", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2}},
                      WeightCase{"interleaved", {2, 0, 1, 2, 2, 0, 1, 2, 2}},
                      WeightCase{"one_sample_each", {4, 1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SampleWeightTest, NoSamplesGiveNoWeights) { EXPECT_TRUE(chaingen::SampleWeights({}).empty()); }

TEST(FamilyIndexTest, FacesOfOneFamilyShareAnIndexInOrderOfFirstAppearance) {
    std::vector<zokglyphs::FontFace> faces(5);
    const char* families[] = {"noto-sans", "ipa-gothic", "noto-sans", "konatu", "ipa-gothic"};
    for (size_t i = 0; i < faces.size(); ++i) faces[i].weightFamily = families[i];
    EXPECT_EQ(chaingen::FamilyIndexOfFaces(faces), (std::vector<int>{0, 1, 0, 2, 1}));
}

// A family of seven faces and one of a single face draw a category the same
// number of times; the seven take turns from one category to the next, and
// the sizes cover the whole range over two neighbouring categories.
TEST(DrawingShareTest, FamiliesDrawAlikeAndFacesTakeTurns) {
    const chaingen::SampleOptions options;
    const std::vector<int> seven = {3, 4, 5, 6, 7, 8, 9}, one = {2};
    std::map<int, int> faceUse;
    std::map<int, int> sizeUse;
    for (size_t c = 0; c < 14; ++c) {
        const auto many = chaingen::DrawingsOf(c, seven, options);
        const auto single = chaingen::DrawingsOf(c, one, options);
        ASSERT_EQ(many.size(), static_cast<size_t>(options.drawsPerFamily));
        ASSERT_EQ(single.size(), many.size());
        for (const auto& d : many) {
            ++faceUse[d.face];
            ++sizeUse[d.pixelSize];
        }
        for (const auto& d : single) EXPECT_EQ(d.face, 2);
    }
    // 14 categories x 4 drawings over 7 faces: 8 each.
    ASSERT_EQ(faceUse.size(), seven.size());
    for (const auto& [face, uses] : faceUse) EXPECT_EQ(uses, 8) << "face " << face;
    ASSERT_EQ(sizeUse.size(), options.pixelSizes.size());
    EXPECT_EQ(sizeUse.begin()->first, 20);
    EXPECT_EQ(sizeUse.rbegin()->first, 64);
}

}  // namespace
