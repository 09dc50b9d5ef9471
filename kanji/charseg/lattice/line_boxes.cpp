// Numbering a line piece's boxes into the cut lattice (see cut_lattice.h).
//
// The chain of the piece is walked once. A wide box with more than one
// black run per row (horizontal) or per column is handed to the valley
// split of the direction; its pieces take the indices from the box's own
// on, chained among themselves only, so the piece's chain keeps the boxes
// it had. Groups follow the unit marks of the cell step: a unit's first box
// (0x8000) opens a group that its last box (0x4000) closes; any other box,
// or the pieces of a split box, is a group of its own outside a unit and an
// interior index inside one.
//
// A piece longer than the box array is not given up (line_box_room.h):
// its specks are left out before the walk, and when the walk reaches the
// array's last entry the piece is closed there and the rest of its chain
// carried over into a new piece. An open unit is not cut: the piece then
// closes before the unit's first box, unless the unit began the piece, in
// which case the unit ends with the piece. A split that would leave no
// room after it is not made: the box stays whole.
#include <algorithm>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/lattice/cut_lattice.h"
#include "kanji/charseg/lattice/line_box_room.h"
#include "kanji/charseg/rules/rule_strokes.h"
#include "kanji/charseg/lattice/valley_split.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {

constexpr int kNoOpenUnit = -1;

void ClearIndex(int k, bool interior) {
    if (interior) range[k] = -1;
    segcount[k] = 0;
    lastCharBox[k] = nullptr;
}

bool WantsSplit(const _BSBOX* box, int i, const ZOK_IMAGE* image, int dir) {
    const int c = box->flags & kBoxCellCountMask;
    if (c <= 0 || !image || !image->data) return false;
    if (i + c >= ZOKCs_LINE_BOX_MAX - kCutRoomBoxes) return false;
    // Rows below the image are not read.
    const int bottom = std::min<int>(box->y2, image->height - 1);
    if (bottom < box->y1) return false;
    return CsHasManyRuns(box->x1, box->y1, box->x2 - box->x1 + 1, bottom - box->y1 + 1, image->data,
                         image->bytesPerRow, dir) != 0;
}

// Writes the group bookkeeping of the indices i .. end that box (with the
// flags it had before any split) now covers.
void Bookkeep(uint16_t flags, int i, int end, int* open) {
    for (int k = i + 1; k < end; ++k) ClearIndex(k, true);
    if (flags & kBoxUnitFirst) {
        if (end > i) ClearIndex(end, true);
        *open = i;
        return;
    }
    if ((flags & kBoxUnitLast) && *open != kNoOpenUnit) {
        // The unit from its opening box to the last index of this box.
        if (end > i) ClearIndex(i, true);
        range[*open] = static_cast<int16_t>(end);
        range[end] = static_cast<int16_t>(*open);
        segcount[*open] = segcount[end] = 0;
        lastCharBox[*open] = lastCharBox[end] = nullptr;
        *open = kNoOpenUnit;
        return;
    }
    // A closing mark without an open unit is taken as a box of its own, so
    // that no group is written before the array.
    if (*open == kNoOpenUnit) {
        range[i] = static_cast<int16_t>(end);
        range[end] = static_cast<int16_t>(i);
    } else {
        range[i] = range[end] = -1;
    }
    segcount[i] = segcount[end] = 0;
    lastCharBox[i] = lastCharBox[end] = nullptr;
}

// Where the walk stands in the piece's chain: the chain box before the
// current index, and the box that opened the unit still open with the
// chain box before it.
struct ChainPlace {
    _BSBOX* before = nullptr;
    _BSBOX* unitBox = nullptr;
    _BSBOX* beforeUnit = nullptr;
};

// Closes the piece at index i, where boxes[i] (a box of the piece's chain)
// finds no room, and carries the rest over; the box count of the piece.
int ClosePiece(_LNINF* line, _BSBOX** boxes, int i, const ChainPlace& at, int open) {
    int cut = i;
    _BSBOX* last = at.before;
    _BSBOX* rest = boxes[i];
    if (open != kNoOpenUnit && at.beforeUnit) {
        cut = open;
        last = at.beforeUnit;
        rest = at.unitBox;
    } else if (open != kNoOpenUnit) {
        // The unit began the piece: it ends with it.
        range[open] = static_cast<int16_t>(cut - 1);
        range[cut - 1] = static_cast<int16_t>(open);
        segcount[open] = segcount[cut - 1] = 0;
        lastCharBox[open] = lastCharBox[cut - 1] = nullptr;
    }
    if (!line || !line->curLine || !last) {
        CsFatalError(kAreaBrokenChain);
        return 0;
    }
    if (!CsCarryOverPiece(line->curLine, last, rest)) {
        CsFatalError(kAreaMemory);
        return 0;
    }
    // The entries from the cut on belong to the carried-over piece now.
    for (int k = cut; k <= i; ++k) boxes[k] = nullptr;
    return cut;
}

}  // namespace

int CsCutLineBoxes(_LNINF* line, _BSBOX** boxes, _BSBOX* first, int start, const ZOK_IMAGE* image,
                   const ZOK_RECT* rect, int dir) {
    if (!boxes || !range || !segcount || !lastCharBox || start < 0 || start >= ZOKCs_LINE_BOX_MAX) return 0;
    boxes[start] = first;
    if (!first) return start;
    CsLeaveOutSpecks(line ? line->curLine : nullptr, first, dir);
    CsLeaveOutFloatingSpecks(line ? line->curLine : nullptr, first, dir);
    const CsValleySplitFn split = CsValleySplit(dir);
    int open = kNoOpenUnit;
    ChainPlace at;
    int i = start;
    for (;;) {
        _BSBOX* const box = boxes[i];
        if (i + 1 >= ZOKCs_LINE_BOX_MAX) return ClosePiece(line, boxes, i, at, open);
        const uint16_t flags = box->flags;
        _BSBOX* const following = box->next;
        int end = i;
        if (split && WantsSplit(box, i, image, dir)) {
            end = split(line, boxes, i, image, rect);
            if (end >= ZOKCs_LINE_BOX_MAX) {
                CsFatalError(kAreaCapacity);
                return 0;
            }
            if (end < i) end = i;
            if (end + 1 >= ZOKCs_LINE_BOX_MAX) {
                // No room after the pieces: the box is read whole.
                boxes[i] = box;
                end = i;
            }
        }
        const int wasOpen = open;
        Bookkeep(flags, i, end, &open);
        if (open != kNoOpenUnit && open != wasOpen) {
            at.unitBox = box;
            at.beforeUnit = at.before;
        }
        at.before = box;
        const int next = end + 1;
        boxes[next] = following;
        i = next;
        if (!following) return next;
    }
}

void CsEndsToAbsolute(int b, int from, int to) {
    if (!charBox || from < 0 || to > ZOKCs_CHAR_MAX) return;
    for (int m = from; m < to; ++m)
        for (_ZOK_CandInf* r = charBox[m]; r; r = r->alt) {
            const intptr_t end = b + GetBoxNextIndex(r) + 1;
            if (end >= ZOKCs_CHAR_MAX) {
                CsFatalError(kAreaCapacity);
                return;
            }
            SetBoxNextIndex(r, end);
        }
}
