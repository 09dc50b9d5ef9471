// The support library's page state: the page the front end is working on
// (the host's DIB, borrowed), the host callback, the resolution, and the
// regions of the last layout result, copied out of the host's tree.
//
// BASIS_Initiate is called at every initialisation and page start and never
// touches the state; BASIS_SetImageInfo fills it for a page, and
// BASIS_Terminate releases it. One page at a time, one caller at a time.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Result of BASIS_SetImageInfo on success; a failure gives kBasisFailure.
inline constexpr int kBasisImageInfoSet = 1;
// Status of a failed support-library page or box operation.
inline constexpr int kBasisFailure = 65543;

// Prepares the library for pages; idempotent, always 0.
ZOK_API int BASIS_Initiate();
// Releases the page state: page, callback, resolution and region copies.
ZOK_API void BASIS_Terminate();
// Takes the page for the following page work: 1, or 65543 when the page is
// null or not a readable DIB (width or height not positive, bit count other
// than 1, 4, 8 and 24, a colour-table count past DIBPaletteCountFits). A
// failure leaves the state without a page.
ZOK_API int BASIS_SetImageInfo(BITMAPINFOHEADER* page, void* hostCallback, int32_t xDpi, int32_t yDpi);
// Takes the region tree of the page's layout result: each region's bounding
// rectangle and kind is copied, depth first, so that the host may free its
// tree at any time. 0; 2 for a null binary page; 1 when memory fails (the
// previous copy is gone then). A null tree leaves no regions.
ZOK_API int BASIS_SetRegion(const ZOK_IMAGE* binaryPage, const _ZOK_REGN* tree);

// What the page work reads back.
struct BasisRegionCopy {
    ZOK_RECT bound;
    int16_t kind;
};
struct BasisPageState {
    BITMAPINFOHEADER* page;  // null without a page
    void* hostCallback;
    int32_t xDpi;
    int32_t yDpi;
    BasisRegionCopy* regions;  // from ZOK2MemAlloc, regionCount entries
    int32_t regionCount;
};
// The current state (never null).
ZOK_API const BasisPageState* BASIS_GetPageState();
