// The segmentation tables that the shared record helpers touch: the line's
// box index (ZOKCs_box), the area's candidate table (charBox) with its fill
// count (CharSegNo), their capacities, and the line-stepping counters. The
// arrays are carved from the area's work memory; outside an area the
// pointers are NULL.
#pragma once
#include <cstdint>

#include "kanji/common/records/line_box.h"
#include "kanji/common/candidates/cand_inf.h"
#include "platform/export.h"

constexpr int kDefaultCharMax = 10000;    // character boxes per area (paper kinds 1 and 2)
constexpr int kDefaultLineBoxMax = 120;   // boxes of a line, lines of an area

ZOK_API int ZOKCs_CHAR_MAX;
ZOK_API int ZOKCs_LINE_BOX_MAX;
ZOK_API _BSBOX** ZOKCs_box;      // ZOKCs_LINE_BOX_MAX + 10 entries
ZOK_API _ZOK_CandInf** charBox;  // ZOKCs_CHAR_MAX entries

// Entries of charBox used by the lines of the area so far.
extern int CharSegNo;

// Line stepping: next box to send, boxes decided, boxes of the piece.
extern int csNextBox;
extern int csDecidedBoxes;
extern int csLineBoxCount;
