// The plain text output: each area's characters, a blank line between
// areas, a form feed after each page of a file of several pages. A table's
// text is its rows in order, one line each, the cells of a row in column
// order joined by tabs; a merged cell is written once, in its first row and
// column, and the columns it covers stay empty.
#include <algorithm>

#include "zokocr/output/output.h"
#include "zokocr/output/page_writer.h"

namespace {
constexpr char kFormFeed = '\f';

class PlainText : public TextFormat {
public:
    std::string Page(const PageResult& page, const DocumentHead& head) override {
        return PageText(page, head.pageCount > 1);
    }
};
}  // namespace

std::string AreaResult::Text() const {
    std::string text;
    if (!isTable) {
        for (const CharResult& c : chars) text += c.text;
        return text;
    }
    size_t next = 0;
    for (int row = 0; row < table.rows; ++row) {
        std::vector<std::string> fields(static_cast<size_t>(std::max(table.columns, 0)));
        for (; next < table.cells.size() && table.cells[next].row == row; ++next) {
            const CellResult& cell = table.cells[next];
            if (cell.column >= 0 && cell.column < table.columns) fields[static_cast<size_t>(cell.column)] = cell.Text();
        }
        for (size_t c = 0; c < fields.size(); ++c) text += (c ? "\t" : "") + fields[c];
        text += '\n';
    }
    return text;
}

std::string PageText(const PageResult& page, bool multiPage) {
    std::string out;
    bool first = true;
    for (const AreaResult& area : page.areas) {
        std::string text = area.Text();
        if (text.empty()) continue;
        if (!first) out += '\n';
        first = false;
        if (text.back() != '\n') text += '\n';
        out += text;
    }
    if (multiPage) out += kFormFeed;
    return out;
}

std::unique_ptr<TextFormat> MakeTextFormat() { return std::make_unique<PlainText>(); }
