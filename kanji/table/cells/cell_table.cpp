// ZOKTableRecog: structure recognition of a ruled table followed by the
// recognition of every cell, in grid order (horizontal line tables top to
// bottom, their segments left to right; a cell hangs on the segment that
// starts its top edge). The cells' statuses are not reported: a cell that
// fails keeps an empty chain and the table is still returned.
#include "kanji/table/cells/cell_recog.h"
#include "kanji/table/structure/table_recog.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "table/tbf_cell";
}

ZOK_API int ZOKTableRecog(const ZOK_IMAGE* image, ZOK_RECT* rect, ZOK_TABLECTL** out) {
    if (out == nullptr) return kCellStatusBadRect;
    *out = nullptr;
    if (!TBF_IsValidImageRect(image, rect)) return kCellStatusBadRect;
    const int status = ZOK2TableStructureRecog(image, rect, out);
    if (status != 0) return status;
    ZOK_TABLECTL* table = *out;
    if (table == nullptr || table->hltables == nullptr) return 0;
    // The cells are read against this table whatever the callbacks did.
    ZOK2SetTablePtr(table);
    const ZOK_HlTables* lines = table->hltables;
    for (int t = 0; t < lines->count; ++t) {
        _ZOK_lineTable* line = lines->table[t];
        if (line == nullptr) continue;
        for (int s = 0; s < line->maxIndex; ++s) {
            ZOK_line* segment = line->line[s];
            if (segment == nullptr || segment->celldata == nullptr) continue;
            ZOK_Cell* cell = segment->celldata;
            const int rc = ZOK2CellCharRecog(image, cell, kCellModeHorizontal, &cell->candinf);
            if (rc != 0) ZOK_LOG(kSource, "ZOKTableRecog cell %d/%d: %d\n", t, s, rc);
        }
    }
    return 0;
}
