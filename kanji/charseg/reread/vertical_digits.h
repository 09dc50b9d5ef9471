// The digit pass of vertical text: a number set side by side in one cell of
// a vertical column reads as one poor character; the pass reads such boxes
// again as a horizontal area with only the digit classes enabled and puts
// the digits in the character's place when they read well.
#pragma once
#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

constexpr int kDigitRereadDistance = 800;     // test distance from which a box is read again
constexpr int kDigitSureRereadDistance = 850;  // from here no close second is needed
constexpr int kDigitSecondGap = 30;            // d2 - d1 at most this below kDigitSureRereadDistance
constexpr int kDigitLatinBonus = 30;           // added to the distance of U and small o
constexpr int kDigitMaxAspect = 120;           // height x 100 / width at most this (percent)
constexpr uint32_t kDigitPassClass = 0x1000;   // digits only
constexpr uint16_t kDigitPassGroup = 1;        // keeps the sideways pass from nesting

// 1 when the record qualifies for the second reading; *testDistance gets the
// distance its result must beat.
int IsDigitRereadCandidate(const _ZOK_CandInf* record, int* testDistance);
void RecheckDigitsVertical(_ZOK_CandInf** chain, const ZOK_IMAGE* image);
