// Extending the marked sideways runs over a chain. Records of width 0 are
// passed over. The first record of the unbroken sequence of run characters
// before a marked record is remembered, so the backward marking needs no
// second walk; after a marked record the following run characters are
// marked until one that is not.
#include "kanji/char/entry/sideways_run.h"
#include "kanji/charseg/reread/sideways.h"

void MarkSidewaysRuns(_ZOK_CandInf* chain) {
    _ZOK_CandInf* sequence = nullptr;  // first run character since the last non-run one
    bool marking = false;
    for (_ZOK_CandInf* r = chain; r; r = r->next) {
        if (r->rect.width == 0) continue;
        if (r->flags2 == kSidewaysMark) {
            for (_ZOK_CandInf* p = sequence; p && p != r; p = p->next)
                if (p->rect.width != 0) p->flags2 = kSidewaysMark;
            sequence = nullptr;
            marking = true;
            continue;
        }
        const bool runChar = IsSidewaysRunChar(r) != 0;
        if (marking && runChar) {
            r->flags2 = kSidewaysMark;
            continue;
        }
        marking = false;
        if (!runChar)
            sequence = nullptr;
        else if (!sequence)
            sequence = r;
    }
}
