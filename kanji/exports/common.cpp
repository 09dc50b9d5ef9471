// Plain exported wrappers of the foundation: each forwards to one operation
// of the engine or of basis with the same arguments and result.
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"

namespace {
// Hosts cannot choose a mode through the three-argument wrapper, so it is fixed here.
constexpr int kPlainPartImageMode = 4;
}

// The suffix is part of a fixed name and counts a size_t as four bytes, also on platforms where it
// takes eight.
ZOK_API void* ZOKMemAllocWrapper(size_t bytes) ZOK_DECORATED("_ZOKMemAlloc$4");
ZOK_API void* ZOKMemReAllocWrapper(void* block, size_t bytes) ZOK_DECORATED("_ZOKMemReAlloc$8");
ZOK_API void ZOKMemFreeWrapper(void* block) ZOK_DECORATED("_ZOKMemFree$4");
ZOK_API _ZOK_CandInf* ZOKCreateCandInfWrapper() ZOK_DECORATED("_ZOKCreateCandInf$0");
ZOK_API _ZOK_CandInf* ZOKCreateCandInfNWrapper(int n) ZOK_DECORATED("_ZOKCreateCandInfN$4");
ZOK_API int ZOKFreeCandInfWrapper(_ZOK_CandInf* chain) ZOK_DECORATED("_ZOKFreeCandInf$4");
ZOK_API int ZOKFreeCandInf0Wrapper(_ZOK_CandInf* record) ZOK_DECORATED("_ZOKFreeCandInf0$4");
ZOK_API void ZOKSetPaperSizeWrapper(int kind) ZOK_DECORATED("_ZOKSetPaperSize$4");
// Nine function pointers at four bytes each give the 36.
ZOK_API void ZOKJSetFuncPtrWrapper(CalcLineFontSizeFn s1, ResetFontSizeFn s2, SetCharColorsFn s3, GetRectColorFn s4,
                                   SetCharColorFn s5, SetLineColorsFn s6, SetLineColorsFn s7, SetTableColorsFn s8,
                                   SetCellColorsFn s9) ZOK_DECORATED("_ZOKJSetFuncPtr$36");
ZOK_API int GetPartImageWrapper(ZOK_IMAGE* out, const ZOK_IMAGE* image, const ZOK_RECT* rect)
    ZOK_DECORATED("_GetPartImage$12");

// The engine's one-argument empty operation, exported under every name that
// hosts know it by.
ZOK_API void ZOKSetMergeLnModeWrapper(void* ignored) ZOK_DECORATED("_ZOKSetMergeLnMode$4");
// An alias needs its target defined in this same source file and names it by the exported symbol,
// not by the C++ identifier. Changing the decorated name of ZOKSetMergeLnModeWrapper therefore
// means changing the three alias strings too.
ZOK_API void OcrFreeOUTBOXWrapper(void* ignored) ZOK_DECORATED("_OcrFreeOUTBOX$4")
    __attribute__((alias("_ZOKSetMergeLnMode$4")));
// The undecorated names are bound to the same function, so all four symbols share one address.
ZOK_API void ZOK2SetMergeLnMode(void* ignored) __attribute__((alias("_ZOKSetMergeLnMode$4")));
ZOK_API void ZOK2OcrFreeOUTBOX(void* ignored) __attribute__((alias("_ZOKSetMergeLnMode$4")));

void* ZOKMemAllocWrapper(size_t bytes) { return ZOK2MemAlloc(bytes); }
void* ZOKMemReAllocWrapper(void* block, size_t bytes) { return ZOK2MemReAlloc(block, bytes); }
void ZOKMemFreeWrapper(void* block) { ZOK2MemFree(block); }
_ZOK_CandInf* ZOKCreateCandInfWrapper() { return ZOK2CreateCandInf(); }
_ZOK_CandInf* ZOKCreateCandInfNWrapper(int n) { return ZOK2CreateCandInfN(n); }
int ZOKFreeCandInfWrapper(_ZOK_CandInf* chain) { return ZOK2FreeCandInf(chain); }
int ZOKFreeCandInf0Wrapper(_ZOK_CandInf* record) { return ZOK2FreeCandInf0(record); }
void ZOKSetPaperSizeWrapper(int kind) { ZOK2SetPaperSize(kind); }
void ZOKJSetFuncPtrWrapper(CalcLineFontSizeFn s1, ResetFontSizeFn s2, SetCharColorsFn s3, GetRectColorFn s4,
                           SetCharColorFn s5, SetLineColorsFn s6, SetLineColorsFn s7, SetTableColorsFn s8,
                           SetCellColorsFn s9) {
    // The order must be kept by hand: s6 and s7 have the same type, so swapping them would still
    // compile.
    ZOK2JSetFuncPtr(s1, s2, s3, s4, s5, s6, s7, s8, s9);
}
int GetPartImageWrapper(ZOK_IMAGE* out, const ZOK_IMAGE* image, const ZOK_RECT* rect) {
    // An exception from the cut-out is turned into result 1 here, so it does not cross the
    // exported boundary into the host.
    try {
        // Besides the mode, the operation takes a fifth argument that the exported form does not
        // offer; it is passed as null.
        return ZOKGetPartImage(out, image, rect, kPlainPartImageMode, nullptr);
    } catch (...) {
        return 1;
    }
}
// The argument is not read, so any pointer, null included, is accepted. Called as _OcrFreeOUTBOX$4
// it releases nothing either.
void ZOKSetMergeLnModeWrapper(void*) {}
