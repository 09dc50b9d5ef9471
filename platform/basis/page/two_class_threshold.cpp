// Otsu's two-class split over a histogram of the values: for each split
// after bin k the between-class variance is w0 * w1 * (m0 - m1)^2 with the
// class counts w and means m of the values on either side.
#include "platform/basis/page/two_class_threshold.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int32_t kBadArguments = -1;
constexpr int32_t kMinimumBins = 2;
constexpr int64_t kMaximumBins = 65536;  // keeps the histogram small and the bin arithmetic in range
}  // namespace

namespace tools {

int32_t HanbetsuThreshold(const int32_t* values, int32_t count, int32_t bins) {
    if (!values || count < 1 || bins < kMinimumBins) return kBadArguments;
    try {
        const auto [minIt, maxIt] = std::minmax_element(values, values + count);
        const int64_t lo = *minIt, hi = *maxIt;
        if (lo == hi) return static_cast<int32_t>(lo);
        const int64_t span = hi - lo + 1;
        const int64_t binCount = std::min<int64_t>(std::min<int64_t>(bins, kMaximumBins), span);

        std::vector<int64_t> n(binCount, 0), sum(binCount, 0), binMin(binCount, hi), binMax(binCount, lo);
        for (int32_t i = 0; i < count; ++i) {
            const int64_t v = values[i];
            const int64_t b = (v - lo) * binCount / span;
            ++n[b];
            sum[b] += v;
            binMin[b] = std::min(binMin[b], v);
            binMax[b] = std::max(binMax[b], v);
        }
        int64_t totalSum = 0;
        for (int64_t s : sum) totalSum += s;

        double bestVariance = -1.0;
        int64_t bestSplit = -1;  // the small class is bins 0..bestSplit
        int64_t w0 = 0, s0 = 0;
        for (int64_t k = 0; k + 1 < binCount; ++k) {
            w0 += n[k];
            s0 += sum[k];
            const int64_t w1 = count - w0;
            if (w0 == 0 || w1 == 0) continue;
            const double m0 = static_cast<double>(s0) / static_cast<double>(w0);
            const double m1 = static_cast<double>(totalSum - s0) / static_cast<double>(w1);
            const double variance = static_cast<double>(w0) * static_cast<double>(w1) * (m0 - m1) * (m0 - m1);
            if (variance > bestVariance) {
                bestVariance = variance;
                bestSplit = k;
            }
        }
        // Both end bins hold a value (the minimum and the maximum), so a split exists.
        int64_t smallMax = lo, largeMin = hi;
        for (int64_t k = 0; k <= bestSplit; ++k)
            if (n[k]) smallMax = std::max(smallMax, binMax[k]);
        for (int64_t k = binCount - 1; k > bestSplit; --k)
            if (n[k]) largeMin = std::min(largeMin, binMin[k]);
        // Midway, rounded up: smallMax < T <= largeMin.
        const int64_t sumEnds = smallMax + largeMin;
        const int64_t threshold = sumEnds >= 0 ? (sumEnds + 1) / 2 : -((-sumEnds) / 2);
        return static_cast<int32_t>(threshold);
    } catch (...) {
        return kBadArguments;
    }
}

}  // namespace tools
