// Character boxes of the hand-over: the box of a group of line boxes, the
// box of a code without an image, the release of an alternative range and
// the blank result. Boxes come from the character-box pool, which is
// emptied only as a whole, so nothing here frees a record.
#include <algorithm>

#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"

namespace {

void ClearCandidates(_ZOK_CandInf* box) {
    for (ZOK_NOMINEE& n : box->nominee) n = ZOK_NOMINEE{0, 0, 0};
}

// The caller must set the next index afterwards, as CsNextLine does. The scoreLevel of -1 is no
// unique marker: CsResultState also gets it from a first score of 764, as -200 / 134 truncates to
// -1.
void MarkUnrecognised(_ZOK_CandInf* box) {
    box->scoreLevel = -1;
    SetBoxNextIndex(box, kNoBoxIndex);
    box->flags2 = 0;
    box->alt = nullptr;
}

// Checks only the upper bound; CsNewGroupCandidate has already rejected a negative i.
bool FollowsLatin(int i) {
    if (!lastCharBox || i >= ZOKCs_LINE_BOX_MAX + kLineBoxSlack) return false;
    const _ZOK_CandInf* previous = lastCharBox[i];
    return previous && (previous->flags & kFlagLatinDigit);
}
}  // namespace

_ZOK_CandInf* CsNewGroupCandidate(_BSBOX** boxes, int i, int j) {
    if (!boxes || i < 0 || j < i) {
        CsFatalError(kBrokenChain);
        return nullptr;
    }
    // Checks the whole range before allocating, because a pool record cannot be given back singly.
    for (int k = i; k <= j; ++k)
        if (!boxes[k]) {
            CsFatalError(kBrokenChain);
            return nullptr;
        }
    _ZOK_CandInf* box = AllocCharBox();
    if (!box) return nullptr;
    int16_t x = boxes[i]->x1, y = boxes[i]->y1, right = boxes[i]->x2, bottom = boxes[i]->y2;
    for (int k = i + 1; k <= j; ++k) {
        x = std::min(x, boxes[k]->x1);
        y = std::min(y, boxes[k]->y1);
        right = std::max(right, boxes[k]->x2);
        bottom = std::max(bottom, boxes[k]->y2);
    }
    // Corners are inclusive, hence the plus 1: x from 10 to 19 gives width 10.
    box->rect = ZOK_RECT{x, y, static_cast<int16_t>(right - x + 1), static_cast<int16_t>(bottom - y + 1)};
    ClearCandidates(box);
    // Must come after ClearCandidates, which would wipe the mark; a single line box never gets it.
    if (i != j && FollowsLatin(i)) box->nominee[0].code = kLatinFollowMark;
    MarkUnrecognised(box);
    box->flags = 0;
    return box;
}

_ZOK_CandInf* CsNewCodeBox(uint16_t code, uint16_t flags) {
    _ZOK_CandInf* box = AllocCharBox();
    if (!box) return nullptr;
    box->rect = ZOK_RECT{0, 0, 0, 0};
    ClearCandidates(box);
    box->nominee[0].code = code;
    box->flags = static_cast<uint16_t>(flags | kFlagSettled);
    MarkUnrecognised(box);
    return box;
}

// Returns the record after q, or null when q is null, and writes no link itself, so the caller
// must join its chain to the result.
_ZOK_CandInf* CsReleaseAltRange(_ZOK_CandInf* p, _ZOK_CandInf* q) {
    _ZOK_CandInf* end = q ? q->alt : nullptr;
    for (_ZOK_CandInf* r = p; r && r != end; r = r->alt) NoOperation(r);
    return end;
}

void CsSetSpaceResult(_ZOK_CandInf* box, int* mark, int* confidence) {
    if (box) {
        for (ZOK_NOMINEE& n : box->nominee) {
            n.code = kSpaceCode;
            n.score = 0;
        }
        // CsResultState rates a box by its first score and the gap to the second, so both are set
        // after the loop zeroes them all.
        box->nominee[0].score = kSpaceFirstScore;
        box->nominee[1].score = kSpaceSecondScore;
    }
    if (mark) *mark = 0;
    if (confidence) *confidence = 1;
}
