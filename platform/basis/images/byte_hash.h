// A 64-bit hash of a run of bytes, to tell whether a page's bytes are the
// ones seen before without keeping a copy of them: two different runs hash
// alike by chance once in about 2^64. The bytes are read eight at a time
// in four independent lanes, so that a page of a few megabytes costs about
// a millisecond.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace basis {

inline uint64_t HashMix(uint64_t h, uint64_t word) {
    constexpr uint64_t kMultiplier = 0xFF51AFD7ED558CCDULL;
    h = (h ^ word) * kMultiplier;
    return h ^ (h >> 29);
}

// The hash of n bytes, continuing from `seed` (the hash of what came before).
inline uint64_t HashBytes(const uint8_t* bytes, size_t n, uint64_t seed) {
    constexpr int kLanes = 4;
    constexpr size_t kWordBytes = sizeof(uint64_t);
    uint64_t lane[kLanes] = {seed, seed ^ 1, seed ^ 2, seed ^ 3};
    size_t i = 0;
    for (; i + kWordBytes * kLanes <= n; i += kWordBytes * kLanes) {
        for (int k = 0; k < kLanes; ++k) {
            uint64_t word;
            std::memcpy(&word, bytes + i + kWordBytes * k, sizeof word);
            lane[k] = HashMix(lane[k], word);
        }
    }
    uint64_t out = HashMix(lane[0], n);
    for (int k = 1; k < kLanes; ++k) out = HashMix(out, lane[k]);
    for (; i < n; ++i) out = HashMix(out, bytes[i]);
    return out;
}

inline constexpr uint64_t kHashSeed = 0x9E3779B97F4A7C15ULL;

}  // namespace basis
