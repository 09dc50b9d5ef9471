// The words of a main-dictionary bucket that can end at a position, found
// by their next character (the one before the bucket's last character, the
// first character a record stores) instead of by trying every word of the
// bucket. A bucket's index is made the second time the bucket is asked for
// (a bucket asked for once is walked: that costs less than sorting it): the
// offsets of its one-character words in record order, then those of its
// longer words sorted by next character and, within one, by record order.
// A query hands back the one-character words and the words whose next
// character is one of the given codes, in record order, so that they are
// tried in the order a walk over the bucket tries them.
#pragma once
#include <cstdint>

#include "post/word_list.h"

namespace post {

struct FollowBucket {
    uint32_t* offsets = nullptr;  // record offsets: singles, then the rest by (next, offset)
    uint16_t* next = nullptr;     // next character of offsets[singles + i]
    uint32_t words = 0;
    uint32_t singles = 0;
    bool made = false;
    bool asked = false;  // asked for once, not indexed yet
};

struct FollowIndex {
    FollowBucket* buckets = nullptr;  // one per index entry of the list, made on first use
    uint32_t bucketCount = 0;
    uint32_t* scratch = nullptr;      // the offsets of one query
    uint32_t scratchCapacity = 0;     // entries
};

// Releases every bucket index and the scratch; the index is empty again.
void FreeFollowIndex(FollowIndex& index);

// The offsets of the range bucket's words that may end at a position whose
// next position holds the `codeCount` candidate codes (none: only the
// one-character words can), ascending, in `*words` (valid until the next
// query) with their number in `*count`. False when the bucket is asked for
// the first time or its index cannot be made (no memory): the caller walks
// the bucket instead.
bool FollowCandidates(FollowIndex& index, const WordList& list, int headerCells, int bucket, const uint16_t* codes,
                      int codeCount, const uint32_t** words, uint32_t* count);

}  // namespace post
