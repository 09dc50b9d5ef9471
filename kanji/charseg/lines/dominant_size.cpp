// CsDominantSize: clusters of non-empty bins from the largest size down.
//
// Clusters are closed in scan order and kept in that order, so the cluster
// stored just before another is the next larger one. The mean of a cluster
// is its count-weighted bin (integer division).
#include "kanji/charseg/lines/dominant_size.h"

#include <cstdint>

namespace {

constexpr int kSmallSizeStop = 10;   // bins below this are not scanned when hi lies above it
constexpr int kSmallClusterMean = 45;  // dots; a cluster this small gives way to a larger one

struct Cluster {
    int64_t total = 0;
    int64_t weighted = 0;
    int Mean() const { return total > 0 ? static_cast<int>(weighted / total) : 0; }
};

}  // namespace

int CsDominantSize(const int* histogram, int lo, int hi, int share) {
    if (!histogram) return kNoDominantSize;
    if (lo < 0) lo = 0;
    if (hi > kSizeHistogramBins - 1) hi = kSizeHistogramBins - 1;
    if (lo > hi) return kNoDominantSize;
    const int stop = (lo < kSmallSizeStop && hi > kSmallSizeStop) ? kSmallSizeStop : lo;

    Cluster clusters[kSizeHistogramBins];
    int stored = 0;
    int largest = -1;
    Cluster open;
    bool inCluster = false;
    // Closes the open cluster; true with *result when it beats the share.
    auto close = [&](int* result) {
        inCluster = false;
        if (open.total > share) {
            *result = open.Mean();
            return true;
        }
        clusters[stored] = open;
        if (largest < 0 || open.total > clusters[largest].total) largest = stored;
        ++stored;
        open = Cluster{};
        return false;
    };

    int result = kNoDominantSize;
    for (int bin = hi; bin >= stop; --bin) {
        const int count = histogram[bin];
        if (count <= 0) {
            if (inCluster && close(&result)) return result;
            continue;
        }
        inCluster = true;
        open.total += count;
        open.weighted += static_cast<int64_t>(count) * bin;
    }
    if (inCluster && close(&result)) return result;
    if (largest < 0) return kNoDominantSize;

    int current = largest;
    while (current > 0 &&
           (clusters[current - 1].total * 2 > clusters[current].total || clusters[current].Mean() <= kSmallClusterMean))
        --current;
    return clusters[current].Mean();
}
