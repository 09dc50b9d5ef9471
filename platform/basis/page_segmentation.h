// The support library's page analysis for the front end: binarisation of a
// grey or colour page into 1-bit rows, colour segmentation into blocks of
// the box list, and background recovery of a rectangle.
//
// Each function lives in a file of its own. The present versions binarise
// with one threshold per page (the two-class split of the page's luminance
// histogram), find no colour blocks and recover no background.
#pragma once
#include <cstdint>

#include "platform/basis/dib_header.h"
#include "platform/basis/zok_records.h"
#include "platform/export.h"

// The engine's dilation entry, handed in by the front end for background work.
using BasisExpansionFn = int (*)(ZOK_IMAGE* image, ZOK_RECT* rect, int n);

// Binarises the page into the caller's rows: top row first, `bytesPerRow`
// apart, most significant bit leftmost, 1 = black; bits past the width are
// 0. 0; 2 for a null argument, an unreadable DIB (see GetDIBLuminance) or
// rows narrower than the page.
ZOK_API int BASIS_TextSegmentation(const BITMAPINFOHEADER* page, uint8_t* rows, int32_t bytesPerRow,
                                   void* hostCallback, int32_t xDpi, int32_t yDpi);
// The same for a bitmap other than the page (a filter's host bitmap).
ZOK_API int BASIS_LocalTextSegmentation(const BITMAPINFOHEADER* dib, uint8_t* rows, int32_t bytesPerRow,
                                        void* hostCallback, int32_t xDpi, int32_t yDpi);
// Finds the page's blocks and adds them to the box list: 0.
ZOK_API int BASIS_ColorSegmentation(const BITMAPINFOHEADER* page, void* hostCallback, int32_t xDpi, int32_t yDpi);
// The background of `rect` with the text removed, as a new DIB in *out:
// 0 with *out set, or 65543 with *out null.
ZOK_API int BASIS_BackgroundRecovery(const ZOK_IMAGE* binaryPage, const ZOK_IMAGE* copy, BITMAPINFOHEADER** out,
                                     const ZOK_RECT* rect, const BITMAPINFOHEADER* page, void* hostCallback,
                                     int32_t xDpi, int32_t yDpi, BasisExpansionFn expansion);
