// The character test of sideways runs in vertical text: a run of Latin
// letters, digits or marks set on its side reads with high distances, and
// these characters belong to such a run. Used by segmentation's path mark
// and by the vertical line pass that extends the marked runs.
#pragma once
#include "kanji/common/candidates/cand_inf.h"

constexpr int kSidewaysDistance = 850;  // a first distance at or above this counts

// 0 for the comma and full stop; 1 for the listed marks, digits and
// letters; otherwise 1 when the first distance is kSidewaysDistance or more.
int IsSidewaysRunChar(const _ZOK_CandInf* record);
