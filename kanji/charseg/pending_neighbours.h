// Stand-ins for the queue reset and the box-index accessors that the driver
// calls and that are being built beside it; removed when those arrive.
#pragma once
#include <cstdint>

#include "kanji/common/cand_inf.h"
#include "platform/basis/zok_records.h"

void CsResetQueues();
extern int finishedCount;
int CsBoxNextIndex(const _ZOK_CandInf* box);
void CsSetBoxNextIndex(_ZOK_CandInf* box, int index);
