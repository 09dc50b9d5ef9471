// The refinement of the category means: on categories whose samples
// overlap, it must lower the loss, move the means apart along the cells that
// tell them apart more than elsewhere, keep every move within its bound,
// never set categories of one group against each other but move them as
// one, and give the same means whatever the number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "tools/dictgen/model.h"
#include "tools/dictgen/refine.h"

namespace {

using dictgen::CategorySamples;
using dictgen::CategoryStats;
using dictgen::kMesh;

constexpr int kSamples = 400;
constexpr int kMarkCells = 4;     // cells 0-3 hold the mark that tells A from B
constexpr double kMarkInk = 6.0;  // how much more ink B has there (mesh units)

// Three categories: A and B differ only in the mark cells, by less than the
// spread of the samples there; C lies far away. Category 3 shares A's code.
struct Fixture {
    std::vector<CategoryStats> stats;
    std::vector<CategorySamples> samples;
    std::vector<int> groups{0, 1, 2, 0};
    dictgen::ModelSummary model;

    Fixture() {
        std::mt19937 rng(7);
        std::normal_distribution<double> mark(0.0, 5.0), body(0.0, 12.0);
        const double centres[4] = {0.0, kMarkInk, 60.0, 0.0};
        for (int c = 0; c < 4; ++c) {
            dictgen::StatsAccumulator acc;
            CategorySamples kept;
            for (int s = 0; s < kSamples; ++s) {
                dictgen::Features f{};
                // Every category's body varies the same way: the strokes
                // the designs draw differently.
                const double common = body(rng);
                for (int k = 0; k < kMesh; ++k) {
                    double v = 100.0 + (k < kMarkCells ? centres[c] + mark(rng) : (k < 20 ? common : 0.5 * mark(rng)));
                    if (c == 2 && k >= 30) v += centres[c];
                    f.mesh[k] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
                }
                f.weight = 1.0 / kSamples;
                acc.Add(f);
                kept.Add(f);
            }
            stats.push_back(acc.Finish());
            samples.push_back(kept);
        }
        model = dictgen::Summarise(stats, 1.0);
    }
};

dictgen::RefineOptions Options(int epochs) {
    dictgen::RefineOptions o;
    o.epochs = epochs;
    o.rivals = 2;
    o.step = 40.0;
    o.maxShift = 3.0;
    return o;
}

double MarkGap(const std::vector<CategoryStats>& s) {
    double gap = 0.0;
    for (int k = 0; k < kMarkCells; ++k) gap += s[1].meshMean[k] - s[0].meshMean[k];
    return gap / kMarkCells;
}

TEST(MeanRefinement, SeparatesOverlappingCategoriesWithinItsBound) {
    Fixture f;
    const std::vector<CategoryStats> before = f.stats;
    const dictgen::RefineSummary r =
        dictgen::RefineMeans(f.stats, f.samples, f.groups, 4, f.model, Options(20), 2);
    EXPECT_GT(r.errorsBefore, 0.05);  // the fixture overlaps
    EXPECT_LT(r.lossAfter, r.lossBefore * 0.9);
    EXPECT_GT(r.meanShift, 0.0);
    // A and B move apart along the mark, each within the bound.
    EXPECT_GT(MarkGap(f.stats), MarkGap(before) + 1.0);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < kMesh; ++k)
            EXPECT_LE(std::fabs(f.stats[c].meshMean[k] - before[c].meshMean[k]), 3.0 + 1e-9) << c << " " << k;
    // Away from the mark A moves far less: the body does not tell it from B.
    double body = 0.0, mark = 0.0;
    for (int k = 0; k < kMesh; ++k)
        (k < kMarkCells ? mark : body) += std::fabs(f.stats[0].meshMean[k] - before[0].meshMean[k]);
    EXPECT_LT(body / (kMesh - kMarkCells), 0.25 * mark / kMarkCells);
    // Category 3 shares A's group: the two move as one.
    for (int k = 0; k < kMesh; ++k)
        EXPECT_NEAR(f.stats[3].meshMean[k] - before[3].meshMean[k], f.stats[0].meshMean[k] - before[0].meshMean[k],
                    1e-9) << k;
    // The eigenvectors and eigenvalues stay those of the samples.
    EXPECT_EQ(f.stats[0].lambda, before[0].lambda);
    EXPECT_EQ(f.stats[0].u, before[0].u);
}

TEST(MeanRefinement, ThreadsDoNotChangeTheMeansAndNoEpochsChangeNothing) {
    Fixture one, four, none;
    dictgen::RefineMeans(one.stats, one.samples, one.groups, 4, one.model, Options(5), 1);
    dictgen::RefineMeans(four.stats, four.samples, four.groups, 4, four.model, Options(5), 4);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(one.stats[c].meshMean, four.stats[c].meshMean) << c;
    const std::vector<CategoryStats> before = none.stats;
    dictgen::RefineMeans(none.stats, none.samples, none.groups, 4, none.model, Options(0), 2);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(none.stats[c].meshMean, before[c].meshMean) << c;
}

TEST(MeanRefinement, CategoriesOfOneCodeAreNoRivals) {
    Fixture f;
    f.groups[1] = f.groups[0];  // A and B in one group: nothing to separate
    f.groups[2] = f.groups[0];
    const std::vector<CategoryStats> before = f.stats;
    const dictgen::RefineSummary r = dictgen::RefineMeans(f.stats, f.samples, f.groups, 4, f.model, Options(5), 2);
    EXPECT_EQ(r.meanShift, 0.0);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(f.stats[c].meshMean, before[c].meshMean) << c;
}

TEST(MeanRefinement, CategoriesBeyondTheLimitOrWithoutSamplesStay) {
    Fixture f;
    f.samples[1] = CategorySamples{};
    const std::vector<CategoryStats> before = f.stats;
    dictgen::RefineMeans(f.stats, f.samples, f.groups, 3, f.model, Options(5), 2);
    EXPECT_EQ(f.stats[1].meshMean, before[1].meshMean);  // no samples kept
    EXPECT_EQ(f.stats[3].meshMean, before[3].meshMean);  // beyond the limit
}

}  // namespace
