// Statistics over int arrays. Sums are signed 64-bit; the variance keeps one
// decimal of headroom: w = S*S*10/(n*n), t = Q*10/n, var = (t-w)*n/(10n-10),
// every division truncating toward zero in that order. The products are
// formed in 128 bits so that large inputs cannot overflow; wherever the
// 64-bit form does not overflow the results are the same.
#include "kanji/common/records/statistics.h"

#include <cmath>

#include "kanji/common/objects/zok_exception.h"

namespace {
struct Sums {
    int64_t sum = 0;
    int64_t squares = 0;
};

// A square as the 32-bit product it always was, sign-extended.
int64_t Square32(int v) {
    const uint32_t u = static_cast<uint32_t>(v);
    return static_cast<int32_t>(u * u);
}

int VarianceOf(const Sums& s, int count) {
    if (count < 2) return 0;
    using Wide = __int128;
    const Wide n = count;
    const Wide w = static_cast<Wide>(s.sum) * s.sum * 10 / (n * n);
    const Wide t = static_cast<Wide>(s.squares) * 10 / n;
    return static_cast<int>((t - w) * n / (10 * n - 10));
}
}  // namespace

int CalcMeanVariance(const int* values, int count, int* variance) {
    if (count <= 0) throw ZOKException(3, u"Count must be greater than 0.");
    if (!variance || !values) throw ZOKException(3, u"Pointer is NULL.");
    Sums s;
    for (int i = 0; i < count; ++i) {
        s.sum += values[i];
        s.squares += Square32(values[i]);
    }
    *variance = VarianceOf(s, count);
    return static_cast<int>(s.sum / count);
}

int CalcRobustMean(const int* values, int count, int* variance) {
    int v = 0;
    const int mean = CalcMeanVariance(values, count, &v);
    const int spread = static_cast<int>(std::floor(std::sqrt(static_cast<double>(v > 0 ? v : 0)) + 0.5));
    if (spread == 0) {
        *variance = v;
        return mean;
    }
    Sums s;
    int kept = 0;
    const int64_t low = static_cast<int64_t>(mean) - spread;
    const int64_t high = static_cast<int64_t>(mean) + spread;
    for (int i = 0; i < count; ++i) {
        if (values[i] > low && values[i] < high) {
            ++kept;
            s.sum += values[i];
            s.squares += Square32(values[i]);
        }
    }
    if (kept == 0) {
        *variance = 0;
        return mean;
    }
    *variance = VarianceOf(s, kept);
    return static_cast<int>(s.sum / kept);
}

int16_t GetMaxShort(const int16_t* values, int n) {
    if (!values) return 0;
    int16_t best = values[0];
    for (int i = 1; i <= n; ++i)
        if (values[i] > best) best = values[i];
    return best;
}
