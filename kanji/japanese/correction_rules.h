// The candidate-correction line passes: rules over the neighbours, the box
// geometry and the candidate lists that merge broken characters, choose
// kanji/kana look-alikes, make kana small or large, normalise number
// strings and web addresses, then unify the comma and stop styles and the
// width marks of runs; and the small-kana decision by box size.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

void ApplyCorrectionRules(_ZOK_CandInf* chain, int direction);
void CsFixSmallKanaBySize(_ZOK_CandInf* chain);

// The pieces, reachable for tests.
int IsSmallTsu(uint16_t code);
int AsciiClass(uint16_t code);

struct CodeStringRule {
    const char* target;       // ASCII, compared with the folded chain codes
    const char* replacement;
    _ZOK_CandInf* (*followUp)(_ZOK_CandInf* record, const char* string);
    int percent;
};
_ZOK_CandInf* ApplyCodeStringRules(_ZOK_CandInf* first, const _ZOK_CandInf* stop, const CodeStringRule* table, int count);
_ZOK_CandInf* WebHostRule(_ZOK_CandInf* record, const char* string);
int DotJoinRule(_ZOK_CandInf* prev, _ZOK_CandInf* r, bool horizontal);
int DashDotRule(_ZOK_CandInf* prev, _ZOK_CandInf* r, bool horizontal);
_ZOK_CandInf* NumberStringRule(_ZOK_CandInf* head, _ZOK_CandInf* prev, _ZOK_CandInf* r);
