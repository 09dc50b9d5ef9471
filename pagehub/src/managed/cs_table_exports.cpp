// The table exports of the managed-host family: table recognition handing
// out the table as a 64-bit value with its count of horizontal line tables,
// the count of segments of one horizontal line table, and the recognition
// of the cell hung on one segment, with the cell's rectangle moved from the
// table frame to page dots.
//
// A managed host owns every chain it is handed, so a cell's chain is taken
// out of the cell before it is handed out: the table then never frees it,
// and the host frees chain and table in either order. The cell is read in
// the table the host names, which is made the engine's current table first
// (the engine reads a cell's origin from its current table).
//
// Row and column come from the host unchecked and these exports run without
// the crash guard, so every index is checked against the table's own counts
// before anything is read through it.
#include <cstdint>

#include "kanji/table/structure/table_records.h"
#include "pagehub/src/binding/export_lock.h"
#include "pagehub/include/pagehub.h"
#include "pagehub/src/managed/cs_state.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/binding/status_codes.h"
#include "platform/basis/process/debug_log.h"

namespace {
constexpr const char* kSource = "pagehub/managed_table";
constexpr int kCellRecogArgument = 0;

// Horizontal line table `row` of the table, or null when the table is null
// or the row is not one of its tables.
const _ZOK_lineTable* RowTable(const ZOK_TABLECTL* table, int row) {
    if (table == nullptr || table->hltables == nullptr || row < 0) return nullptr;
    const ZOK_HlTables& rows = *table->hltables;
    if (row >= rows.count || row >= kTableLineTablesMax) return nullptr;
    return rows.table[row];
}
}  // namespace

int ZOKColorTableStructureRecogCS(int* rowCount, uint64_t* table, ZOK_RECT* rect) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKColorTableStructureRecogCS(%x, %x, %x)実行中…\n", LowBits(rowCount), LowBits(table),
            LowBits(rect));
    if (rowCount == nullptr || table == nullptr) return kStatusBadArgument;
    *rowCount = 0;
    *table = 0;
    ZOK_TABLECTL* recognised = nullptr;
    const int status = ZOKColorTableStructureRecog(rect, &recognised);
    if (status != kStatusOk) {
        // A table that came with a failure (the colour step's) is not handed
        // out, so it is freed here; after a caught crash it is left alone.
        if (recognised != nullptr && status != kStatusCrash) ZOKFreeTableInf(recognised);
        return status;
    }
    *table = CsHandle(recognised);
    *rowCount = (recognised != nullptr && recognised->hltables != nullptr) ? recognised->hltables->count : 0;
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}

int ZOKColorTableColCS(int* lineCount, uint64_t table, int row) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKColorTableColCS(%x, %llx, %d)実行中…\n", LowBits(lineCount),
            static_cast<unsigned long long>(table), row);
    if (lineCount == nullptr) return kStatusBadArgument;
    const _ZOK_lineTable* line = RowTable(CsPointer<const ZOK_TABLECTL>(table), row);
    if (line == nullptr) return kStatusBadArgument;
    *lineCount = line->maxIndex;
    return kStatusOk;
}

int ZOKColorCellCharRecogCS(uint64_t* chain, ZOK_RECT* cellRect, int* cellMode, uint64_t table, int row, int col) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKColorCellCharRecogCS(%x, %x, %x, %llx, %d, %d)実行中…\n", LowBits(chain), LowBits(cellRect),
            LowBits(cellMode), static_cast<unsigned long long>(table), row, col);
    if (chain == nullptr || cellRect == nullptr || cellMode == nullptr) return kStatusBadArgument;
    const auto* control = CsPointer<const ZOK_TABLECTL>(table);
    const _ZOK_lineTable* line = RowTable(control, row);
    if (line == nullptr || col < 0 || col >= line->maxIndex || col >= kLineTableSegmentsMax) return kStatusBadArgument;
    *chain = 0;
    const ZOK_line* segment = line->line[col];
    ZOK_Cell* cell = segment != nullptr ? segment->celldata : nullptr;
    if (cell == nullptr) return kStatusOk;
    *cellMode = cell->mode;
    *cellRect = ZOK_RECT{static_cast<int16_t>(control->x0 + cell->x), static_cast<int16_t>(control->y0 + cell->y),
                         cell->width, cell->height};
    ZOKSetTablePtr(const_cast<ZOK_TABLECTL*>(control));
    _ZOK_CandInf* recognised = nullptr;
    const int status = ZOK2ColorCellCharRecog(cell, kCellRecogArgument, &recognised);
    if (status != kStatusOk) return status;
    if (cell->candinf == recognised) cell->candinf = nullptr;  // the host's now
    *chain = CsHandle(recognised);
    ZOK_LOG(kSource, "\n");
    return kStatusOk;
}

int ZOKFreeTableInfCS(uint64_t table) {
    const ExportLock lock;
    ZOK_LOG(kSource, "ZOKFreeTableInfCS(%llx)実行中…\n", static_cast<unsigned long long>(table));
    return ZOKFreeTableInf(CsPointer<ZOK_TABLECTL>(table));
}
