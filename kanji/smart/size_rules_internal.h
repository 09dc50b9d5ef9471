// Shared state of one rule application: the character, its line, the
// context codes and the line's Latin threshold, with the small helpers the
// rules are written in.
#pragma once
#include <cstdint>

#include "kanji/common/objects/zok_char.h"
#include "kanji/common/objects/zok_line.h"
#include "kanji/smart/latin_line.h"
#include "kanji/smart/size_rule_sets.h"

namespace sizerule {

struct RuleContext {
    ZOKChar* c = nullptr;
    const ZOKLine* line = nullptr;
    bool horizontal = true;
    uint16_t S = 0;   // selected code (the first code when none is selected)
    uint16_t P = 0, PP = 0, N = 0, NN = 0;
    int latinThreshold = 0;
    int capitalHeight = 0;  // median height of the capitals and ascenders of the line; 0 when it has none
    LatinLine latin;        // the line's Latin typography, measured once per line

    void Put(uint16_t code) const { c->PutCodeFirst(code); }
    uint16_t First() const { return c->FirstCode(); }
    int LineHeight() const { return line ? line->LineHeight() : 0; }
    bool Shape() const { return c->Flags2Bit15(); }
    // No next character, or the next one is a line break.
    bool LineEnd() const { return !c->Next() || c->Next()->IsNewline(); }
    // The character after next exists and is not a line break.
    bool AfterNextInLine() const {
        return c->Next() && c->Next()->Next() && !c->Next()->Next()->IsNewline();
    }
    bool EitherPN(bool (*test)(uint16_t)) const { return test(P) || test(N); }
    bool BothPN(bool (*test)(uint16_t)) const { return test(P) && test(N); }
};

// A dot low in the line: compared with the next non-blank character, or
// with `previous` when there is none and it has a width; a dot after a
// Latin letter or digit is also low when it is low against that one.
bool IsLowDot(const ZOKChar* c, const ZOKChar* previous);
// A horizontal box small both ways against the line's capitals (or the
// line), at most twice as tall as wide and low in it: a period, whatever
// look-alike the classifier took it for (l, J, 」 in a speckled scan of
// "co.jp").
bool IsSmallLowDot(const RuleContext& x);
// A mark in the upper half of the line: above the middle of its band.
bool HighInLine(const RuleContext& x);
// A character from c on, up to the next line break, with the code first.
bool FindOnLineForward(const ZOKChar* c, uint16_t code);
// The nearest character from c backwards, up to a line break, with the
// code first; null when there is none.
const ZOKChar* FindOnLineBack(const ZOKChar* c, uint16_t code);

// The rule families with several steps.
void DashRule(const RuleContext& x);
void BarRule(const RuleContext& x);
void CircleRule(const RuleContext& x);
void GreekRoundRule(const RuleContext& x);
void SquareRule(const RuleContext& x);
void NiRule(const RuleContext& x);

// Applies the rule chosen by the character's first code.
void ApplySizeRule(const RuleContext& x);

}  // namespace sizerule
