// The user character dictionary: glyphs that users register under a
// Shift-JIS code, kept in three process-wide tables (patterns, items sorted
// by code, index entries in registration order), loaded from and saved to
// one big-endian file, and matched against each box by its mesh feature.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "kanji/char/entry/circum_rect.h"
#include "kanji/char/userdict/udict_info.h"
#include "kanji/common/recovery/export_guard.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

namespace udict {
constexpr int kPatternRows = 64;        // dots of a pattern side
constexpr int kPatternRowBytes = 8;     // bytes of one pattern row
constexpr int kPatternBytes = kPatternRows * kPatternRowBytes;
constexpr int kMeshBytes = 49;
static_assert(kPatternBytes == kUdictInfoPatternBytes && kMeshBytes == kUdictInfoMeshBytes);
constexpr int kMaxRegistrations = 10000;  // index entries
constexpr size_t kMaxPathChars = 260;     // with the terminator
constexpr uint16_t kSentinelCode = 0xF163;

// Status codes.
constexpr int kOk = 0;
constexpr int kNoMemory = 1;
constexpr int kBadArgument = 2;
constexpr int kBadItem = 1;         // deletion of a missing item
constexpr int kNoDictionary = 512;  // missing, unreadable or malformed
constexpr int kTooMany = 528;
constexpr int kSpaceCode = 531;
constexpr int kGlyphTooLarge = 532;
constexpr int kCodeOutOfRange = 533;
constexpr int kDefaultTaken = 534;
constexpr int kSaveFailed = 535;
constexpr int kEnd = -1;  // also: path too long

// Growth steps and start allowances of the tables, in bytes.
constexpr size_t kPatternGrowBytes = 5120;
constexpr size_t kItemGrowBytes = 1024;
constexpr size_t kIndexGrowBytes = 1024;

// File record sizes (the in-memory records are larger by alignment).
constexpr size_t kFilePatternBytes = 564;
constexpr size_t kFileItemBytes = 8;
constexpr size_t kFileIndexBytes = 12;
constexpr size_t kFileHeaderBytes = 12;
constexpr uint32_t kTrailerMark = 6;

struct Pattern {
    uint16_t code;
    uint8_t bits[kPatternBytes];  // 64 rows of 8 bytes, glyph top left
    uint8_t mesh[kMeshBytes];
    uint8_t reserved;
    int32_t userValue;
};
static_assert(sizeof(Pattern) == 568);

struct Item {
    uint16_t code;
    int16_t count;  // patterns of the item
    int32_t first;  // index of its first pattern
};
static_assert(sizeof(Item) == 8);

struct IndexEntry {
    int32_t item;
    int32_t pattern;
    int32_t time;  // seconds since 1970, low 32 bits
};
static_assert(sizeof(IndexEntry) == 12);

// A growable table of records with its capacity in bytes.
template <typename T>
struct Table {
    T* records = nullptr;
    int count = 0;
    size_t capacityBytes = 0;
};

struct Dictionary {
    Table<Pattern> patterns;
    Table<Item> items;
    Table<IndexEntry> index;
    bool Loaded() const { return patterns.records && items.records && index.records; }
};

// The one dictionary of the process.
extern Dictionary g_dict;

// --- tables (user_dict_tables.cpp) ---
// Allocates the three tables for n patterns, k items and m entries with the
// load allowances; false (nothing kept) when memory is short.
bool AllocateTables(int n, int k, int m);
void FreeTables();
// The empty dictionary in memory: no patterns, the sentinel item only.
void ResetToEmpty();
// Grows each table that has no room for one more record; 1 when one
// cannot grow (that table stays as it was).
int GrowForOneMore();
// Appends one pattern with its item and index entry; reports the position
// in registration order (order != 0) or in code order. The tables must have
// room (GrowForOneMore).
void AddPattern(uint16_t code, const uint8_t* mesh, const uint8_t* rows, int bytesPerRow, int rowCount, int order,
                int* position, int32_t userValue, int32_t time);
// Deletes the first pattern of item i (0 <= i < k - 1).
void DeleteItemPattern(int item);
// Checks the cross references of loaded tables; false when malformed.
bool TablesConsistent();

// --- file (user_dict_file.cpp) ---
// LoadFile's result for a file that cannot be opened for reading.
constexpr int kNotOpened = -2;
// Reads the dictionary file into the tables: 0, kNotOpened, 512 (short or
// malformed; no tables are left) or 1.
int LoadFile(const char* path);
// Writes the tables through a temporary file in the same folder, renamed
// over the old file: 0 or 535 (the dictionary file untouched, the temporary
// file removed).
int SaveFile(const char* path);
// Writes the 20-byte empty dictionary: 0, or 512 (partial file removed).
int CreateEmptyFile(const char* path);

// An export's body under the catch-all, with its exit traced (the body
// traces its entry with its arguments).
template <typename Body>
int TracedExport(const char* source, const char* name, int failure, Body&& body) noexcept {
    const int status = GuardedExport(failure, body);
    try {
        ZOK_LOG(source, "%s end (%d)\n", name, status);
    } catch (...) {
    }
    return status;
}

// --- matching (user_dict_match.cpp) ---
// Whether a user-dictionary hit may replace the first code, by the bar rules.
bool AcceptUserDictHit(uint16_t hit, uint16_t first);
}  // namespace udict


// Loads the dictionary from the current path: 0, 534 (default taken), 512
// (also for a path that is not a regular file, which is left unopened), 1.
int ZOKJUserDictSET();
// Saves to the current path through the temporary file: 0 or 535.
int JcUD_UnLoad();
// save = 1 saves first; the tables are then freed. The save status, else 0.
int ZOKTerminateUserDict(int save);
// Nearest enabled registered pattern of the mesh feature: 1 when closer
// than the hit limit; *code the nearest enabled code (0 when none).
int JcUD_Match(const uint8_t* mesh, uint16_t* code);
// The current path as UTF-8 ("" when none is set).
const char* UserDictPathUtf8();

ZOK_API int ZOK2CharUserCHANGE(const wchar_t* path);
ZOK_API int ZOK2CharUserADD(const ZOK_IMAGE* image, ZOK_RECT* rect, uint16_t code, int order, int* position);
ZOK_API int ZOK2CharUserDEL(int item);
ZOK_API int ZOK2CharUserALLDEL();
ZOK_API int ZOK2CharUserGetRec(int* cursor, ZOK_UDICT_Info* out);
ZOK_API int ZOK2CharUserGetRecDate(int* cursor, ZOK_UDICT_Info* out);
ZOK_API int ZOK2ConvertPtrDict(const char* path);
