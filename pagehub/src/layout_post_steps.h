// The steps that follow every layout call on the page, in their order,
// whatever layout returned.
#pragma once
#include "platform/basis/dib_header.h"
#include "platform/basis/region_record.h"
#include "platform/basis/zok_records.h"

// The PDF parameters and the re-check of text regions: they change nothing
// until PDF pre-processing exists.
void SetPdfParameters(_ZOK_REGN* tree);
void RecheckTextRegions(_ZOK_REGN* tree);
// Regions of the top list found in the reverse pass (kinds 128 and 129)
// become plain horizontal (0) and vertical (1) text.
void FoldReversedRegionKinds(_ZOK_REGN* tree);
// All of the above, then the figure-like regions of colourful background
// become figures (region_colour.h), then the tree goes to the support
// library.
void RunLayoutPostSteps(const BITMAPINFOHEADER* colourPage, const ZOK_IMAGE* binaryPage, _ZOK_REGN* tree);
