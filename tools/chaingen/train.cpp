// Training: linear discriminant analysis (between-class against within-class
// scatter of the power-0.5 features, Eigen's generalised symmetric solver)
// gives the projection; every mean and scatter weighs the samples by their
// family weights, so each family of faces counts alike; the rows are scaled so that projected training norms
// stay below maxNorm, which keeps every stored value and sum of the matcher
// well inside 32 bits. Each category's covariance in the projected space
// gives its k leading eigenpairs. x0 is the mean residual variance beyond k;
// the offsets level out part of the differences between the categories'
// distances to their own samples. Every sum runs in a fixed order, so the
// output depends only on the samples.
#include "tools/chaingen/train.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace chaingen {
namespace {

constexpr double kStoredScale = 16384.0;
constexpr double kProductScale = 1.0 / (1 << 28);
constexpr double kRegularisation = 1e-4;  // of the mean within-class variance, added to Sw

int16_t ToI16(double v) { return static_cast<int16_t>(std::clamp(std::lround(v * kStoredScale), -32767L, 32767L)); }

template <typename F>
void ParallelFor(int count, int threads, F body) {
    std::vector<std::thread> workers;
    for (int t = 0; t < std::max(1, threads); ++t)
        workers.emplace_back([&, t] {
            for (int i = t; i < count; i += std::max(1, threads)) body(i);
        });
    for (auto& w : workers) w.join();
}

Eigen::Map<const Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> SamplesOf(
    const SampleSet& s, size_t c) {
    return {s.samples[c].data(), s.Count(c), kFeatureSize};
}

Eigen::VectorXd WeightsOf(const SampleSet& s, size_t c) {
    return Eigen::Map<const Eigen::VectorXf>(s.weights[c].data(), s.Count(c)).cast<double>();
}

// The weighted mean of the rows of X (weights summing to more than 0).
Eigen::RowVectorXd WeightedMean(const Eigen::MatrixXd& X, const Eigen::VectorXd& w) {
    return (w.transpose() * X) / w.sum();
}

// The eigenpairs of cov = Z^T Z (Z: N samples x d), largest first: all d
// eigenvalues (zero past the rank) and the first `count` vectors. With
// fewer samples than dimensions they come from the N x N Gram matrix Z Z^T,
// whose non-zero eigenvalues are the same (vectors Z^T u / sqrt(lambda)), at
// a fraction of the cost; a vector of a zero eigenvalue is left zero, as the
// distance gives it no weight.
struct Eigenpairs {
    Eigen::VectorXd values;
    Eigen::MatrixXd vectors;  // d x count
};

Eigenpairs LeadingEigenpairs(const Eigen::MatrixXd& Z, int count) {
    constexpr double kRankTolerance = 1e-12;  // of the largest eigenvalue
    const int N = static_cast<int>(Z.rows()), d = static_cast<int>(Z.cols());
    Eigenpairs out{Eigen::VectorXd::Zero(d), Eigen::MatrixXd::Zero(d, count)};
    if (N >= d) {
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(Z.transpose() * Z);
        for (int j = 0; j < d; ++j) out.values(j) = std::max(0.0, es.eigenvalues()(d - 1 - j));
        for (int j = 0; j < count; ++j) out.vectors.col(j) = es.eigenvectors().col(d - 1 - j);
        return out;
    }
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(Z * Z.transpose());
    const double largest = std::max(0.0, es.eigenvalues()(N - 1));
    for (int j = 0; j < N && j < d; ++j) {
        const double lambda = es.eigenvalues()(N - 1 - j);
        if (lambda <= kRankTolerance * largest || lambda <= 0) break;
        out.values(j) = lambda;
        if (j < count) out.vectors.col(j) = (Z.transpose() * es.eigenvectors().col(N - 1 - j)).normalized();
    }
    return out;
}

// The eigenpairs of (1 - s) Z^T Z + s pooled, largest first.
Eigenpairs ShrunkEigenpairs(const Eigen::MatrixXd& Z, const Eigen::MatrixXd& pooled, double s, int count) {
    const int d = static_cast<int>(Z.cols());
    Eigen::MatrixXd cov = s * pooled;
    cov.selfadjointView<Eigen::Lower>().rankUpdate(Z.transpose(), 1.0 - s);
    cov = cov.selfadjointView<Eigen::Lower>();
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(cov);
    Eigenpairs out{Eigen::VectorXd::Zero(d), Eigen::MatrixXd::Zero(d, count)};
    for (int j = 0; j < d; ++j) out.values(j) = std::max(0.0, es.eigenvalues()(d - 1 - j));
    for (int j = 0; j < count; ++j) out.vectors.col(j) = es.eigenvectors().col(d - 1 - j);
    return out;
}

// The engine's MQDF of a projected sample (stored forms).
double Mqdf(const ChainModel& m, int c, const std::vector<int32_t>& x) {
    const int d = m.d, k = m.k;
    std::vector<int64_t> r(d);
    int64_t energy = 0;
    for (int i = 0; i < d; ++i) {
        r[i] = x[i] - m.means[static_cast<size_t>(c) * d + i];
        energy += r[i] * r[i];
    }
    const double cc = static_cast<double>(m.b) * m.x0, delta = cc / m.a;
    double L = 0, E = 0;
    for (int j = 0; j < k; ++j) {
        const int16_t* phi = &m.vectors[(static_cast<size_t>(c) * k + j) * d];
        int64_t dot = 0;
        for (int i = 0; i < d; ++i) dot += r[i] * phi[i];
        const double t = dot * kProductScale, lambda = m.eigenvalues[static_cast<size_t>(c) * d + j];
        L += std::log(delta + lambda);
        E += t * t * lambda / (lambda + delta);
    }
    return L + (d - k) * std::log(delta) + (d + m.a + m.b - 1.0) * std::log(1 + (energy * kProductScale - E) / cc);
}

}  // namespace

