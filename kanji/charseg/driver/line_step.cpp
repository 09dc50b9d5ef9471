// Line stepping. A step drives the decision over the current piece, one
// decision per round, until the walk along the finished characters meets a
// newline record; it returns the index after that newline. The size
// revision runs over the characters of each group of lines whose thickness
// stays within a tenth of the first line's, and over the last group when the
// region ends.
#include "kanji/charseg/driver/line_step.h"

#include <cstdlib>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/blanks/blank_insert.h"
#include "kanji/charseg/decision/char_decide.h"
#include "kanji/charseg/lattice/cut_lattice.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/settings.h"
#include "kanji/smart/size_revision.h"

int csRefThickness = 0;
int csSizeGroupStart = 0;

namespace {
constexpr int kThicknessPercent = 10;  // a line this much thicker or thinner starts a new size group

_LNINF* Region(int index) {
    if (!regionInf || index < 0 || index >= ZOKCs_MaxRect) return nullptr;
    return regionInf[index];
}

void ReviseGroup(int horizontal) {
    if (ParamLinePasses() && CharSegNo >= 1) ReviseCharSize(csSizeGroupStart, CharSegNo - 1, horizontal != 0);
}

// The region has no current line: hand out what is left, else revise the
// last group and end.
int RegionEnd(int cursor, int horizontal) {
    if (cursor != CharSegNo) return CharSegNo;
    ReviseGroup(horizontal);
    return kStepRegionDone;
}
}  // namespace

void CsResetLineStep() {
    csRefThickness = 0;
    csSizeGroupStart = 0;
    CsResetLoopGuard();
}

int CsSegmentStep(ZOK_RECT* rect, int index, int cursor, const ZOK_IMAGE* image, int horizontal) {
    _LNINF* region = Region(index);
    if (!region || !region->curLine) return RegionEnd(cursor, horizontal);
    if (!charBox) {
        CsFatalError(kAreaBrokenChain);
        return kStepRegionDone;
    }

    const int t = region->curLine->curEnd - region->curLine->curStart;
    if (CharSegNo == 0) {
        csRefThickness = t;
        csSizeGroupStart = 0;
    } else if (std::abs(t - csRefThickness) * 100 > csRefThickness * kThicknessPercent && ParamLinePasses() &&
               CharSegNo >= 1) {
        ReviseCharSize(csSizeGroupStart, CharSegNo - 1, horizontal != 0);
        csSizeGroupStart = CharSegNo;
    }

    // One decision per round; the walk over the finished characters goes
    // on from where the last round left it.
    int pos = CharSegNo;
    int walk = CharSegNo;
    int s = pos;
    for (;;) {
        s = CsSegmentLine(rect, index, pos, image);
        if (s == -1) return RegionEnd(cursor, horizontal);
        CharSegNo = s;
        pos = s;
        bool newline = false;
        while (walk < s) {
            const _ZOK_CandInf* rec = walk < ZOKCs_CHAR_MAX ? charBox[walk] : nullptr;
            const int next = rec ? static_cast<int>(GetBoxNextIndex(rec)) : -1;
            if (!rec || next <= walk) {
                CsFatalError(kAreaBrokenChain);
                return kStepRegionDone;
            }
            walk = next;
            if (rec->nominee[0].code == kLineEndCode) {
                newline = true;
                break;
            }
        }
        if (newline) break;
    }

    if (region->lineCount == 1) {
        if (s != cursor) return s;
        if (s < ZOKCs_CHAR_MAX && charBox[s]) s = static_cast<int>(GetBoxNextIndex(charBox[s]));
    }
    return s == cursor ? kStepAgain : s;
}

int CsSegmentLine(ZOK_RECT* rect, int index, int pos, const ZOK_IMAGE* image) {
    _LNINF* region = Region(index);
    if (!region || !region->curLine) return -1;
    const int code = region->direction;

    if (region->curBox == region->curLine->boxes) {
        csNextBox = csDecidedBoxes = csLineBoxCount = 0;
        pos = CsAddLineStartSpaces(region, pos);
        csLineBoxCount = CsCutLineBoxes(region, ZOKCs_box, region->curBox, 0, image, rect, code);
        if (csLineBoxCount <= 0) {
            CsFatalError(kAreaBrokenChain);
            return -1;
        }
    }
    csLineBoxCount = CsDecideNextChar(region, pos, ZOKCs_box, csLineBoxCount, index, image, rect, code);
    if (csDecidedBoxes < 0) {
        CsFatalError(kAreaBrokenChain);
        return -1;
    }
    if (csLineBoxCount != csDecidedBoxes) return pos;

    CsDropUnusedBoxes(region, ZOKCs_box, csLineBoxCount);
    const int m = CsInsertSpaces(region, pos, csLineBoxCount, code);
    csLineBoxCount = m;
    if (pos + m >= ZOKCs_CHAR_MAX) {
        CsFatalError(kAreaCapacity);
        return -1;
    }
    return CsNextLine(index, pos + m);
}
