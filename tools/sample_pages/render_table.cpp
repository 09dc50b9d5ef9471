// render_table: draws the ruled table of a table file on an A4 page with
// zoktablepages and writes it as a 1-bit Group 4 TIFF with its truth; with
// --twin also the same cell texts set as plain lines by the page setter.
//
//   render_table --table FILE --out BASE [--twin BASE] [--dpi N] [--points P]
//                [--design TAG | --font PATH]
//
// A table file has "columns N", "merge ROW COLUMN ROWS COLUMNS" (counted
// from 0) and "row CELL<TAB>CELL..." lines; # starts a comment. A row lists
// its cells in column order and leaves out those that a merged cell above
// or to its left covers. Written: BASE.tif and BASE.gt.txt (each row one
// line, its cells joined by tabs: a merged cell once, in its first row and
// column); with --twin, TWIN.tif (each row one line, its cells joined by
// ideographic spaces, one inch from the top and left edge) and TWIN.gt.txt,
// the same truth.
//
// Method. The em is the type size at the resolution (10.5 pt by default).
// A column is as wide as its widest unmerged text plus a margin of a third
// of an em on both sides and half an em to spare, and at least three ems;
// a merged cell widens its last column when its text needs more. Rows are
// two ems high, rules a hundredth of an inch thick, the top-left crossing
// one inch from the top and left edge. The twin's lines are set two ems
// apart, as the table's rows. The same inputs give the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"
#include "tools/sample_pages/page_tiff.h"
#include "tools/tablepages/table_pages.h"

namespace {

constexpr double kA4WidthInches = 8.27;
constexpr double kA4HeightInches = 11.69;
constexpr int kMinColumnEms = 3;
constexpr int kRowEms = 2;
constexpr int kDotsPerInchPerRuleDot = 100;  // rules a hundredth of an inch thick
const char* const kIdeographicSpace = "\xE3\x80\x80";

struct Table {
    int columns = 0;
    std::vector<zoktables::MergedRange> merges;
    std::vector<std::vector<std::string>> rows;  // each row's cells as written
};

struct Placed {
    int row = 0, column = 0, columnSpan = 1;
    std::string text;
};

int Fail(const std::string& text) {
    std::fprintf(stderr, "render_table: %s\n", text.c_str());
    return 1;
}

std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t at = line.find(sep); at != std::string::npos; at = line.find(sep, from)) {
        fields.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    fields.push_back(line.substr(from));
    return fields;
}

bool ReadTable(const std::string& path, Table* table, std::string* error) {
    std::ifstream in(path);
    if (!in) return *error = "cannot read " + path, false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.rfind("row ", 0) == 0) {
            table->rows.push_back(Split(line.substr(4), '\t'));
            continue;
        }
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "columns" && fields >> table->columns && table->columns > 0) continue;
        zoktables::MergedRange m;
        if (key == "merge" && fields >> m.row >> m.column >> m.rowSpan >> m.columnSpan && m.row >= 0 &&
            m.column >= 0 && m.rowSpan >= 1 && m.columnSpan >= 1) {
            table->merges.push_back(m);
            continue;
        }
        return *error = where + "not a table line: " + line, false;
    }
    if (table->columns <= 0 || table->rows.empty()) return *error = path + ": no columns or no rows", false;
    return true;
}

// The cells of every row at their grid places; false when a row does not
// fill its row of the grid or a merge leaves the grid.
bool PlaceCells(const Table& table, std::vector<Placed>* placed, std::string* error) {
    const int rows = static_cast<int>(table.rows.size()), columns = table.columns;
    std::vector<int> span(static_cast<size_t>(rows) * columns, 1);  // 0: covered
    for (const zoktables::MergedRange& m : table.merges) {
        if (m.row + m.rowSpan > rows || m.column + m.columnSpan > columns)
            return *error = "a merge leaves the grid", false;
        for (int r = m.row; r < m.row + m.rowSpan; ++r)
            for (int c = m.column; c < m.column + m.columnSpan; ++c) span[static_cast<size_t>(r) * columns + c] = 0;
        span[static_cast<size_t>(m.row) * columns + m.column] = m.columnSpan;
    }
    for (int r = 0; r < rows; ++r) {
        size_t next = 0;
        for (int c = 0; c < columns; ++c) {
            const int s = span[static_cast<size_t>(r) * columns + c];
            if (s == 0) continue;
            if (next == table.rows[r].size()) return *error = "row " + std::to_string(r) + " has too few cells", false;
            placed->push_back({r, c, s, table.rows[r][next++]});
        }
        if (next != table.rows[r].size()) return *error = "row " + std::to_string(r) + " has too many cells", false;
    }
    return true;
}

