// Look-alike verification of the classifier's candidates: a shape test
// chosen by the first code records which look-alike fits the box (the
// selected candidate, read later by the size revision) or moves a code to
// the first place.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

// Runs right after the classifier on the main road (not after a user
// dictionary hit), with the record just filled and the line size.
void VerifyLookAlikes(_ZOK_CandInf* record, int lineSize);

// Records the code as the selected candidate (bits 11-14 of flags2) when
// the character class allows it: found among the candidates, or written into
// the first empty slot, or over the tenth. The order does not change.
void SelectCandCode(_ZOK_CandInf* record, uint16_t code);

// Bits of the second flag word.
constexpr uint16_t kFlags2ShapeMark = 0x8000;  // the choice rests on shape alone
constexpr uint16_t kFlags2SelectMask = 0x7800;
constexpr int kFlags2SelectShift = 11;
// The selected candidate index (0 when nothing was selected).
inline int SelectedIndex(const _ZOK_CandInf* record) {
    return (static_cast<uint16_t>(record->flags2) & kFlags2SelectMask) >> kFlags2SelectShift;
}
