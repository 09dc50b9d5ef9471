// Test kit: the recording steps that the hand-writing and figure doubles
// share: counting and recording one call, the crash on demand, and the
// scripted chain from the basis allocator (so that the front end and the
// host free it as any chain).
#pragma once
#include <cstring>
#include <initializer_list>

#include "platform/basis/process/memory.h"
#include "tests/kit/outside/outside_double.h"

namespace outsidedouble {

// The fault is kept by volatile operands and hidden from the undefined
// behaviour checks, so that the signal itself is what the guard sees.
__attribute__((no_sanitize("undefined"), noinline)) inline void StoreThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

inline void RecordCall(Control& c, int entry, std::initializer_list<int64_t> args) {
    ++c.calls[entry];
    int i = 0;
    for (int64_t a : args) {
        if (i < kMaxArgs) c.args[entry][i++] = a;
    }
    if (c.eventCount < kMaxEvents) c.events[c.eventCount++] = entry;
    if (c.crashIn == entry) StoreThroughNull();
}

inline _ZOK_CandInf* BuildChain(const Control& c) {
    _ZOK_CandInf* head = nullptr;
    _ZOK_CandInf** link = &head;
    for (int i = 0; i < c.recordCount && i < kMaxRecords; ++i) {
        auto* record = static_cast<_ZOK_CandInf*>(ZOK2MemAlloc(sizeof(_ZOK_CandInf)));
        if (record == nullptr) break;
        std::memset(record, 0, sizeof(*record));
        record->rect = c.records[i].rect;
        record->nominee[0] = {c.records[i].code, c.records[i].score, 0};
        record->scoreLevel = -1;
        *link = record;
        link = &record->next;
    }
    return head;
}

}  // namespace outsidedouble
