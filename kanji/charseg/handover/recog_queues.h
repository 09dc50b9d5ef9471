// The rings that carry recognition results from the send step of the
// hand-over to its take step, in the order of the sends.
//
// Four rings of 100 entries, each index wrapping from 99 to 0: `merge` (the
// pending group of each send, in the work memory), `srecog` (the candidates
// of each recognition, in the work memory), the result ring (a request
// moved over by the take step) and the box ring (the box of each send,
// whose read counts one finished recognition). Nothing checks a write index
// against a read index: the decision loop keeps at most one result pending.
// The rings in the work memory are skipped while it is absent.
#pragma once
#include <cstdint>

#include "kanji/charseg/memory/work_records.h"
#include "kanji/common/candidates/cand_inf.h"

constexpr int kRingEntries = 100;

// One entry of the box ring: 0, then the box sent.
struct CsBoxQueueEntry {
    int tag, x, y, width, height;
};

// Every position of the rings; a view for the take step and the tests.
struct CsQueuePositions {
    int readPos;        // shared by merge and the result ring
    int resultCount;    // how far results are available
    int finishedCount;  // recognitions finished since last counted in
    int mergeWrite;
    int requestWrite, requestRead;
    int boxWrite, boxRead;
};
CsQueuePositions CsGetQueuePositions();

// Every position back to 0 (start and end of an area).
void CsResetQueues();

// Appends (group, next, line size, distance, cross ratio, record) to merge.
void CsPushMergeQueue(int16_t group, int16_t next, int16_t lineSize, int16_t distance, int16_t crossRatio,
                      _ZOK_CandInf* record);
// The merge entry at readPos; NULL when the work memory is absent.
const _MergeQueue* CsPendingMerge();

// Appends the record's ten (code, score) pairs, the mark and the confidence to srecog.
void CsPushRecogRequest(const _ZOK_CandInf* record, int mark, int confidence);
// Moves the oldest srecog entry to the result ring at readPos.
void CsTakeRecogRequest();
// Copies the codes and scores of the result at readPos into the record
// (the extra values stay), gives its mark and confidence and advances readPos.
void CsPopRecogResult(_ZOK_CandInf* record, int* mark, int* confidence);

void CsPushBoxQueue(int tag, int x, int y, int width, int height);
// Reads the oldest box entry and counts one finished recognition.
void CsPopBoxQueue(int* tag, int* x, int* y, int* width, int* height);

// Counts the finished recognitions in; 1 when no result is waiting, else 0.
int CsNoPendingResult();
