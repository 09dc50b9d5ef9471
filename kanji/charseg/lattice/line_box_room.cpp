// Fitting an over-long line piece into the box array, and the specks that
// float above a letter (see line_box_room.h).
//
// Leaving specks out unlinks them from the chain only, as the cell step
// does with isolated specks: the records stay in their pool until the area
// ends. The piece carried over is a copy of the piece record, so that the
// rest of the line keeps the sizes, pitch and class its line was given;
// it takes the piece's place in the chain of pieces, before any piece that
// followed, and shares its next line.
#include "kanji/charseg/lattice/line_box_room.h"

#include <algorithm>

#include "kanji/charseg/cells/box_axes.h"
#include "kanji/charseg/cells/piece_cells.h"
#include "kanji/charseg/lines/line_cells.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"

namespace {

// A letter's own dot stands over a stem about twice its width (i, j); a
// speck over a letter three times its width or more is no part of it.
constexpr int kDottedStemRatio = 3;

int SpeckSide(const csLine* piece, int dir) {
    // The character length along the line, as the cell step reads it.
    const int length = !piece ? 0 : CsIsHorizontalLayout(dir) ? piece->charWidth : piece->charHeight;
    return std::max(length / kSpeckDivisorA, kSpeckLineSide);
}

bool IsSpeck(const _BSBOX* box, int side) { return CsAlongX::Length(box) < side && CsAlongX::Thickness(box) < side; }

// The last box of the unit that box opens: the next box closing a unit,
// else the chain's last box. box itself when it opens none.
_BSBOX* UnitEnd(_BSBOX* box) {
    if (!(box->flags & kBoxUnitFirst)) return box;
    _BSBOX* b = box;
    while (b->next) {
        b = b->next;
        if (b->flags & kBoxUnitLast) break;
    }
    return b;
}

bool AllSpecks(const _BSBOX* from, const _BSBOX* to, int side) {
    for (const _BSBOX* b = from;; b = b->next) {
        if (!IsSpeck(b, side)) return false;
        if (b == to) return true;
    }
}

}  // namespace

int CsChainBoxCount(const _BSBOX* first) {
    int n = 0;
    for (const _BSBOX* b = first; b; b = b->next) ++n;
    return n;
}

int CsLeaveOutSpecks(const csLine* piece, _BSBOX* first, int dir) {
    if (!first || !CsIsDirectionCode(dir)) return 0;
    if (CsChainBoxCount(first) < ZOKCs_LINE_BOX_MAX) return 0;
    const int side = SpeckSide(piece, dir);
    int left = 0;
    // kept: the last box that stays; a unit stays or goes whole.
    for (_BSBOX* kept = UnitEnd(first); kept->next;) {
        _BSBOX* const from = kept->next;
        _BSBOX* const to = UnitEnd(from);
        if (AllSpecks(from, to, side)) {
            for (const _BSBOX* b = from;; b = b->next) {
                ++left;
                if (b == to) break;
            }
            kept->next = to->next;
        } else {
            kept = to;
        }
    }
    return left;
}

int CsLeaveOutFloatingSpecks(const csLine* piece, _BSBOX* first, int dir) {
    if (!first || !CsIsHorizontalLayout(dir)) return 0;
    const int side = SpeckSide(piece, dir);
    int left = 0;
    _BSBOX* before = nullptr;  // set before any speck is left out: the first box stays
    for (_BSBOX* b = first; b && b->next;) {
        _BSBOX* const below = b->next;
        const int width = b->x2 - b->x1 + 1, height = b->y2 - b->y1 + 1;
        const int belowWidth = below->x2 - below->x1 + 1;
        const int centre2 = b->x1 + b->x2;
        const bool floating = b != first && IsSpeck(b, side) && !IsSpeck(below, side) && height < width * 2 &&
                              width < height * 2 && b->y2 < below->y1 && belowWidth >= width * kDottedStemRatio &&
                              centre2 >= below->x1 * 2 - width && centre2 <= below->x2 * 2;
        if (!floating) {
            before = b;
            b = below;
            continue;
        }
        // The unit marks stay with the boxes that remain.
        if ((b->flags & kBoxUnitFirst) && !(b->flags & kBoxUnitLast)) below->flags |= kBoxUnitFirst;
        if ((b->flags & kBoxUnitLast) && !(b->flags & kBoxUnitFirst)) before->flags |= kBoxUnitLast;
        before->next = below;
        ++left;
        b = below;
    }
    return left;
}

bool CsCarryOverPiece(csLine* piece, _BSBOX* last, _BSBOX* rest) {
    if (!piece || !last || !rest || last->next != rest) return false;
    csLine* added = NewLineRecord();
    if (!added) return false;
    *added = *piece;
    added->lineFlags = static_cast<uint16_t>(piece->lineFlags & ~kLineBlanksMask);
    added->boxes = rest;
    added->nextPiece = piece->nextPiece;
    added->nextLine = piece->nextLine;
    piece->nextPiece = added;
    last->next = nullptr;
    return true;
}
