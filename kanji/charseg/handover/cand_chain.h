// Result chains from character boxes.
//
// Segmentation keeps its characters in charBox as working boxes linked by
// index (`next` holds the charBox index of the following box) with their
// alternatives linked through `alt`. The caller receives fresh records
// linked by pointer, one block per record, alternatives copied along.
// Outside the abort a failure frees what was built and leaves through the
// recovery frame; in the abort the chain is kept and ended with a line-end
// record in place of the last record made.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

constexpr int kChainMemory = 1;        // a record could not be made
constexpr int kChainBroken = 516;      // repeated or missing box, index out of range

// While set, a failure inside CsMakeCandChain ends the chain instead of
// raising a fatal error (the abort of an area sets it).
extern int csAbortMode;

// The chain of the boxes from `from` along `next` while the index is below
// `to`. 0, 1 or 516; *chain is the chain built (NULL when empty).
int CsMakeCandChain(int from, int to, _ZOK_CandInf** chain);
// Copies rectangle, candidates and flags of a working box; a blank box
// keeps only its code and first distance. next and alt become NULL.
_ZOK_CandInf* CsCopyBoxToCand(_ZOK_CandInf* record, const _ZOK_CandInf* box);
// Copies the box's alternatives onto the record's alt chain, in order.
// 0, or 1 when a record cannot be made.
int CsCopyAltChain(_ZOK_CandInf* record, const _ZOK_CandInf* box);
// Frees the record's alternatives and clears it down to one candidate code
// (the block stamp stays, so the block can still be freed as one).
void CsClearCandRecord(_ZOK_CandInf* record, uint16_t code);
