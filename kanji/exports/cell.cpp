// Decorated forwarding wrappers of cell labelling and cell recognition:
// each passes its arguments to the engine's own export and returns what it
// returns ('@' of the decorated names spelt '$'). A 16-bit argument is
// widened with its sign.
#include "kanji/table/cells/cell_label.h"
#include "kanji/table/cells/cell_recog.h"

namespace cell_wrappers {

ZOK_VISIBLE void LabelOneCell(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell)
    ZOK_DECORATED("_ZOKTBF_LabelOneCell$12");
void LabelOneCell(const ZOK_TABLECTL* table, const ZOK_IMAGE* image, ZOK_Cell* cell) {
    ZOK2TBF_LabelOneCell(table, image, cell);
}

ZOK_VISIBLE int CellCharRecog(const ZOK_IMAGE* image, ZOK_Cell* cell, short mode, _ZOK_CandInf** out)
    ZOK_DECORATED("_ZOKCellCharRecog$16");
int CellCharRecog(const ZOK_IMAGE* image, ZOK_Cell* cell, short mode, _ZOK_CandInf** out) {
    return ZOK2CellCharRecog(image, cell, static_cast<int>(mode), out);
}

}  // namespace cell_wrappers
