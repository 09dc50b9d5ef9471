// The lattice's last-box links shared by the decision and re-opening code:
// the last line box a candidate record covers (its `next` index), and the
// table of the record that ends at each box, whose writes outside the
// area's box range are fatal (518).
#pragma once
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"

inline int LastBox(const _ZOK_CandInf* rec) { return static_cast<int>(GetBoxNextIndex(rec)); }

inline void SetLastCharBox(int i, _ZOK_CandInf* rec) {
    if (i < 0 || i >= ZOKCs_LINE_BOX_MAX) {
        CsFatalError(kAreaCapacity);
        return;
    }
    lastCharBox[i] = rec;
}
