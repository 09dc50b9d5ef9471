// Acceptance tests of the re-reading passes: whether the chain that a box
// (or a run of boxes) read as on a second reading may take the place of the
// records read before. Both trim a line end at the chain's end (freeing it;
// the holder is cleared when nothing else was there) and refuse a chain
// with a line end inside it. The chain is left to the caller either way.
#pragma once
#include "kanji/common/candidates/cand_inf.h"

constexpr int kDigitRejectDistance = 920;  // a re-read digit above this distance is refused

// 1 when the chain holds at least one record and the mean of their first
// distances (integer division) is not above oldMean; else 0.
int AcceptByMeanScore(_ZOK_CandInf** chain, int oldMean);
// As AcceptByMeanScore, but at least two records are needed and any first
// distance above kDigitRejectDistance refuses.
int AcceptDigitResult(_ZOK_CandInf** chain, int oldDistance);
