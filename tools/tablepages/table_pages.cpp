// zoktablepages: the grid is laid out from the row heights and column
// widths; every cell that is not covered by a merged range, and every
// range's top-left cell, becomes one truth cell. A rule is drawn piece by
// piece over the cells it borders: the piece between two crossings is
// left out when the cells on both sides belong to one merged range. The
// style pattern and the gaps are applied along each rule from its start.
#include "tools/tablepages/table_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace zoktables {

namespace {

// Turns a table description into a 1-bit page plus the truth of what was drawn, and passes such
// pages through PBM files to turn them. MakeTablePage first gets rule centres and range owners
// from Layout, then draws the horizontal rules, the vertical rules, and last the texts, as cells
// must exist before a text can find its own. Rules reach the page layer through Put, while glyph
// dots go through PutText to both layers. TurnTablePage writes both layers with WritePbm, has each
// turned by the same command and reads them back with ReadPbm.
std::u32string Utf32Of(const std::string& utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

struct Grid {
    std::vector<int> xs, ys;    // rule centres
    // With 3 columns, a range whose top-left cell is row 1, column 0 has owner 1 * 3 + 0 = 3, and
    // so has each cell it covers.
    std::vector<int> owner;     // cell -> index of its range (or its own)
    int rows = 0, columns = 0;
    int Owner(int r, int c) const { return owner[static_cast<size_t>(r) * columns + c]; }
};

// Rule centres are running sums, so there is one more centre than there are rows or columns: left
// 100 with widths 200 and 300 gives xs 100, 300, 600.
Grid Layout(const TableDesign& design) {
    Grid g;
    g.rows = static_cast<int>(design.rowHeights.size());
    g.columns = static_cast<int>(design.columnWidths.size());
    g.xs.push_back(design.left);
    for (int w : design.columnWidths) g.xs.push_back(g.xs.back() + w);
    g.ys.push_back(design.top);
    for (int h : design.rowHeights) g.ys.push_back(g.ys.back() + h);
    // Each cell starts as its own owner; the merges below then overwrite the cells they cover.
    g.owner.resize(static_cast<size_t>(g.rows) * g.columns);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) g.owner[static_cast<size_t>(r) * g.columns + c] = r * g.columns + c;
    // A range that runs past the last row or column is cut at the grid. Where two ranges overlap,
    // the later one in the list takes the shared cells.
    for (const MergedRange& m : design.merges)
        for (int r = m.row; r < m.row + m.rowSpan && r < g.rows; ++r)
            for (int c = m.column; c < m.column + m.columnSpan && c < g.columns; ++c)
                g.owner[static_cast<size_t>(r) * g.columns + c] = m.row * g.columns + m.column;
    return g;
}

const RuleStyle& StyleOf(const std::vector<RuleStyle>& styles, int index) {
    // Static, because the function returns a reference that must outlive the call. The other
    // branch refers into the caller's vector and is valid as long as that vector is unchanged.
    static const RuleStyle kDefault;
    return index < static_cast<int>(styles.size()) ? styles[index] : kDefault;
}

// Gaps are tested first, so they also cut solid rules. A gap (10, 4) leaves out offsets 10 to 13.
// With on 3 and off 2 the period is 5: offsets 0, 1, 2 are drawn, 3 and 4 left out, and 5 is drawn
// again.
bool DrawnAt(const RuleStyle& style, int along) {
    for (const auto& gap : style.gaps)
        if (along >= gap.first && along < gap.first + gap.second) return false;
    if (style.kind == RuleKind::kSolid) return true;
    int period = style.on + style.off;
    // A period of zero or less is drawn solid, which also keeps the remainder from dividing by
    // zero.
    return period <= 0 || along % period < style.on;
}

// Dots off the page are dropped, so a table may reach past the page edge while its truth keeps the
// full positions.
void Put(TablePage* page, int x, int y) {
    if (x < 0 || y < 0 || x >= page->width || y >= page->height) return;
    page->page[static_cast<size_t>(y) * page->width + x] = 1;
}

// Draws one rule's pieces; along-rule offsets count from the rule's start.
void DrawRule(TablePage* page, const RuleTruth& rule, const RuleStyle& style, int ruleStart) {
    // Thickness 3 at position 100 covers 99 to 101. An even thickness has its extra dot on the low
    // side: 2 covers 99 and 100.
    const int lo = rule.position - rule.thickness / 2;
    for (const auto& piece : rule.pieces)
        for (int a = piece.first; a <= piece.second; ++a) {
            // The offset counts from the rule's start and not the piece's, so the pattern does not
            // begin anew after a merged range interrupts the rule.
            if (!DrawnAt(style, a - ruleStart)) continue;
            for (int t = 0; t < rule.thickness; ++t) {
                if (rule.horizontal)
                    Put(page, a, lo + t);
                else
                    Put(page, lo + t, a);
            }
        }
}

// Marks the dot on both layers, so ink on the text layer is always ink on the page as well.
void PutText(TablePage* out, int px, int py) {
    if (px < 0 || py < 0 || px >= out->width || py >= out->height) return;
    size_t at = static_cast<size_t>(py) * out->width + px;
    out->page[at] = 1;
    out->text[at] = 1;
}

// A vertical text: columns set by the page setter without margin, centred
// across the cell and `margin` dots below its top rule, cut at the cell.
std::string SetVerticalText(TablePage* out, zokglyphs::Renderer& renderer, const CellTruth& cell,
                            const TableDesign& design) {
    zokglyphs::PageLayout layout;
    layout.vertical = true;
    layout.pixelSize = design.textPixelSize;
    layout.margin = 0;
    zokglyphs::SetPage set = zokglyphs::SetText(renderer, cell.text, layout);
    if (!set.ok) return "text not set: " + cell.text + " (" + set.error + ")";
    // A cell from 100 to 300 with columns 80 dots wide in all starts them at (400 - 80) / 2 = 160.
    const int x0 = (cell.x1 + cell.x2 - set.Width()) / 2;
    const int y0 = cell.y1 + design.textMargin;
    const int yLimit = cell.y2 - design.textMargin;
    for (int y = 0; y < set.Height() && y0 + y < yLimit; ++y)
        for (int x = 0; x < set.Width(); ++x)
            if (set.Ink(x, y)) PutText(out, x0 + x, y0 + y);
    return "";
}

// Expects pieces in ascending order, since it compares with the last one alone. Ends are inclusive
// and neighbours share the crossing dot: 100..300 followed by 300..600 becomes 100..600, while a
// piece starting at 600 after one ending at 300 stays separate.
void AddPiece(RuleTruth* rule, int from, int to) {
    if (!rule->pieces.empty() && rule->pieces.back().second >= from - 1) {
        rule->pieces.back().second = to;
        return;
    }
    rule->pieces.push_back({from, to});
}

}  // namespace

