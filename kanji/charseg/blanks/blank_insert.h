// The final characters of a line piece: blanks, renumbering and the blanks
// that open a piece or stand between two pieces.
//
// When a piece is decided its chosen characters lie in charBox at their box
// positions, one chain head per first box, each head's `next` the absolute
// index of the following character. The blank cells of every gap are
// counted, each old position gets its new index in a position map, the
// characters move there from the last one down with blank records filling
// the gaps, and the size classes are set. Full-width blanks are code 0x8140
// with flags 0x8000; half-width blanks carry the small size class, 0xA000.
#pragma once
#include <cstdint>
#include <vector>

#include "kanji/common/records/region_records.h"

constexpr int kPieceEntryMax = 500;        // entries of a piece after blanks, exclusive
constexpr uint16_t kFullBlankFlags = 0x0000;  // CsNewCodeBox adds the settled bit
constexpr uint16_t kHalfBlankFlags = 0x2000;
constexpr int kDefaultResolution = 400;    // dots per inch read for a resolution of 0
constexpr int kLeastUnitPoints = 60;       // smallest blank unit: 60/720 inch
constexpr int kUnitPointsPerInch = 720;
constexpr int kUnmapped = -1;              // a dropped position in the map

// The number of charBox entries the piece base .. base + n - 1 uses after
// the blanks are inserted (characters, blanks, blanks before the next
// piece). Fatal 516 for a `next` that does not advance or more than 499
// entries; fatal 518 past ZOKCs_CHAR_MAX.
int CsInsertSpaces(_LNINF* region, int base, int n, int code);
// The position after the full-width blanks that open the current piece
// (the low byte of its lineFlags), written from pos on. Fatal 518 past
// ZOKCs_CHAR_MAX.
int CsAddLineStartSpaces(_LNINF* region, int pos);
// Full-width blank units in the gap to the next piece.
int CsBlanksBetweenPieces(const _LNINF* region, int code);
// The gap to the next piece over the word gap w of the Latin run before it
// (at least the smallest unit); 0 when it holds no word gap.
int CsHalfBlankAfterRun(const _LNINF* region, int code, int w);

// The position map of a piece: for each old position start .. end (index
// position - start) its new absolute index, -1 when dropped, or
// kNoMapEntry; and whether the position held a chain head on entry.
constexpr int kNoMapEntry = -2;
struct CsPositionMap {
    std::vector<int> to;
    std::vector<uint8_t> head;
};

// The moves of the renumbering, from the last position down so that
// nothing is overwritten. Fatal 516 when it runs below start.
void CsRenumberPiece(int start, int end, const CsPositionMap& map);
// Fills g cells below the new position of i with blanks (k the position
// before the gap): g half-width blanks when g is odd, else g / 2 full-width.
void CsFillBlankGap(const CsPositionMap& map, int start, int k, int i, int g);
// Moves the chain at old position c to its new position with its `next`
// indices translated; alternatives that lead to a dropped position are cut.
void CsMoveCandidate(const CsPositionMap& map, int start, int end, int c);
// The new `next` of a record at c whose old `next` is next.
int CsMapNextIndex(const CsPositionMap& map, int start, int end, int c, int next);
