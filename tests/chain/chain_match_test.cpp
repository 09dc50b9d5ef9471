// Matching: the coarse order in 64 bits, the fine scores clamped into the
// record, the rejection of undefined distances and the coarse fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "chain_fixture.h"
#include "kanji/char/chain/chain_dic_recog.h"
#include "tests/kit/page_builder.h"

namespace {

using chaintest::SynthDic;

// d dimensions, row j of the matrix picks feature j, so that feature v*v
// projects to v.
SynthDic Picking(int d, int k, std::vector<uint16_t> codes) {
    SynthDic s;
    s.codes = std::move(codes);
    s.d = d;
    s.k = k;
    s.classWidth = 2;
    s.masks.assign(s.codes.size(), 0x20);
    s.matrix.assign(392 * 392, 0.0f);
    for (int j = 0; j < d; ++j) s.matrix[j * 392 + j] = 1.0f;
    s.eigenvalues.assign(s.codes.size() * d, 0.01f);
    s.vectors.assign(s.codes.size() * k * d, 0);
    for (size_t c = 0; c < s.codes.size(); ++c)
        for (int j = 0; j < k; ++j) s.vectors[(c * k + j) * d + j] = 16384;  // unit axes
    s.coarse.assign(s.codes.size(), 0);
    s.offsets.assign(s.codes.size(), 0);
    s.means.assign(s.codes.size() * d, 0);
    return s;
}

std::vector<double> FeatureOf(const std::vector<double>& projected) {
    std::vector<double> f(392, 0.0);
    for (size_t i = 0; i < projected.size(); ++i) f[i] = projected[i] * projected[i];
    return f;
}

TEST(ChainMatch, CoarseSumsDoNotOverflow) {
    // <projected, mean> = 3 x 29491 x 30000 is above 2^31: in 32 bits the
    // order of the two categories would flip.
    SynthDic s = Picking(3, 0, {0x889F, 0x88A0});
    for (int i = 0; i < 3; ++i) s.means[i] = 30000;
    s.coarse = {2147483647, 0};
    std::unique_ptr<ChainDic> dic(chaintest::OpenBytes(chaintest::Build(s)));
    const auto f = FeatureOf({1.8, 1.8, 1.8});
    dic->Match(f.data(), 40, 40, 40, 40, 0);
    ASSERT_GE(dic->FineCount(), 2);
    const int64_t projected = static_cast<int64_t>(std::trunc(1.8 * 16384 + 0.5));
    EXPECT_EQ(dic->Projected()[0], projected);
    // Fine scores decide; check the coarse pass through a top list of 1.
    dic->SetTopListSize(1);
    dic->Match(f.data(), 40, 40, 40, 40, 0);
    ASSERT_EQ(dic->FineCount(), 1);
    EXPECT_EQ(dic->TopIndex(0), 0);
}

TEST(ChainMatch, MqdfFollowsItsFormula) {
    SynthDic s = Picking(4, 2, {0x889F});
    s.means = {100, -200, 300, 0};
    s.eigenvalues = {0.5f, 0.25f, 0.1f, 0.1f};
    std::unique_ptr<ChainDic> dic(chaintest::OpenBytes(chaintest::Build(s)));
    const auto f = FeatureOf({0.5, 0.25, 0.125, 0.0625});
    dic->Match(f.data(), 40, 40, 40, 40, 0);
    // Reference in doubles from the stored ints.
    const double scale = 1.0 / (1 << 28);
    double r[4], D = 0;
    for (int i = 0; i < 4; ++i) {
        r[i] = dic->Projected()[i] - s.means[i];
        D += r[i] * r[i];
    }
    const double c = 500 * static_cast<double>(s.x0), delta = c / 500;
    double L = 0, E = 0;
    for (int j = 0; j < 2; ++j) {
        const double t = r[j] * 16384 * scale;
        L += std::log(delta + s.eigenvalues[j]);
        E += t * t * s.eigenvalues[j] / (s.eigenvalues[j] + delta);
    }
    const double expected = L + 2 * std::log(delta) + (4 + 999) * std::log(1 + (D * scale - E) / c);
    EXPECT_NEAR(dic->Mqdf(0), expected, 1e-9 * std::fabs(expected) + 1e-9);
    // Score: weight 10 (an ordinary code in an ordinary box) x (trunc + 3000) / 10.
    EXPECT_EQ(dic->TopScore(0), static_cast<int>(std::trunc(expected)) + 3000);
}

TEST(ChainMatch, StoredDistancesAreClampedAndOrdered) {
    SynthDic s = Picking(2, 0, {0x889F, 0x88A0, 0x88A1});
    s.offsets = {1000000, -1000000, 0};
    std::unique_ptr<ChainDic> dic(chaintest::OpenBytes(chaintest::Build(s)));
    ChainDicRecog recog(dic.release(), kChainThreshold, 0);
    testkit::Bitmap b(40, 40);
    b.FillRect(5, 5, 30, 30);
    _ZOK_CandInf record{};
    record.rect = ZOK_RECT{0, 0, 40, 40};
    ASSERT_EQ(recog.Recog(&record, &b.image(), 40, 40, 0), 0);
    EXPECT_EQ(record.nominee[0].code, 0x88A0);
    EXPECT_EQ(record.nominee[0].score, 1);        // negative fine score
    EXPECT_EQ(record.nominee[1].code, 0x88A1);
    EXPECT_EQ(record.nominee[2].code, 0x889F);
    EXPECT_EQ(record.nominee[2].score, 0xFFFF);   // beyond 16 bits
    EXPECT_EQ(record.nominee[3].code, 0);
    EXPECT_TRUE(record.flags & kFlagSettled);
}

TEST(ChainMatch, UndefinedDistanceRejectsItsCategory) {
    // Eigenvectors far from unit length make the residual negative: the
    // logarithm is undefined and the category is not a candidate.
    SynthDic s = Picking(4, 1, {0x889F, 0x88A0});
    for (int i = 0; i < 4; ++i) s.vectors[i] = 30000;
    s.eigenvalues.assign(8, 1000.0f);
    s.x0 = 0.0001f;
    s.coarse = {-100, 0};
    std::unique_ptr<ChainDic> dic(chaintest::OpenBytes(chaintest::Build(s)));
    const auto f = FeatureOf({0.5, 0.5, 0.5, 0.5});
    dic->Match(f.data(), 40, 40, 40, 40, 0);
    EXPECT_TRUE(std::isnan(dic->Mqdf(0)));
    ASSERT_EQ(dic->FineCount(), 2);
    EXPECT_EQ(dic->TopIndex(0), 1);
    EXPECT_EQ(dic->TopScore(1), kChainRejectScore);
    EXPECT_FALSE(dic->FellBackToCoarse());
}

TEST(ChainMatch, FilterRejectingEveryCategoryFallsBackToTheCoarseBest) {
    // A wide box (width far above height) admits only line marks.
    SynthDic s = Picking(2, 0, {0x889F, 0x88A0});
    s.coarse = {50, -50};
    std::unique_ptr<ChainDic> dic(chaintest::OpenBytes(chaintest::Build(s)));
    ChainDicRecog recog(dic.release(), kChainThreshold, 0);
    testkit::Bitmap b(60, 10);
    b.FillRect(0, 2, 60, 5);
    _ZOK_CandInf record{};
    record.rect = ZOK_RECT{0, 0, 60, 10};
    record.nominee[5] = ZOK_NOMINEE{0x8250, 7, 3};
    ASSERT_EQ(recog.Recog(&record, &b.image(), 40, 30, 0), 0);
    EXPECT_TRUE(recog.Dic().FellBackToCoarse());
    EXPECT_EQ(record.nominee[0].code, 0x88A0);
    EXPECT_EQ(record.nominee[0].score, 0);
    EXPECT_EQ(record.nominee[1].code, 0);
    EXPECT_EQ(record.nominee[5].code, 0);  // the rest is cleared
    EXPECT_EQ(record.nominee[5].extra, 0);
}

TEST(ChainMatch, ExcludedCodesByDirection) {
    // Vertical writing leaves out dashes and brackets, horizontal the
    // private vertical forms (which are reported as their horizontal codes).
    SynthDic s = Picking(2, 0, {0x815B, 0x889F, 0xF053});
    s.masks = {0x1, 0x20, 0x1};
    s.coarse = {-30, 0, -20};
    std::unique_ptr<ChainDic> dic(chaintest::OpenBytes(chaintest::Build(s)));
    ChainDicRecog recog(dic.release(), kChainThreshold, 0);
    testkit::Bitmap b(30, 30);
    b.FillRect(5, 5, 20, 20);
    _ZOK_CandInf record{};
    record.rect = ZOK_RECT{0, 0, 30, 30};
    ASSERT_EQ(recog.Recog(&record, &b.image(), 30, 30, 0), 0);
    EXPECT_NE(record.nominee[0].code, 0);
    for (const auto& n : record.nominee) EXPECT_NE(n.code, 0xF053);
    ASSERT_EQ(recog.Recog(&record, &b.image(), 30, 30, 1), 0);
    bool sawMapped = false;
    for (const auto& n : record.nominee) {
        EXPECT_NE(n.code, 0xF053);
        if (n.code == 0x815B) sawMapped = true;  // from 0xF053, not the horizontal 0x815B
    }
    EXPECT_TRUE(sawMapped);
    EXPECT_EQ(recog.Dic().EnabledCount(), 3);
}

}  // namespace

