// Otsu's method over sorted values: every split point between two distinct
// values is tried; the one maximising n1 * n2 * (m1 - m2)^2 wins (the
// earliest of equals). Sums are 64-bit so long lists cannot overflow.
#include "kanji/smart/size_split.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Split {
    bool apart = false;  // two groups whose means differ by the tuning share
    double low = 0.0, high = 0.0, mean = 0.0;
};

Split BestSplit(const int* values, int count, int tuningPercent) {
    std::vector<int> v(values, values + count);
    std::sort(v.begin(), v.end());
    int64_t total = 0;
    for (int x : v) total += x;
    const int n = count;
    Split s;
    s.mean = static_cast<double>(total) / n;
    double bestScore = -1.0;
    int64_t lowSum = 0;
    for (int k = 1; k < n; ++k) {  // low group v[0 .. k-1]
        lowSum += v[k - 1];
        if (v[k - 1] == v[k]) continue;
        const double m1 = static_cast<double>(lowSum) / k;
        const double m2 = static_cast<double>(total - lowSum) / (n - k);
        const double score = static_cast<double>(k) * (n - k) * (m2 - m1) * (m2 - m1);
        if (score > bestScore) {
            bestScore = score;
            s.low = m1;
            s.high = m2;
        }
    }
    s.apart = bestScore >= 0.0 && (s.high - s.low) * 100.0 >= s.high * tuningPercent;
    return s;
}

}  // namespace

int SplitThreshold(const int* values, int count, int tuningPercent) {
    if (!values || count < 1) return 0;
    const Split s = BestSplit(values, count, tuningPercent);
    if (!s.apart) return static_cast<int>(s.mean + 0.5);
    return static_cast<int>((s.low + s.high) / 2.0 + 0.5);
}

int UpperGroupMean(const int* values, int count, int tuningPercent) {
    if (!values || count < 1) return 0;
    const Split s = BestSplit(values, count, tuningPercent);
    return static_cast<int>((s.apart ? s.high : s.mean) + 0.5);
}
