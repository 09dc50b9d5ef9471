// The fallback of the marking for a position that neither the rules nor the
// run passes decided. A record is blocked when a rule accepted a reading at
// a position inside it, or when a reading starting inside it carries a mark
// of how the boxes were made that it lacks (0x0080; in vertical reading also
// 0x0040): a blocked or already doubtful record is doubted, an unblocked one
// with such a mark of its own is accepted. When only doubts came out, every
// record that is not doubtful is accepted.
#include "kanji/charseg/lattice/alt_lattice.h"
#include "kanji/charseg/lattice/alt_marks.h"

namespace {

bool Ready(int position, int start, int end, const int16_t* decided, const int16_t* ruleHit) {
    return decided && ruleHit && charBox && start >= 0 && position >= start && position < end &&
           end - start <= kAltGroupPositions && end <= ZOKCs_CHAR_MAX;
}

bool Blocked(const _ZOK_CandInf* r, int position, int start, int end, const int16_t* ruleHit, uint16_t marks) {
    for (int m = position + 1; m < AltEnd(r); ++m) {
        if (ruleHit[m - start]) return true;
        for (const _ZOK_CandInf* q = AltChainAt(m, end); q; q = q->alt)
            if (q->flags & marks & static_cast<uint16_t>(~r->flags)) return true;
    }
    return false;
}

int Settle(int position, int start, int end, const int16_t* ruleHit, uint16_t marks) {
    bool accepted = false;
    bool doubted = false;
    for (_ZOK_CandInf* r = charBox[position]; r; r = r->alt) {
        if (AltIsAccepted(r)) continue;
        if (AltIsDoubtful(r) || Blocked(r, position, start, end, ruleHit, marks)) {
            AltDoubt(r);
            doubted = true;
        } else if (AltHas(r, kAltMade40 | kAltMade80)) {
            AltAccept(r);
            accepted = true;
        }
    }
    if (accepted) return 1;
    if (!doubted) return 0;
    int result = 0;
    for (_ZOK_CandInf* r = charBox[position]; r; r = r->alt)
        if (!AltIsDoubtful(r)) {
            AltAccept(r);
            result = 1;
        }
    return result;
}

}  // namespace

int CsSettlePositionA(int position, int start, int end, const int16_t* decided, const int16_t* ruleHit) {
    if (!Ready(position, start, end, decided, ruleHit)) return 0;
    return Settle(position, start, end, ruleHit, kAltMade80);
}

int CsSettlePositionB(int position, int start, int end, const int16_t* decided, const int16_t* ruleHit) {
    if (!Ready(position, start, end, decided, ruleHit)) return 0;
    return Settle(position, start, end, ruleHit, kAltMade40 | kAltMade80);
}

const CsTwinTable<CsSettlePosition> csSettlePositionByCode =
    CsRepeatedTwins<CsSettlePosition>(CsSettlePositionA, CsSettlePositionB);
