// Labelling of the characters of one table cell without its ruled borders.
// The inner area of the cell is labelled in one piece, or, when a side is
// long enough for the skewed border to drift, in strips that follow the
// borders; components cut by a strip seam are joined again, and what is
// left of the borders (thin pieces, faint corners, stray dots, oversized
// components, pieces on stray lines) is dropped. The components stay in the
// segmentation label pool (ZOK2CsLabelFree releases them).
#pragma once
#include <cstdint>

#include "kanji/common/records/outbox.h"
#include "kanji/table/structure/table_records.h"
#include "platform/basis/records/zok_records.h"
#include "platform/export.h"

// Labels the cell into cell->boxlist (NULL when nothing is left). Does
// nothing when one of the three is NULL.
ZOK_API void ZOK2TBF_LabelOneCell(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell);
// The same without dropping stray dots and oversized components.
ZOK_API void ZOKTBF_LabelOneCellForForm(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell);

// The skew step of a table: the dots along a line per dot of drift across
// it, 10000 / |si| (10000 for a level table), at least 1.
int TBF_CellSkewStep(const ZOK_TABLECTL* table);
