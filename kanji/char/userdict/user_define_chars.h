// User-defined characters: with the user-defined class bit set, the host
// names the codes that may be output. Codes the character dictionary knows
// get their category enabled; the others go into UserDefineCodes, so that
// user-registered glyphs with those codes can still be output.
#pragma once
#include <cstdint>

#include "platform/export.h"

// Codes the dictionary does not know (growable; null when empty).
extern uint16_t* UserDefineCodes;
extern int UserDefineCodeCount;
extern int UserDefineCodeCapacity;

// Frees the list (engine shut-down, and each new setting).
void FreeUserDefineCodes();
// The one or two codes under which a code is looked up: small kana as their
// large forms, circled numbers, Roman numerals, units and company marks as
// the dictionary's own forms. Returns how many were written (1 or 2).
int NormalizeUserCode(uint16_t code, uint16_t out[2]);

// Codes are big-endian (first byte high). 0 when done or not applicable;
// the 1-based position of the first code out of range; -1 when the list
// cannot grow.
ZOK_API int ZOK2SetUserDefineChar(uint16_t* codes, int count);
// The same checks and also codes the dictionary does not know; nothing is
// stored.
ZOK_API int ZOK2CheckUserDefineChar(uint16_t* codes, int count);
