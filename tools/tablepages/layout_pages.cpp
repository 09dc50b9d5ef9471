// zoktablepages: layout pages. The table is drawn by MakeTablePage on a
// page tall enough for the paragraphs, which are then set line by line
// with RenderText on the page layer (and the text layer); the control
// pages draw their rules as filled rectangles, or a one-cell grid for the
// frame.
#include "tools/tablepages/layout_pages.h"

#include <string>

#include "tools/glyphs/glyphs.h"

namespace zoktables {

namespace {

constexpr int kMarginDots = 150;    // page margin at 300 dpi
constexpr int kTextSize = 40;       // paragraph text, pixels at 300 dpi
constexpr int kLinePitch = 70;      // paragraph lines, dots at 300 dpi
constexpr int kTableGap = 60;       // between a paragraph and the table, dots at 300 dpi
constexpr int kRowHeight = 100;     // table rows, dots at 300 dpi
constexpr int kTableWidth = 1500;   // dots at 300 dpi
constexpr int kPageWidth = 2000;    // dots at 300 dpi
// Not passed through Scaled: rules are 3 dots thick at every resolution.
constexpr int kRuleDots = 3;

// Rounds down: at 200 dpi a line pitch of 70 becomes 46 and a table width of 1,500 becomes 1,000.
int Scaled(int dots300, int dpi) { return dots300 * dpi / 300; }

// Sets `lines` lines of Japanese text from (x, y) at `pitch`.
void Paragraph(TablePage* page, zokglyphs::Renderer& renderer, int x, int y, int lines, int pitch, int size) {
    static const std::u32string kText[] = {U"日本語の文書を読み取る試験の段落です", U"表の上と下に置かれた文章である",
                                           U"行は左から右へ読まれる", U"最後の行がここにある文章"};
    zokglyphs::RenderOptions options;
    options.pixelSize = size;
    for (int i = 0; i < lines; ++i) {
        const zokglyphs::Glyph g = renderer.RenderText(kText[i % 4], options);
        for (int r = 0; r < g.height; ++r)
            for (int c = 0; c < g.width; ++c) {
                const int px = x + c, py = y + i * pitch + g.top + r;
                // Dots outside the page are dropped, so a line that is too long is cut at the edge
                // and not wrapped.
                if (!g.At(c, r) || px < 0 || py < 0 || px >= page->width || py >= page->height) continue;
                const size_t at = static_cast<size_t>(py) * page->width + px;
                // Text goes into both layers under the same index, which needs them to be of equal
                // size; FillRect marks the page layer alone.
                page->page[at] = page->text[at] = 1;
            }
    }
}

void FillRect(TablePage* page, int x, int y, int w, int h) {
    for (int yy = y; yy < y + h && yy < page->height; ++yy)
        for (int xx = x; xx < x + w && xx < page->width; ++xx)
            if (xx >= 0 && yy >= 0) page->page[static_cast<size_t>(yy) * page->width + xx] = 1;
}

// Opens the first training font. On failure it records the reason in page->error, and the callers
// return the page with that error set.
bool OpenRenderer(zokglyphs::Renderer* renderer, TablePage* page) {
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty() || !renderer->Open(fonts.front())) {
        page->error = "no font";
        return false;
    }
    return true;
}

TablePage Blank(int width, int height) {
    TablePage page;
    page.width = width;
    page.height = height;
    page.page.assign(static_cast<size_t>(width) * height, 0);
    page.text = page.page;
    return page;
}

}  // namespace

