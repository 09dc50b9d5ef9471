// Reading the lattice of a group being marked: the chain of records at a
// position, a record's end position, and its accept and doubt marks.
//
// Positions are charBox indices; a record's `next` holds the position after
// it. The chain at a position at or beyond the group's end is empty here.
#pragma once
#include <cstdint>

#include "kanji/charseg/lattice/alt_marks.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/records/seg_tables.h"

inline int AltEnd(const _ZOK_CandInf* r) { return static_cast<int>(GetBoxNextIndex(r)); }
inline uint16_t AltCode(const _ZOK_CandInf* r) { return r->nominee[0].code; }
inline bool AltHas(const _ZOK_CandInf* r, uint16_t flags) { return (r->flags & flags) != 0; }
inline bool AltIsAccepted(const _ZOK_CandInf* r) { return AltHas(r, kAltAccepted); }
inline bool AltIsDoubtful(const _ZOK_CandInf* r) { return AltHas(r, kAltDoubtful); }
inline void AltAccept(_ZOK_CandInf* r) { r->flags |= kAltAccepted; }
inline void AltDoubt(_ZOK_CandInf* r) { r->flags |= kAltDoubtful; }

// The chain at `position` of a group ending at `end`; NULL outside it.
inline _ZOK_CandInf* AltChainAt(int position, int end) {
    if (!charBox || position < 0 || position >= end || position >= ZOKCs_CHAR_MAX) return nullptr;
    return charBox[position];
}

// Whether no position strictly inside r (from `position` + 1 to r's end - 1)
// is marked in `marks` (indexed by position - start).
inline bool AltCleanSpan(const _ZOK_CandInf* r, int position, int start, const int16_t* marks) {
    for (int m = position + 1; m < AltEnd(r); ++m)
        if (marks[m - start]) return false;
    return true;
}
