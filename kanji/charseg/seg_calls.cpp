// Defaults of segmentation's internal call table: the real functions.
#include "kanji/charseg/seg_calls.h"

#include "kanji/char/entry/recog_entry.h"

namespace {
void NoLineCells(_LNINF*, int, const ZOK_RECT*, int, ZOK_IMAGE*) {}

CsCallTable DefaultCalls() {
    CsCallTable calls{};
    calls.recognize = ZOKRecogKanji;
    calls.buildLineCells = NoLineCells;
    return calls;
}
}  // namespace

CsCallTable csCalls = DefaultCalls();

void CsResetCallTable() { csCalls = DefaultCalls(); }
