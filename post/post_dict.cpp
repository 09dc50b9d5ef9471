// Loading of jpost.dic: the seven section sizes, then each section from its
// own offset (28 plus the sizes before it). Every size is checked against
// the file before a block is allocated for it, word lists are checked for
// records that leave their bucket, and a failure returns 512 (or 1 for
// memory) after closing the file; tables loaded before a failure stay until
// FreePostDict.
#include "post/post_dict.h"

#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "post/byte_reader.h"
#include "post/post_status.h"

namespace post {

// All tables hang off this one global, which the loaders fill and the lookups read. Each loader
// stores its block here before reading into it, so FreePostDict can release whatever a failed load
// left behind. In both word lists the cells come before the index, because the index check needs
// the cells. PostDictLoaded turns true only after every section has passed.
PostDict g_postDict;

namespace {

constexpr const char* kSource = "post/jpostdic";

int LoadSection0(ByteReader& in, uint32_t size) {
    if (size != kClassJoinBytes) return kFileError;
    auto* table = static_cast<uint8_t*>(ZOK2MemAlloc(kClassJoinBytes));
    if (!table) return kMemory;
    g_postDict.classJoin = table;
    return in.ReadBytes(table, kClassJoinBytes) ? kOk : kFileError;
}

// The section holds 256 lists, each a count followed by that many pairs of two 16-bit values. A
// list with count 3 takes 2 + 4 x 3 = 14 bytes. Bytes left over at the end of the section are
// tolerated.
int LoadSection1(ByteReader& in, uint32_t size) {
    // Zeroed memory matters: if loading stops midway, FreePostDict still visits all slots and must
    // find null pointers in the unfilled ones.
    auto* lists = static_cast<ConnList*>(ZOK2MemCalloc(kPosClassCount, sizeof(ConnList)));
    if (!lists) return kMemory;
    g_postDict.connLists = lists;
    uint64_t used = 0;
    for (int c = 0; c < kPosClassCount; ++c) {
        uint16_t raw;
        if (!in.ReadU16(raw)) return kFileError;
        const int16_t count = static_cast<int16_t>(raw);
        used += 2 + 4ull * (count > 0 ? count : 0);
        // A negative count, or lists running past the section, mean a broken file.
        if (count < 0 || used > size) return kFileError;
        if (count == 0) continue;
        auto* pairs = static_cast<uint16_t*>(ZOK2MemAlloc(4u * count));
        if (!pairs) return kMemory;
        lists[c].pairs = pairs;
        lists[c].count = count;
        if (!in.ReadU16Array(pairs, 2u * count)) return kFileError;
    }
    return kOk;
}

int LoadSection2(ByteReader& in, uint32_t size) {
    if (size != kMatrixBytes) return kFileError;
    auto* matrix = static_cast<uint8_t*>(ZOK2MemAlloc(kMatrixBytes));
    if (!matrix) return kMemory;
    g_postDict.connMatrix = matrix;
    return in.ReadBytes(matrix, kMatrixBytes) ? kOk : kFileError;
}

// An odd size cannot be a row of 16-bit cells and is refused. The count is set only after a
// complete read.
int LoadCells(ByteReader& in, uint32_t size, WordList& list) {
    if (size % 2 || size > in.Left()) return kFileError;
    // An empty section still gets a small block, so that a null result means lack of memory and
    // nothing else.
    auto* cells = static_cast<uint16_t*>(ZOK2MemAlloc(size ? size : 2));
    if (!cells) return kMemory;
    list.cells = cells;
    if (!in.ReadU16Array(cells, size / 2)) return kFileError;
    list.cellCount = size / 2;
    return kOk;
}

// An entry takes 8 bytes, so 800 bytes give 100 entries. entryCount must be set before
// RangeBucketsValid, which is given the list itself.
int LoadIndex(ByteReader& in, uint32_t size, WordList& list, int headerCells) {
    if (size % 8 || size > in.Left()) return kFileError;
    auto* index = static_cast<IndexEntry*>(ZOK2MemAlloc(size ? size : 8));
    if (!index) return kMemory;
    list.index = index;
    if (!ReadIndexEntries(in, index, size / 8)) return kFileError;
    list.entryCount = size / 8;
    return RangeBucketsValid(list, headerCells) ? kOk : kFileError;
}

int LoadSections(ByteReader& in) {
    uint32_t sizes[kSectionCount];
    for (auto& s : sizes)
        if (!in.ReadU32(s)) return kFileError;
    // 64 bits keep offset + size from wrapping. With a first section of 144 bytes, the second
    // starts at 28 + 144 = 172.
    uint64_t offset = kHeaderBytes;
    for (int section = 0; section < kSectionCount; ++section) {
        const uint32_t size = sizes[section];
        // Seeking to the absolute offset makes each section independent of how many bytes the
        // loader before it consumed.
        if (offset + size > in.Size() || !in.Seek(offset)) return kFileError;
        int rc = kOk;
        switch (section) {
            case 0: rc = LoadSection0(in, size); break;
            case 1: rc = LoadSection1(in, size); break;
            case 2: rc = LoadSection2(in, size); break;
            case 3: rc = LoadCells(in, size, g_postDict.join); break;
            case 4: rc = LoadIndex(in, size, g_postDict.join, kJoinHeaderCells); break;
            case 5: rc = LoadCells(in, size, g_postDict.cls); break;
            case 6: rc = LoadIndex(in, size, g_postDict.cls, kWordHeaderCells); break;
        }
        if (rc != kOk) return rc;
        offset += size;
    }
    return kOk;
}

void FreeList(WordList& list) {
    ZOK2MemFree(list.cells);
    ZOK2MemFree(list.index);
    list = WordList{};
}

}  // namespace

bool PostDictLoaded() {
    return g_postDict.complete;
}

int LoadPostDict(const wchar_t* path) {
    // A second load replaces the tables of the first; free them, not leak them.
    FreePostDict();
    ByteReader in(WidePathToUtf8(path));
    if (!in.IsOpen()) {
        ZOK_LOG(kSource, "\n");
        return kFileError;
    }
    int rc = LoadSections(in);
    if (rc != kOk) ZOK_LOG(kSource, "%d\n", rc);
    g_postDict.complete = rc == kOk;
    return rc;
}

// The pair blocks go before the array that points to them. Resetting the struct afterwards clears
// the complete flag and keeps a second call from freeing the same blocks again.
int FreePostDict() {
    ZOK2MemFree(g_postDict.classJoin);
    if (g_postDict.connLists)
        for (int c = 0; c < kPosClassCount; ++c) ZOK2MemFree(g_postDict.connLists[c].pairs);
    ZOK2MemFree(g_postDict.connLists);
    ZOK2MemFree(g_postDict.connMatrix);
    FreeFollowIndex(g_postDict.joinFollow);
    FreeFollowIndex(g_postDict.clsFollow);
    FreeList(g_postDict.join);
    FreeList(g_postDict.cls);
    g_postDict = PostDict{};
    return kOk;
}

int FindJoinWordKey(uint16_t code) { return FindKey(g_postDict.join.index, g_postDict.join.entryCount, code); }
int FindClassWordKey(uint16_t code) { return FindKey(g_postDict.cls.index, g_postDict.cls.entryCount, code); }

bool MatrixAllows(int row, int column) {
    if (!g_postDict.connMatrix || row < 0 || column < 0 || row >= kMatrixRows || column >= kMatrixColumns)
        return false;
    // Stored row by row, one character per cell: row 203, column 5 is byte 203 x 181 + 5 = 36748.
    // Anything but '1' refuses.
    return g_postDict.connMatrix[row * kMatrixColumns + column] == '1';
}

// Words are grouped in buckets by their last character, and records keep the other characters in
// reverse order.
int ClassWordExists(const uint16_t* word, int length, int posClass) {
    int found = 0;
    const int bucket = (word && length >= 1) ? FindClassWordKey(word[length - 1]) : -1;
    // A bucket ends where the next one begins, so the last index entry can serve only as an end
    // mark.
    if (bucket >= 0 && static_cast<uint32_t>(bucket) + 1 < g_postDict.cls.entryCount) {
        const WordList& list = g_postDict.cls;
        uint32_t pos = list.index[bucket].offset;
        const uint32_t end = list.index[bucket + 1].offset;
        while (pos < end) {
            const uint16_t* rec = list.cells + pos;
            const int len = RecordLength(rec);
            // Stopping here relies on records being ordered from long to short within a bucket.
            if (len < length) break;
            if (len == length && (rec[1] >> 8) == posClass) {
                bool same = true;
                // For a word of 4 characters, cells 2, 3 and 4 are compared with word[2], word[1]
                // and word[0]. A one-character word has nothing to compare, so its class alone
                // decides.
                for (int i = 0; i < length - 1 && same; ++i) same = rec[2 + i] == word[length - 2 - i];
                if (same) {
                    found = 1;
                    break;
                }
            }
            // A record has two leading cells and len - 1 characters, which makes len + 1 cells.
            pos += static_cast<uint32_t>(len) + 1;
        }
    }
    ZOK_LOG(kSource, "%d\n", found);
    return found;
}

}  // namespace post
