// Stand-ins for the region, skew and queue functions that the driver calls
// and that are being built beside it; removed when those arrive.
#pragma once
#include <cstdint>

#include "kanji/common/cand_inf.h"
#include "platform/basis/zok_records.h"

int CsCreateRegion(ZOK_RECT* rect, int dir, int index, const ZOK_IMAGE* image);
int16_t CsRegionLineCount(int index);
void CsFreeRegion(int index);
extern int csLastSlope;
void CsResetQueues();
extern int finishedCount;
int CsBoxNextIndex(const _ZOK_CandInf* box);
void CsSetBoxNextIndex(_ZOK_CandInf* box, int index);
int CsDirectionCode(int dir);
