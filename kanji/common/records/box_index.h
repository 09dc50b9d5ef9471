// The `next` field of a working character box as an index. While
// segmentation and the size revision work on an area, a box's `next` holds
// the index (in charBox) of the box after its group, or -1 when unset,
// instead of a pointer. The index is stored as a pointer-width integer, so
// any index fits and reading it back gives the value written.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

constexpr intptr_t kNoBoxIndex = -1;  // a `next` that was never set

inline intptr_t GetBoxNextIndex(const _ZOK_CandInf* box) { return reinterpret_cast<intptr_t>(box->next); }

inline void SetBoxNextIndex(_ZOK_CandInf* box, intptr_t index) {
    box->next = reinterpret_cast<_ZOK_CandInf*>(index);
}
