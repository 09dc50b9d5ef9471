// Room for a line piece in the box array of the cut lattice. The array
// takes ZOKCs_LINE_BOX_MAX - 1 boxes of one piece before its NULL end. A
// piece with more boxes is read all the same: its specks are left out
// first, and what still does not fit is carried over into a new piece of
// the same line, read after it with no line end between the two. Specks
// that float above a letter leave any horizontal piece.
#pragma once

#include "kanji/common/records/line_box.h"
#include "kanji/common/records/region_records.h"

// The boxes of a piece's chain from first on.
int CsChainBoxCount(const _BSBOX* first);

// When the chain from first holds more boxes than the box array takes,
// unlinks the specks after first: boxes under the speck side on both
// sides, and the units of the cell step made only of such boxes (a unit
// with a larger box stays whole). The speck side is the one of the cell
// step (the piece's character length along the line / kSpeckDivisorA), at
// least kSpeckLineSide dots. piece may be NULL (then the floor alone
// counts). The number of boxes left out.
int CsLeaveOutSpecks(const csLine* piece, _BSBOX* first, int dir);

// In a horizontal piece, unlinks the specks (both sides under the speck
// side, each less than twice the other) that float wholly above the top of the
// box after them, over a box at least three times their width: dots a
// scan left above a letter, which read poorly alone and spoil the letter
// when taken with it. The dots of i and j stand over a narrower stem and
// stay. The number of boxes left out.
int CsLeaveOutFloatingSpecks(const csLine* piece, _BSBOX* first, int dir);

// Ends piece's chain at last and makes rest (the boxes after last) a new
// piece that follows piece in its line, with piece's measures and no
// blanks before it. False when arguments are unusable or no record can be
// had (nothing is changed then).
bool CsCarryOverPiece(csLine* piece, _BSBOX* last, _BSBOX* rest);
