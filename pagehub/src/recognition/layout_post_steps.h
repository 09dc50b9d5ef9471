// The steps that follow every layout call on the page, in their order,
// whatever layout returned.
#pragma once
#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"

// Regions of the top list found in the reverse pass (kinds 128 and 129)
// become plain horizontal (0) and vertical (1) text.
void FoldReversedRegionKinds(_ZOK_REGN* tree);
// The PDF parameters are set and the text regions re-checked
// (text_recheck.h), the reversed kinds folded, then the figure-like regions of colourful background
// become figures (region_colour.h), then the tree goes to the support
// library.
// The re-check may remove the head of the list: *tree is updated.
void RunLayoutPostSteps(const BITMAPINFOHEADER* colourPage, const ZOK_IMAGE* binaryPage, _ZOK_REGN** tree);
