// The host's PDF region list as a chain of region nodes: one node per host
// record in list order, its rectangle clipped to the page, its kind mapped
// from the host's numbering to the layout's, and text marked white-on-black
// when the binary page is mostly black there.
#pragma once
#include "pagehub/include/pagehub.h"

// Builds the chain over the binary page `binary` (its size is the page's):
// 0, 1 (memory; nothing is left allocated). An empty list gives a null
// chain. A rectangle with nothing on the page keeps its node, with a width
// or height of 0.
int BuildPdfRegionChain(const PdfRegionInfo* regions, const ZOK_IMAGE* binary, _ZOK_REGN** chain);
// Frees a chain of BuildPdfRegionChain (null allowed).
void FreePdfRegionChain(_ZOK_REGN* chain);
// The layout kind of a host kind: 0 → 0, 1 → 1, 2 → 3 (table), 3 → 2
// (figure), 4 → 4, anything else 0.
int16_t PdfNodeKind(uint16_t hostKind);
// 1 for the node kinds that get a layer record: 0, 1, 3, 128, 129.
int IsLayeredKind(int16_t kind);
// The number of nodes of the chain that get a layer record.
int CountLayeredNodes(const _ZOK_REGN* chain);
// 1 when the rectangle (on the image) holds at least 1.25 times as many
// black dots as white ones, counted exactly; an empty rectangle gives 0.
int IsMostlyBlack(const ZOK_IMAGE* image, const ZOK_RECT& rect);
