// Size classes of characters: half-width characters (Latin letters and
// digits set narrow among Japanese text) are told from full-width ones by
// their pitch against the line's pitch.
//
// The class bits 0x6000 of a candidate's flags: 0x2000 small (half width),
// 0x4000 and 0x6000 the larger classes of lines whose own class is not
// square. A character's ratio is its pitch estimate (its size plus its
// share of the neighbouring gaps) in percent of the piece's pitch, or its
// bare size in percent when no neighbour gives an estimate; below 60 is
// small.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/common/records/line_box.h"
#include "kanji/common/records/region_records.h"

constexpr uint16_t kSizeClassMask = 0x6000;
constexpr uint16_t kSizeSmall = 0x2000;
constexpr uint16_t kSizeMedium = 0x4000;
constexpr uint16_t kSizeLarge = 0x6000;
constexpr int kSmallRatio = 60;    // percent of the pitch below which a character is small
constexpr int kLargeRatio = 200;   // percent up to which a character of a half-width line is large
// Candidate flags the classing reads.
constexpr uint16_t kCandSplitPiece = 0x0040;  // a cut piece: classed by its gap and width
constexpr uint16_t kCandDotRun = 0x0080;
constexpr uint16_t kCandValleyPiece = 0x0100;

// A reference size and its ratio to the pitch in percent; {-1, -1} until
// the first candidate of a group fills it.
struct CsSizeRatio {
    int16_t size;
    int16_t ratio;
};

// Classes the final characters charBox[base .. end] of the region's current
// piece, walking their `next` indices (code: direction code 0-3). A `next`
// that does not advance or lies at or beyond ZOKCs_CHAR_MAX is fatal 516.
void CsSetSizeClasses(_LNINF* region, int base, int end, int code);

// Classes one candidate covering boxes[first .. last] of the current piece
// while the alternatives of a box group are built; pair is the group's.
void CsClassifyBoxSizeH(_LNINF* region, _ZOK_CandInf* candidate, CsSizeRatio* pair, _BSBOX** boxes, int first,
                        int last);
void CsClassifyBoxSizeV(_LNINF* region, _ZOK_CandInf* candidate, CsSizeRatio* pair, _BSBOX** boxes, int first,
                        int last);

// The three markings of one candidate: gap to the next box (-1 when none),
// its size along the line, the group's pair and the pitch.
void CsSetSizeSmall(_ZOK_CandInf* candidate, int gap, int size, const CsSizeRatio* pair, int pitch);
void CsSetSizeMedium(_ZOK_CandInf* candidate, int gap, int size, const CsSizeRatio* pair, int pitch);
void CsSetSizeLarge(_ZOK_CandInf* candidate, int gap, int size, const CsSizeRatio* pair, int pitch);
