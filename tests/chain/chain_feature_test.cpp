// The directional feature: its error cases, where the ink of simple shapes
// lands, and its independence of the box position; the projection.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "kanji/char/chain/chain_dic_feature.h"
#include "tests/kit/page_builder.h"

namespace {

double PlaneSum(const std::vector<double>& f, int k) {
    return std::accumulate(f.begin() + 49 * k, f.begin() + 49 * (k + 1), 0.0);
}

std::vector<double> Feature(const testkit::Bitmap& b, int x, int y, int w, int h, int* rc) {
    std::vector<double> f(392, -1.0);
    *rc = GetDirFeat(f.data(), &b.image(), x, y, w, h);
    return f;
}

TEST(ChainFeature, ErrorCases) {
    int rc;
    testkit::Bitmap blank(20, 20);
    Feature(blank, 0, 0, 20, 20, &rc);
    EXPECT_EQ(rc, kDirFeatNoInk);

    testkit::Bitmap dot(20, 20);
    dot.Set(7, 9);
    Feature(dot, 0, 0, 20, 20, &rc);
    EXPECT_EQ(rc, kDirFeatTooFewPoints);  // the dot and its separator

    // 3,600 isolated dots: 7,200 stored points.
    testkit::Bitmap dots(120, 120);
    for (int y = 0; y < 120; y += 2)
        for (int x = 0; x < 120; x += 2) dots.Set(x, y);
    Feature(dots, 0, 0, 120, 120, &rc);
    EXPECT_EQ(rc, kDirFeatTooManyPoints);

    // A rectangle wholly outside the image has no ink.
    Feature(dot, 40, 40, 10, 10, &rc);
    EXPECT_EQ(rc, kDirFeatNoInk);
}

TEST(ChainFeature, TwoIsolatedDotsGiveAnEmptyHistogram) {
    testkit::Bitmap b(10, 10);
    b.Set(1, 1);
    b.Set(8, 8);
    int rc;
    auto f = Feature(b, 0, 0, 10, 10, &rc);
    EXPECT_EQ(rc, 0);
    for (double v : f) EXPECT_EQ(v, 0.0);
}

TEST(ChainFeature, HorizontalBarFillsTheHorizontalPlanes) {
    testkit::Bitmap b(60, 20);
    b.FillRect(10, 8, 40, 4);
    int rc;
    auto f = Feature(b, 0, 0, 60, 20, &rc);
    ASSERT_EQ(rc, 0);
    const double east = PlaneSum(f, 0), west = PlaneSum(f, 4);
    const double north = PlaneSum(f, 2), south = PlaneSum(f, 6);
    EXPECT_GT(east, 5 * (north + south));
    EXPECT_NEAR(east, west, 0.2 * east);
    // A vertical bar is the same turned a quarter.
    testkit::Bitmap v(20, 60);
    v.FillRect(8, 10, 4, 40);
    auto g = Feature(v, 0, 0, 20, 60, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_GT(PlaneSum(g, 2) + PlaneSum(g, 6), 5 * (PlaneSum(g, 0) + PlaneSum(g, 4)));
}

// Glyphs small enough to trace by hand. The grid holds the box bottom row
// first with a border of 0; fx = fy = 1.
// Block "##"/"##": cells (1,1) (2,1) (1,2) (2,2) (column, row). The border
// starts at (1,1) in direction 2 and runs (2,1) (2,2) (1,2), back to the
// start. Steps over two points: (1,1)->(2,2) is (1, 1), direction 14, in
// cell (1,1); (2,1)->(1,2) is (-1, 1), direction 10, in cell (1,2). Folded:
// plane 7 = 2 at (1,1), plane 5 = 2 at (1,2). Sampled at (r, c) in
// {0,1} x {0,1,2} these sit at kernel offsets (+-1, 1 - 2c) and (+-1, 2 - 2c);
// divided by the side 2: plane 7 holds 0.0573 at (0,0) (0,1) (1,0) (1,1),
// plane 5 holds 0.0092, 0.1054, 0.0092 in columns 0-2 of rows 0 and 1.
// L "#."/"##": grid row 1 is the bottom "##". The border runs (1,1) (2,1)
// (1,2); the one step (1,1)->(1,2) is (0, 1), direction 12 in cell (1,1):
// plane 6 holds 2 * 0.0573 / 2 at (0,0) (0,1) (1,0) (1,1). Read top row
// first it would start in direction 0 and step diagonally instead.
TEST(ChainFeature, HandTracedGlyphs) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::pair<int, double>> values;  // index 49k + 7r + c, all others 0
    } cases[] = {
        {"block",
         {"##", "##"},
         {{343, 0.0573}, {344, 0.0573}, {350, 0.0573}, {351, 0.0573},
          {245, 0.0092}, {246, 0.1054}, {247, 0.0092}, {252, 0.0092}, {253, 0.1054}, {254, 0.0092}}},
        {"ell", {"#.", "##"}, {{294, 0.0573}, {295, 0.0573}, {301, 0.0573}, {302, 0.0573}}},
    };
    for (const auto& c : cases) {
        const testkit::Bitmap b = testkit::FromAscii(c.rows);
        int rc;
        const auto f = Feature(b, 0, 0, b.width(), b.height(), &rc);
        ASSERT_EQ(rc, 0) << c.name;
        std::vector<double> want(392, 0.0);
        for (const auto& [index, value] : c.values) want[index] = value;
        for (int i = 0; i < 392; ++i) EXPECT_NEAR(f[i], want[i], 1e-12) << c.name << " " << i;
    }
}

