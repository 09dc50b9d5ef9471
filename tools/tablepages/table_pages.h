// zoktablepages: draws a ruled table on a 1-bit page from a grid
// description and returns the truth of what it drew.
//
// The grid is given by its row heights and column widths (distances
// between consecutive rule centres, in dots), merged ranges of cells, and a
// style for each rule: thickness, solid / dotted / dashed with its on and
// off lengths, and gaps at given places along the rule. Rules inside a
// merged range are not drawn there. Cell texts (UTF-8) are set with the
// zokglyphs renderer (the first training face, or a given font file) at a
// given pixel size, a given margin from the cell's left rule, centred in
// the row; they are drawn on the page and also on a separate text layer. A vertical text is set in columns (right to left,
// '\n' starts the next column) by the zokglyphs page setter, centred across
// the cell and the given margin below its top rule. Skew is not drawn here:
// TurnTablePage turns the page and its text layer alike with ImageMagick.
// The output depends only on the description.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zoktables {

enum class RuleKind { kSolid, kBroken };

struct RuleStyle {
    int thickness = 2;
    RuleKind kind = RuleKind::kSolid;
    int on = 1;   // broken rules: dots drawn, then
    int off = 1;  // dots left out, repeating from the rule's start
    std::vector<std::pair<int, int>> gaps;  // (offset from the rule's start, length) left out
};

struct MergedRange {
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
};

struct CellText {
    int row = 0, column = 0;
    std::string utf8;
    bool vertical = false;  // set in columns, right to left
};

struct TableDesign {
    int pageWidth = 0, pageHeight = 0;
    int left = 0, top = 0;  // centre of the top-left crossing
    std::vector<int> rowHeights;
    std::vector<int> columnWidths;
    std::vector<MergedRange> merges;
    std::vector<RuleStyle> hRules;  // one per horizontal rule (rows + 1); missing ones use the default style
    std::vector<RuleStyle> vRules;  // one per vertical rule (columns + 1)
    std::vector<CellText> texts;
    int textPixelSize = 44;  // 10.5 pt at 300 dpi
    int textMargin = 12;     // dots between the cell's left rule and its text
    std::string fontPath;    // face of the cell texts; empty: the first training face
};

struct RuleTruth {
    bool horizontal = true;
    int index = 0;      // rule number from the top / the left
    int position = 0;   // centre across the rule, page dots
    int thickness = 0;
    std::vector<std::pair<int, int>> pieces;  // drawn extents along the rule (inclusive, page dots), before style gaps
};

struct CellTruth {
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // centres of the rules around the cell
    std::string text;
    bool vertical = false;
};

struct TablePage {
    int width = 0, height = 0;
    std::vector<uint8_t> page;  // width * height, 1 = ink
    std::vector<uint8_t> text;  // the text layer alone
    std::vector<RuleTruth> rules;
    std::vector<CellTruth> cells;
    std::string error;  // non-empty when a text could not be set
};

TablePage MakeTablePage(const TableDesign& design);

// The page and its text layer (rules left out) turned by `degrees`
// clockwise with ImageMagick's convert ("-background white -rotate θ
// -threshold 50%"), the same command for both, so that their dots agree;
// the truth keeps the level positions; 0 degrees gives the level layers.
// Files go to `scratchDir`. False when convert fails or its output cannot
// be read.
bool TurnTablePage(const TablePage& level, double degrees, const std::string& scratchDir, TablePage* out);

// Writes a layer as a plain-bits PBM (P4); false when the file fails.
bool WritePbm(const std::string& path, int width, int height, const std::vector<uint8_t>& dots);
// Reads a binary PBM (P4) into one byte a dot; false when it cannot.
bool ReadPbm(const std::string& path, int* width, int* height, std::vector<uint8_t>* dots);

}  // namespace zoktables
