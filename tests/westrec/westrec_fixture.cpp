// Chains from the compact notation of the Latin-script tests.
#include "tests/westrec/westrec_fixture.h"

#include "kanji/common/candidates/cand_inf_api.h"

namespace westrectest {

_ZOK_CandInf* MakeChain(const std::vector<Rec>& records) {
    _ZOK_CandInf* head = nullptr;
    // link holds the address of the pointer to fill next, so the first record needs no special
    // case and an empty list gives null.
    _ZOK_CandInf** link = &head;
    for (const Rec& r : records) {
        _ZOK_CandInf* record = ZOK2CreateCandInf();
        record->rect = r.rect;
        record->nominee[0] = {r.code, r.score, 0};
        // The second candidate stands 40 behind the first: 700 is followed by 740.
        record->nominee[1] = {uint16_t(r.code == 0x8140 ? 0 : 0x889F), uint16_t(r.score + 40), 0};
        // A line end has no second candidate, so the one just set is cleared.
        if (r.code == kLineEndCode) record->nominee[1] = {};
        record->flags = r.flags;
        *link = record;
        link = &record->next;
    }
    return head;
}

std::vector<uint16_t> Codes(const _ZOK_CandInf* chain) {
    std::vector<uint16_t> out;
    for (const _ZOK_CandInf* r = chain; r; r = r->next) out.push_back(r->nominee[0].code);
    return out;
}

}  // namespace westrectest
