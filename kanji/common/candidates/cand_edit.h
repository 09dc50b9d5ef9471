// Editing operations on candidate records and chains, shared by the
// recognition rules and the re-recognition passes: finding, inserting,
// moving and removing a code among a record's ten candidates, walking a
// chain past line ends and spaces, merging and splitting records, rewriting
// a run of records to a target code string, and scoring runs of records.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

// Index 0-9 of the first candidate with the code (the scan stops at an
// empty entry), or -1.
int FindCandidateCode(const _ZOK_CandInf* record, uint16_t code);
// The first candidate code (in candidate order) found in the zero-terminated
// list, or 0.
uint16_t FindCandidateInList(const _ZOK_CandInf* record, const uint16_t* list);
// Moves or inserts the code to the front of the ten entries; the new first
// score is the new second score minus 50 (0 when that is 50 or less or there
// is no second candidate). A code of 0 or less does nothing.
void PutCandidateFirst(ZOK_NOMINEE* entries, int code);
inline void PutCandidateFirst(_ZOK_CandInf* record, int code) {
    if (record) PutCandidateFirst(record->nominee, code);
}
// Removes entry index; the entries after it up to the first empty one move
// up and the last moved place is cleared. Returns index.
int DeleteCandidateAt(_ZOK_CandInf* record, int index);
// Removes the code when it is non-zero, present and not the only candidate;
// its former index, else -1.
int DeleteCandidateCode(_ZOK_CandInf* record, uint16_t code);
// Puts (code, score, extra) at index, moving the entries down to the code's
// old place (or dropping the tenth); a code already at or before index only
// takes the extra and the smaller score.
void InsertCandidateAt(int index, _ZOK_CandInf* record, uint16_t code, uint16_t score, int16_t extra);

// Chain walkers; each gives NULL at the chain's end or for a NULL record.
_ZOK_CandInf* NextNonBlankChar(const _ZOK_CandInf* record);    // after it, not 10 nor 0x8140
_ZOK_CandInf* NextNonNewlineChar(const _ZOK_CandInf* record);  // after it, not 10
_ZOK_CandInf* SkipSpaceChars(_ZOK_CandInf* record);            // from it, not 0x8140
_ZOK_CandInf* NextNonSpaceChar(const _ZOK_CandInf* record);    // after it, not 0x8140
_ZOK_CandInf* GetLastChar(_ZOK_CandInf* record);

// Grows a's rectangle over b's (inclusive right and bottom edges); nothing
// when either rectangle is all zero.
void UnionCandRect(_ZOK_CandInf* a, const _ZOK_CandInf* b);
// Merges b into a: the code (when non-zero) goes first in a through
// MoveCodeToFirst, a takes b's successor and b's rectangle, b is freed with
// its alternatives.
void MergeCharWith(_ZOK_CandInf* a, _ZOK_CandInf* b, uint16_t code);
void MergeNextChar(_ZOK_CandInf* a, uint16_t code);

// Rewrites the records from chain whose first codes read current so that
// they read target (the strings differ by single insertions and deletions),
// splitting and merging records where needed. Returns the first record
// after the rewritten run, or NULL when the last record was merged away.
_ZOK_CandInf* ApplyCodeStringToChain(_ZOK_CandInf* chain, const uint16_t* current, const uint16_t* target);

// Mean first score over the first n records (records scored 0 left out of
// the divisor, each missing record adding 1,000,000); 0 when nothing counts.
int GetChainMeanScore(const _ZOK_CandInf* chain, int n);
// The same with the score of the candidate whose folded code equals
// codes[i] (1000 when the record has none).
int GetChainScoreForCodes(const _ZOK_CandInf* chain, const uint16_t* codes, int n);
