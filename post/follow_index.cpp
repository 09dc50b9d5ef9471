// The next-character index of the main dictionary's buckets (see
// follow_index.h). Buckets are sorted once, when asked for again; a query
// is a binary search per candidate code and a sort of the few offsets it
// finds back into record order.
#include "post/follow_index.h"

#include <algorithm>

#include "platform/basis/process/memory.h"

namespace post {
namespace {

// Turns a bucket of variable-length records into arrays that can be searched by next character.
// MakeBucket scans the records twice, once to count them and once to separate one-character words
// from longer ones, which it sorts through this temporary pairing of character and offset.
// FollowCandidates decides when that happens, then gathers the matching offsets in the index's
// scratch block. That block is shared by all buckets, so a result must be used up before the next
// query.
struct Word {
    uint16_t next;
    uint32_t offset;
};

// Counts the records of bucket b of a range list (checked at load to fill
// the bucket exactly).
uint32_t CountWords(const WordList& list, int headerCells, uint32_t start, uint32_t end) {
    uint32_t n = 0;
    // The last character is not stored in the record, hence the minus one: with two header cells,
    // a word of three characters takes four cells.
    for (uint32_t pos = start; pos < end; ++n)
        pos += static_cast<uint32_t>(RecordLength(list.cells + pos) - 1 + headerCells);
    return n;
}

bool MakeBucket(FollowBucket& b, const WordList& list, int headerCells, int bucket) {
    const uint32_t start = list.index[bucket].offset, end = list.index[bucket + 1].offset;
    const uint32_t n = CountWords(list, headerCells, start, end);
    // An empty bucket still asks for one byte, so the null test below does not depend on what a
    // zero-size request returns.
    auto* offsets = static_cast<uint32_t*>(ZOK2MemAlloc(n ? n * sizeof(uint32_t) : 1));
    auto* next = static_cast<uint16_t*>(ZOK2MemAlloc(n ? n * sizeof(uint16_t) : 1));
    auto* work = static_cast<Word*>(ZOK2MemAlloc(n ? n * sizeof(Word) : 1));
    if (!offsets || !next || !work) {
        ZOK2MemFree(offsets);
        ZOK2MemFree(next);
        ZOK2MemFree(work);
        return false;
    }
    uint32_t singles = 0, longer = 0;
    for (uint32_t pos = start; pos < end;) {
        const uint16_t* rec = list.cells + pos;
        const int length = RecordLength(rec);
        // One-character words keep record order and go straight to their final place; the others
        // wait, because their place starts only after the last single.
        if (length == 1) offsets[singles++] = pos;
        else work[longer++] = Word{rec[headerCells], pos};
        pos += static_cast<uint32_t>(length - 1 + headerCells);
    }
    // Equal characters are ordered by offset, which lets a query that finds a single run skip its
    // own sort.
    std::sort(work, work + longer, [](const Word& a, const Word& b) {
        return a.next != b.next ? a.next < b.next : a.offset < b.offset;
    });
    for (uint32_t i = 0; i < longer; ++i) {
        offsets[singles + i] = work[i].offset;
        next[i] = work[i].next;
    }
    ZOK2MemFree(work);
    // The bucket is marked as made only here, so a failed allocation leaves it unchanged and a
    // later query tries again.
    b = FollowBucket{offsets, next, n, singles, true, true};
    return true;
}

bool Reserve(FollowIndex& index, uint32_t entries) {
    if (entries <= index.scratchCapacity) return true;
    // The new block is obtained before the old one is freed, so a failure keeps the old one
    // usable. Nothing is copied, as each query fills the scratch from its start.
    auto* scratch = static_cast<uint32_t*>(ZOK2MemAlloc(entries * sizeof(uint32_t)));
    if (!scratch) return false;
    ZOK2MemFree(index.scratch);
    index.scratch = scratch;
    index.scratchCapacity = entries;
    return true;
}

}  // namespace

void FreeFollowIndex(FollowIndex& index) {
    for (uint32_t b = 0; index.buckets && b < index.bucketCount; ++b) {
        ZOK2MemFree(index.buckets[b].offsets);
        ZOK2MemFree(index.buckets[b].next);
    }
    ZOK2MemFree(index.buckets);
    ZOK2MemFree(index.scratch);
    index = FollowIndex{};
}

bool FollowCandidates(FollowIndex& index, const WordList& list, int headerCells, int bucket, const uint16_t* codes,
                      int codeCount, const uint32_t** words, uint32_t* count) {
    // A bucket ends where the next one starts, so the last index entry can only serve as an end
    // and is refused as a bucket.
    if (!words || !count || bucket < 0 || static_cast<uint32_t>(bucket) + 1 >= list.entryCount) return false;
    if (!index.buckets) {
        index.buckets = static_cast<FollowBucket*>(ZOK2MemCalloc(list.entryCount, sizeof(FollowBucket)));
        if (!index.buckets) return false;
        index.bucketCount = list.entryCount;
    }
    if (static_cast<uint32_t>(bucket) >= index.bucketCount) return false;
    FollowBucket& b = index.buckets[bucket];
    if (!b.made && !b.asked) {
        b.asked = true;
        return false;
    }
    if (!b.made && !MakeBucket(b, list, headerCells, bucket)) return false;
    // Room for every word of the bucket is enough, since no offset is added twice; the copies
    // below therefore need no bounds check.
    if (!Reserve(index, b.words ? b.words : 1)) return false;
    uint32_t n = 0;
    for (uint32_t i = 0; i < b.singles; ++i) index.scratch[n++] = b.offsets[i];
    const uint16_t* first = b.next;
    const uint16_t* last = b.next + (b.words - b.singles);
    bool sorted = true;  // one run of longer words keeps record order as it stands
    int runs = 0;
    for (int i = 0; i < codeCount; ++i) {
        // Looking a repeated code up again would list its words twice and could run past the
        // scratch.
        bool seen = false;  // a code offered at two ranks is looked up once
        for (int j = 0; j < i && !seen; ++j) seen = codes[j] == codes[i];
        if (seen) continue;
        const auto range = std::equal_range(first, last, codes[i]);
        if (range.first == range.second) continue;
        // Singles at 10 and 40 followed by a run at 20 and 55 are out of order, as are two runs in
        // a row, so either case needs the final sort.
        if (++runs > 1 || b.singles) sorted = false;
        for (const uint16_t* p = range.first; p < range.second; ++p) index.scratch[n++] = b.offsets[b.singles + (p - first)];
    }
    if (!sorted) std::sort(index.scratch, index.scratch + n);
    *words = index.scratch;
    *count = n;
    return true;
}

}  // namespace post
