// The font-size estimate of recognised text: from the character boxes of a
// chain, the em size of the text, the extra spacing between characters and
// between lines, kept process-wide until the next estimate. The engine asks
// for it through two callbacks (an area's or a cell's characters; the reset
// at the start of a cell); the host reads it with ZOKGetFontSize and can run
// it on a chain of its own with the ZOKCalc...FontSize exports.
//
// The steps are public to the front end so that each can be checked alone:
// MeasureLines (mean character size, smallest gaps), the blank insertion of
// one writing direction, and one of three final fits of the size to the
// extent of the lines.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

// Pitch value before anything was measured (the estimate's own marker).
inline constexpr int kPitchUnset = 65565;
// Direction value of vertical writing; any other value is horizontal.
inline constexpr int kDirectionVertical = 1;
// Modes of the font-size callback: 3 is a table cell.
inline constexpr int kFontModeCell = 3;

struct FontEstimate {
    double fontSize;  // em size of the text, page dots
    int linePitch;    // extra spacing between lines, dots
    int charPitch;    // extra spacing between characters, dots
    int slope;        // shift across the line, 1/10000 dot per dot along it
};

extern FontEstimate g_fontEstimate;

// Resolution of the estimate: the page's x resolution, 400 dpi without one.
int FontDpi();
// (int) of a double as the processor truncates it: toward zero, and
// INT32_MIN for NaN or a value outside the int range.
int TruncToInt(double value);

// Callback 1: estimates the size of the chain's text and inserts line feeds
// (and, with withSpaces, leading blanks) into it: 0, 1 when a record to
// insert could not be made, 2 for a null chain pointer or area.
int CalcLineFontSize(_ZOK_CandInf** chain, ZOK_RECT* area, short direction, int slope, int withSpaces, short mode);
// Callback 2: the default size (10.5 points) with its line pitch.
void ResetFontSize();

// Adds one character's size estimate to count and sum (see the source).
void EstimateCharSize(const _ZOK_CandInf* record, int* count, int64_t* sum, int limit);
// Measures the chain: font size and the smallest gaps, and the extents e1
// and e2 across and along the lines (-1 while nothing was measured).
void MeasureLines(const _ZOK_CandInf* chain, const ZOK_RECT& area, int direction, int* e1, int* e2,
                  int withSpaces);
// Line extents of the records from `first` up to the next line feed (code
// 0x8140 skipped); `low` and `high` keep their start values when nothing
// is measured.
void GetColumnExtent(const _ZOK_CandInf* first, const ZOK_RECT& area, int* left, int* right);
void GetRowExtent(const _ZOK_CandInf* first, const ZOK_RECT& area, int* top, int* bottom);
// Inserts the blank lines (and leading blanks) of one writing direction:
// 0, or 1 when a record could not be made.
int InsertBlanksVertical(_ZOK_CandInf** chain, const ZOK_RECT& area, int withSpaces);
int InsertBlanksHorizontal(_ZOK_CandInf** chain, const ZOK_RECT& area, int withSpaces);
// The final fits of the size to the extent of the lines.
void FitFontToLines(const _ZOK_CandInf* first, const ZOK_RECT& area, int direction, int e1, int e2);
void FitFontToCellLines(const _ZOK_CandInf* first, const ZOK_RECT& area, int direction, int e1, int e2);
void FitFontToLinesOld(const _ZOK_CandInf* first, const ZOK_RECT& area, int direction, int e1, int e2);
