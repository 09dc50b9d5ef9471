// Joining of separately recognised voicing marks to the kana before them,
// and the katakana voicing variants added as further candidates.
#pragma once
#include "kanji/common/candidates/cand_inf.h"

// Walks the chain: in horizontal writing a voiced or semi-voiced mark shape
// after a joinable kana is joined into it (the mark's record moves to the
// kana's alternative chain); every record after the head then receives its
// katakana variants.
void JoinVoicingMarks(_ZOK_CandInf* chain, bool horizontal);
// Adds the base, voiced and semi-voiced forms of a katakana first candidate
// at position 1, each with the first distance plus 2%.
void AddKatakanaVariants(_ZOK_CandInf* record);
