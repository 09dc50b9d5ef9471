// Angle clustering. The strong line candidates of all strips are rotated
// into the table frame with the current skew and gathered into clusters of
// nearly equal rotated position, one cluster per ruled line. A
// least-squares fit through each well-populated cluster's actual points
// gives that line's slope; the mean slope is the new skew, and the rotation
// is repeated with it until the skew moves by less than 0.2 degree.
// Sums are 64-bit and slopes double, so positions up to 7100 dots cannot overflow.
#include <algorithm>
#include <cmath>

#include "kanji/table/rules/extraction.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_skew.h"

namespace {

constexpr double kConvergedRadians = 0.003490658503988659;  // 0.2 degree
constexpr double kMaxSkewRadians = 0.1745329251994329;      // 10 degrees
constexpr int kMaxIterations = 10;
constexpr int kFirstWindowDivisor = 28;                     // first window 2 G / 28 + posTolerance
constexpr int kMinClusterMembers = 3;

// A view of one cluster array in the TableWork, kept in ascending order of mean, which
// AddToClusters needs to find its two neighbours. The count starts from zero in each pass.
struct ClusterSet {
    TableLineCluster* items;
    int count = 0;
    bool full = false;
};

// Adds position u of point (x, y) to the sorted clusters with window t.
void AddToClusters(ClusterSet& set, int u, int x, int y, int t) {
    if (set.full) return;
    int next = 0;
    while (next < set.count && set.items[next].mean <= u) ++next;
    const bool hasNext = next < set.count;
    const int prev = next - 1;
    int target = -1;
    if (prev >= 0 && u - set.items[prev].mean < t) {
        // The nearer neighbour wins and a tie goes to the lower one. With means 100 and 110 and t
        // = 8, u = 105 joins 100, while u = 106 joins 110.
        if (!hasNext || set.items[next].mean - u >= u - set.items[prev].mean)
            target = prev;
        else
            target = next;
    } else if (hasNext && set.items[next].mean - u < t) {
        target = next;
    }
    if (target < 0) {
        for (int k = set.count; k > next; --k) set.items[k] = set.items[k - 1];
        set.items[next] = TableLineCluster{static_cast<int16_t>(u), 0, 0, 0, 0, 0, 0, 0};
        target = next;
        ++set.count;
        if (set.count >= kLineClustersMax) set.full = true;
    }
    TableLineCluster& k = set.items[target];
    // The running mean is cut to a whole dot at each step: 100, 101, 102 leave it at 100. It only
    // steers the grouping, as the slope fit reads the sums. The new mean lies between the old one
    // and u, so the clusters stay sorted.
    k.mean = static_cast<int16_t>((static_cast<int64_t>(k.count) * k.mean + u) / (k.count + 1));
    k.sumPos += u;
    k.sumX += x;
    k.sumXX += static_cast<int64_t>(x) * x;
    k.sumY += y;
    k.sumYY += static_cast<int64_t>(y) * y;
    k.sumXY += static_cast<int64_t>(x) * y;
    ++k.count;
}

}  // namespace