TablePage MakeTableBetweenParagraphs(int dpi, int rows, int columns, const std::vector<CellText>& texts) {
    if (dpi <= 0 || rows <= 0 || columns <= 0) return TablePage{};
    const int size = Scaled(kTextSize, dpi), pitch = Scaled(kLinePitch, dpi);
    const int margin = Scaled(kMarginDots, dpi), gap = Scaled(kTableGap, dpi);
    TableDesign design;
    design.pageWidth = Scaled(kPageWidth, dpi);
    design.left = margin;
    // Leaves room for four lines and the gap: at 300 dpi the table starts at 150 + 4 * 70 + 60 =
    // 490.
    design.top = margin + 4 * pitch + gap;
    design.rowHeights.assign(rows, Scaled(kRowHeight, dpi));
    // The division drops the remainder, so the table can be slightly narrower than planned: at 200
    // dpi six columns of 166 dots make 996 instead of 1,000.
    design.columnWidths.assign(columns, Scaled(kTableWidth, dpi) / columns);
    RuleStyle rule;
    rule.thickness = kRuleDots;
    design.hRules.assign(rows + 1, rule);
    design.vRules.assign(columns + 1, rule);
    design.textPixelSize = size;
    design.textMargin = Scaled(14, dpi);
    design.texts = texts;
    // Multiplies the row height after scaling, as rowHeights does, so rounding can't part this
    // edge from the drawn table. Five rows at 300 dpi end at 990, and the page is 990 + 60 + 280 +
    // 150 = 1,480 dots high.
    const int tableBottom = design.top + rows * Scaled(kRowHeight, dpi);
    design.pageHeight = tableBottom + gap + 4 * pitch + margin;
    // The table comes first because this call makes the page and its layers; the paragraphs are
    // then added to them.
    TablePage page = MakeTablePage(design);
    if (!page.error.empty()) return page;
    zokglyphs::Renderer renderer;
    if (!OpenRenderer(&renderer, &page)) return page;
    Paragraph(&page, renderer, design.left, margin, 4, pitch, size);
    Paragraph(&page, renderer, design.left, tableBottom + gap, 4, pitch, size);
    return page;
}

TablePage MakeControlPage(ControlKind kind, int dpi) {
    if (dpi <= 0) return TablePage{};
    const int size = Scaled(kTextSize, dpi), pitch = Scaled(kLinePitch, dpi);
    TablePage page = Blank(Scaled(kPageWidth, dpi), Scaled(1400, dpi));
    zokglyphs::Renderer renderer;
    if (!OpenRenderer(&renderer, &page)) return page;
    // A closed box around one paragraph, with no rule inside. At 300 dpi it reaches from 140 to
    // 560 down the page, and the last of the four lines starts at 200 + 3 * 70 = 410.
    if (kind == ControlKind::kFramed) {
        const int x = Scaled(140, dpi), y = Scaled(140, dpi), w = Scaled(1500, dpi), h = Scaled(420, dpi);
        FillRect(&page, x, y, w, kRuleDots);
        // Longer by one rule thickness to fill the lower right corner, since the right rule starts
        // at x + w and stops at y + h.
        FillRect(&page, x, y + h, w + kRuleDots, kRuleDots);
        FillRect(&page, x, y, kRuleDots, h);
        FillRect(&page, x + w, y, kRuleDots, h);
        Paragraph(&page, renderer, Scaled(200, dpi), Scaled(200, dpi), 4, pitch, size);
    } else if (kind == ControlKind::kUnderlined) {
        // Two level rules between paragraphs with no upright rule to join them. At 300 dpi the
        // last line above starts at 360, the rules lie at 470 and 560, and the text goes on at
        // 600.
        Paragraph(&page, renderer, Scaled(150, dpi), Scaled(150, dpi), 4, pitch, size);
        FillRect(&page, Scaled(150, dpi), Scaled(470, dpi), Scaled(1500, dpi), kRuleDots);
        FillRect(&page, Scaled(150, dpi), Scaled(560, dpi), Scaled(1500, dpi), kRuleDots);
        Paragraph(&page, renderer, Scaled(150, dpi), Scaled(600, dpi), 4, pitch, size);
    } else {
        // Every other kind gives two text columns parted by one upright rule. At 300 dpi the rule
        // runs from 140 to 1,000, past the twelfth line, which starts at 150 + 11 * 70 = 920.
        const int small = Scaled(30, dpi);
        Paragraph(&page, renderer, Scaled(100, dpi), Scaled(150, dpi), 12, pitch, small);
        Paragraph(&page, renderer, Scaled(1050, dpi), Scaled(150, dpi), 12, pitch, small);
        FillRect(&page, Scaled(1000, dpi), Scaled(140, dpi), kRuleDots, Scaled(860, dpi));
    }
    return page;
}

}  // namespace zoktables
