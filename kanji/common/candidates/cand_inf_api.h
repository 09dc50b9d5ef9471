// Creating, copying and freeing candidate records. Blocks come from the
// allocator of basis and are listed in the registry until freed.
#pragma once
#include "kanji/common/candidates/cand_inf.h"
#include "platform/export.h"

ZOK_API _ZOK_CandInf* ZOK2CreateCandInf();
ZOK_API _ZOK_CandInf* ZOK2CreateCandInfN(int n);
ZOK_API _ZOK_CandInf* ZOKCopyCandInf(const _ZOK_CandInf* source) ZOK_DECORATED("_ZOKCopyCandInf$4");
ZOK_API int ZOK2FreeCandInf0(_ZOK_CandInf* record);
ZOK_API int ZOK2FreeCandInf(_ZOK_CandInf* chain);
ZOK_API int ZOKFreeCandInfAll() ZOK_DECORATED("_ZOKFreeCandInfAll$0");

// Internal forms: the allocator raises ZOKMemoryError instead of returning null.
struct ZOKMemoryError {
    int code = 1;
};
_ZOK_CandInf* AllocCandInfBlock(int n);
void FreeCandInfRecord(_ZOK_CandInf* record);
void FreeCandInfChain(_ZOK_CandInf* chain);
void FreeAllCandInfBlocks();
