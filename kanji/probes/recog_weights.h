// Weights of a recognised chain: how readable an area was under a filter or
// a binarisation, from the first candidates' distances. Lower is better;
// kUnusableWeight means the area did not read as text.
#pragma once
#include "kanji/common/candidates/cand_inf.h"

constexpr int kUnusableWeight = 10000;

// The filter weight of newspaper recognition: the mean first distance of
// the records whose code is a full-width digit, Latin letter, kana or kanji
// (a few bar-like shapes left out), unusable when none counts or when they
// are fewer than two thirds of all records (line ends included).
int FilterChainWeight(const _ZOK_CandInf* chain);

// The weight of the colour-filter probes: the mean first distance of the
// records whose first code is not a blank, a mark or a bar-like shape.
// Unusable with 10 or fewer such records or a mean below 500. Mode 1 stores
// the number counted in *count; mode 0 reads *count as the reference and
// finds a version that counts fewer than two thirds of it unusable.
int CalcRecogWeight(const _ZOK_CandInf* chain, int* count, int mode);

// True for the codes that CalcRecogWeight leaves out.
bool IsLeftOutOfRecogWeight(uint16_t code);
