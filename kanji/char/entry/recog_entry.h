// The recognition entry for one character box: argument checks, the
// current-box state, then either the main classifier over jocr1-3.dic or
// the chain-dictionary recognizer over jocr4.dic (parameter bit 0x800000),
// whose distances are rescaled to the main classifier's range.
#pragma once
#include <cstdint>

#include "kanji/char/entry/recog_box.h"
#include "kanji/common/candidates/cand_inf.h"
#include "platform/export.h"

// Direction seen by the previous main-road call (0 at load).
extern int16_t lastDirection;

// 0 when the box may be recognised, else -1 (sizes, corners), -2 (negative
// centre offset) or 3 (outside the image or beyond maxCoordinate).
int CheckRecogBox(int lineSize, int charSize, int centreOffset, const _OTBOX* box, const ZOK_IMAGE* image);
void SetRecogBoxGlobals(const _OTBOX* box, const _ZOK_CandInf* record, const ZOK_IMAGE* image, int lineSize,
                        int centreOffset);
// Dictionary extra codes to the codes reported, in place, up to the first 0.
void MapExtCodes(_ZOK_CandInf* record);
// Chain distances to the main classifier's range: the first reads 750, the
// others (d - d1) * 750 / d1 + 750 clamped to 0..0xFFFF, empty ones 0. False
// (nothing written) when the first distance is 0.
bool RescaleChainDistances(const _ZOK_CandInf& chain, _ZOK_CandInf* record);

ZOK_API int ZOKRecogKanji(_ZOK_CandInf* record, const ZOK_IMAGE* image, _OTBOX** box, int lineSize, int charSize,
                          int centreOffset, int* confidence, int* second);
