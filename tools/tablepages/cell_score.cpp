// Cell scoring: code strings, their edit distance, grid positions.
#include "tools/tablepages/cell_score.h"

#include <algorithm>
#include <cstdlib>

#include "tools/glyphs/page_setter.h"
#include "tools/glyphs/code_distance.h"

namespace zoktables {

namespace {

constexpr uint16_t kHalfBlank = 0xA000;
constexpr uint16_t kAsciiBlank = 0x20;

// Full-width, half-width and ASCII blanks are all left out, so that spacing in the read text costs
// no errors.
bool IsBlank(uint16_t c) { return c == kSpaceCode || c == kHalfBlank || c == kAsciiBlank; }

// Index of the line table nearest to `position`, the lower one on a tie, or -1 when there are no
// line tables.
int NearestTable(const ZOK_LineTables* tables, int position) {
    int best = -1, bestDistance = 1 << 30;
    for (int i = 0; i < tables->count; ++i) {
        const int d = std::abs(tables->table[i]->y - position);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

}  // namespace

std::vector<uint16_t> TruthCodes(const std::string& utf8) {
    std::u32string points;
    std::vector<uint16_t> codes;
    // Text that is not valid UTF-8 gives an empty list, so ErrorCount adds no truth characters for
    // it.
    if (!zokglyphs::DecodeUtf8(utf8, &points)) return codes;
    for (char32_t cp : points) {
        // Leaves out what ChainCodes leaves out, blanks and line ends; if only one side dropped
        // them, each would count as an error.
        if (cp == U' ' || cp == U'\u3000' || cp == U'\n') continue;
        codes.push_back(zokglyphs::UnicodeToSjis(cp));
    }
    return codes;
}

std::vector<uint16_t> ChainCodes(const _ZOK_CandInf* chain) {
    std::vector<uint16_t> codes;
    for (const _ZOK_CandInf* r = chain; r != nullptr; r = r->next) {
        const uint16_t c = r->nominee[0].code;
        if (c != kLineEndCode && !IsBlank(c)) codes.push_back(c);
    }
    return codes;
}

std::vector<GridCell> GridCells(const ZOK_TABLECTL* table) {
    std::vector<GridCell> cells;
    if (table == nullptr || table->hltables == nullptr || table->vltables == nullptr) return cells;
    for (int i = 0; i < table->hltables->count; ++i) {
        const _ZOK_lineTable* h = table->hltables->table[i];
        for (int k = 0; k < h->maxIndex; ++k) {
            // The pointer is passed on as it is: the table keeps the cell, so a GridCell must not
            // outlive the table.
            ZOK_Cell* c = h->line[k]->celldata;
            if (c == nullptr) continue;
            cells.push_back({NearestTable(table->hltables, c->y), NearestTable(table->vltables, c->x), c});
        }
    }
    return cells;
}

}  // namespace zoktables
