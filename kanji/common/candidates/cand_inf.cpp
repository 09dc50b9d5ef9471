// Candidate record blocks: allocated cleared and stamped, registered in
// allocation order, freed singly, by chain (with alternatives) or all at once.
#include <cstring>
#include <new>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/candidates/cand_registry.h"
#include "kanji/common/recovery/export_guard.h"
#include "platform/basis/process/memory.h"

// Owns the life of candidate record blocks: AllocCandInfBlock enters each block in a registry, and
// FreeCandInfRecord takes it out before releasing it. Failures travel as ZOKMemoryError, and the
// exported functions wrap the internal ones in a guard.
_ZOK_CandInf* AllocCandInfBlock(int n) {
    if (n < 1) throw ZOKMemoryError{2};
    void* block = ZOK2MemAlloc(static_cast<size_t>(n) * sizeof(_ZOK_CandInf));
    if (!block) throw ZOKMemoryError{1};
    std::memset(block, 0, static_cast<size_t>(n) * sizeof(_ZOK_CandInf));
    try {
        // Add can itself run out of memory; the block is then in no list, so it is released here
        // and reported like a failed allocation.
        GetCandInfRegistry().Add(block);
    } catch (const std::bad_alloc&) {
        ZOK2MemFree(block);
        throw ZOKMemoryError{1};
    }
    auto* first = static_cast<_ZOK_CandInf*>(block);
    // Only the first record is stamped: with n = 3, records 1 and 2 stay all zero.
    first->stamp = kCandBlockStamp;
    return first;
}

void FreeCandInfRecord(_ZOK_CandInf* record) {
    if (!record) return;
    GetCandInfRegistry().Remove(record);  // a block made elsewhere is freed all the same
    ZOK2MemFree(record);
}

// Links are read before their record is freed. Each record reached must be the start of its own
// block and be reached once, or memory is freed wrongly.
void FreeCandInfChain(_ZOK_CandInf* chain) {
    for (_ZOK_CandInf* r = chain; r;) {
        for (_ZOK_CandInf* a = r->alt; a;) {
            _ZOK_CandInf* following = a->alt;
            FreeCandInfRecord(a);
            a = following;
        }
        _ZOK_CandInf* next = r->next;
        FreeCandInfRecord(r);
        r = next;
    }
}

void FreeAllCandInfBlocks() { GetCandInfRegistry().FreeAll(); }

ZOK_API _ZOK_CandInf* ZOK2CreateCandInf() {
    return GuardedExport<_ZOK_CandInf*>(nullptr, [] { return AllocCandInfBlock(1); });
}

ZOK_API _ZOK_CandInf* ZOK2CreateCandInfN(int n) {
    if (n < 1) return nullptr;
    return GuardedExport<_ZOK_CandInf*>(nullptr, [n] { return AllocCandInfBlock(n); });
}

ZOK_API _ZOK_CandInf* ZOKCopyCandInf(const _ZOK_CandInf* source) {
    if (!source) return nullptr;
    return GuardedExport<_ZOK_CandInf*>(nullptr, [source] {
        _ZOK_CandInf* copy = AllocCandInfBlock(1);
        // The copy shares its successors and alternatives with the source, so freeing both as
        // chains would free those twice; relink or clear them first, as ClearedCopy does.
        std::memcpy(copy, source, sizeof(_ZOK_CandInf));  // next, alt and stamp included
        return copy;
    });
}

ZOK_API int ZOK2FreeCandInf0(_ZOK_CandInf* record) {
    GuardedExportVoid([record] { FreeCandInfRecord(record); });
    return 0;
}

ZOK_API int ZOK2FreeCandInf(_ZOK_CandInf* chain) {
    GuardedExportVoid([chain] { FreeCandInfChain(chain); });
    return 0;
}

ZOK_API int ZOKFreeCandInfAll() {
    GuardedExportVoid([] { FreeAllCandInfBlocks(); });
    return 0;
}
