// The categories the full search never compares: the marks that never
// stand in the square full-height size bucket (the horizontal broad list).
// The classifier skips them in full mode; the dictionary generator writes
// the same list as horizontal bucket 14 of the built-in tables.
//
// The list also holds the katakana ha, the one letter on it: a square
// full-height box is the kanji eight, never ha, so the staged search of
// that bucket leaves it out. The full search knows no bucket, and there the
// entry would make ha unreadable (every ha came out as pa or the kanji
// eight), so the full search compares ha; the size revision of the line
// still decides between ha and the kanji eight.
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>

// Category indices, ascending.
inline constexpr uint16_t kFullModeExcluded[] = {
    0,   1,   2,   3,   5,   6,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  26,
    27,  28,  31,  32,  33,  34,  35,  36,  37,  38,  39,  59,  63,  69,  73,  74,  75,  102,
    103, 120, 123, 317, 394, 395, 396, 397, 398, 399, 400, 401, 402, 403, 429, 430, 520};
inline constexpr int kFullModeExcludedCount = static_cast<int>(std::size(kFullModeExcluded));
static_assert(kFullModeExcludedCount == 53);
static_assert(std::is_sorted(std::begin(kFullModeExcluded), std::end(kFullModeExcluded)));

// Whether category `index` is on the broad list.
inline bool IsFullModeExcluded(int index) {
    return index >= 0 && std::binary_search(std::begin(kFullModeExcluded), std::end(kFullModeExcluded), index);
}

inline constexpr uint16_t kFullSearchComparedCode = 0x836E;  // katakana ha, on the list but compared

// Whether the full search skips category `index`, whose code is `code`.
inline bool IsSkippedByFullSearch(int index, uint16_t code) {
    return code != kFullSearchComparedCode && IsFullModeExcluded(index);
}
