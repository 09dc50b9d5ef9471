// The services of neighbouring parts of the engine that the chain-dictionary
// recognizer uses: the 7 x 7 mesh feature of a box and the candidate insert.
#pragma once
#include <cstdint>

#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"
#include "kanji/char/features/feature_core.h"


// Mesh feature of the box with inclusive corners (x1, y1)-(x2, y2).
void ChainMeshFeat(const ZOK_IMAGE* image, int x1, int y1, int x2, int y2, uint8_t* out);
// Inserts (code, distance, extra) at the position of the candidates, as the
// candidate editing operations do.
void ChainInsertCandidate(_ZOK_CandInf* record, int position, uint16_t code, uint16_t distance, int16_t extra);
