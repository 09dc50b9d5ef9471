// The first correction of every layout result: text regions too small to
// hold characters, or whose connected components do not look like
// characters, are taken out of the region tree before the host sees it.
#pragma once
#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"

// Region kinds of the layout tree that the re-check and the PDF layers tell
// apart.
inline constexpr int16_t kKindHorizontalText = 0;
inline constexpr int16_t kKindVerticalText = 1;
inline constexpr int16_t kKindFigure = 2;
inline constexpr int16_t kKindTable = 3;
inline constexpr int16_t kKindOther = 4;
inline constexpr int16_t kKindReversedHorizontal = 128;  // white-on-black text
inline constexpr int16_t kKindReversedVertical = 129;

// Walks the top-level list (not the children) and unlinks and frees, in
// list order, the text regions (kinds 0, 1, 128, 129) that are too small at
// the page context's resolution or fail RecheckTextRegion: kinds 0 and 1 on
// the binary page, kinds 128 and 129 on an inverted copy of it. Other kinds
// stay. Without a binary page or the engine's labelling nothing changes.
void RecheckTextRegions(_ZOK_REGN** list);
// 0 when the region's components look like text of its kind, 1 when not
// (or when none is found). Kinds other than text pass (0).
int RecheckTextRegion(_ZOK_REGN* region, const ZOK_IMAGE* image);
// A new image of the same size as `source` with every dot inverted (the
// engine's ZOK2ImageReverse over the whole image): 0, 1 (memory) or 17.
int MakeInvertedPage(const ZOK_IMAGE* source, ZOK_IMAGE* out);