ChainModel Train(const std::vector<Category>& categories, const SampleSet& samples, const TrainOptions& opt,
                 std::string* report) {
    using Eigen::MatrixXd;
    using Eigen::VectorXd;
    char line[256];
    std::vector<int> used;
    for (size_t c = 0; c < categories.size(); ++c)
        if (samples.Count(c) >= 2) used.push_back(static_cast<int>(c));
    const int n = static_cast<int>(used.size());
    const int M = kFeatureSize, d = std::min(opt.d, M), k = std::min(opt.k, d);

    // Class means and the two scatter matrices.
    MatrixXd means(n, M);
    VectorXd total = VectorXd::Zero(M);
    long sampleCount = 0;
    double weightTotal = 0;
    for (int i = 0; i < n; ++i) {
        const MatrixXd X = SamplesOf(samples, used[i]).cast<double>();
        const VectorXd w = WeightsOf(samples, used[i]);
        means.row(i) = WeightedMean(X, w);
        total += (w.transpose() * X).transpose();
        weightTotal += w.sum();
        sampleCount += X.rows();
    }
    total /= weightTotal;
    MatrixXd Sw = MatrixXd::Zero(M, M), Sb = MatrixXd::Zero(M, M);
    for (int i = 0; i < n; ++i) {
        MatrixXd X = SamplesOf(samples, used[i]).cast<double>();
        const VectorXd w = WeightsOf(samples, used[i]);
        X.rowwise() -= means.row(i);
        X = w.cwiseSqrt().asDiagonal() * X;
        Sw.selfadjointView<Eigen::Lower>().rankUpdate(X.transpose());
        const VectorXd diff = means.row(i).transpose() - total;
        Sb.selfadjointView<Eigen::Lower>().rankUpdate(diff, w.sum());
    }
    Sw = Sw.selfadjointView<Eigen::Lower>();
    Sb = Sb.selfadjointView<Eigen::Lower>();
    Sw.diagonal().array() += kRegularisation * Sw.trace() / M;

    Eigen::GeneralizedSelfAdjointEigenSolver<MatrixXd> lda(Sb, Sw);
    MatrixXd P(d, M);  // rows: the d leading discriminant directions
    for (int j = 0; j < d; ++j) P.row(j) = lda.eigenvectors().col(M - 1 - j).transpose();

    // Scale so that every projected training sample stays below maxNorm.
    double maxNorm = 0;
    for (int i = 0; i < n; ++i) {
        MatrixXd Y = SamplesOf(samples, used[i]).cast<double>() * P.transpose();
        maxNorm = std::max(maxNorm, Y.rowwise().norm().maxCoeff());
    }
    P *= opt.maxNorm / maxNorm;

    ChainModel m;
    m.n = n;
    m.d = d;
    m.k = k;
    m.a = opt.a;
    m.b = opt.b;
    m.codes.resize(n);
    m.masks.resize(n);
    m.means.resize(static_cast<size_t>(n) * d);
    m.coarse.resize(n);
    m.eigenvalues.resize(static_cast<size_t>(n) * d);
    m.vectors.resize(static_cast<size_t>(n) * k * d);
    m.matrix.assign(static_cast<size_t>(M) * M, 0.0f);
    m.reservedA.resize(n);
    m.reservedB.assign(n, 0);
    m.offsets.assign(n, 0);
    for (int j = 0; j < d; ++j)
        for (int i = 0; i < M; ++i) m.matrix[static_cast<size_t>(j) * M + i] = static_cast<float>(P(j, i));
    // The stored matrix is what the engine uses: project with it.
    MatrixXd Pf(d, M);
    for (int j = 0; j < d; ++j)
        for (int i = 0; i < M; ++i) Pf(j, i) = m.matrix[static_cast<size_t>(j) * M + i];

    // The pooled within-class covariance of the projected samples, each
    // category weighing alike (the mean of the categories' covariances).
    MatrixXd pooled = MatrixXd::Zero(d, d);
    const double shrink = std::clamp(opt.shrink, 0.0, 1.0);
    if (shrink > 0) {
        std::vector<MatrixXd> parts(std::max(1, opt.threads), MatrixXd::Zero(d, d));
        ParallelFor(std::max(1, opt.threads), opt.threads, [&](int t) {
            for (int i = t; i < n; i += std::max(1, opt.threads)) {
                MatrixXd Y = SamplesOf(samples, used[i]).cast<double>() * Pf.transpose();
                const VectorXd w = WeightsOf(samples, used[i]);
                Y.rowwise() -= WeightedMean(Y, w);
                const MatrixXd Z = (w / w.sum()).cwiseSqrt().asDiagonal() * Y;
                parts[t].selfadjointView<Eigen::Lower>().rankUpdate(Z.transpose());
            }
        });
        for (const MatrixXd& part : parts) pooled += part;  // fixed order: the same sums on every run
        pooled = pooled.selfadjointView<Eigen::Lower>();
        pooled /= std::max(1, n);
    }

    std::vector<double> residual(n);
    ParallelFor(n, opt.threads, [&](int i) {
        const int c = used[i];
        m.codes[i] = categories[c].code;
        m.masks[i] = categories[c].mask;
        m.reservedA[i] = samples.Count(c);
        MatrixXd Y = SamplesOf(samples, c).cast<double>() * Pf.transpose();
        const VectorXd w = WeightsOf(samples, c);
        const VectorXd mu = WeightedMean(Y, w).transpose();
        Y.rowwise() -= mu.transpose();
        const MatrixXd Z = (w / w.sum()).cwiseSqrt().asDiagonal() * Y;  // cov = Z^T Z
        const Eigenpairs es = shrink > 0 ? ShrunkEigenpairs(Z, pooled, shrink, k) : LeadingEigenpairs(Z, k);
        int64_t norm2 = 0;
        for (int t = 0; t < d; ++t) {
            const int16_t v = ToI16(mu(t));
            m.means[static_cast<size_t>(i) * d + t] = v;
            norm2 += static_cast<int64_t>(v) * v;
        }
        m.coarse[i] = static_cast<int32_t>(norm2 / 2);
        for (int j = 0; j < d; ++j) m.eigenvalues[static_cast<size_t>(i) * d + j] = static_cast<float>(es.values(j));
        residual[i] = (shrink > 0 ? es.values.sum() : Z.squaredNorm()) / d;  // the trace of cov
        for (int j = 0; j < k; ++j) {
            VectorXd phi = es.vectors.col(j);
            // A fixed sign per vector keeps the output reproducible.
            int big = 0;
            phi.cwiseAbs().maxCoeff(&big);
            if (phi(big) < 0) phi = -phi;
            for (int t = 0; t < d; ++t) m.vectors[(static_cast<size_t>(i) * k + j) * d + t] = ToI16(phi(t));
        }
    });
    double meanResidual = 0;
    for (double r : residual) meanResidual += r;
    meanResidual /= std::max(1, n);
    m.x0 = static_cast<float>(opt.deltaFactor * meanResidual);

    // Offsets from each category's median distance to its own samples.
    std::vector<double> ownMedian(n);
    ParallelFor(n, opt.threads, [&](int i) {
        const int c = used[i];
        MatrixXd Y = SamplesOf(samples, c).cast<double>() * Pf.transpose();
        std::vector<double> q;
        std::vector<int32_t> x(d);
        for (int s = 0; s < Y.rows(); ++s) {
            for (int t = 0; t < d; ++t) x[t] = static_cast<int32_t>(std::trunc(Y(s, t) * kStoredScale + 0.5));
            q.push_back(Mqdf(m, i, x));
        }
        std::nth_element(q.begin(), q.begin() + q.size() / 2, q.end());
        ownMedian[i] = q[q.size() / 2];
    });
    std::vector<double> sorted = ownMedian;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
    const double globalMedian = sorted[n / 2];
    for (int i = 0; i < n; ++i)
        m.offsets[i] = static_cast<int32_t>(std::lround(opt.offsetFactor * (globalMedian - ownMedian[i])));

    const auto [lo, hi] = std::minmax_element(ownMedian.begin(), ownMedian.end());
    std::snprintf(line, sizeof line,
                  "categories %d, samples %ld, d %d, k %d, x0 %.6g, own-sample MQDF median %.0f (range %.0f..%.0f)\n",
                  n, sampleCount, d, k, m.x0, globalMedian, *lo, *hi);
    if (report) *report += line;
    return m;
}

}  // namespace chaingen