// A category found by its code scores against the last match's feature as
// the shortlist scored it, whether or not the match's class let it in; codes
// not in the dictionary give -1.
TEST(ChainMatch, FineScoreOfACodeIsItsShortlistScore) {
    SynthDic s = Picking(4, 2, {0x82A0, 0x889F, 0x88A0, 0x9000});
    s.masks = {0x100, 0x20, 0x20, 0x20};
    for (size_t c = 0; c < s.codes.size(); ++c) s.means[c * 4] = static_cast<int16_t>(1000 * (c + 1));
    s.offsets = {0, 7, -5, 0};
    std::unique_ptr<ChainDic> dic(chaintest::OpenBytes(chaintest::Build(s)));
    const auto f = FeatureOf({0.2, 0.1, 0.05, 0.0});
    dic->SetEnableClass(0x20);  // the kanji only
    dic->Match(f.data(), 40, 40, 40, 40, 0);
    ASSERT_EQ(dic->FineCount(), 3);
    for (int i = 0; i < dic->FineCount(); ++i) EXPECT_EQ(dic->FineScore(dic->TopIndex(i)), dic->TopScore(i)) << i;
    const struct {
        uint16_t code;
        int category;
    } finds[] = {{0x82A0, 0}, {0x889F, 1}, {0x88A0, 2}, {0x9000, 3}, {0x829F, -1}, {0x88A1, -1}, {0xFFFF, -1}};
    for (const auto& c : finds) EXPECT_EQ(dic->FindCode(c.code), c.category) << std::hex << c.code;
    // The hiragana category, outside the enabled class, still has its score.
    const double q = dic->Mqdf(0);
    EXPECT_EQ(dic->FineScore(0), static_cast<int>(std::trunc(q)) + 3000);
    EXPECT_EQ(dic->FineScore(-1), kChainRejectScore);
    EXPECT_EQ(dic->FineScore(4), kChainRejectScore);
}

