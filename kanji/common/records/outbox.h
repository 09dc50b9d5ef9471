// _OUTBOX: one labelled component of black dots (inclusive corners, the
// seed dot from which it can be flood-filled, and the next box of its
// list). The records live in the label pool and are released with it.
#pragma once
#include <cstddef>
#include <cstdint>

struct LabelRun;  // a run of the labelling pass (the labeller's own record)

constexpr int16_t kOutBoxDropped = -1;  // state of a merged or dropped component

struct _OUTBOX {
    int16_t state;   // x of the seed dot; kOutBoxDropped when merged or dropped
    int16_t seedY;   // y of the seed dot
    int16_t x1, y1;  // inclusive corners
    int16_t x2, y2;
    LabelRun* runs;  // working run list of the last row labelled; NULL when returned
    _OUTBOX* next;
};

static_assert(offsetof(_OUTBOX, x1) == 4);
static_assert(offsetof(_OUTBOX, y2) == 10);
static_assert(offsetof(_OUTBOX, runs) == 16);
static_assert(offsetof(_OUTBOX, next) == 24);
static_assert(sizeof(_OUTBOX) == 32);
