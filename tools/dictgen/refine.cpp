// Discriminative refinement of the category means (see refine.h).
#include "tools/dictgen/refine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "tools/dictgen/parallel.h"

namespace dictgen {
namespace {

constexpr int kPrescreen = 64;          // nearest means examined for the rival list
constexpr double kNegligibleLoss = 1e-7;  // gradient weight below which a sample is skipped
// A sample whose loss is below this (it wins by about 45 discriminant units
// more than the margin at the default slope) gives a gradient thousands of
// times smaller than a contested one; it sits out the epochs until the next
// full pass, which looks at every sample again.
constexpr double kRestingLoss = 1e-4;
constexpr int kFullPassEvery = 4;  // epochs

// One category's discriminant in floating point, about a movable mean.
struct Quadratic {
    std::array<double, kMesh> mean{};
    std::array<std::array<double, kMesh>, kEigen> u{};
    std::array<double, kEigen> shrink{};  // 1 - δ/λ'_n
    double logTerm = 0.0;                 // Σ ln λ'_n + 39 ln δ - base
};

Quadratic QuadraticOf(const CategoryStats& s, const ModelSummary& m) {
    Quadratic q;
    q.mean = s.meshMean;
    q.u = s.u;
    double t = (kMesh - kEigen) * std::log(m.delta);
    for (int n = 0; n < kEigen; ++n) {
        const double lp = std::max(s.lambda[n], m.delta);
        q.shrink[n] = 1.0 - m.delta / lp;
        t += std::log(lp);
    }
    q.logTerm = t - m.constantBase;
    return q;
}

// g(x); with `metric`, also d - Σ shrink_n (u_n·d) u_n, the direction in
// which the mean lowers g fastest (up to 2/δ).
double Evaluate(const Quadratic& q, const uint8_t* x, double invDelta, double* metric = nullptr) {
    double d[kMesh];
    double D = 0.0;
    for (int k = 0; k < kMesh; ++k) {
        d[k] = x[k] - q.mean[k];
        D += d[k] * d[k];
    }
    double p[kEigen];
    double S = 0.0;
    for (int n = 0; n < kEigen; ++n) {
        double dot = 0.0;
        for (int k = 0; k < kMesh; ++k) dot += q.u[n][k] * d[k];
        p[n] = dot;
        S += q.shrink[n] * dot * dot;
    }
    if (metric) {
        for (int k = 0; k < kMesh; ++k) metric[k] = d[k];
        for (int n = 0; n < kEigen; ++n) {
            const double a = q.shrink[n] * p[n];
            for (int k = 0; k < kMesh; ++k) metric[k] -= a * q.u[n][k];
        }
    }
    return (D - S) * invDelta + q.logTerm;
}

// Each active category's rivals: of the nearest means outside its group,
// the `count` whose discriminant at the category's (rounded) mean is
// smallest, nearest first.
std::vector<std::vector<int>> ChooseRivals(const std::vector<Quadratic>& q, const std::vector<int>& active,
                                           const std::vector<int>& groups, int count, double invDelta,
                                           int threads) {
    std::vector<std::vector<int>> rivals(q.size());
    ParallelIndex(static_cast<int>(active.size()), threads, [&](int i) {
        const int c = active[i];
        std::vector<std::pair<double, int>> near;
        for (int r : active) {
            if (groups[r] == groups[c]) continue;
            double e = 0.0;
            for (int k = 0; k < kMesh; ++k) e += (q[r].mean[k] - q[c].mean[k]) * (q[r].mean[k] - q[c].mean[k]);
            near.emplace_back(e, r);
        }
        const size_t pre = std::min<size_t>(kPrescreen, near.size());
        std::partial_sort(near.begin(), near.begin() + pre, near.end());
        near.resize(pre);
        uint8_t centre[kMesh];
        for (int k = 0; k < kMesh; ++k)
            centre[k] = static_cast<uint8_t>(std::clamp(std::lround(q[c].mean[k]), 0L, 255L));
        for (auto& [score, r] : near) score = Evaluate(q[r], centre, invDelta);
        std::sort(near.begin(), near.end());
        for (size_t k = 0; k < near.size() && static_cast<int>(k) < count; ++k) rivals[c].push_back(near[k].second);
    });
    return rivals;
}

double Sigmoid(double v) { return 1.0 / (1.0 + std::exp(-v)); }

}  // namespace

RefineSummary RefineMeans(std::vector<CategoryStats>& stats, const std::vector<CategorySamples>& samples,
                          const std::vector<int>& groups, int limit, const ModelSummary& model,
                          const RefineOptions& o, int threads) {
    RefineSummary summary;
    if (o.epochs <= 0 || limit <= 0 || o.rivals <= 0) return summary;
    limit = std::min({limit, static_cast<int>(stats.size()), static_cast<int>(samples.size()),
                      static_cast<int>(groups.size())});
    const double invDelta = 1.0 / model.delta;
    std::vector<int> active;  // categories with samples, in order
    for (int c = 0; c < limit; ++c)
        if (stats[c].samples > 0 && samples[c].Count() > 0) active.push_back(c);
    std::vector<Quadratic> q(limit);
    for (int c : active) q[c] = QuadraticOf(stats[c], model);
    const std::vector<Quadratic> start = q;

    const std::vector<std::vector<int>> rivals = ChooseRivals(q, active, groups, o.rivals, invDelta, threads);
    // Who names r as a rival, in category order: the pushes on r are summed
    // in that order.
    std::vector<std::vector<std::pair<int, int>>> pushedBy(limit);
    for (int c : active)
        for (size_t k = 0; k < rivals[c].size(); ++k) pushedBy[rivals[c][k]].emplace_back(c, static_cast<int>(k));

    std::vector<double> totalWeight(limit, 0.0);
    for (int c : active)
        for (float w : samples[c].weight) totalWeight[c] += w;

    std::vector<std::array<double, kMesh>> pull(limit);
    std::vector<std::vector<std::array<double, kMesh>>> push(limit);
    std::vector<double> loss(limit), errors(limit);
    std::vector<std::vector<uint8_t>> contested(limit);
    for (int c : active) contested[c].assign(samples[c].Count(), 1);
    // One pass over the samples (a full one over all of them, marking which
    // are contested, else over the contested ones); with `update` the
    // gradients are kept. The loss is that of the samples passed over.
    auto pass = [&](bool update, bool full) {
        ParallelIndex(static_cast<int>(active.size()), threads, [&](int i) {
            const int c = active[i];
            pull[c].fill(0.0);
            push[c].assign(rivals[c].size(), std::array<double, kMesh>{});
            loss[c] = 0.0;
            errors[c] = 0.0;
            const CategorySamples& s = samples[c];
            double metric[kMesh];
            for (size_t j = 0; j < s.Count(); ++j) {
                if (!full && !contested[c][j]) continue;
                const uint8_t* x = &s.mesh[j * kMesh];
                const double w = s.weight[j];
                const double own = Evaluate(q[c], x, invDelta);
                int best = -1;
                double bestG = 0.0;
                for (size_t k = 0; k < rivals[c].size(); ++k) {
                    const double g = Evaluate(q[rivals[c][k]], x, invDelta);
                    if (best < 0 || g < bestG) {
                        best = static_cast<int>(k);
                        bestG = g;
                    }
                }
                if (best < 0) continue;
                const double m = own - bestG;
                const double l = Sigmoid(o.slope * (m + o.margin));
                if (full) contested[c][j] = l >= kRestingLoss;
                loss[c] += w * l;
                if (m > 0) errors[c] += w;
                const double grad = w * o.slope * l * (1.0 - l);
                if (!update || grad < kNegligibleLoss * w) continue;
                Evaluate(q[c], x, invDelta, metric);
                for (int k = 0; k < kMesh; ++k) pull[c][k] += grad * metric[k];
                Evaluate(q[rivals[c][best]], x, invDelta, metric);
                for (int k = 0; k < kMesh; ++k) push[c][best][k] += grad * metric[k];
            }
        });
        double l = 0.0, e = 0.0, w = 0.0;
        for (int c : active) {
            l += loss[c];
            e += errors[c];
            w += totalWeight[c];
        }
        return std::pair<double, double>{l / w, e / w};
    };

    for (int epoch = 0; epoch < o.epochs; ++epoch) {
        const auto [l, e] = pass(true, epoch % kFullPassEvery == 0);
        if (epoch == 0) {
            summary.lossBefore = l;
            summary.errorsBefore = e;
        }
        // A group moves as one: its members' gradients are summed and each
        // member takes the group's mean step, so the members keep their
        // places relative to each other (which of ロ and 口 lies nearer a
        // box stays as the samples put it).
        std::unordered_map<int, std::array<double, kMesh>> groupGradient;
        std::unordered_map<int, double> groupWeight;
        for (int r : active) {
            std::array<double, kMesh>& g = groupGradient.try_emplace(groups[r]).first->second;
            for (int i = 0; i < kMesh; ++i) g[i] += pull[r][i];
            for (const auto& [c, k] : pushedBy[r])
                for (int i = 0; i < kMesh; ++i) g[i] -= push[c][k][i];
            groupWeight[groups[r]] += totalWeight[r];
        }
        for (int r : active) {
            const std::array<double, kMesh>& g = groupGradient[groups[r]];
            const double weight = groupWeight[groups[r]];
            for (int i = 0; i < kMesh; ++i) {
                const double moved = q[r].mean[i] + o.step * g[i] / weight;
                q[r].mean[i] = std::clamp(moved, std::max(0.0, start[r].mean[i] - o.maxShift),
                                          std::min(255.0, start[r].mean[i] + o.maxShift));
            }
        }
    }
    const auto [l, e] = pass(false, true);
    summary.lossAfter = l;
    summary.errorsAfter = e;
    double shift = 0.0;
    for (int c : active) {
        for (int k = 0; k < kMesh; ++k) shift += std::fabs(q[c].mean[k] - start[c].mean[k]);
        stats[c].meshMean = q[c].mean;
    }
    summary.meanShift = shift / (static_cast<double>(active.size()) * kMesh);
    return summary;
}

}  // namespace dictgen
