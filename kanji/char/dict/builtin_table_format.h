// Byte layout of jocrtab.dic, the classifier's built-in tables, written by
// the dictionary generator beside jocr1-3.dic and read with them. The
// tables name categories by index, so the file carries the category count
// and a fingerprint of the category codes of the dictionary it was built
// for; the loader refuses a file made for another dictionary.
//
// All numbers big-endian:
//   8 bytes  magic "ZOKTAB01"
//   u16      N, the dictionary's category count
//   u32      fingerprint: FNV-1a (32 bit) over the N codes, high byte first
//   15 + 15 + 14 lists (horizontal buckets, vertical buckets, digit and
//            Latin buckets), each: u16 length, length u16 category indices
//   u16 count, then count pairs (u16 code, u16 bucket mask): CategoryBuckets
//   u16 clusters C (100), C x 64 u16 references, C + 1 u32 offsets,
//            offsets[C] u16 member categories
//   u16 count, count u16 indices: CommonCategories
//   u32 count, count pairs (u16 category, u16 companion): CompanionPairs
// and nothing after the last pair.
#pragma once
#include <cstdint>

namespace jocrtab {

constexpr const char* kFileName = "jocrtab.dic";
constexpr char kMagic[8] = {'Z', 'O', 'K', 'T', 'A', 'B', '0', '1'};

constexpr int kHorizontalBuckets = 15;
constexpr int kVerticalBuckets = 15;
constexpr int kDigitLatinLists = 14;
constexpr int kBroadBucket = 14;        // the broad list of either direction
constexpr int kClusters = 100;
constexpr int kClusterRefBytes = 64;    // one reference per peripheral byte
constexpr int kBucketEntries = 3961;    // CategoryBuckets rows
constexpr uint16_t kListEnd = 0xFFFF;

// The fingerprint of a category code sequence.
inline uint32_t Fingerprint(const uint16_t* codes, int n) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < n; ++i) {
        h = (h ^ static_cast<uint8_t>(codes[i] >> 8)) * 16777619u;
        h = (h ^ static_cast<uint8_t>(codes[i] & 0xFF)) * 16777619u;
    }
    return h;
}

// Distance of a peripheral feature to a cluster reference: the sum of the
// 64 squared differences, divided by 64 once (so it fits 16 bits).
inline uint16_t ClusterDistance(const uint8_t* peri, const uint16_t* ref) {
    uint32_t sum = 0;
    for (int k = 0; k < kClusterRefBytes; ++k) {
        const int d = static_cast<int>(ref[k]) - peri[k];
        sum += static_cast<uint32_t>(d * d);
    }
    return static_cast<uint16_t>(sum / kClusterRefBytes);
}

}  // namespace jocrtab