// The skew comes in and goes out in radians through *skew; c and s are its cosine and sine times
// kSkewScale and change only locally. A null argument leaves it untouched. Ten passes without
// convergence set it to 0.
void TBF_ClusterSegmentsByAngle(int cx, int cy, int c, int s, int stripWidth, int stripHeight,
                                const int16_t* vPositions, const uint8_t* vClasses, const int* vCounts,
                                const int16_t* hPositions, const uint8_t* hClasses, const int* hCounts, int columns,
                                int rows, float* skew, TableWork* work) {
    if (!skew || !work || !work->vClusters || !work->hClusters || !vPositions || !vClasses || !vCounts ||
        !hPositions || !hClasses || !hCounts)
        return;
    const int G = stripWidth, I = stripHeight;
    const int tol = g_tableParams.posTolerance;
    double current = *skew;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        // The first window is wide because the starting skew may still be off and spread a line's
        // points: G = 280 gives 20 dots plus the tolerance. Later passes use the tolerance alone.
        const int t = iteration == 0 ? 2 * G / kFirstWindowDivisor + tol : tol;
        ClusterSet vs{work->vClusters}, hs{work->hClusters};
        for (int r = 0; r < rows && !vs.full; ++r) {
            const int y = I / 2 + r * I;
            const int16_t* pos = vPositions + static_cast<size_t>(r) * kStripPeaksMax;
            const uint8_t* cls = vClasses + static_cast<size_t>(r) * kStripPeaksMax;
            for (int i = 0; i < vCounts[r] && !vs.full; ++i) {
                // Text-crossed candidates still take part here; only weak and dropped ones are
                // left out.
                if (cls[i] == kCandWeak || cls[i] == kCandDropped) continue;
                const int x = pos[i];
                const int u = cx + (c * (x - cx) - s * (y - cy)) / kSkewScale;
                AddToClusters(vs, u, x, y, t);
            }
        }
        for (int k = 0; k < columns && !hs.full; ++k) {
            const int x = G / 2 + k * G;
            const int16_t* pos = hPositions + static_cast<size_t>(k) * kStripPeaksMax;
            const uint8_t* cls = hClasses + static_cast<size_t>(k) * kStripPeaksMax;
            for (int i = 0; i < hCounts[k] && !hs.full; ++i) {
                if (cls[i] == kCandWeak || cls[i] == kCandDropped) continue;
                const int y = pos[i];
                const int v = cy + (s * (x - cx) + c * (y - cy)) / kSkewScale;
                AddToClusters(hs, v, x, y, t);
            }
        }
        double slopeSum = 0;
        int slopes = 0;
        for (int k = 0; k < hs.count; ++k) {
            const TableLineCluster& q = hs.items[k];
            // A line needs more points than half the strip columns and more than three: at least 6
            // with 10 columns, 4 with 4. Points are counted, not strips, so two from one strip
            // both count.
            if (q.count <= columns / 2 || q.count <= kMinClusterMembers) continue;
            const double n = q.count;
            const double den = n * static_cast<double>(q.sumXX) - static_cast<double>(q.sumX) * q.sumX;
            // Points that all share one x, as from a single strip column, give no slope.
            if (den == 0) continue;
            slopeSum += (n * static_cast<double>(q.sumXY) - static_cast<double>(q.sumX) * q.sumY) / den;
            ++slopes;
        }
        for (int k = 0; k < vs.count; ++k) {
            const TableLineCluster& q = vs.items[k];
            if (q.count <= rows / 2 || q.count <= kMinClusterMembers) continue;
            const double n = q.count;
            const double den = n * static_cast<double>(q.sumYY) - static_cast<double>(q.sumY) * q.sumY;
            if (den == 0) continue;
            // A skew that gives horizontal lines dy/dx = -0.01 gives vertical ones dx/dy = +0.01,
            // so these slopes are subtracted to bring both directions to one sign.
            slopeSum -= (n * static_cast<double>(q.sumXY) - static_cast<double>(q.sumX) * q.sumY) / den;
            ++slopes;
        }
        // Without a usable cluster the last skew stands: the one passed in, or the one from the
        // pass before.
        if (slopes == 0) {
            *skew = static_cast<float>(current);
            return;
        }
        const double meanSlope = slopeSum / slopes;
        const double next = -meanSlope;
        if (std::fabs(next - current) < kConvergedRadians) {
            *skew = static_cast<float>(next);
            return;
        }
        if (std::fabs(meanSlope) > kMaxSkewRadians) {
            *skew = 0.0f;
            return;
        }
        current = next;
        *skew = static_cast<float>(current);
        // The angle stands in for its sine; at the 10 degree limit that is 0.1745 against 0.1736.
        // The limit also keeps the radicand of the cosine positive.
        s = static_cast<int>(current * kSkewScale);
        c = static_cast<int>(TBF_IntSqrt(static_cast<uint32_t>(kSkewScaleSquared - s * s)));
    }
    *skew = 0.0f;
}
