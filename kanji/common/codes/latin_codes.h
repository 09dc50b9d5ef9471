// Code classes of Latin-script text among Shift-JIS codes: the codes that
// look like Latin letters, digits or their punctuation (the Latin-run pass
// and the sideways pass take them into runs), the letter and digit classes
// that decide whether a run is all Latin, and the punctuation that the
// sideways pass of vertical text always reads again.
#pragma once
#include <cstdint>

// 1 for punctuation, symbols, digits and letters that a Latin run may hold.
int IsLatinLikeCode(uint16_t code);
// 2 for ，．／－ and the digits; 1 for the capitals and small letters; else 0.
int LatinCodeClass(uint16_t code);
// 1 for the punctuation of a sideways run that is read again even when it
// is settled and well recognised.
int IsSidewaysPunct(uint16_t code);
