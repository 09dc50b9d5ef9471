// The skew twins of a region: CsEstimateSkewH and CsEstimateSkewV.
//
// 1. Drift: each span end of a bucket is matched with the nearest span end
//    of the next bucket; close matches give the mean drift across per
//    bucket. Too few matches mean no measurable skew.
// 2. Chains: repeatedly, the first remaining span of each bucket is tried
//    against a chain that starts at the first bucket with a span left; the
//    drift predicts where the chain's last end lies, so ends near it extend
//    the chain, ends clearly before it restart the chain, and others are
//    passed over.
// 3. A chain over more than half of the buckets (and at least three) gives
//    a least-squares slope, weighted by its length. Its members' first
//    spans are used up; a shorter chain uses up only its first member's
//    span, so the others may join a later chain.
//
// Sums are 64-bit (long areas with long buckets overflow 32 bits); the fit
// itself runs in single precision on the sums converted to float, so the
// result is the same wherever 32-bit sums would have sufficed. The
// vertical twin reads its lists right to left; its sign convention makes
// the result the drift across per dot along in both twins.
#include <cstdint>
#include <cstdlib>

#include "kanji/charseg/lines/region_skew.h"
#include "kanji/charseg/memory/scratch_array.h"

namespace {

constexpr int kMatchLimitNumerator = 35;    // a match counts below dot * 35 / 400 dots
constexpr int kMatchLimitDenominator = 400;
constexpr int kMinDriftMatches = 5;
constexpr int kChainTolerance = 10;         // dots around the predicted end
constexpr int kMinChainMembers = 3;
constexpr int kSlopeLimit = INT16_MAX;      // the region keeps its slope in 16 bits

// The nearest end of `list` to v on each side: H the last end <= v and the
// first end > v (lists run top first); V the last end >= v and the first
// end < v (lists run right first). Ties go to the second side.
bool NearestEnd(const CsSpanRecord* list, int v, bool vertical, int* matched) {
    bool haveFirst = false, haveSecond = false;
    int first = 0, second = 0;
    for (const CsSpanRecord* q = list; q; q = q->next) {
        const bool firstSide = vertical ? q->end >= v : q->end <= v;
        if (firstSide) {
            first = q->end;
            haveFirst = true;
        } else {
            second = q->end;
            haveSecond = true;
            break;
        }
    }
    if (!haveFirst && !haveSecond) return false;
    if (!haveFirst) *matched = second;
    else if (!haveSecond) *matched = first;
    else *matched = std::abs(second - v) <= std::abs(first - v) ? second : first;
    return true;
}

struct Drift {
    int64_t sum = 0;
    int64_t n = 0;
};

Drift MeasureDrift(CsSpanRecord* const* heads, int count, int dot, bool vertical) {
    Drift drift;
    const int limit = dot * kMatchLimitNumerator / kMatchLimitDenominator;
    for (int i = 1; i < count; ++i) {
        for (const CsSpanRecord* p = heads[i - 1]; p; p = p->next) {
            int matched = 0;
            if (!NearestEnd(heads[i], p->end, vertical, &matched)) continue;
            if (std::abs(matched - p->end) >= limit) continue;
            drift.sum += vertical ? p->end - matched : matched - p->end;
            ++drift.n;
        }
    }
    return drift;
}

struct Chain {
    int members = 0;
    int64_t sx = 0, sm = 0, sxx = 0, sxm = 0;
    int last = 0, lastV = 0;

    void Start(int bucket, int x, int m, int* memberList) {
        members = 0;
        sx = sm = sxx = sxm = 0;
        Add(bucket, x, m, memberList);
    }
    void Add(int bucket, int x, int m, int* memberList) {
        memberList[members++] = bucket;
        sx += x;
        sm += m;
        sxx += static_cast<int64_t>(x) * x;
        sxm += static_cast<int64_t>(x) * m;
        last = bucket;
        lastV = m;
    }
};

int EstimateSkew(CsSpanRecord* const* heads, int count, int dot, bool vertical) {
    if (!heads || count <= 1 || dot <= 0) return 0;
    const Drift drift = MeasureDrift(heads, count, dot, vertical);
    if (drift.n < kMinDriftMatches) return 0;

    CsScratchArray<CsSpanRecord*> left(static_cast<size_t>(count));
    CsScratchArray<int> memberList(static_cast<size_t>(count));
    if (!left.Ok() || !memberList.Ok()) return 0;
    for (int b = 0; b < count; ++b) left[b] = heads[b];

    float total = 0.0f, weight = 0.0f;
    for (;;) {
        int j = 0;
        while (j < count && !left[j]) ++j;
        if (j == count) break;  // every span is used up
        Chain chain;
        chain.Start(j, j * dot, left[j]->end, memberList.data());
        for (int k = j + 1; k < count; ++k) {
            if (!left[k]) continue;
            const int m = left[k]->end;
            const int64_t shift = static_cast<int64_t>(k - chain.last) * drift.sum / drift.n;
            const int64_t pred = vertical ? m + shift : m - shift;
            const bool before = vertical ? pred > chain.lastV + kChainTolerance : pred < chain.lastV - kChainTolerance;
            const bool near = vertical ? pred > chain.lastV - kChainTolerance : pred < chain.lastV + kChainTolerance;
            if (before) chain.Start(k, k * dot, m, memberList.data());
            else if (near) chain.Add(k, k * dot, m, memberList.data());
        }
        const int n = chain.members;
        if (n > (count + 1) / 2 && n >= kMinChainMembers) {
            const float fn = static_cast<float>(n);
            const float fsx = static_cast<float>(chain.sx);
            const float den = fn * static_cast<float>(chain.sxx) - fsx * fsx;
            if (den != 0.0f) {
                const float slope = (fn * static_cast<float>(chain.sxm) - fsx * static_cast<float>(chain.sm)) / den;
                total += fn * slope;
                weight += fn;
            }
        } else {
            chain.members = 1;  // a short chain stands for its first member only
        }
        for (int i = 0; i < chain.members; ++i) left[memberList[i]] = left[memberList[i]]->next;
    }
    if (weight == 0.0f) return 0;
    const float result = total / weight * static_cast<float>(kSlopeUnit);
    if (!(result > -kSlopeLimit)) return -kSlopeLimit;  // also a NaN from an overflowed fit
    if (result > kSlopeLimit) return kSlopeLimit;
    return static_cast<int>(result);
}

}  // namespace

int CsEstimateSkewH(CsSpanRecord* const* heads, int count, int dot) { return EstimateSkew(heads, count, dot, false); }

int CsEstimateSkewV(CsSpanRecord* const* heads, int count, int dot) { return EstimateSkew(heads, count, dot, true); }
