// Stand-ins (see the header): no queues, `next` as a pointer-width index.
#include "kanji/charseg/pending_neighbours.h"

#include <cstdint>

int finishedCount = 0;

void CsResetQueues() {}

int CsBoxNextIndex(const _ZOK_CandInf* box) {
    return box ? static_cast<int>(reinterpret_cast<intptr_t>(box->next)) : -1;
}

void CsSetBoxNextIndex(_ZOK_CandInf* box, int index) {
    if (box) box->next = reinterpret_cast<_ZOK_CandInf*>(static_cast<intptr_t>(index));
}

