// The main dictionary jpost.dic in memory: class-join table, connection
// class lists and matrix, join words and class words with their indexes.
#pragma once
#include <cstdint>

#include "post/follow_index.h"
#include "post/word_list.h"

namespace post {

constexpr int kCharClassCount = 12;        // classes covered by the class-join table
constexpr uint32_t kClassJoinBytes = 144;  // 12 x 12
constexpr int kMatrixRows = 231;
constexpr int kMatrixColumns = 181;
constexpr uint32_t kMatrixBytes = kMatrixRows * kMatrixColumns;  // 41811
constexpr int kPosClassCount = 256;
constexpr int kSectionCount = 7;
constexpr uint32_t kHeaderBytes = 4 * kSectionCount;

struct ConnList {
    int16_t count = 0;
    uint16_t* pairs = nullptr;  // count pairs {matrix row, unused}
};

struct PostDict {
    uint8_t* classJoin = nullptr;
    ConnList* connLists = nullptr;  // kPosClassCount slots
    uint8_t* connMatrix = nullptr;
    WordList join;
    WordList cls;
    FollowIndex joinFollow;  // next-character index of the join words, made bucket by bucket
    FollowIndex clsFollow;   // the same for the class words
    bool complete = false;  // every section loaded and checked
};

extern PostDict g_postDict;

// True when every table needed by the language processor is loaded.
bool PostDictLoaded();
int LoadPostDict(const wchar_t* path);
int FreePostDict();
int FindJoinWordKey(uint16_t code);
int FindClassWordKey(uint16_t code);
// 1 when the class-word list holds the word (reading order) with that class.
int ClassWordExists(const uint16_t* word, int length, int posClass);
// '1' in the matrix; rows >= 231 and columns >= 181 never allow.
bool MatrixAllows(int row, int column);

}  // namespace post
