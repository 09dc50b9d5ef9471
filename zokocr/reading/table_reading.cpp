// The grid of a recognised table is two sorted lists of rule positions
// (horizontal line tables by y, vertical by x, in the table's frame); each
// cell hangs on the horizontal segment that starts its top edge and gives
// its box in that frame. A cell's row and column are the indices of its top
// and left rule positions, its spans the rule positions its box covers.
// Cells are read with the direction judged per cell; their chains stay the
// table's, so they are copied before the table is freed.
#include "zokocr/reading/table_reading.h"

#include <algorithm>


namespace {
constexpr int kJudgeDirection = 2;   // cell recognition judges each cell's writing direction
constexpr int kColourStepFailed = 1;  // the table is still handed out
constexpr int16_t kVertical = 1;

std::vector<int> Positions(const ZOK_LineTables* tables, bool horizontal) {
    std::vector<int> out;
    if (tables == nullptr) return out;
    const int count = std::clamp<int>(tables->count, 0, ZOK_TABLE_LINE_TABLES_MAX);
    for (int i = 0; i < count; ++i)
        if (tables->table[i]) out.push_back(horizontal ? tables->table[i]->y : tables->table[i]->x);
    return out;
}

// Index of the first position at `start` (or just after it) and the number
// of positions the stretch [start, start + length) crosses.
void PlaceOf(const std::vector<int>& positions, int start, int length, int* index, int* span) {
    const auto first = std::lower_bound(positions.begin(), positions.end(), start);
    const auto last = std::lower_bound(positions.begin(), positions.end(), start + length);
    *index = static_cast<int>(first - positions.begin());
    *span = std::max(1, static_cast<int>(last - first));
}

}  // namespace

std::string CellResult::Text() const {
    std::string text;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].text != "\n") {
            text += chars[i].text;
            continue;
        }
        // A line end inside a cell: a space between two Latin words, else
        // nothing (Japanese runs on without one).
        const bool latinBefore = !text.empty() && static_cast<unsigned char>(text.back()) < 0x80 && text.back() != ' ';
        const bool latinAfter = i + 1 < chars.size() && chars[i + 1].text.size() == 1 && chars[i + 1].text[0] != '\n';
        if (latinBefore && latinAfter) text += ' ';
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
}

int ReadTable(const ZOK_RECT& rect, bool fullWidth, CodeText& codes, TableResult* out) {
    if (out == nullptr) return ZOK_BAD_ARGUMENT;
    *out = TableResult();
    ZOK_RECT area = rect;
    ZOK_TABLECTL* table = nullptr;
    const int status = ZOKColorTableStructureRecog(&area, &table);
    if (table == nullptr) return status != 0 ? status : ZOK_FAILURE;
    if (status != 0 && status != kColourStepFailed) {
        ZOKFreeTableInf(table);
        return status;
    }
    const std::vector<int> rows = Positions(table->hltables, true);
    const std::vector<int> columns = Positions(table->vltables, false);
    out->rows = std::max(0, static_cast<int>(rows.size()) - 1);
    out->columns = std::max(0, static_cast<int>(columns.size()) - 1);
    const int lineCount = table->hltables ? std::clamp<int>(table->hltables->count, 0, ZOK_TABLE_LINE_TABLES_MAX) : 0;
    for (int r = 0; r < lineCount; ++r) {
        _ZOK_lineTable* line = table->hltables->table[r];
        if (line == nullptr) continue;
        const int segments = std::clamp<int>(line->maxIndex, 0, ZOK_LINE_TABLE_SEGMENTS_MAX);
        for (int s = 0; s < segments; ++s) {
            ZOK_Cell* cell = line->line[s] ? line->line[s]->celldata : nullptr;
            if (cell == nullptr) continue;
            CellResult result;
            PlaceOf(rows, cell->y, cell->height, &result.row, &result.rowSpan);
            PlaceOf(columns, cell->x, cell->width, &result.column, &result.columnSpan);
            result.rect = ZOK_RECT{static_cast<int16_t>(table->x0 + cell->x), static_cast<int16_t>(table->y0 + cell->y),
                                   cell->width, cell->height};
            ZOKSetTablePtr(table);
            _ZOK_CandInf* chain = nullptr;  // the table's: read, never freed here
            result.status = ZOK2ColorCellCharRecog(cell, kJudgeDirection, &chain);
            result.direction = cell->direction == kVertical ? 1 : 0;
            const ChainForms forms{cell->direction != kVertical, fullWidth};
            result.chars = CharsOfChain(chain, codes, forms);
            out->cells.push_back(std::move(result));
        }
    }
    std::sort(out->cells.begin(), out->cells.end(), [](const CellResult& a, const CellResult& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    ZOKFreeTableInf(table);
    return 0;
}
