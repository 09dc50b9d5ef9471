// The colour layers and the page background of the PDF pre-processing.
//
// For each text or table region of an 8- or 24-bit page the ink is split
// into at most 12 single-colour 1-bit layers: every connected component gets
// the mean colour of its dots, the frequent colours of the region come from
// a histogram of the components, and each component is drawn into the layer
// of the colour nearest to its own. Afterwards the ink of those layers is
// painted out of the host's page in place (the page becomes the background
// picture under the layers), and an empty page-sized mask is left in the
// page context for the background recovery.
#pragma once
#include <cstdint>

#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"

struct PdfRegionLayers;

// Fills one layer record per node of kind 0, 1, 3, 128 or 129 of the chain,
// in chain order (kinds 128 and 129 are read on an inverted copy of
// `binary`); the records are zeroed by the caller. 0, 1 when memory runs
// out (the records filled so far stay for the caller to free; layer images
// not yet placed in a slot are freed), 17 when the engine is not bound,
// 2 for a null argument.
int BuildRegionColorLayers(const ZOK_IMAGE* binary, _ZOK_REGN* chain, PdfRegionLayers* records);

// Makes the empty background mask of the page's size in the page context
// (replacing the previous one) and paints the ink of the records' layers out
// of the host's colour page. 0, 1 when memory runs out (regions already
// painted out stay so), 17 when the engine is not bound, 18 without a page,
// 2 for a null record pointer.
int BuildBackgroundMask(_ZOK_REGN* chain, PdfRegionLayers* records);

// 1 when the page has 8 bits per pixel and colour-table entries 0 to 255 are
// (i, i, i) for every i, else 0.
int IsGreyPalette();

// Frees the background mask of the page context and clears m_pdfBkgFlag.
void ReleaseBackgroundMask();
