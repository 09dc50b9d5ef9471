// Moving on after a finished piece: to the next piece of the same line, or,
// at the line's end, past a newline record to the next line (none ends the
// region). Either way the next piece starts with no previous character and
// the line counters of the decision back at zero.
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/driver/line_step.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/region_records.h"

namespace {
constexpr int16_t kNoPrevious = -1;  // prevSize and prevGap at a piece start
}  // namespace

int CsNextLine(int index, int pos) {
    if (!regionInf || index < 0 || index >= ZOKCs_MaxRect || !regionInf[index] || !charBox || pos < 0) {
        CsFatalError(kAreaBrokenChain);
        return pos;
    }
    _LNINF* region = regionInf[index];
    csLine* piece = region->curLine;
    if (!piece) {
        CsFatalError(kAreaBrokenChain);
        return pos;
    }
    if (piece->nextPiece) {
        region->curLine = piece->nextPiece;
        region->refBox = nullptr;
        region->curBox = region->curLine->boxes;
    } else {
        if (pos + 1 >= ZOKCs_CHAR_MAX) {
            CsFatalError(kAreaCapacity);
            return pos;
        }
        _ZOK_CandInf* newline = CsNewCodeBox(kLineEndCode, 0);
        if (!newline) {
            CsFatalError(kAreaMemory);
            return pos;
        }
        SetBoxNextIndex(newline, pos + 1);
        charBox[pos] = newline;
        region->curLine = piece->nextLine;
        if (region->curLine) {
            region->refBox = nullptr;
            region->curBox = region->curLine->boxes;
        }
        ++pos;
    }
    region->prevSize = kNoPrevious;
    region->prevGap = kNoPrevious;
    region->prevFlags = 0;
    csNextBox = csDecidedBoxes = csLineBoxCount = 0;
    return pos;
}