// The coarse order of a dictionary of many categories against ordinary
// features is the order of the 64-bit sums (the fast 32-bit road gives the
// same scores), and a feature far out (projected values beyond 16 bits)
// still ranks by the exact sums.
TEST(ChainMatch, CoarseOrderIsTheOrderOfTheExactSums) {
    constexpr int kD = 37;  // not a multiple of the vector lanes
    std::vector<uint16_t> codes;
    for (uint16_t c = 0; c < 300; ++c) codes.push_back(static_cast<uint16_t>(0x889F + c));
    SynthDic s = Picking(kD, 0, codes);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(-3000, 3000);
    for (int16_t& m : s.means) m = static_cast<int16_t>(value(rng));
    for (size_t c = 0; c < codes.size(); ++c) s.coarse[c] = static_cast<int32_t>(value(rng)) * 1000;
    std::unique_ptr<ChainDic> dic(chaintest::OpenBytes(chaintest::Build(s)));
    dic->SetTopListSize(0);  // the coarse order alone
    for (const double scale : {0.3, 5.0}) {  // 5.0: values of about 40,000 after projection
        std::vector<double> projected(kD);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        for (double& v : projected) v = std::fabs(unit(rng)) * scale;
        const auto f = FeatureOf(projected);
        dic->Match(f.data(), 40, 40, 40, 40, 0);
        std::vector<std::pair<int64_t, int>> expected;
        for (size_t c = 0; c < codes.size(); ++c) {
            int64_t dot = 0;
            for (int i = 0; i < kD; ++i) dot += static_cast<int64_t>(dic->Projected()[i]) * s.means[c * kD + i];
            expected.emplace_back(s.coarse[c] - dot, static_cast<int>(c));
        }
        std::sort(expected.begin(), expected.end());
        for (int i = 0; i < 20; ++i) EXPECT_EQ(dic->TopIndex(i), expected[i].second) << scale << " rank " << i;
    }
}
