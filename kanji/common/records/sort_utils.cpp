// Index sorts: comb sort, selection of the k smallest, and the partial
// quicksort of key/index pairs behind SortIndicesByKey.
#include "kanji/common/records/sort_utils.h"

#include <utility>

#include "kanji/common/recovery/fatal_error.h"

namespace {
constexpr double kCombShrink = 0.76923077;  // 1 / 1.3
constexpr int kCombGapAvoidLow = 9;         // gaps 9 and 10 sort worse than 11
constexpr int kCombGapAvoidHigh = 10;
constexpr int kCombGapReplacement = 11;

KeyIndexPair g_pairWork[kPairWorkCapacity];
}  // namespace

int NextCombGap(int gap) {
    int next = static_cast<int>(gap * kCombShrink);
    if (next == 0) next = 1;
    if (next == kCombGapAvoidLow || next == kCombGapAvoidHigh) next = kCombGapReplacement;
    return next;
}

void CombSortIndices(int n, const uint16_t* values, uint16_t* indices, int initialise) {
    if (n <= 0 || !values || !indices) return;
    if (initialise)
        for (int i = 0; i < n; ++i) indices[i] = static_cast<uint16_t>(i);
    int gap = n;
    bool swapped;
    do {
        gap = NextCombGap(gap);
        swapped = false;
        for (int i = 0; i + gap < n; ++i) {
            if (values[indices[i + gap]] < values[indices[i]]) {
                std::swap(indices[i], indices[i + gap]);
                swapped = true;
            }
        }
    } while (swapped || gap > 1);
}

int SelectSmallestN(int n, const uint16_t* values, uint16_t* indices, int k) {
    if (k <= 0 || n <= 0 || !values || !indices) return 0;
    if (k > n) k = n;
    for (int i = 0; i < n; ++i) indices[i] = static_cast<uint16_t>(i);
    // Stable insertion sort of the first k.
    for (int i = 1; i < k; ++i) {
        const uint16_t idx = indices[i];
        int j = i;
        for (; j > 0 && values[indices[j - 1]] > values[idx]; --j) indices[j] = indices[j - 1];
        indices[j] = idx;
    }
    // A later value enters only when strictly smaller than the largest kept,
    // so among equal values the earlier index stays; it goes after the kept
    // values equal to it, keeping the kept run ordered and stable.
    for (int i = k; i < n; ++i) {
        if (values[i] >= values[indices[k - 1]]) continue;
        int j = k - 1;
        for (; j > 0 && values[indices[j - 1]] > values[i]; --j) indices[j] = indices[j - 1];
        indices[j] = static_cast<uint16_t>(i);
    }
    return k;
}

void QuickSortKeyIndexPairs(int lo, int hi, KeyIndexPair* pairs, int n) {
    if (!pairs) return;
    while (lo < hi) {
        const uint16_t pivot = pairs[(lo + hi) / 2].key;
        int i = lo, j = hi;
        do {
            while (pairs[i].key < pivot) ++i;
            while (pairs[j].key > pivot) --j;
            if (i <= j) {
                std::swap(pairs[i], pairs[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        // The right part matters only while it starts inside the first n.
        const bool rightNeeded = i < hi && i < n;
        if (!rightNeeded) {
            hi = j;  // only the left part remains
            continue;
        }
        if (j - lo < hi - i) {
            if (lo < j) QuickSortKeyIndexPairs(lo, j, pairs, n);
            lo = i;
        } else {
            QuickSortKeyIndexPairs(i, hi, pairs, n);
            hi = j;
        }
    }
}

int SortIndicesByKey(int m, const uint16_t* values, uint16_t* indices, int n) {
    if (m <= 0 || !values || !indices) return 0;
    if (m > kPairWorkCapacity) {
        CsFatalError(kSortCapacityError);
        return 0;
    }
    for (int i = 0; i < m; ++i) g_pairWork[i] = KeyIndexPair{values[i], static_cast<uint16_t>(i)};
    QuickSortKeyIndexPairs(0, m - 1, g_pairWork, n);
    for (int i = 0; i < m; ++i) indices[i] = g_pairWork[i].index;
    return m;
}
