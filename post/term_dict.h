// The 38 special-term dictionaries under "exdic": per slot the word list,
// its index and entry count (0 = not loaded), and the two enable masks of
// the last successful selection.
#pragma once
#include <cstdint>

#include "post/word_list.h"

namespace post {

constexpr int kTermDictCount = 38;

struct TermDictSet {
    uint16_t** lists = nullptr;     // kTermDictCount slots
    IndexEntry** indexes = nullptr;
    uint32_t* counts = nullptr;     // index entries; 0 = not loaded
    uint32_t* cellCounts = nullptr;
    uint32_t lowMask = 0;
    uint32_t highMask = 0;
};

extern TermDictSet g_terms;

bool TermDictEnabled(int n);
int LoadTermDict(int n);
void UnloadTermDict(int n);
int FindTermWordKey(uint16_t code, int n);

}  // namespace post
