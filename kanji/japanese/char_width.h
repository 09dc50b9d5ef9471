// Width classes of the characters of horizontal text, for document
// re-creation: every character gets half width, full width or wide in bits
// 13 and 14 of its flags word, judged from its width and the gaps around it
// against the chain's typical character size and gap, then made consistent
// over runs of Latin letters and digits, over all brackets and over kana runs;
// the straight quotes of a Latin run stay half width.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"

constexpr uint16_t kWidthHalf = 0x2000;
constexpr uint16_t kWidthFull = 0x4000;
constexpr uint16_t kWidthWide = 0x6000;
constexpr uint16_t kWidthNone = 0;

// Classes every character of the chain; only the width bits change.
void SetCharWidthFlags(_ZOK_CandInf* chain);

// The pieces, reachable for tests.
int LineCharSize(const _ZOK_CandInf* chain);
int MeanCharGap(const _ZOK_CandInf* chain, int limit);
int EstimatePitch(int size, int gap, int meanGap, int neighbourWidth, int width, uint16_t neighbourCode);
void UnifyAlnumRuns(_ZOK_CandInf* chain);
void UnifyBracketWidths(_ZOK_CandInf* chain);
// The straight quotes of a Latin run ('ERROR', "max_memory": ’ and ” beside
// a Latin letter or digit) are half width whatever the brackets took.
void HalveQuotesOfLatinRuns(_ZOK_CandInf* chain);
void UnifyKanaRuns(_ZOK_CandInf* chain);
