// Decorated forwarding wrappers of cell labelling and cell recognition:
// each passes its arguments to the engine's own export ('@' of the
// decorated names spelt '$').
#include "kanji/table/cell_label.h"

namespace cell_wrappers {

ZOK_VISIBLE void LabelOneCell(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell)
    ZOK_DECORATED("_ZOKTBF_LabelOneCell$12");
void LabelOneCell(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell) {
    ZOK2TBF_LabelOneCell(table, image, cell);
}

}  // namespace cell_wrappers
