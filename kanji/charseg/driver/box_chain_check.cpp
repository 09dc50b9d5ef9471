// The consistency walk at the end of an area: the boxes from 0 along their
// `next` indices must rise, and so must every alternative chain between the
// box it starts at and the end of the box after it. The alternative walk
// recurses into the alternatives' own chains; a call counter bounds it, and
// beyond 10,000 calls the rest is taken as sound.
#include "kanji/charseg/driver/area_steps.h"

#include "kanji/common/records/box_index.h"
#include "kanji/common/records/seg_tables.h"

namespace {

constexpr int kAltCheckCallLimit = 10000;
int altCheckCalls = 0;

_ZOK_CandInf* BoxAt(int index) {
    if (!charBox || index < 0 || index >= ZOKCs_CHAR_MAX) return nullptr;
    return charBox[index];
}

}  // namespace

int CsCheckAltChain(int from, int to, _ZOK_CandInf* alternative) {
    if (altCheckCalls > kAltCheckCallLimit) return 0;
    ++altCheckCalls;
    int current = from;
    for (_ZOK_CandInf* box = alternative; box;) {
        const int next = static_cast<int>(GetBoxNextIndex(box));
        if (next == to) return 0;
        if (next <= from) return kAreaBrokenChain;
        if (box->alt) {
            const int rc = CsCheckAltChain(current, to, box->alt);
            if (rc != 0) return rc;
        }
        if (next <= current) return kAreaBrokenChain;
        box = BoxAt(next);
        current = next;
    }
    return 0;
}

int CsCheckCharBoxChains() {
    if (!BoxAt(0)) return kAreaNothing;
    for (int index = 0;;) {
        const _ZOK_CandInf* box = BoxAt(index);
        if (!box) return 0;
        const int next = static_cast<int>(GetBoxNextIndex(box));
        if (next <= index) return kAreaBrokenChain;
        if (box->alt) {
            const _ZOK_CandInf* following = BoxAt(next);
            const int to = following ? static_cast<int>(GetBoxNextIndex(following)) : next;
            altCheckCalls = 0;
            const int rc = CsCheckAltChain(index, to, box->alt);
            if (rc != 0) return rc;
        }
        index = next;
    }
}
