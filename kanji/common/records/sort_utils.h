// Sorts of segmentation and layout: pointer arrays and linked lists of
// boxes by a signed 16-bit field at a byte offset of each box, comb sort and
// selection of index arrays by unsigned 16-bit values, and a partial
// quicksort of (key, index) pairs that settles only the n smallest.
#pragma once
#include <cstdint>
#include <cstring>
#include <utility>

constexpr int kPairWorkCapacity = 10000;  // pairs of the key/index work array
constexpr int kSortCapacityError = 518;   // fatal code when the work array is too small

namespace sort_detail {
template <class Box>
int16_t KeyOf(const Box* box, int offset) {
    int16_t key;
    std::memcpy(&key, reinterpret_cast<const char*>(box) + offset, sizeof key);
    return key;
}

// Quicksort with the middle entry as pivot. The smaller part is sorted by
// recursion and the larger one in the loop, so the depth stays logarithmic;
// the parts are disjoint, so the order of the work does not change the result.
template <class Box, class Less>
void QuickSort(Box** a, int lo, int hi, int offset, Less less) {
    while (lo < hi) {
        const int16_t pivot = KeyOf(a[(lo + hi) / 2], offset);
        int i = lo, j = hi;
        do {
            while (less(KeyOf(a[i], offset), pivot)) ++i;
            while (less(pivot, KeyOf(a[j], offset))) --j;
            if (i <= j) {
                std::swap(a[i], a[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j) QuickSort(a, lo, j, offset, less);
            lo = i;
        } else {
            if (i < hi) QuickSort(a, i, hi, offset, less);
            hi = j;
        }
    }
}

template <class Box, class Less>
int SortList(Box** head, int offset, Box** work, int capacity, Less less) {
    if (!head) return 0;
    int count = 0;
    for (Box* b = *head; b; b = b->next) {
        if (count >= capacity || !work) {
            // Longer than the work array: leave the list as it is.
            while (b) {
                ++count;
                b = b->next;
            }
            return count;
        }
        work[count++] = b;
    }
    if (count >= 2 && offset >= 0) QuickSort(work, 0, count - 1, offset, less);
    for (int i = 0; i < count; ++i) work[i]->next = i + 1 < count ? work[i + 1] : nullptr;
    if (count > 0) *head = work[0];
    return count;
}

inline bool Ascending(int16_t a, int16_t b) { return a < b; }
inline bool Descending(int16_t a, int16_t b) { return a > b; }
}  // namespace sort_detail

// Sorts entries lo..hi of a box-pointer array by the key at the offset.
template <class Box>
void QuickSortBoxesAsc(Box** array, int lo, int hi, int keyOffset) {
    if (array) sort_detail::QuickSort(array, lo, hi, keyOffset, sort_detail::Ascending);
}
template <class Box>
void QuickSortBoxesDesc(Box** array, int lo, int hi, int keyOffset) {
    if (array) sort_detail::QuickSort(array, lo, hi, keyOffset, sort_detail::Descending);
}

// Sorts a list linked through `next` (head in *head) through the caller's
// pointer work array and relinks it; a negative offset only relinks.
// Returns the number of boxes.
template <class Box>
int SortBoxListAsc(Box** head, int keyOffset, Box** work, int capacity) {
    return sort_detail::SortList(head, keyOffset, work, capacity, sort_detail::Ascending);
}
template <class Box>
void SortBoxListDesc(Box** head, int keyOffset, Box** work, int capacity) {
    sort_detail::SortList(head, keyOffset, work, capacity, sort_detail::Descending);
}

// The gap after `gap` in the comb sort: x 0.76923077, 0 -> 1, 9 and 10 -> 11.
int NextCombGap(int gap);
// Orders indices[0..n) by values[indices[i]] ascending; with initialise the
// indices are 0..n-1 first.
void CombSortIndices(int n, const uint16_t* values, uint16_t* indices, int initialise);
// indices[0..k) become the indices of the k smallest values, ascending, the
// earlier index first among equal values; indices[k..n) stay k..n-1.
// Returns k (k is at most n).
int SelectSmallestN(int n, const uint16_t* values, uint16_t* indices, int k);

struct KeyIndexPair {
    uint16_t key;
    uint16_t index;
};
// Partial quicksort of pairs[lo..hi] by key: afterwards pairs[0..n) hold the
// n smallest keys in ascending order.
void QuickSortKeyIndexPairs(int lo, int hi, KeyIndexPair* pairs, int n);
// The indices of values[0..m) in key order (the first n settled); m.
// More than 10,000 values leave through the fatal exit with 518.
int SortIndicesByKey(int m, const uint16_t* values, uint16_t* indices, int n);
