// The result rings of the hand-over: fixed arrays of 100 entries with
// wrapping indices; merge and srecog are carved from the work memory, the
// result and box rings are file-local.
#include "kanji/charseg/handover/recog_queues.h"

#include "kanji/charseg/memory/work_memory.h"

namespace {

// Carries each recognition result from send to take through fixed rings whose positions all sit in
// `pos`. A send appends its group, its candidates and its box; a take moves the oldest candidates
// into the result ring and then copies them out. The merge entry and the moved result share one
// read position, so both must be in hand before CsPopRecogResult steps it on.
recog_queue resultRing[kRingEntries];
CsBoxQueueEntry boxRing[kRingEntries];
CsQueuePositions pos{};

int Advance(int index) { return index + 1 >= kRingEntries ? 0 : index + 1; }

}  // namespace

CsQueuePositions CsGetQueuePositions() { return pos; }

void CsResetQueues() { pos = CsQueuePositions{}; }

void CsPushMergeQueue(int16_t group, int16_t next, int16_t lineSize, int16_t distance, int16_t crossRatio,
                      _ZOK_CandInf* record) {
    if (!merge) return;
    // The record is kept by pointer, so it has to outlive its stay in the ring.
    merge[pos.mergeWrite] = _MergeQueue{group, next, lineSize, distance, crossRatio, 0, record};
    pos.mergeWrite = Advance(pos.mergeWrite);
}

const _MergeQueue* CsPendingMerge() { return merge ? &merge[pos.readPos] : nullptr; }

void CsPushRecogRequest(const _ZOK_CandInf* record, int mark, int confidence) {
    if (!srecog || !record) return;
    recog_queue& q = srecog[pos.requestWrite];
    for (int k = 0; k < kQueueCandidates; ++k) {
        q.cand[k].code = record->nominee[k].code;
        q.cand[k].score = record->nominee[k].score;
    }
    q.mark = static_cast<int16_t>(mark);
    q.confidence = static_cast<int16_t>(confidence);
    pos.requestWrite = Advance(pos.requestWrite);
}

void CsTakeRecogRequest() {
    if (!srecog) return;
    // Written at readPos, which stays put here, so a second call before the pop would overwrite
    // this result.
    resultRing[pos.readPos] = srecog[pos.requestRead];
    pos.requestRead = Advance(pos.requestRead);
}

void CsPopRecogResult(_ZOK_CandInf* record, int* mark, int* confidence) {
    const recog_queue& q = resultRing[pos.readPos];
    if (record) {
        for (int k = 0; k < kQueueCandidates; ++k) {
            record->nominee[k].code = q.cand[k].code;
            record->nominee[k].score = q.cand[k].score;
        }
    }
    if (mark) *mark = q.mark;
    if (confidence) *confidence = q.confidence;
    pos.readPos = Advance(pos.readPos);
}

void CsPushBoxQueue(int tag, int x, int y, int width, int height) {
    boxRing[pos.boxWrite] = CsBoxQueueEntry{tag, x, y, width, height};
    pos.boxWrite = Advance(pos.boxWrite);
}

void CsPopBoxQueue(int* tag, int* x, int* y, int* width, int* height) {
    const CsBoxQueueEntry& e = boxRing[pos.boxRead];
    if (tag) *tag = e.tag;
    if (x) *x = e.x;
    if (y) *y = e.y;
    if (width) *width = e.width;
    if (height) *height = e.height;
    pos.boxRead = Advance(pos.boxRead);
    ++pos.finishedCount;
}

int CsNoPendingResult() {
    if (pos.finishedCount != 0) {
        pos.resultCount += pos.finishedCount;
        // One subtraction is enough while no more than 100 finishes are added at once: 98 + 3
        // gives 101, which wraps to 1.
        if (pos.resultCount > kRingEntries - 1) pos.resultCount -= kRingEntries;
        pos.finishedCount = 0;
    }
    // Equal positions mean empty, so 100 waiting results would look like none.
    return pos.resultCount == pos.readPos ? 1 : 0;
}
