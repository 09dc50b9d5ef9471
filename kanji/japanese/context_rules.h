// The Japanese context rules: for each record of a line the neighbouring
// non-blank codes (P, PP before it, N, NN after it) pick the right member
// of a family of look-alike codes, and the record is settled so that the
// language processor leaves it alone.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

// Makes the code the first candidate (moved up with its distance and extra
// when present, else written over a copy of the former first one) and sets
// the settled bit.
void SettleOnCode(_ZOK_CandInf* record, uint16_t code);

// Runs the rules over the chain: pass 1 before the language processor (a
// subset of the rule kinds), pass 0 after it.
int ApplyContextRules(_ZOK_CandInf* chain, int pass, bool horizontal);

// The rule kind of a code in the context rule table, or -1.
int ContextRuleKind(uint16_t code);
