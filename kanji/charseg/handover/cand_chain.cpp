// CsMakeCandChain and its record copies: a walk along the working boxes'
// `next` indices that makes one record per box and copies its alternatives,
// with the two failure endings chosen by csAbortMode.
#include "kanji/charseg/handover/cand_chain.h"

#include <cstddef>
#include <cstring>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/records/box_index.h"

int csAbortMode = 0;

namespace {

void Append(_ZOK_CandInf** head, _ZOK_CandInf** tail, _ZOK_CandInf* record) {
    if (*tail) {
        (*tail)->next = record;
    } else {
        *head = record;
    }
    *tail = record;
}

// Ends a failed chain: outside the abort the chain goes and the code leaves
// through the frame; in the abort the last record made becomes a line end.
int EndFailedChain(int code, _ZOK_CandInf** chain, _ZOK_CandInf* last) {
    if (!csAbortMode) {
        ZOK2FreeCandInf(*chain);
        *chain = nullptr;
        return CsFatalError(code);
    }
    if (last) CsClearCandRecord(last, kLineEndCode);
    return code;
}

}  // namespace

_ZOK_CandInf* CsCopyBoxToCand(_ZOK_CandInf* record, const _ZOK_CandInf* box) {
    if (!record || !box) return record;
    record->rect = box->rect;
    if (box->nominee[0].code == kSpaceCode) {
        for (ZOK_NOMINEE& n : record->nominee) n = ZOK_NOMINEE{};
        record->nominee[0].code = kSpaceCode;
        record->nominee[0].score = box->nominee[0].score;
    } else {
        std::memcpy(record->nominee, box->nominee, sizeof(record->nominee));
    }
    record->scoreLevel = box->scoreLevel;
    record->flags = box->flags;
    record->flags2 = box->flags2;
    record->next = nullptr;
    record->alt = nullptr;
    return record;
}

int CsCopyAltChain(_ZOK_CandInf* record, const _ZOK_CandInf* box) {
    if (!record || !box) return 0;
    _ZOK_CandInf* tail = record;
    while (tail->alt) tail = tail->alt;
    for (const _ZOK_CandInf* a = box->alt; a; a = a->alt) {
        _ZOK_CandInf* copy = ZOK2CreateCandInf();
        if (!copy) return kChainMemory;
        tail->alt = copy;
        tail = copy;
        CsCopyBoxToCand(copy, a);
    }
    return 0;
}

void CsClearCandRecord(_ZOK_CandInf* record, uint16_t code) {
    if (!record) return;
    for (_ZOK_CandInf* a = record->alt; a;) {
        _ZOK_CandInf* following = a->alt;
        ZOK2FreeCandInf0(a);
        a = following;
    }
    const uint32_t stamp = record->stamp;
    std::memset(static_cast<void*>(record), 0, sizeof(_ZOK_CandInf));
    record->stamp = stamp;
    record->nominee[0].code = code;
}

int CsMakeCandChain(int from, int to, _ZOK_CandInf** chain) {
    if (!chain) return kChainBroken;
    *chain = nullptr;
    if (from < 0 || from >= ZOKCs_CHAR_MAX || to >= ZOKCs_CHAR_MAX) return CsFatalError(kChainBroken);
    if (from >= to || !charBox) return 0;

    _ZOK_CandInf* last = nullptr;
    int index = from;
    int previous = -1;
    for (;;) {
        // An index that does not rise would walk in a circle.
        if (index <= previous || index >= ZOKCs_CHAR_MAX || !charBox[index]) {
            return EndFailedChain(kChainBroken, chain, last);
        }
        const _ZOK_CandInf* box = charBox[index];
        _ZOK_CandInf* record = ZOK2CreateCandInf();
        if (!record) return EndFailedChain(kChainMemory, chain, last);
        Append(chain, &last, CsCopyBoxToCand(record, box));
        if (CsCopyAltChain(record, box) != 0) return EndFailedChain(kChainMemory, chain, last);
        previous = index;
        index = static_cast<int>(GetBoxNextIndex(box));
        if (index >= to) return 0;
    }
}
