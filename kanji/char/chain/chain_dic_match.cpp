// Matching a directional feature against a chain dictionary.
//
// The feature is raised to the power 0.5, projected to d dimensions and
// stored x 2^14 as ints. A coarse pass ranks every enabled category by
// coarse constant - <projected, mean>; the best of them (the top-list size)
// are scored again with the modified quadratic discriminant function (MQDF)
// under the code page's context filter and weight, plus the category's score
// offset. Sums run in 64 bits, so large dictionaries cannot overflow them;
// an MQDF that is not finite or not an int rejects its category.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kanji/char/chain/chain_dic.h"
#include "kanji/char/chain/chain_dic_codepage.h"
#include "kanji/char/chain/chain_dic_feature.h"

namespace {

constexpr double kProductScale = 1.0 / (1 << 28);  // two values stored x 2^14 multiplied
constexpr int64_t kMqdfShift = 3000;               // added to trunc(MQDF) before weighting
constexpr int64_t kWeightDivisor = 10;
constexpr int64_t kProjectedLimit = 1 << 30;       // guard for the stored projected values

int ClampScore(int64_t score) {
    // An accepted category never takes the reject score.
    return static_cast<int>(std::clamp<int64_t>(score, std::numeric_limits<int32_t>::min(), kChainRejectScore - 1));
}

// Sorts the first count entries of the top list by score; equal scores keep
// the lower category index first, so results do not depend on the sort.
void SortTopList(int* index, int* score, int count) {
    struct Entry {
        int score, index;
    };
    Entry entries[kChainMaxCategories];
    for (int i = 0; i < count; ++i) entries[i] = Entry{score[i], index[i]};
    std::sort(entries, entries + count, [](const Entry& a, const Entry& b) {
        return a.score != b.score ? a.score < b.score : a.index < b.index;
    });
    for (int i = 0; i < count; ++i) {
        score[i] = entries[i].score;
        index[i] = entries[i].index;
    }
}

constexpr int kDotLanes = 8;  // 16-bit lanes of one multiply-add

int64_t WideDot(const int* x, const int16_t* mean, int d) {
    int64_t dot = 0;
    for (int i = 0; i < d; ++i) dot += static_cast<int64_t>(x[i]) * mean[i];
    return dot;
}

// Both vectors' norms keep every partial sum inside 32 bits (the caller's
// check), so pairwise multiply-adds of 16-bit lanes cannot overflow.
int64_t NarrowDot(const int16_t* x, const int16_t* mean, int d) {
    int i = 0;
    int32_t dot = 0;
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128();
    for (; i + kDotLanes <= d; i += kDotLanes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mean + i));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(a, b));
    }
    int32_t lanes[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
    dot = lanes[0] + lanes[1] + lanes[2] + lanes[3];
#endif
    for (; i < d; ++i) dot += static_cast<int32_t>(x[i]) * mean[i];
    return dot;
}

}  // namespace

bool ChainDicBase::NarrowProjected(int16_t* narrow) const {
    if (largestMeanNorm2_ < 0) {
        int64_t largest = 0;
        for (int c = 0; c < n_; ++c) {
            const int16_t* mean = means_.data() + static_cast<size_t>(c) * d_;
            int64_t norm2 = 0;
            for (int i = 0; i < d_; ++i) norm2 += static_cast<int64_t>(mean[i]) * mean[i];
            largest = std::max(largest, norm2);
        }
        largestMeanNorm2_ = largest;
    }
    int64_t norm2 = 0;
    for (int i = 0; i < d_; ++i) {
        if (projected_[i] < std::numeric_limits<int16_t>::min() || projected_[i] > std::numeric_limits<int16_t>::max())
            return false;
        narrow[i] = static_cast<int16_t>(projected_[i]);
        norm2 += static_cast<int64_t>(projected_[i]) * projected_[i];
    }
    // |x . m|^2 <= |x|^2 |m|^2 for every prefix too: below (2^31 - 1)^2.
    const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    return static_cast<double>(norm2) * static_cast<double>(largestMeanNorm2_) < limit * limit * (1 - 1e-9);
}

