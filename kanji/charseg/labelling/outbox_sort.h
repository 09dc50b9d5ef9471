// Sorting of component boxes through the active list jcs_aet.
//
// A list is copied into jcs_aet, the entries are quicksorted by one 16-bit
// corner of the box and the list is relinked in ascending or, for the
// descending forms, reverse order. A list of ZOKCs_AET_MAX boxes or more
// raises fatal error 518 (and is left as it was when no frame is armed).
#pragma once
#include "kanji/common/records/outbox.h"

constexpr int kCapacityExceeded = 518;

// Sort entries start..end of jcs_aet by one corner, ascending.
void SortAetByLeft(int start, int end);
void SortAetByRight(int start, int end);
void SortAetByTop(int start, int end);
void SortAetByBottom(int start, int end);

// Sort a list; the result is the new head.
_OUTBOX* SortListByLeft(_OUTBOX* list);        // x1 ascending
_OUTBOX* SortListByTop(_OUTBOX* list);         // y1 ascending
_OUTBOX* SortListByBottom(_OUTBOX* list);      // y2 ascending
_OUTBOX* SortListByBottomDesc(_OUTBOX* list);  // y2 descending
_OUTBOX* SortListByRightDesc(_OUTBOX* list);   // x2 descending

// List sort by direction code 0-3.
using OutBoxListSort = _OUTBOX* (*)(_OUTBOX*);
extern const OutBoxListSort csListSortByDirection[4];
