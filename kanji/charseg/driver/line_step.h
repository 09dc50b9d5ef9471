// Line stepping: each step of the area driver runs the per-character
// decision over the current line piece until a whole line (ended by its
// newline record) is finished, and runs the size revision per group of
// lines of similar thickness.
#pragma once
#include "platform/basis/records/zok_records.h"

// Cursor results of a step besides the next cursor.
constexpr int kStepRegionDone = -1;
constexpr int kStepAgain = -2;

// The first line's thickness across the line, and the first character of
// the lines the size revision has not yet seen.
extern int csRefThickness;
extern int csSizeGroupStart;

// The next cursor (the charBox index after the line just finished),
// kStepRegionDone when the region has no line left, kStepAgain when
// nothing new was finished. horizontal is handed to the size revision.
int CsSegmentStep(ZOK_RECT* rect, int index, int cursor, const ZOK_IMAGE* image, int horizontal);
// One decision step on the current piece: pos while the piece is open, the
// position after the piece (and after the newline when the line ended)
// when it finished; -1 when the region has no current line.
int CsSegmentLine(ZOK_RECT* rect, int index, int pos, const ZOK_IMAGE* image);
// After a finished piece: the region moves to the next piece (pos
// unchanged) or, at the line's end, writes the newline record at pos and
// moves to the next line (none ends the region); returns the position
// after what it wrote. Fatal 518 past ZOKCs_CHAR_MAX.
int CsNextLine(int index, int pos);
// The counters of line stepping back to their area start.
void CsResetLineStep();