double ChainDicBase::Mqdf(int category) const {
    if (category < 0 || category >= n_) return std::nan("");
    EnsureBulk();
    const size_t d = static_cast<size_t>(d_);
    const int16_t* mean = means_.data() + category * d;
    int64_t r[kChainFeatureSize];
    int64_t energy = 0;
    for (size_t i = 0; i < d; ++i) {
        r[i] = static_cast<int64_t>(projected_[i]) - mean[i];
        energy += r[i] * r[i];
    }
    const double c = static_cast<double>(b_) * x0_;
    const double delta = c / a_;
    double logSum = 0, explained = 0;
    for (int j = 0; j < k_; ++j) {
        const int16_t* phi = eigenvectors_.data() + (static_cast<size_t>(category) * k_ + j) * d;
        int64_t dot = 0;
        for (size_t i = 0; i < d; ++i) dot += r[i] * phi[i];
        const double t = static_cast<double>(dot) * kProductScale;
        const double lambda = eigenvalues_[category * d + j];
        logSum += std::log(delta + lambda);
        explained += t * t * lambda / (lambda + delta);
    }
    const double residual = static_cast<double>(energy) * kProductScale - explained;
    return logSum + (d_ - k_) * std::log(delta) +
           (static_cast<double>(d_) + a_ + b_ - 1) * std::log(1 + residual / c);
}

int ChainDicBase::FindCode(uint16_t code) const {
    if (n_ <= 0 || codes_.empty()) return -1;
    const uint16_t* first = codes_.data();
    const uint16_t* at = std::lower_bound(first, first + n_, code);
    return at != first + n_ && *at == code ? static_cast<int>(at - first) : -1;
}

int ChainDicBase::FineScore(int c) const {
    if (c < 0 || c >= n_) return kChainRejectScore;
    const uint16_t code = codes_[c];
    if (!ChainFilterAccepts(codePage_, code)) return kChainRejectScore;
    const double q = Mqdf(c);
    if (!std::isfinite(q) || q <= std::numeric_limits<int32_t>::min() || q >= std::numeric_limits<int32_t>::max())
        return kChainRejectScore;
    const int64_t weighted =
        ChainContextWeight(codePage_, code) * (static_cast<int64_t>(std::trunc(q)) + kMqdfShift) / kWeightDivisor;
    return ClampScore(weighted + offsets_[c]);
}

void ChainDicBase::Match(const double* feature, int width, int height, int lineSize, int centreOffset,
                         int vertical) {
    vertical_ = vertical;
    fineCount_ = 0;
    fellBack_ = false;
    if (!feature || n_ <= 0 || codes_.empty()) return;
    EnsureBulk();

    // Step 1: the projected feature.
    double projected[kChainFeatureSize];
    ProjectFeat(feature, matrix_.data(), power_, m_, d_, projected);
    for (int i = 0; i < d_; ++i) {
        const double v = projected[i] * kChainProjectionScale + 0.5;
        projected_[i] = std::isfinite(v) ? static_cast<int>(std::clamp<double>(std::trunc(v), -kProjectedLimit,
                                                                                kProjectedLimit))
                                         : 0;
    }

    // Step 2: the coarse pass over the enabled range. When every projected
    // value fits 16 bits and the norms bound every partial sum below 2^31
    // (Cauchy-Schwarz), the products are summed in 32 bits with vector
    // multiply-adds; otherwise in 64 bits.
    int16_t narrow[kChainFeatureSize];
    const bool fast = NarrowProjected(narrow);
    int placed = 0;
    const int lo = std::max(enabledRange_.lo, 0), hi = std::min(enabledRange_.hi, n_);
    for (int c = lo; c < hi; ++c) {
        if (!(masks_[c] & enabledClass_)) continue;
        const uint16_t code = codes_[c];
        if (vertical ? ChainIsDashOrBracket(codePage_, code) : ChainIsPrivateCode(codePage_, code)) continue;
        const int16_t* mean = means_.data() + static_cast<size_t>(c) * d_;
        const int64_t dot = fast ? NarrowDot(narrow, mean, d_) : WideDot(projected_, mean, d_);
        topIndex_[placed] = c;
        topScore_[placed] = ClampScore(static_cast<int64_t>(coarse_[c]) - dot);
        ++placed;
    }
    if (placed == 0) return;

    // Step 3: coarse order.
    SortTopList(topIndex_, topScore_, placed);
    const int coarseBest = topIndex_[0];

    // Steps 4-5: the fine scores of the shortlist.
    ChainSetContext(codePage_, width, height, lineSize, centreOffset);
    const int fine = std::min(placed, std::max(topListSize_, 0));
    for (int i = 0; i < fine; ++i) {
        topScore_[i] = FineScore(topIndex_[i]);
    }

    // Step 6: fine order; when every category was refused, the coarse-best
    // one leads with score 0.
    SortTopList(topIndex_, topScore_, fine);
    if (fine > 0 && topScore_[0] == kChainRejectScore) {
        int at = 0;
        while (at < fine && topIndex_[at] != coarseBest) ++at;
        for (int i = std::min(at, fine - 1); i > 0; --i) {
            topIndex_[i] = topIndex_[i - 1];
            topScore_[i] = topScore_[i - 1];
        }
        topIndex_[0] = coarseBest;
        topScore_[0] = 0;
        fellBack_ = true;
    }
    fineCount_ = fine;
}