TablePage MakeTablePage(const TableDesign& design) {
    TablePage out;
    out.width = design.pageWidth;
    out.height = design.pageHeight;
    out.page.assign(static_cast<size_t>(out.width) * out.height, 0);
    out.text.assign(out.page.size(), 0);
    const Grid g = Layout(design);
    // Without rows or columns the result is a blank page of the asked size, with no rules or
    // cells.
    if (g.rows == 0 || g.columns == 0) return out;

    // Horizontal rules: rule i borders rows i - 1 and i.
    for (int i = 0; i <= g.rows; ++i) {
        RuleTruth rule;
        rule.horizontal = true;
        rule.index = i;
        rule.position = g.ys[i];
        const RuleStyle& style = StyleOf(design.hRules, i);
        rule.thickness = style.thickness;
        // The outer ends reach half the crossing rule's thickness past its centre, so that the
        // corners are filled. With a 3-dot left rule at 100, half is 1 and the piece starts at 99,
        // that rule's outer edge.
        const int half = StyleOf(design.vRules, 0).thickness / 2;
        for (int c = 0; c < g.columns; ++c) {
            // The range tests on i come first because Owner must not be asked for row -1 or row
            // g.rows. They also mean that the two outer rules are drawn in full length.
            bool inside = i > 0 && i < g.rows && g.Owner(i - 1, c) == g.Owner(i, c);
            if (inside) continue;
            int from = g.xs[c] - (c == 0 ? half : 0);
            int to = g.xs[c + 1] + (c + 1 == g.columns ? StyleOf(design.vRules, g.columns).thickness / 2 : 0);
            AddPiece(&rule, from, to);
        }
        DrawRule(&out, rule, style, g.xs[0] - half);
        // The rule is recorded even when merges left it no pieces, so the list always holds rows +
        // 1 horizontal rules followed by columns + 1 vertical ones.
        out.rules.push_back(rule);
    }
    // The same steps with the axes exchanged: rule j borders columns j - 1 and j, and its ends
    // reach over the top and bottom rules.
    for (int j = 0; j <= g.columns; ++j) {
        RuleTruth rule;
        rule.horizontal = false;
        rule.index = j;
        rule.position = g.xs[j];
        const RuleStyle& style = StyleOf(design.vRules, j);
        rule.thickness = style.thickness;
        const int half = StyleOf(design.hRules, 0).thickness / 2;
        for (int r = 0; r < g.rows; ++r) {
            bool inside = j > 0 && j < g.columns && g.Owner(r, j - 1) == g.Owner(r, j);
            if (inside) continue;
            int from = g.ys[r] - (r == 0 ? half : 0);
            int to = g.ys[r + 1] + (r + 1 == g.rows ? StyleOf(design.hRules, g.rows).thickness / 2 : 0);
            AddPiece(&rule, from, to);
        }
        DrawRule(&out, rule, style, g.ys[0] - half);
        out.rules.push_back(rule);
    }

    // Cells: one per range (at its top-left cell) or per single cell.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            // A covered cell has another cell's number as owner and is skipped. The spans are then
            // counted from the owners along the first row and first column, so a range cut at the
            // grid gets its cut size.
            if (g.Owner(r, c) != r * g.columns + c) continue;
            CellTruth cell;
            cell.row = r;
            cell.column = c;
            while (r + cell.rowSpan < g.rows && g.Owner(r + cell.rowSpan, c) == g.Owner(r, c)) ++cell.rowSpan;
            while (c + cell.columnSpan < g.columns && g.Owner(r, c + cell.columnSpan) == g.Owner(r, c)) ++cell.columnSpan;
            cell.x1 = g.xs[c];
            cell.y1 = g.ys[r];
            cell.x2 = g.xs[c + cell.columnSpan];
            cell.y2 = g.ys[r + cell.rowSpan];
            out.cells.push_back(cell);
        }

    // Texts.
    if (design.texts.empty()) return out;
    // A font is looked for after the early return above, so a design without texts needs none. On
    // "no font" the page still carries its rules and cells.
    const auto& fonts = zokglyphs::TrainingFonts();
    zokglyphs::FontFace face;
    if (!design.fontPath.empty()) face.path = design.fontPath;
    else if (!fonts.empty()) face = fonts.front();
    zokglyphs::Renderer renderer;
    if (face.path.empty() || !renderer.Open(face)) {
        out.error = "no font";
        return out;
    }
    zokglyphs::RenderOptions options;
    options.pixelSize = design.textPixelSize;
    for (const CellText& t : design.texts) {
        // The pointer into out.cells stays valid because no cell is added from here on.
        CellTruth* cell = nullptr;
        for (CellTruth& c : out.cells)
            if (c.row == t.row && c.column == t.column) cell = &c;
        // A text aimed at a covered cell or outside the grid finds no truth cell and is passed
        // over without an error.
        if (cell == nullptr) continue;
        // Stored before rendering, so the truth names the text even if setting it fails.
        cell->text = t.utf8;
        cell->vertical = t.vertical;
        if (t.vertical) {
            std::string error = SetVerticalText(&out, renderer, *cell, design);
            // The remaining texts are still set after a failure, and a later error replaces an
            // earlier one.
            if (!error.empty()) out.error = error;
            continue;
        }
        zokglyphs::Glyph glyph = renderer.RenderText(Utf32Of(t.utf8), options);
        if (!glyph.hasInk) {
            out.error = "text not set: " + t.utf8;
            continue;
        }
        const int x0 = cell->x1 + design.textMargin;
        // In a row from 100 to 200 a glyph image 44 dots high starts at 100 + (100 - 44) / 2 =
        // 128.
        const int y0 = cell->y1 + (cell->y2 - cell->y1 - glyph.height) / 2;
        const int xLimit = cell->x2 - design.textMargin;
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width && x0 + x < xLimit; ++x) {
                if (!glyph.At(x, y)) continue;
                PutText(&out, x0 + x, y0 + y);
            }
    }
    return out;
}

