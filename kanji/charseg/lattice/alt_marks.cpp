// CsMarkAlternatives: the order of the marking of one group. The group is
// checked first (every record must end after its position and no later than
// the group's end), then the per-code rules run over every record, the class
// run pass, the fallback for every undecided position, the mark run pass,
// the acceptance of every record at a position still undecided, and last the
// acceptance of every record that recognition settled or read well.
#include "kanji/charseg/lattice/alt_marks.h"

#include "kanji/charseg/lattice/alt_lattice.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {

// Every record of the group ends inside it (the lattice only runs forward).
bool GroupIsSound(int start, int end) {
    for (int i = start; i < end; ++i)
        for (const _ZOK_CandInf* r = charBox[i]; r; r = r->alt) {
            const intptr_t at = GetBoxNextIndex(r);
            if (at <= i || at > end) return false;
        }
    return true;
}

}  // namespace

void CsMarkAlternatives(const _LNINF* line, int start, int end, int dir) {
    if (!line || !charBox || !CsIsDirectionCode(dir) || start < 0 || end < start || end > ZOKCs_CHAR_MAX ||
        end - start > kAltGroupPositions || !GroupIsSound(start, end)) {
        CsFatalError(kAltBrokenGroup);
        return;
    }
    const int n = end - start;
    int16_t ruleHit[kAltGroupPositions] = {};
    int16_t decided[kAltGroupPositions] = {};
    int16_t link[kAltGroupPositions];
    for (int k = 0; k < n; ++k) link[k] = -1;

    const CsCodeRules rules = CsTwin(csCodeRulesByCode, dir);
    for (int i = start; i < end; ++i)
        for (_ZOK_CandInf* r = charBox[i]; r; r = r->alt) rules(i, start, end, r, ruleHit, decided);

    if (CsRunPass classPass = CsTwin(csClassRunPassByCode, dir)) classPass(line, start, end, ruleHit, decided, link);

    const CsSettlePosition settle = CsTwin(csSettlePositionByCode, dir);
    for (int i = start; i < end; ++i)
        if (!decided[i - start]) decided[i - start] = static_cast<int16_t>(settle(i, start, end, decided, ruleHit));

    if (CsRunPass markPass = CsTwin(csMark20RunPassByCode, dir)) markPass(line, start, end, ruleHit, decided, link);

    for (int i = start; i < end; ++i)
        if (!decided[i - start])
            for (_ZOK_CandInf* r = charBox[i]; r; r = r->alt) AltAccept(r);

    for (int i = start; i < end; ++i)
        for (_ZOK_CandInf* r = charBox[i]; r; r = r->alt)
            if (!AltIsAccepted(r) && ((r->flags & kAltRecogStateMask) == kAltRecogStateGood ||
                                      r->nominee[0].score < kAltGoodDistance))
                AltAccept(r);
}
