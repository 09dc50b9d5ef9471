// Small measures over segmentation's working boxes: length and gap along
// the writing direction (tables indexed by the direction code), and the
// mean width and the gaps of a run of Latin letters and digits, which the
// pitch rules compare with the line's cell width. Also two array helpers
// of the histogram and run code.
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/candidates/cand_inf.h"

constexpr int kRunMeanWidthNone = 40;  // mean width when the run is empty
constexpr int kRunBoxLimit = 1000;     // longer runs are a broken chain (516)

int CsBoxWidth(const _ZOK_CandInf* box);
int CsBoxHeight(const _ZOK_CandInf* box);
// The gap from a to b along x (y), 0 when they overlap.
int CsGapH(const _ZOK_CandInf* a, const _ZOK_CandInf* b);
int CsGapV(const _ZOK_CandInf* a, const _ZOK_CandInf* b);

using CsBoxLengthFn = int (*)(const _ZOK_CandInf*);
using CsBoxGapFn = int (*)(const _ZOK_CandInf*, const _ZOK_CandInf*);
// By direction code: length is crossed {width, height, height, width}; gap
// is a pair, whose codes 2 and 3 take the member of their geometry.
extern const CsTwinTable<CsBoxLengthFn> csBoxLength;
extern const CsTwinTable<CsBoxGapFn> csBoxGap;

// Whether the box belongs to a Latin run: flags 0x0004 or 0x0008, or ＄.
bool CsIsLatinRunBox(const _ZOK_CandInf* box);
// Mean width of the run starting at charBox[index], rounded; 40 when empty.
int16_t CsRunMeanWidth(int16_t index);
// The gaps between the boxes of the run starting at charBox[index], each
// measured in cells of width `referenceWidth`; at most `capacity` are
// written. Returns the number written.
int CsRunGaps(int16_t index, int16_t referenceWidth, int16_t* gaps, int capacity);

// Zeroes array[a .. b - 1]; returns a when a >= b, else 0.
int CsClearRange(int* array, int a, int b);
// Sorts values[lo .. hi] into descending order.
void SortShortsDesc(int16_t* values, int lo, int hi);
