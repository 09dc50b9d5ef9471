// Image preparation for engine calls: the 1-bit page made once per page
// (and its twofold enlargement), the binarisation of host bitmaps that are
// not the page, and the copy image that one engine call sees, with the
// page's white-on-black blocks inverted and handed to the engine.
#pragma once
#include <cstdint>

#include "platform/basis/records/dib_header.h"
#include "platform/basis/page/page_segmentation.h"
#include "platform/basis/records/zok_records.h"

// Image modes of SetCurrentImage: 0 part recognition and tables, 1 one
// character and features, 2 cells, 3 layout, 4 only the blocks that hold
// the rectangle or lie inside it.
inline constexpr int kImageModeRectBlocks = 4;

// Makes `out` the binary page when it is stale: 0, 18 (no page), 1 (memory)
// or the support library's binarisation status.
int PrepareBinaryPage(ZOK_IMAGE* out);
// Makes the enlarged colour page and its 1-bit page when stale: 0, 18, 1 or
// the binarisation status.
int PrepareEnlargedBinary();
// Binarises a host bitmap that is not the page into `out`, whose rows the
// caller frees: 0, 1542 when the bitmap fails the page check, 1 (memory),
// or the binarisation status. A bitmap that is mostly black is inverted.
int BinarizeLocalImage(const BITMAPINFOHEADER* dib, ZOK_IMAGE* out);
// Prepares the copy for one engine call in `image` (see the modes above):
// 0, 1, 17 (mode outside 0..4; the copy stays in `image`) or 18. An image
// that already holds rows is reused as it is.
int SetCurrentImage(int mode, const ZOK_RECT* rect, ZOK_IMAGE* image);
// The same in mode 0 on the enlarged page: 0, 1 or 18.
int SetCurrentEnlargedImage(ZOK_IMAGE* image);
// Hands the colour page and its resolution (or the enlarged page and the
// resolution times the factor) to the bound recognizers.
void PassPageToRecognizers();
void PassEnlargedPageToRecognizers();
// 1 when the page dot lies inside an odd number of reversed blocks.
int IsPixelReversed(int x, int y);
// 1 for a 24-bit page of at most 200 dpi each way and at most 1984 x 2808
// dots (either way round), else 0.
int ShouldEnlargePage(const BITMAPINFOHEADER* dib, int xdpi, int ydpi);
// The engine's dilation entry for background recovery (null when unbound).
BasisExpansionFn EngineExpansion();
