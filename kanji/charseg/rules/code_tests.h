// Code-class tests of a recognised box: each looks at the first candidate
// code of the record and tells whether it belongs to a class of codes given
// by segmentation's constant tables (punct_tables.h) or by a code range.
// The small-mark and confusable tests have twins by reading direction; the
// tables below hold them in the repeated form (direction_code.h). Every test gives 0 for a NULL record
// and, for the table tests, while the work memory (and so the tables) is
// absent.
#pragma once
#include <cstdint>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/common/candidates/cand_inf.h"

using CsCodeTest = int (*)(const _ZOK_CandInf* record);

// In csSmallMarkCodes or csPunctMarkCodes.
int CsIsSmallMarkCodeH(const _ZOK_CandInf* record);
// In csSmallMarkCodes.
int CsIsSmallMarkCodeV(const _ZOK_CandInf* record);
// Above 0x8340 and at most 0x8393 (katakana), or in csThinShapeCodes.
int CsIsKatakanaLikeCode(const _ZOK_CandInf* record);
// In csVoicedKana.
int CsIsVoicedKanaCode(const _ZOK_CandInf* record);
// In csLineLikeCodes (codes shaped like a line or a stroke).
int CsIsLineLikeCodeH(const _ZOK_CandInf* record);
// In csKanaDashCodes (codes that look like a dash or a kana stroke).
int CsIsConfusableCodeH(const _ZOK_CandInf* record);
// Always 0: the vertical member of tables whose test has no vertical form.
int CsCodeTestNone(const _ZOK_CandInf* record);

// Repeated tables by direction code.
extern const CsTwinTable<CsCodeTest> csSmallMarkTestByCode;
extern const CsTwinTable<CsCodeTest> csConfusableTestByCode;
extern const CsTwinTable<CsCodeTest> csLineLikeTestByCode;
