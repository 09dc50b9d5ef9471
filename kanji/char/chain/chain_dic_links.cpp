// The chain recognizer's calls into the candidate editing operations and
// the character features.
#include "kanji/char/chain/chain_dic_links.h"

#include "kanji/char/features/features.h"
#include "kanji/common/candidates/cand_edit.h"

void ChainMeshFeat(const ZOK_IMAGE* image, int x1, int y1, int x2, int y2, uint8_t* out) {
    const _OTBOX box{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                     static_cast<int16_t>(y2)};
    GetMeshFeat(image, &box, out);
}

void ChainInsertCandidate(_ZOK_CandInf* record, int position, uint16_t code, uint16_t distance, int16_t extra) {
    InsertCandidateAt(position, record, code, distance, extra);
}
