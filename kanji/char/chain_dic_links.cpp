// The chain recognizer's calls into the candidate editing operations and
// the character features.
#include "kanji/char/chain_dic_links.h"

#include <cstring>

#include "kanji/common/cand_edit.h"

// Interim until the character features land: an all-white mesh.
void ChainMeshFeat(const ZOK_IMAGE*, int, int, int, int, uint8_t* out) { std::memset(out, 0, kMeshCells); }

void ChainInsertCandidate(_ZOK_CandInf* record, int position, uint16_t code, uint16_t distance, int16_t extra) {
    InsertCandidateAt(position, record, code, distance, extra);
}
