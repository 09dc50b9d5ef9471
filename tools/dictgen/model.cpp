// Model statistics and the dictionary recipe.
//
// Mean mesh: the rounded sample mean. Eigenvectors: the top 10 of the mesh
// covariance, each scaled by c = min(400, 127 / max|u|) and rounded, which
// keeps every 32-bit step of the engine's eigen distance free of overflow
// for 8-bit input. With δ the median over categories of the mean of
// eigenvalues 11-49 and λ'_n = max(λ_n, δ):
//   mesh weight  w = round(α 2^14 / δ)
//   v_n f = w (1 - δ/λ'_n) 2^29 / c_n²  (f the smallest factor keeping v_n ≤ 60000)
//   constant t = α (Σ ln λ'_n + 39 ln δ - min over categories) + β, even.
// The engine then computes about α times the modified quadratic
// discriminant plus β. Pre-screen positions: the 20 cells (bands) with the
// largest |μ_c - μ̄| / (σ_c + 5).
#include "tools/dictgen/model.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace dictgen {
namespace {

constexpr double kEigenScaleLimit = 400.0;
constexpr double kEigenComponentLimit = 127.0;
// The weights are stored as uint16_t, so this cap stays below 65535.
constexpr double kMaxEigenWeight = 60000.0;
constexpr double kMeshWeightScale = 16384.0;     // 2^14
constexpr double kEigenWeightScale = 536870912.0;  // 2^29
constexpr int kMinorCount = kMesh - kEigen;      // 39
// Added to the spread in the screen score, so a cell that never varies does not divide by zero or
// win on a tiny difference: a gap of 20 with spread 0 scores 4, the same as a gap of 60 with
// spread 10.
constexpr double kScreenSpread = 5.0;
constexpr uint16_t kNeverRanks = 0xFFFE;

template <size_t N>
void ScreenPositions(const std::array<double, N>& mean, const std::array<double, N>& sd,
                     const std::array<double, N>& overall, uint8_t* out) {
    std::array<int, N> idx;
    std::iota(idx.begin(), idx.end(), 0);
    std::array<double, N> score;
    for (size_t k = 0; k < N; ++k) score[k] = std::fabs(mean[k] - overall[k]) / (sd[k] + kScreenSpread);
    // The stable sort leaves equal scores in index order, so the chosen positions are the same on
    // every run.
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return score[a] > score[b]; });
    for (int k = 0; k < jocrdic::kScreenPositions; ++k) out[k] = static_cast<uint8_t>(idx[k]);
}

// The clamp comes before the cast, since a value outside 0 to 255 would otherwise wrap.
uint8_t RoundByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Needs delta above zero, which Summarise ensures by flooring it at 1. Eigenvalues below delta
// count as delta, and the minor ones are replaced by it altogether.
double LogTerm(const CategoryStats& s, double delta) {
    double t = kMinorCount * std::log(delta);
    for (int n = 0; n < kEigen; ++n) t += std::log(std::max(s.lambda[n], delta));
    return t;
}

}  // namespace

void StatsAccumulator::Add(const Features& f) {
    // Written as a negation so that a NaN weight is rejected along with zero and negative ones. A
    // nonzero n_ therefore implies a positive w_, which Finish divides by.
    if (!(f.weight > 0.0)) return;
    ++n_;
    const double w = f.weight;
    w_ += w;
    for (int i = 0; i < kMesh; ++i) {
        const double xi = w * f.mesh[i];
        sum_[i] += xi;
        double* row = &cross_[static_cast<size_t>(i) * kMesh];
        // Only the upper triangle is summed, as the products are symmetric; Finish mirrors it.
        for (int j = i; j < kMesh; ++j) row[j] += xi * f.mesh[j];
    }
    for (int i = 0; i < kPeri; ++i) {
        periSum_[i] += w * f.peri[i];
        periSq_[i] += w * static_cast<double>(f.peri[i]) * f.peri[i];
    }
}

