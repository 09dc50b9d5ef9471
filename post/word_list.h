// Word lists shared by the main, user and special-term dictionaries: u16
// cells holding word records, and an index of 8-byte entries {key (the last
// character of the bucket's words), count, offset (cell index of the
// bucket's first word)} sorted by key.
//
// A record: cell 0 holds the length L in its high byte; then one or two more
// header cells (join words have three header cells in all, the other lists
// two); then the L - 1 characters other than the last, from the last-but-one
// back to the first.
#pragma once
#include <cstdint>

namespace post {

class ByteReader;

struct IndexEntry {
    uint16_t key;
    uint16_t count;
    uint32_t offset;
};

struct WordList {
    uint16_t* cells = nullptr;
    uint32_t cellCount = 0;
    IndexEntry* index = nullptr;
    uint32_t entryCount = 0;
};

constexpr int kJoinHeaderCells = 3;
constexpr int kWordHeaderCells = 2;

inline int RecordLength(const uint16_t* record) { return record[0] >> 8; }

// Lower-bound binary search for the key; the entry number or -1.
int FindKey(const IndexEntry* index, uint32_t count, uint16_t code);

// count index entries as the files store them (u16 key, u16 count, u32
// offset, big-endian) read in one go into out; false on a short file.
bool ReadIndexEntries(ByteReader& in, IndexEntry* out, uint32_t count);

// Checks that every bucket, delimited by the next entry's offset, is filled
// exactly by whole records of the given header size (main dictionary lists).
bool RangeBucketsValid(const WordList& list, int headerCells);
// Checks that each bucket's count of records, from its offset, lies inside
// the list (user and special-term lists).
bool CountedBucketsValid(const WordList& list, int headerCells);

}  // namespace post
