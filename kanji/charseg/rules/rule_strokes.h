// Rule strokes through the characters of a line, and the mean number of
// black runs crossed in a box.
//
// A wide box of a horizontal line (a tall box of a vertical one) may hold an
// underline (a side line) that joins its characters into one component. The
// stroke is found on a histogram of black percentages over blocks of the
// box's bottom rows (right columns): csRuleHist[row][column], histBlock
// dots per block, histGyou/histRetsu the last row and column in use and
// totalHist the mean percentage per row (column). The stroke's bytes are
// saved to backUpImage (ranges in backUpIndex) and cleared, the line's
// rectangle is labelled again so that the characters come apart, and every
// saved byte is written back, so the image ends as it began.
#pragma once
#include <cstdint>

#include "kanji/common/records/line_box.h"
#include "kanji/common/records/region_records.h"
#include "platform/basis/records/zok_records.h"

// The direction codes whose lines have their rule strokes removed: 0 with
// the horizontal twin, 1 with the vertical one; codes 2 and 3 keep theirs.
constexpr int kRuleCodeH = 0;
constexpr int kRuleCodeV = 1;

// Results of the stroke tests.
constexpr int kRuleFound = 0;
constexpr int kNoRule = 1;
// Results of the erasing.
constexpr int kEraseDone = 0;
constexpr int kEraseRangesFull = 1;  // 1,000 ranges: everything restored
constexpr int kEraseBytesFull = -1;  // 4,200 bytes: stopped, the rest kept
constexpr int kEraseTooThick = -2;   // nothing erased

// Box size limits of the removal.
constexpr int kRuleBoxMinHeight = 8;   // horizontal text: box height
constexpr int kRuleBoxMinWidth = 39;   // vertical text: box width
constexpr int kRuleBoxMaxSide = 399;
constexpr int kRuleBoxMinAspect = 2;

// Mean black runs per row (per column) of the box x, y, width, height of a
// 1-bit image (rows, bytesPerRow); the integer mean, 0 for an empty box.
int CsMeanRowRuns(int x, int y, int width, int height, const uint8_t* rows, int bytesPerRow);
int CsMeanColumnRuns(int x, int y, int width, int height, const uint8_t* rows, int bytesPerRow);
// 1 when the mean runs per row (code 0) or per column (other codes) is
// above 1, else 0.
int CsHasManyRuns(int x, int y, int width, int height, const uint8_t* rows, int bytesPerRow, int code);

// Stroke tests of one box: kRuleFound, or kNoRule. They fill the histogram
// that the erasing of the same box reads.
int CsFindRuleH(const _BSBOX* box, const ZOK_IMAGE* image);
int CsFindRuleV(const _BSBOX* box, const ZOK_IMAGE* image);

// Clears the stroke found in the box by the stroke test just before, saving
// the cleared bytes: kEraseDone, kEraseRangesFull, kEraseBytesFull or
// kEraseTooThick.
int CsEraseRuleH(const _BSBOX* box, ZOK_IMAGE* image);
int CsEraseRuleV(const _BSBOX* box, ZOK_IMAGE* image);

// Saves and clears bytes firstByte..lastByte of one row as one range:
// kEraseDone, kEraseRangesFull (nothing done) or kEraseBytesFull (the bytes
// saved so far stay recorded in the range).
int CsSaveAndClear(ZOK_IMAGE* image, int row, int firstByte, int lastByte);
// Writes every saved byte back and empties the saved ranges.
void CsRestoreErased(ZOK_IMAGE* image);

// The removal on one line, up to its new components: 1 when the line's
// boxes were replaced by its new components (sorted in the order of the
// code; outBoxes NULL when none is left) and the line must be prepared
// again, 0 when the line was left as it was. A line without boxes, a failed
// labelling and (vertical) no component left are fatal 516.
int CsSeparateRuleStrokesH(csLine* line, int code, ZOK_IMAGE* image);
int CsSeparateRuleStrokesV(csLine* line, int code, ZOK_IMAGE* image);

// The removal on one line of a region (code 0: CsRemoveRulesH, code 1:
// CsRemoveRulesV); a line whose components changed is prepared again with
// size, origin and slope (line_cells.h). Afterwards line->boxes is NULL when
// nothing of the line is left.
void CsRemoveRulesH(csLine* line, int size, int origin, int slope, int code, ZOK_IMAGE* image);
void CsRemoveRulesV(csLine* line, int size, int origin, int slope, int code, ZOK_IMAGE* image);
