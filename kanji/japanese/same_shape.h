// Kanji of one shape get one code: when post-processing changed a kanji to
// a code, other unsettled kanji of the same size whose image looks the same
// take that code first too. Also the clearing of the changed marks that
// precedes post-processing.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"
#include "kanji/common/codes/kanji_codes.h"

constexpr int kMeshFeatureBytes = 49;
constexpr int kPeriFeatureBytes = 64;
constexpr int kSameShapeSizePercent = 5;   // widths and heights at most this far apart
constexpr int kSameShapeMeshLimit = 1550;  // mesh L1 below this
constexpr int kSameShapePeriLimit = 1100;  // peripheral L1 below this
constexpr int kSameShapeSpecialPercent = 108;  // the four look-alike codes: distance below first x this / 100

// Clears the changed mark (flags bit 0x0001) of every record.
void ClearLangChangedFlags(_ZOK_CandInf* chain);
int MeshL1(const uint8_t* a, const uint8_t* b);  // 49 bytes each
int PeriL1(const uint8_t* a, const uint8_t* b);  // 64 bytes each
// 1 when p's first code may be given to q by the same-shape rule.
int SameShapeCodeTest(const _ZOK_CandInf* q, uint16_t code);
void UnifySameShapeKanji(_ZOK_CandInf* chain, const ZOK_IMAGE* image);
