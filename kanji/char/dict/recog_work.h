// Per-call work data of the classifier and the feature code: the run buffer
// of the peripheral feature, the shared feature buffers of the current box
// and the candidate lists of the searches. ZOKInitKanjiRcg creates them
// (zero-filled) around each area, cell or one-character recognition;
// ZOKFreeKanjiRcg releases them.
#pragma once
#include <cstdint>

#include "platform/export.h"

constexpr int kWorkListEntries = 4000;  // room of every candidate list
constexpr int kClusterCount = 100;      // clusters of the staged search

// Run buffer of kRunSide x kRunSide i16 and its kRunSide line pointers.
extern int16_t* RunStore;
extern int16_t** RunRows;
// Feature of the current box: 49 mesh bytes, 64 peripheral bytes and the
// second pointer to peripheral bytes 32-63.
extern uint8_t* MeshBuffer;
extern uint8_t* PeriBuffer;
extern uint8_t* PeriSecondHalf;

extern uint16_t* ClusterDist;     // kClusterCount
extern uint16_t* CandCategories;  // category index of each candidate slot
extern int16_t* PrevIndex;        // position in the previous shortlist, or -1
extern uint16_t* PrevFineDist;
extern uint16_t* FineDist;
extern uint16_t* MeshScreen;
extern uint16_t* PeriScreen;
extern uint16_t* FineCodes;
extern uint16_t* TopDists;
extern uint16_t* TopCodes;
extern uint16_t* FineOrder;
extern uint16_t* MeshOrder;
extern uint16_t* PeriOrder;
extern uint16_t* PrevShortlist;

// 0, or 1 at the first allocation that fails (what was allocated stays
// until ZOKFreeKanjiRcg). Buffers that already exist are kept and cleared.
ZOK_API int ZOKInitKanjiRcg();
// Frees the run buffer, then every other buffer when the mesh buffer exists
// (a missing one is logged and ends the call). Every pointer becomes null.
ZOK_API void ZOKFreeKanjiRcg();
