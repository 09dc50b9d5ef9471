// The region tree handed to the host: blocks of reduced dots become
// `_ZOK_REGN` records in page dots, clipped to the page.
#pragma once
#include "kanji/layout/layout_records.h"
#include "platform/export.h"

constexpr int kMaxSiblingRegions = 1499;

// Converts the sibling list (and every child list below) into *out: 0, 1
// when memory fails, 257 at the 1,500th region of one list; on failure the
// regions built are freed and *out is NULL.
int ConvertLayoutBlocks(const LayoutBlock* blocks, _ZOK_REGN* parent, const ZOK_IMAGE* page, _ZOK_REGN** out);
void ClipRectToImage(ZOK_RECT* rect, const ZOK_IMAGE* page);
// The block's first rectangle in page dots, clipped; 1 when it spans the
// full width or height of rect.
int SpansReverseRect(const LayoutBlock* block, const ZOK_RECT* rect, const ZOK_IMAGE* page);
// Kinds 0 and 1 become 16, kind 3 becomes 19, in the list and every child list.
void RelabelBlockKinds(LayoutBlock* blocks);

ZOK_API int ZOK2FreeRegionInf(_ZOK_REGN* list);
