// Piece end: the boxes that re-cuts replaced are no longer in the piece's
// chain; they are released and their entries cleared, and the two-cell
// counts that the split decision left on the boxes are cleared.
#include "kanji/charseg/decision/char_decide.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"

namespace {
constexpr uint16_t kTwoCells = 2;

bool InChain(const _BSBOX* chain, const _BSBOX* box) {
    for (const _BSBOX* b = chain; b; b = b->next)
        if (b == box) return true;
    return false;
}
}  // namespace

void CsDropUnusedBoxes(_LNINF* region, _BSBOX** boxes, int count) {
    if (!region || !region->curLine || !boxes) return;
    _BSBOX* chain = region->curLine->boxes;
    for (_BSBOX* b = chain; b; b = b->next)
        if ((b->flags & kBoxCellCountMask) == kTwoCells) b->flags &= static_cast<uint16_t>(~kBoxCellCountMask);
    for (int i = 0; i < count && i < ZOKCs_LINE_BOX_MAX; ++i) {
        _BSBOX* box = boxes[i];
        if (!box || InChain(chain, box)) continue;
        box->next = nullptr;
        ReleaseBSBOXChain(box);
        boxes[i] = nullptr;
    }
}
