// Numeric mode: the set of at most 100 characters that the digit-only
// classifier searches (by default the full-width digits and ，．：‐), and
// the 15 size-bucket lists of their categories that it walks. Adding or
// removing a character keeps the lists in step, by the bucket masks of
// CategoryBuckets.
#pragma once
#include <cstdint>

#include "platform/export.h"

constexpr int kSujiModeMax = 100;    // characters of the set, and slots of each list
constexpr int kSujiListEntries = 99; // indices a list holds before its end mark
constexpr uint16_t kSujiEmpty = 0xFFFF;

extern uint16_t SujiModeChars[kSujiModeMax];
extern uint8_t SujiModeCount;
// 15 lists of 100 slots, one after the other.
extern uint16_t SujiBucketLists[15][kSujiModeMax];

// The entries of list k: up to the end mark, and never more than 100.
int SujiListLength(int bucket);

// Count 0, every slot and list entry empty, then the default set: the
// status of the first addition that failed, else 0 (also when no built-in
// tables are loaded, which leaves the set empty).
int InitSujiMode();
// 520 (set full), 524 (already set), 521 (code unknown to CategoryBuckets,
// or no bucket took it), else 0.
ZOK_API int ZOKAddCharInSujiMode(uint16_t code);
// 520 (count above 100), 522 (not set), 521 (not in CategoryBuckets), else 0.
ZOK_API int ZOKDelCharInSujiMode(uint16_t code);
// The count and the 100 slots (empty ones as 0): 0, or 520.
ZOK_API int ZOKGetCharInfo(int* count, uint16_t* codes);
// Every character deleted, then the default set: the first failing
// addition's status, else 0.
ZOK_API int ZOKResetUserDefineChar();
// The set and lists emptied, then the default set (as InitSujiMode).
ZOK_API int ZOKResetAddChar();
