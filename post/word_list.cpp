// Key search and structural checks of word lists. The checks run once at
// load, so that the look-ups can walk records without bounds tests and a
// corrupt file is refused instead of read out of bounds.
#include "post/word_list.h"

#include <cstddef>
#include <cstring>

#include "platform/basis/files/byte_order.h"
#include "post/byte_reader.h"

namespace post {

namespace {
constexpr size_t kEntryFileBytes = 8;
static_assert(sizeof(IndexEntry) == kEntryFileBytes && offsetof(IndexEntry, count) == 2 &&
                  offsetof(IndexEntry, offset) == 4,
              "an index entry is read over its file bytes");
}  // namespace

bool ReadIndexEntries(ByteReader& in, IndexEntry* out, uint32_t count) {
    if (count == 0) return true;
    if (out == nullptr || count > in.Left() / kEntryFileBytes || !in.ReadBytes(out, count * kEntryFileBytes))
        return false;
    for (uint32_t e = 0; e < count; ++e) {
        uint8_t b[kEntryFileBytes];
        std::memcpy(b, out + e, kEntryFileBytes);
        out[e].key = basis::LoadU16Be(b);
        out[e].count = basis::LoadU16Be(b + 2);
        out[e].offset = basis::LoadU32Be(b + 4);
    }
    return true;
}

int FindKey(const IndexEntry* index, uint32_t count, uint16_t code) {
    if (!index || count == 0) return -1;
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if (index[mid].key < code) lo = mid + 1;
        else hi = mid;
    }
    return (lo < count && index[lo].key == code) ? static_cast<int>(lo) : -1;
}

namespace {
// Size in cells of the record at pos, or 0 when it does not fit before end.
uint32_t RecordCells(const WordList& list, uint32_t pos, uint32_t end, int headerCells) {
    if (pos >= end) return 0;
    uint32_t length = list.cells[pos] >> 8;
    if (length == 0) return 0;
    uint32_t size = length - 1 + static_cast<uint32_t>(headerCells);
    return (static_cast<uint64_t>(pos) + size <= end) ? size : 0;
}
}  // namespace

bool RangeBucketsValid(const WordList& list, int headerCells) {
    for (uint32_t e = 0; e < list.entryCount; ++e) {
        uint32_t start = list.index[e].offset;
        if (start > list.cellCount) return false;
        if (e + 1 == list.entryCount) break;  // the last entry closes the last bucket
        uint32_t end = list.index[e + 1].offset;
        if (end < start || end > list.cellCount) return false;
        for (uint32_t pos = start; pos < end;) {
            uint32_t size = RecordCells(list, pos, end, headerCells);
            if (size == 0) return false;
            pos += size;
        }
    }
    return true;
}

bool CountedBucketsValid(const WordList& list, int headerCells) {
    for (uint32_t e = 0; e < list.entryCount; ++e) {
        uint32_t pos = list.index[e].offset;
        if (pos > list.cellCount) return false;
        for (uint32_t w = 0; w < list.index[e].count; ++w) {
            uint32_t size = RecordCells(list, pos, list.cellCount, headerCells);
            if (size == 0) return false;
            pos += size;
        }
    }
    return true;
}

}  // namespace post
