// Stand-ins (see the header): a region of one line, no queues.
#include "kanji/charseg/pending_neighbours.h"

#include <cstdint>

#include "kanji/charseg/work_memory.h"
#include "kanji/common/record_pools.h"
#include "platform/basis/memory.h"

int csLastSlope = 0;
int finishedCount = 0;

int CsCreateRegion(ZOK_RECT*, int dir, int index, const ZOK_IMAGE*) {
    if (!regionInf || index != 0) return 0;
    _LNINF* r = NewLNINF();
    if (!r) return 0;
    r->lineCount = 1;
    r->direction = static_cast<int16_t>(dir);
    regionInf[0] = r;
    return 1;
}

int16_t CsRegionLineCount(int index) { return regionInf && regionInf[index] ? regionInf[index]->lineCount : 0; }

void CsFreeRegion(int index) {
    if (!regionInf || !regionInf[index]) return;
    ZOK2MemFree(regionInf[index]);
    regionInf[index] = nullptr;
}

void CsResetQueues() {}

int CsBoxNextIndex(const _ZOK_CandInf* box) {
    return box ? static_cast<int>(reinterpret_cast<intptr_t>(box->next)) : -1;
}

void CsSetBoxNextIndex(_ZOK_CandInf* box, int index) {
    if (box) box->next = reinterpret_cast<_ZOK_CandInf*>(static_cast<intptr_t>(index));
}

int CsDirectionCode(int dir) { return (dir & 0xC000) == 0x4000 ? (dir == 0x4000 ? 2 : 3) : dir; }
