// The consistency walk at the end of an area: the boxes from 0 along their
// `next` indices must rise, and so must every alternative chain between the
// box it starts at and the end of the box after it. From an alternative the
// walk goes on along the heads of the positions it reaches and into every
// alternative chain on the way, until a box ends at that end.
//
// Many alternatives of a lattice reach the same heads, so a walk that
// followed every path through them recursed exponentially often; each box
// is looked at once here instead (a box's verdict depends only on the box,
// the position it is reached at and the end sought), with a stack of its own so
// that a long area does not nest calls. A box whose `next` does not rise
// past its position breaks the chain (516); any other box is sound.
#include "kanji/charseg/driver/area_steps.h"

#include <cstdint>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kanji/common/records/box_index.h"
#include "kanji/common/records/seg_tables.h"

namespace {

_ZOK_CandInf* BoxAt(int index) {
    if (!charBox || index < 0 || index >= ZOKCs_CHAR_MAX) return nullptr;
    return charBox[index];
}

// A box and the position it is reached at, as one key.
struct Visit {
    const _ZOK_CandInf* box;
    int position;
    bool operator==(const Visit& other) const { return box == other.box && position == other.position; }
};
struct VisitHash {
    size_t operator()(const Visit& v) const {
        return std::hash<const void*>()(v.box) ^ (static_cast<size_t>(static_cast<uint32_t>(v.position)) * 0x9E3779B97F4A7C15ull);
    }
};

}  // namespace

int CsCheckAltChain(int from, int to, _ZOK_CandInf* alternative) try {
    // A box to look at and the position it starts at.
    std::vector<std::pair<_ZOK_CandInf*, int>> pending;
    std::unordered_set<Visit, VisitHash> seen;
    if (alternative) pending.emplace_back(alternative, from);
    while (!pending.empty()) {
        auto [box, position] = pending.back();
        pending.pop_back();
        if (!seen.insert(Visit{box, position}).second) continue;
        const int next = static_cast<int>(GetBoxNextIndex(box));
        if (next == to) continue;
        if (next <= position) return kAreaBrokenChain;
        if (box->alt) pending.emplace_back(box->alt, position);
        if (_ZOK_CandInf* following = BoxAt(next)) pending.emplace_back(following, next);
    }
    return 0;
} catch (const std::bad_alloc&) {
    return kAreaMemory;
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
            const int rc = CsCheckAltChain(index, to, box->alt);
            if (rc != 0) return rc;
        }
        index = next;
    }
}
