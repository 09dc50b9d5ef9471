// The user word dictionary in memory: word list, index (with the sentinel
// entry {0xF163, 0, end}) and the registration records, each block with its
// capacity in bytes; plus the current file path.
#pragma once
#include <cstdint>

#include "post/word_list.h"

namespace post {

constexpr uint16_t kSentinelKey = 0xF163;
constexpr int kUserPathMax = 200;  // a path must be shorter than this
constexpr uint32_t kUserWordMax = 10000;

struct UserRecord {
    uint32_t bucket;
    uint32_t offset;
    uint32_t time;
};

static_assert(sizeof(UserRecord) == 12);

struct UserDict {
    WordList list;            // list.index holds the sentinel as its last entry
    uint32_t cellCapacity = 0;   // bytes
    uint32_t indexCapacity = 0;  // bytes
    UserRecord* records = nullptr;
    uint32_t recordCount = 0;
    uint32_t recordCapacity = 0;  // bytes
    char path[kUserPathMax] = {};
};

extern UserDict g_user;

bool UserDictLoaded();
// Whether loaded tables are what the edits keep up (user_dict_check.cpp);
// a file whose tables are not is refused.
bool UserDictTablesValid(const UserDict& dict);
int LoadUserDict();
int SaveUserDict();
// Saves first when save is 1; frees the tables unless that save failed
// (they are kept for a later try). The save's result, else 0.
int CloseUserDict(int save);
int CreateEmptyUserDict(const char* path);
void SetUserDictPath(const char* path);
int FindUserWordKey(uint16_t code);
int UserWordExists(const uint16_t* word, int length, int posClass);
int PosKindToClass(int kind);
int ClassToPosName(int posClass, uint16_t* name, int* nameLength);

}  // namespace post
