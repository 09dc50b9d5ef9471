// The cut lattice of a line piece: its boxes numbered in reading order in
// ZOKCs_box, the groups of boxes decided together in `range`, the state of
// each group in `segcount`, the record ending before each box in
// `lastCharBox`, and the chains of candidate records in charBox from the
// line's base on. A record's `next` holds its end: the index of its last
// box while its group is worked (local form), base + last + 1 once the
// group is resolved (absolute form, the charBox index of the chains that
// follow it).
#pragma once

#include "kanji/common/records/line_box.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

constexpr int kCutRoomBoxes = 5;  // box array entries kept free of cell-count splits
constexpr int kGroupResolved = 5; // segcount of a group whose path is chosen

// Numbers the boxes of the chain from first into boxes[start ..], splitting
// wide boxes (cell count above 0, more than one black run per row or
// column on the mean) at their valleys, and writes the groups of the units
// and of the pieces. Returns the count of boxes (the index of the NULL
// entry); 0 for unusable arguments. A piece with more boxes than the array
// takes loses its specks first and is then closed at the array's end, the
// rest of its chain becoming the next piece of the line (line_box_room.h).
// Fatal 518 when a split ends beyond the box array; 1 when no record is
// left for the new piece.
int CsCutLineBoxes(_LNINF* line, _BSBOX** boxes, _BSBOX* first, int start, const ZOK_IMAGE* image,
                   const ZOK_RECT* rect, int dir);

// Splits boxes[index] again (its cell count has been set by the re-cut
// test) and returns the new box count. The later boxes, their groups,
// states, records and record ends, and the pending merge entries move by
// the pieces added; the pieces join the group around them; the caller's
// next box to send (csNextBox) moves past the new group when index is
// current. Without room or without a valley the box's cell count is
// cleared and n returned. b is the line's charBox base.
int CsRecutBox(_LNINF* line, int b, _BSBOX** boxes, int n, int index, int current, const ZOK_IMAGE* image,
               const ZOK_RECT* rect, int dir);

// Switches the record ends of the chains charBox[from .. to-1] to absolute
// form (end = b + end + 1); an end at or beyond ZOKCs_CHAR_MAX is fatal 518.
void CsEndsToAbsolute(int b, int from, int to);
