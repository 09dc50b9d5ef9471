// The colour test of figure-like regions after layout: a region of kind 4
// whose background (the pixels that are white in the binary page) varies
// strongly in saturation and brightness is a figure (kind 2).
#pragma once
#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"

// Region kinds that the test reads and writes.
inline constexpr int16_t kRegionFigure = 2;
inline constexpr int16_t kRegionFigureLike = 4;

// 1 when the background over columns x1..x2-1 and rows y1..y2 is colourful,
// 0 when it is not or nothing was counted, -1 for a null page.
int IsColorfulBackground(const BITMAPINFOHEADER* page, const ZOK_IMAGE* binary, int x1, int y1, int x2, int y2);
// Every kind-4 region of the top list (next links only) whose first
// rectangle has a colourful background becomes kind 2.
void ClassifyFigureRegionsByColor(const BITMAPINFOHEADER* page, const ZOK_IMAGE* binary, _ZOK_REGN* list);
