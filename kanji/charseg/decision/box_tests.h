// Box and character tests that the per-character decision, its result
// handling, the blank insertion and the merge step ask: whether trailing
// (vertical: leading) small marks belong to the character, whether a box is
// a stand-alone dot or a fragment, how many blank cells a gap holds, the
// word gap of a Latin run, and the context that a resolved merge range
// leaves for the next one. Boxes are the current piece's index array
// (ZOKCs_box); characters are working records of charBox.
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/region_records.h"

constexpr int kLatinGapCapacity = 400;  // word gaps kept of one Latin run
constexpr int kGapSpaceFloor = 30;      // cell width and pitch of the blank count, at least
constexpr uint16_t kCharDroppedMark = 0x0200;  // merge step: the record was dropped

// 1 when the alone-marked boxes ending at e (vertical: starting at s) are
// small beside the rest of s .. e and at least as long as the gap between.
int CsMarksBelongH(_BSBOX* const* boxes, int s, int e);
int CsMarksBelongV(_BSBOX* const* boxes, int s, int e);
// 1 when box k, inside s .. e, is a dot of at most c / 10 that stands off
// the box before it and close to the box after it.
int CsIsLeadingDot(_BSBOX* const* boxes, int s, int k, int e, int c, int code);
// Result 0 with fragment = 1 for a small piece close to its neighbours;
// result 1 with dot = 1 for a tiny one standing off; else 1. A bad index or
// a missing box is fatal 516.
int CsDotOrFragmentH(const _LNINF* region, _BSBOX* const* boxes, int s, int e, int* fragment, int* dot);
int CsDotOrFragmentV(const _LNINF* region, _BSBOX* const* boxes, int s, int e, int* fragment, int* dot);
// Half-width blank cells between prev and next (records flagged dropped are
// passed over); inside a Latin run (inRun) a gap of at least the word gap
// counts 1 when it holds no full cell.
int CsCountGapSpacesH(const _LNINF* region, const _ZOK_CandInf* prev, const _ZOK_CandInf* next, int wordGap,
                      int inRun);
int CsCountGapSpacesV(const _LNINF* region, const _ZOK_CandInf* prev, const _ZOK_CandInf* next, int wordGap,
                      int inRun);
// The gaps of the Latin run starting at charBox[start] (at most 400) and
// the word gap among them, -1 when none stands out. Returns the count.
int CsLatinRunWidths(int16_t start, int* wordGap);
// The same for the run that starts at position start of a piece ending
// before end (code: direction code 0-3): 0 with wordGap -1 for a start
// outside the piece or a code outside 0-3.
int CsLatinRunWidths(int start, int end, int* wordGap, int code);
// Pulls end back to where the chosen path (NULL-terminated records whose
// `next` is the index of the box after them) stops, and records the last
// chosen character's length, flags and code and the gap before box k.
void CsPathContextH(_LNINF* region, _BSBOX* const* boxes, int k, int* end, _ZOK_CandInf* const* path);
void CsPathContextV(_LNINF* region, _BSBOX* const* boxes, int k, int* end, _ZOK_CandInf* const* path);

using CsMarksBelongFn = int (*)(_BSBOX* const* boxes, int s, int e);
using CsDotOrFragmentFn = int (*)(const _LNINF* region, _BSBOX* const* boxes, int s, int e, int* fragment, int* dot);
using CsCountGapSpacesFn = int (*)(const _LNINF* region, const _ZOK_CandInf* prev, const _ZOK_CandInf* next,
                                   int wordGap, int inRun);
using CsPathContextFn = void (*)(_LNINF* region, _BSBOX* const* boxes, int k, int* end, _ZOK_CandInf* const* path);
extern const CsTwinTable<CsMarksBelongFn> csMarksBelong;
extern const CsTwinTable<CsDotOrFragmentFn> csDotOrFragment;
extern const CsTwinTable<CsCountGapSpacesFn> csCountGapSpaces;
extern const CsTwinTable<CsPathContextFn> csPathContext;
