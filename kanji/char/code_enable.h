// Whether a code may be output under the active character classes, and the
// candidate move that respects it.
#pragma once
#include <cstdint>

#include "kanji/common/cand_inf.h"

// 1 when the code may be output: every code when all six main classes are
// on or the code is a user-defined character; otherwise small kana count as
// their large forms and the code's category must be enabled.
int IsCodeEnabled(uint16_t code);
// When the code is allowed (and not 0xFFFF) it becomes the first candidate
// code: moved up when present, else inserted with the tenth code dropped.
// Only the codes move; distances and extras stay where they are.
void MoveCodeToFirst(_ZOK_CandInf* record, uint16_t code);

// 1 when the code is one of the user-defined characters that the
// dictionary does not know (user_define_chars.h); IsCodeEnabled accepts them.
bool IsUserDefineChar(uint16_t code);
