// The writing direction of a table cell, judged from its components: the
// character size is estimated, the character-sized components are projected
// into a row and a column profile with the table skew undone, and the
// profile whose runs look like characters decides.
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"
#include "platform/export.h"

// 1 for vertical writing, 0 for horizontal (also when memory is short).
// (x, y, w, h): the bounding rectangle of the components; co, si: the table
// skew's cosine and sine times 10000.
ZOK_API int16_t ZOKTBF_JudgeCharDirect(const _OUTBOX* boxes, int16_t x, int16_t y, int16_t w, int16_t h,
                                       int32_t co, int32_t si);
