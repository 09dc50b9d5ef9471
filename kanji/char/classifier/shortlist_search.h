// The searches of the main classifier over the built-in tables: bucket
// selection, the digit and digit-and-Latin modes, the listed search over a
// size-bucket list and the staged search over the peripheral clusters.
// Each leaves its ranked results in TopCodes / TopDists and returns their
// number. The rule tables (StageIsFinal, LimitShortlistSize) are pure
// functions of their inputs so they can be checked case by case.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/sort_utils.h"

// Distances of one category against the current box's features.
uint16_t MeshScreenOf(int category, const uint8_t* mesh);
uint16_t PeriScreenOf(int category, const uint8_t* peri);
// MeshDistance then EigenDistance; `adjust` applies the per-code table.
uint16_t FineDistanceOf(int category, const uint8_t* mesh, bool adjust);

// The list of the current direction's bucket (null without tables).
const uint16_t* ChooseCategoryList(int vertical, int hP, int aA, int cP, int wP);
bool IsBroadList(const uint16_t* list);

// Digit mode (class 0x1000) and digit-and-Latin mode (class 0x1800).
int ClassifyDigitMode(const uint8_t* mesh);
int ClassifyDigitLatinMode(const uint8_t* mesh);

// Listed search over a bucket list that is not the broad list.
int ListedSearch(const uint16_t* list, const uint8_t* mesh, const uint8_t* peri);
// Staged search (the broad list): common pass, then cluster stages 0-2.
int StagedSearch(const _ZOK_CandInf* record, const uint8_t* mesh, const uint8_t* peri);
// The slots of the k smallest of dist[0..m) in order[0..k), ascending, as
// the first k of SortIndicesByKey (equal distances in the same order);
// nothing is written past k. pairs is work room for m entries. Returns k
// (at most m; 0 for no entries).
int SelectSmallestSlots(int m, const uint16_t* dist, uint16_t* order, int k, KeyIndexPair* pairs);
// Chooses the list and runs the listed or the staged search.
int SearchByCategoryList(const _ZOK_CandInf* record, const uint8_t* mesh, const uint8_t* peri);

struct ShortlistLimitInput {
    bool sameBestSlot;   // the best slots by the two pre-screens are one slot
    uint16_t meshCode;   // code of the best slot by the mesh pre-screen
    uint16_t periCode;   // code of the best slot by the peripheral pre-screen
    int meshScreen;      // m: mesh pre-screen of the best-by-mesh slot
    int periScreen;      // p: peripheral pre-screen of the best-by-peripheral slot
    int clear;           // c: leading entries below 100
};
// The shortlist size after the rule, from the size before it.
int LimitShortlistSize(const ShortlistLimitInput& in, int size);

struct StageInput {
    int stage;           // -1 the common pass, else 0, 1, 2
    bool probeMode;
    int adjustedAspect;
    int heightPercent;
    uint16_t recordFirstCode;  // 0x309 marks a merged box after a digit or letter
    uint16_t c1;
    uint16_t d1, d2;
    uint16_t meshBestCode, periBestCode;
};
bool StageIsFinal(const StageInput& in);
