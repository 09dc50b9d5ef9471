// What zokocr keeps of a page: its size, resolution and the skew that was
// straightened and, for every area read, its kind, direction, rectangle,
// status and characters, copied out of the engine's chain so that the chain
// can be freed at once. A table region keeps its cells by row and column
// instead. The text and JSON writers read only these records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pagehub/include/zokocr/pagehub.h"

struct CandidateResult {
    std::string text;
    uint16_t code = 0;
    int distance = 0;
};

// The width class the engine gives a horizontal character.
enum class WidthClass { kNone, kHalf, kFull, kWide };

struct CharResult {
    std::string text;  // "\n" for a line end
    uint16_t code = 0;
    ZOK_RECT rect{};
    int line = 0;      // line of the area, from 0
    bool settled = false;
    WidthClass width = WidthClass::kNone;
    std::vector<CandidateResult> candidates;
};

// One cell of a recognised table: its place in the grid (from 0), how many
// rows and columns it spans, its rectangle on the page and what was read.
struct CellResult {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    ZOK_RECT rect{};
    int direction = 0;  // as judged for the cell: 0 horizontal, 1 vertical
    int status = 0;
    std::vector<CharResult> chars;
    std::string Text() const;  // the characters on one line
};

struct TableResult {
    int rows = 0;
    int columns = 0;
    std::vector<CellResult> cells;  // by row, then column
};

struct AreaResult {
    int kind = 0;       // region kind (0 text across, 1 text down, 3 table)
    int direction = 0;  // 0 horizontal, 1 vertical
    ZOK_RECT rect{};
    int status = 0;
    std::vector<CharResult> chars;
    bool isTable = false;  // read cell by cell: `table` holds the text
    TableResult table;
    std::string Text() const;  // the characters joined; a table's rows
};

// Where a page's resolution came from: the file, --dpi, or the estimate
// from its text (page_resolution.h).
enum class ResolutionSource { kFile, kOption, kEstimate };

// A page of a PDF input: where its dots (from the top left, y down) lie in
// the PDF page's default user space, (a x + c y + e, b x + d y + f), for the
// searchable PDF laid over the input (pdf_writer.h).
struct PdfPlacement {
    bool placed = false;  // a PDF page
    double dotToUser[6] = {0, 0, 0, 0, 0, 0};
    bool hasText = false;   // its content shows text already
    bool addText = false;   // the searchable PDF gets our text layer on it
    std::string source;     // the file the page was read from (standard input's copy)
};

struct PageResult {
    int page = 1;
    int width = 0;
    int height = 0;
    int xdpi = 0;
    int ydpi = 0;
    ResolutionSource dpiSource = ResolutionSource::kFile;
    int fileXdpi = 0;  // what the file says (0: nothing)
    int fileYdpi = 0;
    double skew = 0.0;  // degrees the page was straightened by (0: not turned)
    ZOK_RECT readable{};  // what layout reads: the page without dark edge bands (width 0: the whole page)
    bool speckled = false;  // specks were removed before layout
    std::vector<AreaResult> areas;
    PdfPlacement pdf;
};
