// Editing the user word dictionary in memory: add (into a new or an existing
// bucket, keeping buckets longest-first and the registration records in
// step), delete, delete all, and the two enumerations (key order and order
// of registration). Part-of-speech kinds map to the class byte of the word
// record and back to their names.
#include <ctime>
#include <cstring>

#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/memory.h"
#include "post/post_api.h"
#include "post/post_dict.h"
#include "post/post_status.h"
#include "post/user_dict.h"

namespace post {
namespace {

constexpr const char* kSource = "post/jpostusr";
constexpr uint16_t kLowestCode = 0x8140;
constexpr uint16_t kHighestCode = 0xFCFF;
// AddWord refuses longer words, and FillRec cuts longer ones from a file to this many characters.
constexpr int kRecWordMax = 20;     // room in Pp_UserRec
constexpr uint8_t kUserLengthLow = 0x11;
constexpr uint8_t kUserAttribute = 0x41;
// One step is enough for any single addition: a word takes at most 21 cells (42 bytes), one index
// entry of 8 bytes and one record of 12.
constexpr uint32_t kCellGrowth = 5120, kIndexGrowth = 1024, kRecordGrowth = 1024;  // bytes

// posClass is stored in the high byte of a record's second cell, so it has to fit in 8 bits.
struct PosKind {
    uint8_t posClass;
    uint16_t name[4];
    int nameLength;
};

// The row number is the kind that callers pass in and that ClassToPosName returns, so the order is
// part of the interface. The class values must stay distinct, because the way back takes the first
// row that matches.
const PosKind kPosKinds[] = {
    {105, {0x88ea, 0x94ca, 0x96bc, 0x8e8c}, 4},  // 一般名詞
    {213, {0x8cc5, 0x974c, 0x96bc, 0x8e8c}, 4},  // 固有名詞
    {169, {0x8354, 0x95cf, 0x96bc, 0x8e8c}, 4},  // サ変名詞
    {209, {0x9250, 0x8abf, 0x8e9a}, 3},          // 単漢字
    {99, {0x9841, 0x91cc, 0x8e8c}, 3},           // 連体詞
    {93, {0x90da, 0x91b1, 0x8e8c}, 3},           // 接続詞
    {121, {0x8ab4, 0x93ae, 0x8e8c}, 3},          // 感動詞
    {110, {0x90da, 0x93aa, 0x8cea}, 3},          // 接頭語
    {158, {0x90da, 0x94f6, 0x8cea}, 3},          // 接尾語
    {100, {0x9094, 0x8e8c}, 2},                  // 数詞
    {229, {0x8f95, 0x9094, 0x8e8c}, 3},          // 助数詞
    {1, {0x834a, 0x8d73, 0x8cdc, 0x9269}, 4},    // カ行五段
    {8, {0x834b, 0x8d73, 0x8cdc, 0x9269}, 4},    // ガ行五段
    {2, {0x8354, 0x8d73, 0x8cdc, 0x9269}, 4},    // サ行五段
    {3, {0x835e, 0x8d73, 0x8cdc, 0x9269}, 4},    // タ行五段
    {4, {0x8369, 0x8d73, 0x8cdc, 0x9269}, 4},    // ナ行五段
    {9, {0x836f, 0x8d73, 0x8cdc, 0x9269}, 4},    // バ行五段
    {5, {0x837d, 0x8d73, 0x8cdc, 0x9269}, 4},    // マ行五段
    {6, {0x8389, 0x8d73, 0x8cdc, 0x9269}, 4},    // ラ行五段
    {7, {0x838f, 0x8d73, 0x8cdc, 0x9269}, 4},    // ワ行五段
    {176, {0x88ea, 0x94ca, 0x93ae, 0x8e8c}, 4},  // 一般動詞
    {128, {0x8c60, 0x9765, 0x8e8c}, 3},          // 形容詞
    {98, {0x8c60, 0x9765, 0x93ae, 0x8e8c}, 4},   // 形容動詞
    {124, {0x959b, 0x8e8c}, 2},                  // 副詞
};
constexpr int kPosKindCount = sizeof kPosKinds / sizeof kPosKinds[0];

// Place of the key-order listing between calls. The bucket and word number are what count; the
// offset is worked out again from them when moving on.
struct KeyCursor {
    uint32_t bucket = 0;
    uint32_t wordNo = 0;  // from 1
    uint32_t offset = 0;
    uint32_t lastSize = 0;
    bool valid = false;
};
KeyCursor s_keyCursor;
// The listing by registration keeps its own place, so it can run alongside the one in key order.
uint32_t s_dateCursor = 0;
bool s_dateValid = false;

IndexEntry* Index() { return g_user.list.index; }
uint32_t Entries() { return g_user.list.entryCount; }
uint16_t* Cells() { return g_user.list.cells; }
// Leaves out the sentinel, the last entry. Writing the test as e + 1 also copes with an index of
// no entries, where Entries() - 1 would wrap around.
uint32_t WordCount() {
    uint32_t n = 0;
    for (uint32_t e = 0; e + 1 < Entries(); ++e) n += Index()[e].count;
    return n;
}

// A record omits the word's last character, which is the bucket's key, and holds the rest
// backwards. For the word A B C, rec[2] is B and rec[3] is A. The caller must have matched the key
// and the length already.
bool StoredCharsEqual(const uint16_t* rec, const uint16_t* word, int length) {
    for (int i = 0; i < length - 1; ++i)
        if (rec[2 + i] != word[length - 2 - i]) return false;
    return true;
}

// Pointer and capacity change together and only on success, so a failed attempt leaves the table
// usable as it was. Capacities are in bytes.
bool Grow(void** block, uint32_t* capacity, uint32_t by) {
    void* grown = ZOK2MemReAlloc(*block, *capacity + by);
    if (!grown) return false;
    *block = grown;
    *capacity += by;
    return true;
}

// Fills length + 1 cells: two header cells and length - 1 characters. Length 3 with class 105
// gives the headers 0x0311 and 0x6941. The caller must have made room and moved anything stored at
// this place.
void WriteRecord(uint32_t at, const uint16_t* word, int length, int posClass) {
    uint16_t* rec = Cells() + at;
    rec[0] = static_cast<uint16_t>(length << 8 | kUserLengthLow);
    rec[1] = static_cast<uint16_t>(posClass << 8 | kUserAttribute);
    for (int i = 0; i < length - 1; ++i) rec[2 + i] = word[length - 2 - i];
}

// Appending keeps the records in order of registration, which the listing by date relies on. Room
// for one more record must already exist.
void AppendRecord(uint32_t bucket, uint32_t offset) {
    g_user.records[g_user.recordCount++] = UserRecord{bucket, offset, static_cast<uint32_t>(std::time(nullptr))};
}

// Returns the new word's place in key order.
uint32_t InsertUserWordNewBucket(const uint16_t* word, int length, int posClass) {
    // Buckets are keyed by the last character of a word.
    const uint16_t key = word[length - 1];
    const uint32_t size = static_cast<uint32_t>(length) + 1;
    const uint32_t sentinel = Entries() - 1;
    // The search stops at the sentinel, so that entry stays last whatever the new key is.
    uint32_t b = 0;
    while (b < sentinel && Index()[b].key <= key) ++b;
    std::memmove(Index() + b + 1, Index() + b, (Entries() - b) * sizeof(IndexEntry));
    ++g_user.list.entryCount;
    // Records name buckets by number, so those at or behind the insertion point move up by one.
    // This has to precede AppendRecord, or the new record would be shifted as well.
    for (uint32_t r = 0; r < g_user.recordCount; ++r)
        if (g_user.records[r].bucket >= b) ++g_user.records[r].bucket;
    IndexEntry& last = Index()[Entries() - 1];
    // The sentinel's offset is the end of the word list, and the new bucket's cells go there.
    // Buckets therefore lie in the cells in a different order from their keys. The old end must be
    // read before it is advanced.
    const uint32_t offset = last.offset;
    Index()[b] = IndexEntry{key, 1, offset};
    last.offset += size;
    WriteRecord(offset, word, length, posClass);
    g_user.list.cellCount += size;
    AppendRecord(b, offset);
    uint32_t position = 0;
    for (uint32_t e = 0; e < b; ++e) position += Index()[e].count;
    return position;
}

// Adds the word to existing bucket b and returns its zero-based place in key order. Cells, records
// and index offsets behind the insertion point all move by the same size.
uint32_t InsertUserWordInBucket(uint32_t b, const uint16_t* word, int length, int posClass) {
    const uint32_t size = static_cast<uint32_t>(length) + 1;
    uint32_t place = Index()[b].offset;
    uint32_t within = 0;
    // The new word goes behind those of equal or greater length. In a bucket with lengths 5, 3, 3,
    // 2 a word of length 3 lands at within = 3. UserWordExists and DeleteWord stop at the first
    // shorter word, so this order must hold.
    for (; within < Index()[b].count; ++within) {
        const int l = RecordLength(Cells() + place);
        if (l < length) break;
        place += static_cast<uint32_t>(l) + 1;
    }
    // Uses the old cellCount, so it moves exactly the cells in use; the count is raised
    // afterwards.
    std::memmove(Cells() + place + size, Cells() + place, (g_user.list.cellCount - place) * sizeof(uint16_t));
    g_user.list.cellCount += size;
    // Done before AppendRecord, because the new record has this same offset and must not be moved.
    for (uint32_t r = 0; r < g_user.recordCount; ++r)
        if (g_user.records[r].offset >= place) g_user.records[r].offset += size;
    WriteRecord(place, word, length, posClass);
    ++Index()[b].count;
    // All entries are checked, not just those after b, since cell order differs from key order.
    // Bucket b is left out: a word inserted at its front becomes its new first word. The sentinel
    // moves along and keeps marking the end.
    for (uint32_t e = 0; e < Entries(); ++e)
        if (e != b && Index()[e].offset >= place) Index()[e].offset += size;
    AppendRecord(b, place);
    uint32_t position = within;
    for (uint32_t e = 0; e < b; ++e) position += Index()[e].count;
    return position;
}

// Checks everything and makes room before changing any table. outIndex receives the word's
// zero-based place, in order of registration when byDate is set, else in key order.
int AddWord(const uint16_t* word, int length, int kind, int byDate, int* outIndex) {
    if (!word || length < 1) return kBadCode;
    for (int i = 0; i < length; ++i) {
        if (word[i] == kSpaceCode) return kHasSpace;
        if (word[i] < kLowestCode || word[i] > kHighestCode) return kBadCode;
    }
    // The sentinel's key cannot end a word; words longer than the
    // enumeration record could never be listed.
    if (word[length - 1] == kSentinelKey || length > kRecWordMax) return kBadCode;
    if (!UserDictLoaded()) return kMemory;
    // There is one record per word, so the record count serves as the word count.
    if (g_user.recordCount >= kUserWordMax) return kFull;
    const int posClass = PosKindToClass(kind);
    if (posClass < 0) return kBadKind;
    // The class is part of a word's identity here: the same characters under another class do not
    // match in UserWordExists.
    if (ClassWordExists(word, length, posClass) || UserWordExists(word, length, posClass)) return kAlreadyThere;
    const int bucket = FindUserWordKey(word[length - 1]);
    // All three tables are grown before the first insertion, so running out of memory leaves the
    // words, index and records consistent. The word needs 2 * (cellCount + length + 1) bytes; with
    // 100 cells and length 3 that is 208, and the block grows at a capacity of 212 or less.
    if (g_user.cellCapacity <= 2 * (g_user.list.cellCount + static_cast<uint32_t>(length)) + 6 &&
        !Grow(reinterpret_cast<void**>(&g_user.list.cells), &g_user.cellCapacity, kCellGrowth))
        return kMemory;
    // Only a new bucket needs another index entry.
    if (bucket < 0 && g_user.indexCapacity <= 8 * (Entries() + 1) &&
        !Grow(reinterpret_cast<void**>(&g_user.list.index), &g_user.indexCapacity, kIndexGrowth))
        return kMemory;
    if (g_user.recordCapacity <= 12 * (g_user.recordCount + 1) &&
        !Grow(reinterpret_cast<void**>(&g_user.records), &g_user.recordCapacity, kRecordGrowth))
        return kMemory;
    const uint32_t position = bucket < 0 ? InsertUserWordNewBucket(word, length, posClass)
                                         : InsertUserWordInBucket(static_cast<uint32_t>(bucket), word, length, posClass);
    if (outIndex) *outIndex = byDate ? static_cast<int>(g_user.recordCount - 1) : static_cast<int>(position);
    return kOk;
}

// Returns 1 when there is no such word. A deletion closes the gap in the cells, drops the bucket
// if it is now empty, and then corrects the offsets and records.
int DeleteWord(const uint16_t* word, int length, int kind) {
    if (!word || length < 1 || !UserDictLoaded()) return 1;
    const int bucket = FindUserWordKey(word[length - 1]);
    if (bucket < 0) return 1;
    const int posClass = PosKindToClass(kind);
    if (posClass < 0) return kKindOutOfRange;
    const uint32_t b = static_cast<uint32_t>(bucket);
    // The lookup covers the sentinel too, whose count is 0; it must not be treated as a bucket of
    // words.
    if (Index()[b].count < 1) return 1;
    uint32_t pos = Index()[b].offset;
    uint32_t n = 0;
    for (; n < Index()[b].count; ++n) {
        const uint16_t* rec = Cells() + pos;
        const int l = RecordLength(rec);
        // Words are stored longest first, so nothing further on can match.
        if (l < length) return 1;
        if (l == length && (rec[1] >> 8) == posClass && (length == 1 || StoredCharsEqual(rec, word, length))) break;
        pos += static_cast<uint32_t>(l) + 1;
    }
    if (n == Index()[b].count) return 1;
    const uint32_t size = static_cast<uint32_t>(length) + 1;
    std::memmove(Cells() + pos, Cells() + pos + size, (g_user.list.cellCount - pos - size) * sizeof(uint16_t));
    g_user.list.cellCount -= size;
    // Empty buckets are not kept: UserDictTablesValid would refuse them at the next load. Records
    // of later buckets are renumbered to follow the index.
    if (--Index()[b].count == 0) {
        std::memmove(Index() + b, Index() + b + 1, (Entries() - b - 1) * sizeof(IndexEntry));
        --g_user.list.entryCount;
        for (uint32_t r = 0; r < g_user.recordCount; ++r)
            if (g_user.records[r].bucket > b) --g_user.records[r].bucket;
        if (Entries() == 1) Index()[0].offset = 0;
    }
    // Strictly greater: if the bucket's first word was removed, the next one has slid to pos and
    // the bucket's offset is still right.
    for (uint32_t e = 0; e < Entries(); ++e)
        if (Index()[e].offset > pos) Index()[e].offset -= size;
    // Compacts the records in place, dropping the deleted word's own and keeping the others in
    // order of registration.
    uint32_t kept = 0;
    for (uint32_t r = 0; r < g_user.recordCount; ++r) {
        UserRecord rec = g_user.records[r];
        if (rec.offset == pos) continue;
        if (rec.offset > pos) rec.offset -= size;
        g_user.records[kept++] = rec;
    }
    g_user.recordCount = kept;
    return kOk;
}

// Rebuilds a word from its bucket's key and its cells, and looks up the registration time by
// offset. A class missing from the table gives posKind -1 and an empty name.
void FillRec(uint32_t offset, uint16_t key, Pp_UserRec* rec) {
    const uint16_t* cells = Cells() + offset;
    const int length = RecordLength(cells);
    std::memset(rec, 0, sizeof *rec);
    // A loaded word longer than the record's room is returned cut to it.
    const int shown = length < kRecWordMax ? length : kRecWordMax;
    // Reads the stored characters from the back. For length 3, j = 0 takes cells[3], j = 1 takes
    // cells[2], and j = 2 takes the key.
    for (int j = 0; j < shown; ++j) rec->word[j] = j == length - 1 ? key : cells[2 + (length - 2 - j)];
    rec->wordLength = shown;
    int nameLength = 0;
    rec->posKind = ClassToPosName(cells[1] >> 8, rec->posName, &nameLength);
    rec->posNameLength = nameLength;
    rec->date = 0;
    for (uint32_t r = 0; r < g_user.recordCount; ++r)
        if (g_user.records[r].offset == offset) {
            rec->date = g_user.records[r].time;
            break;
        }
}

// An index of 0 starts the listing and is set to -1, which asks for the next word on later calls.
// A positive index goes straight to that place and is left as passed; calling with -1 afterwards
// continues from there.
int GetRecByKey(int* index, Pp_UserRec* rec) {
    if (!index || !rec || !UserDictLoaded() || Entries() <= 1) return kEnd;
    KeyCursor& c = s_keyCursor;
    if (*index == 0) {
        c = KeyCursor{0, 1, Index()[0].offset, 0, true};
        *index = -1;
    } else if (*index == -1) {
        // The next word. Its place is found again from the bucket, so an
        // edit between two calls can never send the cursor outside the list.
        if (!c.valid || c.bucket + 1 >= Entries()) return kEnd;
        // wordNo counts from 1, so equality with the bucket's count means its last word has been
        // returned.
        if (c.wordNo < Index()[c.bucket].count) {
            ++c.wordNo;
        } else {
            ++c.bucket;
            c.wordNo = 1;
            // Reaching the sentinel ends the listing; further calls with -1 return kEnd until a
            // new start or a direct jump.
            if (c.bucket + 1 >= Entries()) {
                c.valid = false;
                return kEnd;
            }
        }
        c.offset = Index()[c.bucket].offset;
        for (uint32_t k = 1; k < c.wordNo; ++k) c.offset += static_cast<uint32_t>(RecordLength(Cells() + c.offset)) + 1;
    } else if (*index > 0) {
        uint32_t n = static_cast<uint32_t>(*index);
        if (n >= WordCount()) return kEnd;
        // With buckets of 3 and 2 words, index 4 becomes n = 1 in bucket 1, its second word. The
        // check against WordCount() keeps this loop from running past the index.
        uint32_t b = 0;
        while (n >= Index()[b].count) n -= Index()[b++].count;
        uint32_t offset = Index()[b].offset;
        for (uint32_t k = 0; k < n; ++k) offset += static_cast<uint32_t>(RecordLength(Cells() + offset)) + 1;
        c = KeyCursor{b, n + 1, offset, 0, true};
    } else {
        return kEnd;
    }
    c.lastSize = static_cast<uint32_t>(RecordLength(Cells() + c.offset)) + 1;
    FillRec(c.offset, Index()[c.bucket].key, rec);
    return kOk;
}

// Takes the same index values as GetRecByKey, but walks the registration records, so no searching
// through buckets is needed.
int GetRecByDate(int* index, Pp_UserRec* rec) {
    if (!index || !rec || !UserDictLoaded() || Entries() <= 1 || g_user.recordCount == 0) return kEnd;
    uint32_t r;
    if (*index == 0) {
        r = 0;
        *index = -1;
    } else if (*index == -1) {
        if (!s_dateValid) return kEnd;
        r = s_dateCursor + 1;
    } else if (*index > 0) {
        r = static_cast<uint32_t>(*index);
    } else {
        return kEnd;
    }
    // Checked before the cursor is stored, so a call past the end leaves the cursor on the last
    // record returned.
    if (r >= g_user.recordCount) return kEnd;
    s_dateCursor = r;
    s_dateValid = true;
    const UserRecord& record = g_user.records[r];
    FillRec(record.offset, Index()[record.bucket].key, rec);
    rec->date = record.time;
    return kOk;
}

}  // namespace

int PosKindToClass(int kind) { return kind >= 0 && kind < kPosKindCount ? kPosKinds[kind].posClass : -1; }

// Both outputs are optional. The name is copied without a terminator, so its length must be taken
// from nameLength; an unknown class gives length 0 and -1.
int ClassToPosName(int posClass, uint16_t* name, int* nameLength) {
    for (int k = 0; k < kPosKindCount; ++k) {
        if (kPosKinds[k].posClass != posClass) continue;
        if (name) std::memcpy(name, kPosKinds[k].name, sizeof(uint16_t) * kPosKinds[k].nameLength);
        if (nameLength) *nameLength = kPosKinds[k].nameLength;
        return k;
    }
    if (nameLength) *nameLength = 0;
    return -1;
}

int FindUserWordKey(uint16_t code) {
    if (!UserDictLoaded()) return -1;
    return FindKey(g_user.list.index, g_user.list.entryCount, code);
}

// Returns 1 if the word is stored with this class, else 0. A null or empty word counts as not
// found.
int UserWordExists(const uint16_t* word, int length, int posClass) {
    const int bucket = (word && length >= 1) ? FindUserWordKey(word[length - 1]) : -1;
    if (bucket < 0) return 0;
    uint32_t pos = Index()[bucket].offset;
    for (uint32_t n = 0; n < Index()[bucket].count; ++n) {
        const uint16_t* rec = Cells() + pos;
        const int l = RecordLength(rec);
        // Longest first again: a shorter word means the rest are shorter or equal to it.
        if (l < length) return 0;
        if (l == length && (rec[1] >> 8) == posClass && (length == 1 || StoredCharsEqual(rec, word, length))) return 1;
        pos += static_cast<uint32_t>(l) + 1;
    }
    return 0;
}

}  // namespace post

