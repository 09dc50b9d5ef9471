// The state of the managed-host family (the exports ending in CS): the page
// bitmap the family owns, the layout result it hands out region by region,
// and the conversion of pointers to and from the 64-bit values that cross
// that interface. Plain module data, like the page context.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/region_record.h"

// Resolution of a family page whose pixels-per-metre field gives none.
inline constexpr int32_t kCsDefaultDpi = 400;

struct CsState {
    BITMAPINFOHEADER* page = nullptr;  // owned; also the page context's page while it is current
    _ZOK_REGN* regions = nullptr;      // owned layout result, freed with ZOKFreeRegionInf
    _ZOK_REGN* cursor = nullptr;       // next top-level region the iterator hands out
};

extern CsState g_cs;

// A pointer as a 64-bit value: the low half its low 32 bits, the high half
// its high 32 bits (the whole pointer, never a sign-extended low half).
uint64_t CsHandle(const void* pointer);
// The pointer a 64-bit value carries, both halves read; null for 0.
template <class T>
T* CsPointer(uint64_t handle) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(handle));
}

// The dots per inch of a family page: (x pixels per metre x 254 + 5000) /
// 10000, or 400 when that is 0 or less; used for x and y alike.
int32_t CsResolution(const BITMAPINFOHEADER* dib);

// Makes `dib` (a new block, owned from here on) the page: the page is
// started on it at `dpi`, then the previous family page is freed. When the
// page start fails, the page is ended, both bitmaps are freed and the family
// has no page; the page start's status comes back.
int AdoptCsPage(BITMAPINFOHEADER* dib, int32_t dpi);

// Ends the page when it is the family's, then frees the family page.
void DropCsPage();

// Frees the layout result (the iterator then stands at its end).
void DropCsRegions();