std::string TruthOf(const Table& table, const std::string& between) {
    std::string text;
    for (const std::vector<std::string>& row : table.rows) {
        for (size_t i = 0; i < row.size(); ++i) text += (i ? between : "") + row[i];
        text += '\n';
    }
    return text;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string tablePath, out, twin, design = "ipa-gothic", fontPath;
    int dpi = 300;
    double points = 10.5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--table") tablePath = value;
        else if (arg == "--out") out = value;
        else if (arg == "--twin") twin = value;
        else if (arg == "--dpi") dpi = std::atoi(value.c_str());
        else if (arg == "--points") points = std::atof(value.c_str());
        else if (arg == "--design") design = value;
        else if (arg == "--font") fontPath = value;
        else return Fail("bad option " + arg);
    }
    if (argc % 2 == 0) return Fail("an option lacks its value");
    if (tablePath.empty() || out.empty() || dpi <= 0 || points <= 0) return Fail("--table and --out are needed");
    Table table;
    std::vector<Placed> placed;
    std::string error;
    if (!ReadTable(tablePath, &table, &error) || !PlaceCells(table, &placed, &error)) return Fail(error);
    zokglyphs::FontFace face;
    if (!fontPath.empty()) {
        face.path = fontPath;
    } else {
        const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({design});
        if (faces.empty()) return Fail("no face of design " + design);
        face = faces[0];
    }
    zokglyphs::Renderer renderer;
    if (!renderer.Open(face)) return Fail("cannot open " + face.path + ": " + renderer.Error());

    zokglyphs::PageLayout layout;
    layout.dpi = dpi;
    layout.pointSize = points;
    const int em = zokglyphs::EmDots(layout);
    zoktables::TableDesign d;
    d.pageWidth = static_cast<int>(kA4WidthInches * dpi);
    d.pageHeight = static_cast<int>(kA4HeightInches * dpi);
    d.left = d.top = dpi;
    d.textPixelSize = em;
    d.textMargin = em / 3;
    d.fontPath = face.path;
    zoktables::RuleStyle rule;
    rule.thickness = std::max(1, (dpi + kDotsPerInchPerRuleDot / 2) / kDotsPerInchPerRuleDot);
    d.hRules.assign(table.rows.size() + 1, rule);
    d.vRules.assign(static_cast<size_t>(table.columns) + 1, rule);
    d.rowHeights.assign(table.rows.size(), kRowEms * em);
    d.columnWidths.assign(static_cast<size_t>(table.columns), kMinColumnEms * em);
    d.merges = table.merges;
    zokglyphs::RenderOptions options;
    options.pixelSize = em;
    std::vector<int> needed(placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        std::u32string text;
        if (!zokglyphs::DecodeUtf8(placed[i].text, &text)) return Fail("not UTF-8: " + placed[i].text);
        const zokglyphs::Glyph ink = renderer.RenderText(text, options);
        if (!ink.hasInk) return Fail("cannot set " + placed[i].text);
        needed[i] = ink.width + 2 * d.textMargin + em / 2;
        if (placed[i].columnSpan == 1 && needed[i] > d.columnWidths[placed[i].column])
            d.columnWidths[placed[i].column] = needed[i];
        d.texts.push_back({placed[i].row, placed[i].column, placed[i].text, false});
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        if (placed[i].columnSpan == 1) continue;
        int have = 0;
        for (int c = placed[i].column; c < placed[i].column + placed[i].columnSpan; ++c) have += d.columnWidths[c];
        if (have < needed[i]) d.columnWidths[placed[i].column + placed[i].columnSpan - 1] += needed[i] - have;
    }
    int right = d.left, bottom = d.top;
    for (int w : d.columnWidths) right += w;
    for (int h : d.rowHeights) bottom += h;
    if (right + dpi / 2 > d.pageWidth || bottom + dpi > d.pageHeight) return Fail("the table does not fit on the page");
    const zoktables::TablePage page = zoktables::MakeTablePage(d);
    if (!page.error.empty()) return Fail(page.error);
    const std::string truth = TruthOf(table, "\t");
    if (!zoksamples::WritePageTiff(out + ".tif", page.width, page.height, page.page, dpi, &error)) return Fail(error);
    if (!WriteText(out + ".gt.txt", truth)) return Fail("cannot write " + out + ".gt.txt");
    if (twin.empty()) return 0;

    layout.margin = dpi;
    layout.lineGap = kRowEms * em - em;
    layout.lineLength = d.pageWidth - 2 * dpi;
    const zokglyphs::SetPage set = zokglyphs::SetText(renderer, TruthOf(table, kIdeographicSpace), layout);
    if (!set.ok) return Fail("cannot set the twin: " + set.error);
    if (set.Width() > d.pageWidth || set.Height() > d.pageHeight) return Fail("the twin does not fit on the page");
    std::vector<uint8_t> sheet(static_cast<size_t>(d.pageWidth) * d.pageHeight, 0);
    for (int y = 0; y < set.Height(); ++y)
        for (int x = 0; x < set.Width(); ++x)
            if (set.Ink(x, y)) sheet[static_cast<size_t>(y) * d.pageWidth + x] = 1;
    if (!zoksamples::WritePageTiff(twin + ".tif", d.pageWidth, d.pageHeight, sheet, dpi, &error)) return Fail(error);
    if (!WriteText(twin + ".gt.txt", truth)) return Fail("cannot write " + twin + ".gt.txt");
    return 0;
}