using namespace post;

namespace {
// Passes the code through unchanged, so an entry point can log and return it in one expression.
int Logged(int rc) {
    ZOK_LOG("post/jpostusr", "%d\n", rc);
    return rc;
}
}  // namespace

// The exported functions turn any exception into a return code, so none reaches the caller.
ZOK_API int ZOK2PostProcUserADD(uint16_t* word, int length, int kind, int byDate, int* outIndex) {
    try {
        ZOK_LOG("post/jpostusr", "\n");
        return Logged(AddWord(word, length, kind, byDate, outIndex));
    } catch (...) {
        return kMemory;
    }
}

ZOK_API int ZOK2PostProcUserDEL(uint16_t* word, int length, int kind) {
    try {
        ZOK_LOG("post/jpostusr", "\n");
        return Logged(DeleteWord(word, length, kind));
    } catch (...) {
        return 1;
    }
}

ZOK_API int ZOK2PostProcUserALLDEL() {
    try {
        ZOK_LOG("post/jpostusr", "\n");
        // Only the counts are reset; the blocks and their capacities stay for new words. A loaded
        // index has at least the sentinel, so entry 0 can be written, and its offset 0 matches the
        // empty word list. The file is not touched here.
        if (UserDictLoaded()) {
            g_user.recordCount = 0;
            g_user.list.cellCount = 0;
            g_user.list.index[0] = IndexEntry{kSentinelKey, 0, 0};
            g_user.list.entryCount = 1;
        }
        return Logged(kOk);
    } catch (...) {
        return kOk;
    }
}

ZOK_API int ZOK2PostProcUserGetRec(int* index, Pp_UserRec* rec) {
    try {
        ZOK_LOG("post/jpostusr", "\n");
        return Logged(GetRecByKey(index, rec));
    } catch (...) {
        return kEnd;
    }
}

ZOK_API int ZOK2PostProcUserGetRecDate(int* index, Pp_UserRec* rec) {
    try {
        ZOK_LOG("post/jpostusr", "\n");
        return Logged(GetRecByDate(index, rec));
    } catch (...) {
        return kEnd;
    }
}
