// The classifier's built-in tables as loaded from jocrtab.dic: the size
// bucket lists (15 horizontal, 15 vertical, 14 digit-and-Latin; category
// indices ending with 0xFFFF), CategoryBuckets of the numeric mode, the
// peripheral clusters with their members, the common categories and the
// companion pairs (ending with a category of -1); and, made at load, a
// mark per category for the two broad lists. Loaded with the
// dictionaries; without the file the pointers stay null and the classifier
// compares every enabled category instead.
#pragma once
#include <cstdint>

#include "kanji/char/dict/builtin_table_format.h"

struct CategoryBucketRow {
    uint16_t code;
    uint16_t mask;  // bit k: the category belongs to size bucket k
};
struct CompanionPair {
    int16_t category;  // -1 ends the table
    uint16_t companion;
};

extern const uint16_t* HorizontalLists[jocrtab::kHorizontalBuckets];
extern const uint16_t* VerticalLists[jocrtab::kVerticalBuckets];
extern const uint16_t* DigitLatinLists[jocrtab::kDigitLatinLists];
extern const CategoryBucketRow* CategoryBuckets;
extern int CategoryBucketCount;
extern const uint16_t* ClusterRefs;       // kClusters x 64
extern const uint32_t* ClusterOffsets;    // kClusters + 1
extern const uint16_t* ClusterMembers;
extern const uint16_t* CommonCategories;
extern int CommonCategoryCount;
extern const CompanionPair* CompanionPairs;
// Per category: kHorizontalBroadMark when the horizontal broad list (bucket
// 14) holds it, kVerticalBroadMark for the vertical one.
constexpr uint8_t kHorizontalBroadMark = 1, kVerticalBroadMark = 2;
extern const uint8_t* BroadListMarks;  // CategoryCount entries

bool BuiltinTablesLoaded();
// Reads jocrtab.dic for the loaded dictionary: 0 (also when the file is
// absent: the tables stay empty), 512 for a file that is short, malformed,
// names a category outside the dictionary or was made for another
// dictionary, 1 when memory runs out.
int LoadBuiltinTables();
void FreeBuiltinTables();
