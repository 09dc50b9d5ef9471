// Scoring of cells read from a table: the truth texts and the first
// candidates of the recognised chains as Shift-JIS code strings (blanks and
// line ends left out, the truth encoded through iconv's CP932), their edit
// distance, and the recognised cells placed at their grid row and column by
// the nearest line tables, so that a cell of a turned page meets its truth.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kanji/common/candidates/cand_inf.h"
#include "kanji/table/structure/table_records.h"
#include "tools/glyphs/code_distance.h"

namespace zoktables {

// Codes of a UTF-8 text without blanks; characters CP932 lacks give 0.
std::vector<uint16_t> TruthCodes(const std::string& utf8);
// First codes of a chain without line ends and blanks.
std::vector<uint16_t> ChainCodes(const _ZOK_CandInf* chain);

struct GridCell {
    int row = 0, column = 0;  // index of the line table at the cell's top / left
    ZOK_Cell* cell = nullptr;
};
// Every cell of the table with its grid position.
std::vector<GridCell> GridCells(const ZOK_TABLECTL* table);

// Errors and truth characters summed over cells.
struct ErrorCount {
    long errors = 0;
    long characters = 0;
    void Add(const std::vector<uint16_t>& read, const std::vector<uint16_t>& truth) {
        errors += zokglyphs::CodeEditDistance(read, truth);
        characters += static_cast<long>(truth.size());
    }
    double Rate() const { return characters ? static_cast<double>(errors) / characters : 0.0; }
};

}  // namespace zoktables
