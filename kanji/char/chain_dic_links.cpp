// Interim forms of the neighbouring services until their owners land.
#include "kanji/char/chain_dic_links.h"

#include <cstring>

void ChainMeshFeat(const ZOK_IMAGE*, int, int, int, int, uint8_t* out) { std::memset(out, 0, kMeshCells); }

void ChainInsertCandidate(_ZOK_CandInf* record, int position, uint16_t code, uint16_t distance, int16_t extra) {
    if (!record || position < 0 || position >= kCandidateCount) return;
    int old = -1;
    for (int i = 0; i < kCandidateCount && record->nominee[i].code; ++i)
        if (record->nominee[i].code == code) old = i;
    if (old >= 0 && old <= position) {
        record->nominee[old].extra = extra;
        if (distance < record->nominee[old].score) record->nominee[old].score = distance;
        return;
    }
    const int last = old >= 0 ? old : kCandidateCount - 1;
    for (int i = last; i > position; --i) record->nominee[i] = record->nominee[i - 1];
    record->nominee[position] = ZOK_NOMINEE{code, distance, extra};
}