CategoryStats StatsAccumulator::Finish() const {
    CategoryStats s;
    s.samples = n_;
    // The zero sample count is what Summarise and BuildEntries test before using the other fields.
    if (n_ == 0) return s;
    Eigen::Matrix<double, kMesh, kMesh> cov;
    const double total = w_;
    for (int i = 0; i < kMesh; ++i) s.meshMean[i] = sum_[i] / total;
    for (int i = 0; i < kMesh; ++i) {
        for (int j = i; j < kMesh; ++j) {
            // Weighted mean of products less product of means. On the diagonal, values 10 and 20
            // with weights 1 and 3 give 1300 / 4 - 17.5 * 17.5 = 18.75.
            const double c = cross_[static_cast<size_t>(i) * kMesh + j] / total - s.meshMean[i] * s.meshMean[j];
            cov(i, j) = c;
            cov(j, i) = c;
        }
        // Rounding can leave a constant cell's variance slightly below zero, and its root would be
        // NaN.
        s.meshSd[i] = std::sqrt(std::max(0.0, cov(i, i)));
    }
    for (int i = 0; i < kPeri; ++i) {
        s.periMean[i] = periSum_[i] / total;
        s.periSd[i] = std::sqrt(std::max(0.0, periSq_[i] / total - s.periMean[i] * s.periMean[i]));
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix<double, kMesh, kMesh>> solver(cov);
    const auto& values = solver.eigenvalues();    // ascending
    const auto& vectors = solver.eigenvectors();
    for (int n = 0; n < kMesh; ++n) s.lambda[n] = std::max(0.0, values(kMesh - 1 - n));
    for (int n = 0; n < kEigen; ++n) {
        // A fixed sign: the largest component is positive.
        int big = 0;
        for (int k = 0; k < kMesh; ++k)
            if (std::fabs(vectors(k, kMesh - 1 - n)) > std::fabs(vectors(big, kMesh - 1 - n))) big = k;
        // An eigenvector is determined only up to sign. The flip changes no distance, because the
        // projection is squared, but it makes the stored bytes independent of the sign the solver
        // returned.
        const double sign = vectors(big, kMesh - 1 - n) < 0 ? -1.0 : 1.0;
        for (int k = 0; k < kMesh; ++k) s.u[n][k] = sign * vectors(k, kMesh - 1 - n);
    }
    return s;
}

// Takes two passes over the categories, because the log terms compared in the second need the
// delta found in the first.
ModelSummary Summarise(const std::vector<CategoryStats>& stats, double deltaScale) {
    ModelSummary m;
    std::vector<double> minors;
    for (const CategoryStats& s : stats) {
        if (s.samples == 0) continue;
        double sum = 0.0;
        for (int n = kEigen; n < kMesh; ++n) sum += s.lambda[n];
        minors.push_back(sum / kMinorCount);
    }
    if (minors.empty()) throw std::runtime_error("no category has samples");
    std::sort(minors.begin(), minors.end());
    // With an even count this takes the upper middle value: 3, 5, 8, 20 gives 8, and a deltaScale
    // of 0.5 makes delta 4. The floor of 1 keeps later divisions and logarithms finite.
    m.delta = std::max(1.0, deltaScale * minors[minors.size() / 2]);
    double base = 1e300;
    for (const CategoryStats& s : stats)
        if (s.samples > 0) base = std::min(base, LogTerm(s, m.delta));
    m.constantBase = base;
    return m;
}

double Discriminant(const CategoryStats& s, const ModelSummary& m, const uint8_t* mesh) {
    double d[kMesh];
    double D = 0.0;
    for (int k = 0; k < kMesh; ++k) {
        // Measured from the rounded mean, as the dictionary stores it, while the eigenvectors stay
        // unrounded.
        d[k] = mesh[k] - std::lround(s.meshMean[k]);
        D += d[k] * d[k];
    }
    double g = D / m.delta;
    for (int n = 0; n < kEigen; ++n) {
        double p = 0.0;
        for (int k = 0; k < kMesh; ++k) p += s.u[n][k] * d[k];
        const double lp = std::max(s.lambda[n], m.delta);
        // Swaps the 1/delta weight along this eigenvector for 1/lp. With lp = 4 delta, 1/delta
        // less 0.75/delta leaves 0.25/delta; with lp = delta nothing is subtracted.
        g -= (1.0 - m.delta / lp) * p * p / m.delta;
    }
    return g + LogTerm(s, m.delta) - m.constantBase;
}

std::vector<DictEntry> BuildEntries(const std::vector<uint16_t>& codes, const std::vector<CategoryStats>& stats,
                                    const Calibration& cal, ModelSummary& summary) {
    // Throws when no category has samples, so withSamples below is at least 1. stats must run
    // parallel to codes.
    summary = Summarise(stats, cal.deltaScale);
    const double delta = summary.delta;
    // Overall means of the categories with samples (screen positions, and
    // the plausible mean of the categories without).
    std::array<double, kMesh> meshAll{};
    std::array<double, kPeri> periAll{};
    int withSamples = 0;
    for (const CategoryStats& s : stats) {
        if (s.samples == 0) continue;
        ++withSamples;
        // Each category counts once here, however many samples it has.
        for (int k = 0; k < kMesh; ++k) meshAll[k] += s.meshMean[k];
        for (int k = 0; k < kPeri; ++k) periAll[k] += s.periMean[k];
    }
    for (double& v : meshAll) v /= withSamples;
    for (double& v : periAll) v /= withSamples;

    // Rounded once and shared by every entry; the eigen weights below are derived from this
    // rounded value, so both parts of the distance keep their proportion.
    const double w = std::clamp(std::round(cal.alpha * kMeshWeightScale / delta), 1.0, 65535.0);
    std::vector<DictEntry> out(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        DictEntry& e = out[i];
        const CategoryStats& s = stats[i];
        e.code = codes[i];
        e.meshWeight = static_cast<uint16_t>(w);
        if (s.samples == 0) {
            for (int k = 0; k < kMesh; ++k) e.mean[k] = RoundByte(meshAll[k]);
            for (int k = 0; k < kPeri; ++k) e.periMean[k] = RoundByte(periAll[k]);
            for (int k = 0; k < jocrdic::kScreenPositions; ++k) {
                e.meshScreen[k] = static_cast<uint8_t>(k);
                e.periScreen[k] = static_cast<uint8_t>(k);
            }
            e.projection = 1;
            e.constant = kNeverRanks;
            continue;
        }
        for (int k = 0; k < kMesh; ++k) e.mean[k] = RoundByte(s.meshMean[k]);
        for (int k = 0; k < kPeri; ++k) e.periMean[k] = RoundByte(s.periMean[k]);
        ScreenPositions(s.meshMean, s.meshSd, meshAll, e.meshScreen);
        ScreenPositions(s.periMean, s.periSd, periAll, e.periScreen);

        double target[kEigen];
        double largest = 0.0;
        for (int n = 0; n < kEigen; ++n) {
            double maxAbs = 0.0;
            for (int k = 0; k < kMesh; ++k) maxAbs = std::max(maxAbs, std::fabs(s.u[n][k]));
            // A largest component of 0.5 gives c = 254, while 0.2 would give 635 and is capped at
            // 400.
            const double c = std::min(kEigenScaleLimit, kEigenComponentLimit / std::max(maxAbs, 1e-9));
            double norm2 = 0.0;
            for (int k = 0; k < kMesh; ++k) {
                e.eigen[n][k] = static_cast<int8_t>(std::clamp(std::lround(c * s.u[n][k]), -127L, 127L));
                norm2 += static_cast<double>(e.eigen[n][k]) * e.eigen[n][k];
            }
            // The scale the rounded vector really has.
            const double cEff = std::sqrt(std::max(norm2, 1.0));
            const double lp = std::max(s.lambda[n], delta);
            // Projecting on the stored vector magnifies p by cEff, and squaring makes that cEff
            // squared, which the division undoes. With w = 328, lp = 4 delta and cEff = 254 the
            // target is about 2.047 million.
            target[n] = w * (1.0 - delta / lp) * kEigenWeightScale / (cEff * cEff);
            largest = std::max(largest, target[n]);
        }
        // One factor serves all the entry's eigenvectors, preserving their ratios. A largest
        // target of 2.047 million gives f = 35 and a stored weight of 58488; when all targets are
        // zero, f stays 1.
        const double f = std::clamp(std::ceil(largest / kMaxEigenWeight), 1.0, 65535.0);
        e.projection = static_cast<uint16_t>(f);
        for (int n = 0; n < kEigen; ++n)
            e.eigenWeight[n] = static_cast<uint16_t>(std::clamp(std::round(target[n] / f), 0.0, kMaxEigenWeight));
        // The base is the minimum log term, so the bracket is never negative and the category with
        // the smallest term gets beta.
        const double t = cal.alpha * (LogTerm(s, delta) - summary.constantBase) + cal.beta;
        long ti = std::clamp(std::lround(t), 0L, static_cast<long>(kNeverRanks));
        // Clearing the low bit makes the constant even, so 1235 becomes 1234.
        e.constant = static_cast<uint16_t>(ti & ~1L);
    }
    return out;
}

}  // namespace dictgen