bool WritePbm(const std::string& path, int width, int height, const std::vector<uint8_t>& dots) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::fprintf(f, "P4\n%d %d\n", width, height);
    // P4 rows are padded to whole bytes, the leftmost dot in the highest bit. A width of 10 takes
    // 2 bytes, and dot 9 is bit 0x40 of the second.
    std::vector<unsigned char> row(static_cast<size_t>((width + 7) / 8));
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x)
            if (dots[static_cast<size_t>(y) * width + x]) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        std::fwrite(row.data(), 1, row.size(), f);
    }
    // Closing flushes the buffered bytes, so a write that fails this late is reported here.
    return std::fclose(f) == 0;
}

bool ReadPbm(const std::string& path, int* width, int* height, std::vector<uint8_t>* dots) {
    if (width == nullptr || height == nullptr || dots == nullptr) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    int w = 0, h = 0;
    // The fgetc takes the single whitespace after the height; left unread, it would shift the
    // whole raster by one byte.
    const bool header = std::fscanf(f, "P4 %d %d", &w, &h) == 2 && std::fgetc(f) != EOF && w > 0 && h > 0;
    // With a bad header both buffers stay empty, so sizes that are zero or negative never reach an
    // allocation.
    std::vector<unsigned char> row(header ? static_cast<size_t>((w + 7) / 8) : 0);
    std::vector<uint8_t> out(header ? static_cast<size_t>(w) * h : 0);
    bool ok = header;
    for (int y = 0; ok && y < h; ++y) {
        ok = std::fread(row.data(), 1, row.size(), f) == row.size();
        for (int x = 0; ok && x < w; ++x) out[static_cast<size_t>(y) * w + x] = (row[x / 8] >> (7 - x % 8)) & 1;
    }
    std::fclose(f);
    // The caller's variables are set after the last row was read, so a failed read leaves them as
    // they were.
    if (!ok) return false;
    *width = w;
    *height = h;
    *dots = std::move(out);
    return true;
}

