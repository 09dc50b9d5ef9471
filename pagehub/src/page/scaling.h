// Coordinates between the page and its twofold enlargement: rectangles and
// candidate chains scaled up for an engine call on the enlarged page and
// back down for the host.
#pragma once
#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

// Factor above 1: x, y, width and height times the factor, each saturated
// at the 16-bit range (an off-page rectangle stays off the page instead of
// wrapping onto it); else a plain copy. Nothing for a null pointer.
void EnlargeRect(ZOK_RECT* dst, const ZOK_RECT* src, int factor);
// Factor above 1: x / f, y / f, (width + 1) / f, (height + 1) / f,
// truncating toward zero; else a plain copy. Nothing for a null pointer.
void ShrinkRect(ZOK_RECT* dst, const ZOK_RECT* src, int factor);
// Factor above 1, for each record along the next links: the character
// rectangle, coordA, coordB, coordC and the line rectangle times the factor
// (the rectangles saturated as in EnlargeRect).
void EnlargeCandidates(_ZOK_CandInf* chain, int factor);
// Factor above 1, for each record along the next links: both rectangles as
// in ShrinkRect and (value + 1) / f for coordA, coordB and coordC.
// Alternative chains are not touched.
void ShrinkCandidates(_ZOK_CandInf* chain, int factor);