TEST(ChainFeature, PositionInTheBoxDoesNotMatter) {
    const std::vector<std::string> shape = {
        "..####....", ".#....#...", "#......#..", "#......#..", "#########.",
        "#.........", "#.......#.", ".#.....#..", "..#####...",
    };
    testkit::Bitmap small = testkit::FromAscii(shape);
    testkit::Bitmap big(40, 40);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (small.Get(x, y)) big.Set(x + 17, y + 9);
    int rc1, rc2;
    auto f1 = Feature(small, 0, 0, small.width(), small.height(), &rc1);
    auto f2 = Feature(big, 3, 2, 35, 30, &rc2);
    ASSERT_EQ(rc1, 0);
    ASSERT_EQ(rc2, 0);
    for (int i = 0; i < 392; ++i) EXPECT_DOUBLE_EQ(f1[i], f2[i]) << i;
    // Values are normalised by the larger side of the ink box (9 here).
    double total = std::accumulate(f1.begin(), f1.end(), 0.0);
    EXPECT_GT(total, 0.5);
    EXPECT_LT(total, 20.0);
}

TEST(ChainFeature, RingHasAnInnerBorderToo) {
    // A hollow square traces two borders; a filled one only the outer.
    testkit::Bitmap hollow(30, 30), solid(30, 30);
    hollow.FillRect(5, 5, 20, 20);
    hollow.FillRect(10, 10, 10, 10, false);
    solid.FillRect(5, 5, 20, 20);
    int rc;
    auto h = Feature(hollow, 0, 0, 30, 30, &rc);
    ASSERT_EQ(rc, 0);
    auto s = Feature(solid, 0, 0, 30, 30, &rc);
    ASSERT_EQ(rc, 0);
    const double ht = std::accumulate(h.begin(), h.end(), 0.0), st = std::accumulate(s.begin(), s.end(), 0.0);
    EXPECT_GT(ht, 1.3 * st);
}

TEST(ChainFeature, ProjectionRaisesToThePowerThenMultiplies) {
    std::vector<double> f(392, 0.0);
    f[0] = 4.0;
    f[1] = 9.0;
    std::vector<float> matrix(392 * 392, 0.0f);
    matrix[0] = 1.0f;            // row 0: sqrt(f0)
    matrix[392 + 1] = 2.0f;      // row 1: 2 sqrt(f1)
    matrix[2 * 392 + 0] = -1.0f; // row 2: -sqrt(f0) + sqrt(f1)
    matrix[2 * 392 + 1] = 1.0f;
    double out[3];
    ProjectFeat(f.data(), matrix.data(), 0.5, 392, 3, out);
    EXPECT_DOUBLE_EQ(out[0], 2.0);
    EXPECT_DOUBLE_EQ(out[1], 6.0);
    EXPECT_DOUBLE_EQ(out[2], 1.0);
    ProjectFeat(f.data(), matrix.data(), 1.0, 392, 1, out);
    EXPECT_DOUBLE_EQ(out[0], 4.0);
}

}  // namespace
