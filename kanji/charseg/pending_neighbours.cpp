// Stand-in (see the header): no queues yet.
#include "kanji/charseg/pending_neighbours.h"

int finishedCount = 0;

void CsResetQueues() {}
