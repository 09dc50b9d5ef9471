// The support library's page analysis for the front end: binarisation of a
// grey or colour page into 1-bit rows, colour segmentation into blocks of
// the box list, and background recovery of a rectangle.
//
// Each function lives in a file of its own; the local threshold, the ink
// dilation and the colour reader they share live in helper files.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// The engine's dilation entry, handed in by the front end for background work.
using BasisExpansionFn = int (*)(ZOK_IMAGE* image, ZOK_RECT* rect, int n);

// Binarises the page into the caller's rows: top row first, `bytesPerRow`
// apart, most significant bit leftmost, 1 = black; bits past the width are
// 0. 0; 1 when memory fails; 2 for a null argument, an unreadable DIB (see
// GetDIBLuminance) or rows narrower than the page. Exactly `bytesPerRow`
// bytes of each row are written. A resolution of 0 or less counts as 400.
ZOK_API int BASIS_TextSegmentation(const BITMAPINFOHEADER* page, uint8_t* rows, int32_t bytesPerRow,
                                   void* hostCallback, int32_t xDpi, int32_t yDpi);
// The same for a bitmap other than the page (a filter's host bitmap).
ZOK_API int BASIS_LocalTextSegmentation(const BITMAPINFOHEADER* dib, uint8_t* rows, int32_t bytesPerRow,
                                        void* hostCallback, int32_t xDpi, int32_t yDpi);
// Finds the page's flat dark areas that hold light marks (at least 5 mm a
// side) and adds each one's bounding box to the box list with the values
// (1, 1): 0; 1 when memory fails; 2 for an unreadable page.
ZOK_API int BASIS_ColorSegmentation(const BITMAPINFOHEADER* page, void* hostCallback, int32_t xDpi, int32_t yDpi);
// The background of `rect` with the text removed, as a new DIB in *out:
// 0 with *out set (24 bits, one ZOK2MemAlloc block), or 65543 with *out
// null and nothing allocated. A null `expansion` is never called: the ink
// is then widened by the library's own dilation.
ZOK_API int BASIS_BackgroundRecovery(const ZOK_IMAGE* binaryPage, const ZOK_IMAGE* copy, BITMAPINFOHEADER** out,
                                     const ZOK_RECT* rect, const BITMAPINFOHEADER* page, void* hostCallback,
                                     int32_t xDpi, int32_t yDpi, BasisExpansionFn expansion);