bool TurnTablePage(const TablePage& level, double degrees, const std::string& scratchDir, TablePage* out) {
    if (out == nullptr) return false;
    // Copying the whole page brings the rules and cells along at their level positions; the layers
    // and the size are replaced later. *out is assigned at the very end, so it is untouched on
    // failure and may be the same object as level.
    TablePage turned = level;
    if (degrees == 0.0) {  // no turn: the layers as drawn
        *out = std::move(turned);
        return true;
    }
    // The file names are fixed, so two turns running at once need different scratch folders.
    const std::string names[2] = {scratchDir + "/turn_page", scratchDir + "/turn_text"};
    const std::vector<uint8_t>* layers[2] = {&level.page, &level.text};
    std::vector<uint8_t>* results[2] = {&turned.page, &turned.text};
    int sizes[2][2] = {};
    for (int i = 0; i < 2; ++i) {
        const std::string in = names[i] + ".pbm", done = names[i] + "_turned.pbm";
        if (!WritePbm(in, level.width, level.height, *layers[i])) return false;
        char command[1024];
        std::snprintf(command, sizeof command,
                      "convert '%s' -background white -rotate %.4f -threshold 50%% 'pbm:%s' 2>/dev/null", in.c_str(),
                      degrees, done.c_str());
        if (std::system(command) != 0) return false;
        if (!ReadPbm(done, &sizes[i][0], &sizes[i][1], results[i])) return false;
    }
    // Dots of the two layers are matched by index, which works only when both have the same size.
    if (sizes[0][0] != sizes[1][0] || sizes[0][1] != sizes[1][1]) return false;
    turned.width = sizes[0][0];
    turned.height = sizes[0][1];
    *out = std::move(turned);
    return true;
}

}  // namespace zoktables
