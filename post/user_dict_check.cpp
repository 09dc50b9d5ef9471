// The structural check of a loaded user word dictionary. The edits and the
// enumerations trust every number of the tables, so a file is accepted only
// when its tables are exactly what the edits themselves keep up:
//   - the index ends with the sentinel {0xF163, 0, number of cells};
//   - every other bucket holds at least one word, its count of words lying
//     inside the list, and the buckets together cover the word list exactly
//     once (in cell order they follow each other without gap or overlap);
//   - there is one record per word: each names a bucket before the
//     sentinel and the first cell of a word of that bucket, and no two name
//     the same word.
// Every comparison is made so that no sum can wrap around.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "post/user_dict.h"

namespace post {
namespace {

constexpr uint32_t kNoBucket = UINT32_MAX;  // a cell that starts no word
constexpr uint32_t kTaken = UINT32_MAX - 1;  // a word already named by a record

struct BucketSpan {
    uint32_t start;
    uint32_t end;  // one past the last cell of the bucket's last word
};

// Size in cells of the word at pos; 0 when it is empty or runs past the list.
uint32_t WordCells(const WordList& list, uint32_t pos) {
    if (pos >= list.cellCount) return 0;
    const uint32_t length = static_cast<uint32_t>(RecordLength(list.cells + pos));
    if (length == 0) return 0;
    const uint32_t size = length - 1 + kWordHeaderCells;
    return size <= list.cellCount - pos ? size : 0;
}

}  // namespace

bool UserDictTablesValid(const UserDict& dict) {
    const WordList& list = dict.list;
    if (!list.cells || !list.index || !dict.records || list.entryCount == 0) return false;
    const uint32_t buckets = list.entryCount - 1;  // without the sentinel
    const IndexEntry& sentinel = list.index[buckets];
    if (sentinel.key != kSentinelKey || sentinel.count != 0 || sentinel.offset != list.cellCount) return false;

    // Walk every bucket's words, noting where each word starts.
    std::vector<uint32_t> bucketOfWord(list.cellCount, kNoBucket);
    std::vector<BucketSpan> spans;
    spans.reserve(buckets);
    uint64_t words = 0;
    for (uint32_t b = 0; b < buckets; ++b) {
        const IndexEntry& entry = list.index[b];
        if (entry.count == 0 || entry.offset >= list.cellCount) return false;
        uint32_t pos = entry.offset;
        for (uint32_t w = 0; w < entry.count; ++w) {
            const uint32_t size = WordCells(list, pos);
            if (size == 0) return false;
            bucketOfWord[pos] = b;
            pos += size;  // WordCells keeps pos + size within cellCount
        }
        spans.push_back({entry.offset, pos});
        words += entry.count;
    }
    std::sort(spans.begin(), spans.end(), [](const BucketSpan& a, const BucketSpan& c) { return a.start < c.start; });
    uint32_t covered = 0;
    for (const BucketSpan& span : spans) {
        if (span.start != covered) return false;
        covered = span.end;
    }
    if (covered != list.cellCount) return false;

    if (dict.recordCount != words) return false;
    for (uint32_t r = 0; r < dict.recordCount; ++r) {
        const UserRecord& record = dict.records[r];
        if (record.bucket >= buckets || record.offset >= list.cellCount) return false;
        if (bucketOfWord[record.offset] != record.bucket) return false;  // not a word of that bucket, or named twice
        bucketOfWord[record.offset] = kTaken;
    }
    return true;
}

}  // namespace post
