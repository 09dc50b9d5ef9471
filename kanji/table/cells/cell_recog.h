// Recognition of the characters of table cells. A cell's corners and the
// current table's origin give its page rectangle; its components are
// labelled without the ruled borders (cell_label.h), its writing direction
// is judged on request (cell_direction.h), and segmentation and recognition
// run inside the bounding box of the components under a recovery frame of
// the cell kind, followed by a fixed list of line passes and the front
// end's font-size and colour callbacks. The chain is stored in the cell and
// belongs to the table (ZOK2FreeTableInf frees it).
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/outbox.h"
#include "kanji/table/structure/table_records.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Status codes of the cell calls.
constexpr int kCellStatusNoCell = 2;     // NULL cell, no current table, missing argument
constexpr int kCellStatusBadRect = 4;    // ZOKTableRecog: page or rectangle unusable
constexpr int kCellStatusTooSmall = 514;

// Modes of the cell calls; any other value goes to segmentation as its
// direction code and runs no direction-specific pass.
constexpr int kCellModeHorizontal = 0;
constexpr int kCellModeVertical = 1;
constexpr int kCellModeJudge = 2;

constexpr int kCellMinSide = 14;  // dots: a cell narrower and lower than this has nothing to read
constexpr short kFontModeCell = 3;  // the font-size callback's cell variant

// Recognises the cell of the current table: 2 (NULL cell or argument, no
// current table: *out NULL, nothing touched), 0 with *out NULL for a cell
// without components, else ZOKCharRecogInCell's status or the colour
// callback's. On return cell->candinf == *out, cell->boxlist is NULL and
// cell->mode holds the direction used; the area state is as found.
ZOK_API int ZOK2CellCharRecog(const ZOK_IMAGE* image, ZOK_Cell* cell, int mode, _ZOK_CandInf** out);
// The same without the front end's hooks, the Latin-script pass, the
// callbacks and the line rectangles; labels only a cell still marked as not
// labelled (a box list set by the caller is used as it is).
ZOK_API int ZOKCellCharRecogForField(ZOK_IMAGE* image, ZOK_Cell* cell, short mode, _ZOK_CandInf** out);
// Structure recognition of the rectangle, then every cell in grid order
// (mode 0, into the cell's own chain). 4 for an unusable page or rectangle,
// the structure status when it fails, else 0 whatever the cells gave.
ZOK_API int ZOKTableRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, ZOK_TABLECTL** out);
// Segmentation and recognition of the given components inside `rect` in
// the direction given: 0 (also for NULL boxes), 514 for a rectangle under
// 14 dots both ways, 1 for memory, 514 or 516 from the box-chain walk, or
// the code of a fatal error (1, 516, 518). The components are consumed
// (the label pool is freed). On failure *out is NULL.
ZOK_API int ZOKCharRecogInCell(_OUTBOX* boxes, const ZOK_IMAGE* image, ZOK_RECT* rect, int direction,
                               _ZOK_CandInf** out);

// Bounding rectangle of a component list (all zero for an empty list).
ZOK_RECT TBF_BoundingRectOfBoxes(const _OUTBOX* boxes);
// True when at least half of the chain's characters (line ends and
// full-width spaces not counted) read as full-width digits first.
bool TBF_IsMostlyDigits(const _ZOK_CandInf* chain);
// The page rectangle of a cell from its corners and the table origin.
ZOK_RECT TBF_CellPageRect(const ZOK_TABLECTL* table, const ZOK_Cell* cell);
