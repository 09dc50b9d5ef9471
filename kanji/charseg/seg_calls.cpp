// Defaults of segmentation's internal call table: the real functions.
#include "kanji/charseg/seg_calls.h"

#include "kanji/char/entry/recog_entry.h"

namespace {
CsCallTable DefaultCalls() {
    CsCallTable calls{};
    calls.recognize = ZOKRecogKanji;
    return calls;
}
}  // namespace

CsCallTable csCalls = DefaultCalls();

void CsResetCallTable() { csCalls = DefaultCalls(); }
