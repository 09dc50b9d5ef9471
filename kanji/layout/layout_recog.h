// The entry of layout analysis: a rectangle of a 1-bit page becomes a tree
// of regions (text, figure, table, sparse, separator) in reading order.
#pragma once
#include <cstdint>

#include "kanji/layout/layout_records.h"
#include "platform/export.h"

// Holder of the block list of a pass.
struct LayoutHolder {
    LayoutBlock* blocks;
};

// The block-finding steps of one pass on the reduced page; 0, 256 or 257.
int ExtractLayoutBlocks(uint8_t* page, int stride, int x, int y, int width, int height, LayoutHolder* holder);

ZOK_API int ZOK2LayoutRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, _ZOK_REGN** out);
