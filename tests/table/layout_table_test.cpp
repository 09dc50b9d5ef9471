// Layout analysis reports a ruled table between paragraphs as one table
// region covering it, at 300 and 200 dpi, level and turned by half a
// degree; a framed paragraph, text with two long underlines and two
// columns with a separator rule give no table region. Every table the
// ruled-table test recognises on the way passes the records validator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "kanji/table/structure/ruled_table.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/page_degrade.h"
#include "tests/layout/layout_fixture.h"
#include "tests/table/table_fixture.h"
#include "tools/glyphs/glyphs.h"
#include "tools/tablepages/table_pages.h"

namespace {

constexpr int kCoverTolerance = 8;  // dots between the region and the table's ink

// Every table layout's ruled-table test recognises is checked by the
// validator before the test frees it.
int g_inspected = 0;
// Faults of all tables inspected on one page, one per line; TableRegions clears it before each
// run.
std::string g_invalid;
// The hook passes nothing but the table, so results go back through the two globals. The table
// still belongs to the layout code, and this function just reads it.
void ValidateInspected(const ZOK_TABLECTL* table) {
    ++g_inspected;
    const std::string fault = tabletest::ValidateTable(table);
    if (!fault.empty()) g_invalid += fault + "\n";
}

// A test draws its page with Paragraph and the rule helpers, then passes it to TableRegions, which
// runs the layout analysis and returns the bounding box of each table region.
class LayoutTableTest : public tabletest::TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        const auto& fonts = zokglyphs::TrainingFonts();
        // The emptiness test must come first, since front() on an empty list is undefined. Tests
        // skip themselves when haveFont stays false.
        haveFont = !fonts.empty() && renderer.Open(fonts.front());
    }
    // Sets `lines` lines of text from (x, y) at the given pitch.
    void Paragraph(testkit::Bitmap* page, int x, int y, int lines, int pitch, int size) {
        static const std::u32string kText[] = {U"日本語の文書を読み取る試験の段落です", U"表の上と下に置かれた文章である",
                                               U"行は左から右へ読まれる", U"最後の行がここにある文章"};
        zokglyphs::RenderOptions options;
        options.pixelSize = size;
        // The four texts repeat in turn, so a paragraph may have more than four lines.
        for (int i = 0; i < lines; ++i) {
            const zokglyphs::Glyph g = renderer.RenderText(kText[i % 4], options);
            for (int r = 0; r < g.height; ++r)
                for (int c = 0; c < g.width; ++c)
                    if (g.At(c, r) && x + c < page->width() && y + i * pitch + r < page->height())
                        page->Set(x + c, y + i * pitch + g.top + r);
        }
    }
    std::vector<ZOK_RECT> TableRegions(const testkit::Bitmap& page, int dpi) {
        // Made before the layout globals are changed and kept until the function returns.
        layouttest::PageSettingsGuard guard;
        imgResolution = dpi;
        g_layoutMode = 0;
        g_reverseMode = 1;
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.width()), static_cast<int16_t>(page.height())};
        _ZOK_REGN* tree = nullptr;
        std::vector<ZOK_RECT> found;
        // Reset for each page, so that the count and the faults a test sees belong to its own run.
        g_inspected = 0;
        g_invalid.clear();
        // Set around this one call and cleared straight after it. The check is an EXPECT, so a
        // failing run still reaches the line that clears the hook.
        g_ruledTableInspectHook = ValidateInspected;
        EXPECT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &tree), 0);
        g_ruledTableInspectHook = nullptr;
        EXPECT_EQ(g_invalid, "");
        // The boxes are copied out before the tree that holds them is freed.
        Collect(tree, &found);
        ZOK2FreeRegionInf(tree);
        return found;
    }
    // Follows siblings in the loop and children by recursion, so nested tables are found too. A
    // null tree adds nothing.
    static void Collect(const _ZOK_REGN* r, std::vector<ZOK_RECT>* found) {
        for (; r != nullptr; r = r->next) {
            // The union of the region's pieces.
            if (r->type == kBlockTable && r->rectCount > 0) {
                // The start values give way to the first piece; the rectCount test above keeps
                // them from reaching the result. Pieces (10, 20, 100, 50) and (10, 70, 100, 30)
                // give (10, 20, 100, 80).
                int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
                for (int i = 0; i < r->rectCount; ++i) {
                    const ZOK_RECT& p = r->rects[i];
                    x1 = std::min<int>(x1, p.x), y1 = std::min<int>(y1, p.y);
                    x2 = std::max<int>(x2, p.x + p.width), y2 = std::max<int>(y2, p.y + p.height);
                }
                found->push_back(ZOK_RECT{static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                                          static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1)});
            }
            Collect(r->child, found);
        }
    }
    zokglyphs::Renderer renderer;
    bool haveFont = false;
};

struct PageCase {
    int dpi;
    int rows, columns;
    double degrees;
};

TEST_F(LayoutTableTest, RuledTableBetweenParagraphsIsATableRegion) {
    if (!haveFont) GTEST_SKIP() << "no Japanese font installed";
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    const PageCase cases[] = {{300, 4, 3, 0.0}, {300, 6, 5, 0.5}, {200, 3, 4, 0.0}, {200, 8, 6, -0.5}};
    for (const PageCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dpi << " dpi " << k.rows << "x" << k.columns << " " << k.degrees);
        // Measures are written in dots at 300 dpi and scaled: at 200 dpi the text size 40 becomes
        // 26 and the pitch 70 becomes 46.
        const double unit = k.dpi / 300.0;
        const int size = static_cast<int>(40 * unit), pitch = static_cast<int>(70 * unit);
        zoktables::TableDesign design;
        design.pageWidth = static_cast<int>(2000 * unit);
        design.left = static_cast<int>(150 * unit);
        // Leaves room for the four lines above the table and a gap: 150 + 280 + 60 = 490 at 300
        // dpi.
        design.top = static_cast<int>(150 * unit) + 4 * pitch + static_cast<int>(60 * unit);
        design.rowHeights.assign(k.rows, static_cast<int>(100 * unit));
        // Integer division can leave the table a little narrower than planned: six columns in 1000
        // dots get 166 each, 996 in all. The comparison uses the measured ink, so this does no
        // harm.
        design.columnWidths.assign(k.columns, static_cast<int>(1500 * unit) / k.columns);
        zoktables::RuleStyle rule;
        rule.thickness = 3;
        design.hRules.assign(k.rows + 1, rule);
        design.vRules.assign(k.columns + 1, rule);
        design.textPixelSize = size;
        design.textMargin = static_cast<int>(14 * unit);
        // Text goes into the first column; the other boxes stay empty.
        for (int r = 0; r < k.rows; ++r) design.texts.push_back({r, 0, r == 0 ? "項目" : "東京都"});
        // Repeats the truncated row height used for rowHeights; scaling the total instead could
        // drift from the drawn table.
        int tableBottom = design.top + k.rows * static_cast<int>(100 * unit);
        design.pageHeight = tableBottom + static_cast<int>(60 * unit) + 4 * pitch + static_cast<int>(150 * unit);
        const zoktables::TablePage made = zoktables::MakeTablePage(design);
        ASSERT_EQ(made.error, "");
        testkit::Bitmap page(made.width, made.height);
        for (int y = 0; y < made.height; ++y)
            for (int x = 0; x < made.width; ++x)
                if (made.page[static_cast<size_t>(y) * made.width + x]) page.Set(x, y);
        Paragraph(&page, design.left, static_cast<int>(150 * unit), 4, pitch, size);
        Paragraph(&page, design.left, tableBottom + static_cast<int>(60 * unit), 4, pitch, size);
        const std::string dir = testkit::ScratchDir("table_layout");
        ASSERT_TRUE(testkit::WritePbm(dir + "/level.pbm", page));
        // The turned page replaces both the bitmap in memory and level.pbm, so that recognition
        // and the trim below work on the same picture.
        if (k.degrees != 0.0) {
            testkit::Degradation turn;
            turn.rotateDeg = k.degrees;
            ASSERT_TRUE(testkit::DegradePbm(dir + "/level.pbm", dir + "/turned.pbm", turn));
            ASSERT_TRUE(testkit::ReadPbm(dir + "/turned.pbm", &page));
            ASSERT_TRUE(testkit::WritePbm(dir + "/level.pbm", page));
        }
        // The table's ink box as ImageMagick trims it around the table (a
        // turned page grows evenly on both sides).
        testkit::TrimBox ink;
        // Wide enough for the turn, which shifts the ends of a 1500-dot rule by about 13 dots
        // against each other, yet under the gap of 60 to the paragraphs, whose ink would otherwise
        // enlarge the trimmed box.
        const int margin = static_cast<int>(30 * unit);
        const int tx = design.left - margin + (page.width() - made.width) / 2;
        const int ty = design.top - margin + (page.height() - made.height) / 2;
        const int tw = static_cast<int>(1500 * unit) + 2 * margin, th = tableBottom - design.top + 2 * margin;
        ASSERT_TRUE(testkit::TrimOfCrop(dir + "/level.pbm", tx, ty, tw, th, &ink));
        const std::vector<ZOK_RECT> tables = TableRegions(page, k.dpi);
        // Without this check a hook that was not called would leave g_invalid empty and the
        // validation would pass unnoticed.
        EXPECT_GE(g_inspected, 1);
        // Must stop the test on failure, because the next line reads the first element.
        ASSERT_EQ(tables.size(), 1u);
        const ZOK_RECT& b = tables[0];
        // The trim box is relative to the crop, so the crop's origin is added back to get page
        // positions.
        EXPECT_NEAR(b.x, tx + ink.left, kCoverTolerance);
        EXPECT_NEAR(b.y, ty + ink.top, kCoverTolerance);
        EXPECT_NEAR(b.x + b.width, tx + ink.left + ink.width, kCoverTolerance);
        EXPECT_NEAR(b.y + b.height, ty + ink.top + ink.height, kCoverTolerance);
    }
}

// Each page has rules that could suggest a table but lacks a grid: a frame with a single box, two
// horizontal rules without verticals, and one vertical rule between two text columns.
TEST_F(LayoutTableTest, ControlPagesGiveNoTableRegion) {
    if (!haveFont) GTEST_SKIP() << "no Japanese font installed";
    enum Control { kFramed, kUnderlined, kColumns };
    for (Control c : {kFramed, kUnderlined, kColumns}) {
        SCOPED_TRACE(c);
        testkit::Bitmap page(2000, 1400);
        if (c == kFramed) {
            // One row and one column: a box 1500 wide and 420 high around the four lines of text.
            tabletest::DrawGrid(&page, 140, 140, {420}, {1500}, 3);
            Paragraph(&page, 200, 200, 4, 70, 40);
        } else if (c == kUnderlined) {
            Paragraph(&page, 150, 150, 4, 70, 40);
            // The two rules lie in the gap between the paragraphs, below the line set at 360 and
            // above the one at 600.
            page.FillRect(150, 470, 1500, 3);
            page.FillRect(150, 560, 1500, 3);
            Paragraph(&page, 150, 600, 4, 70, 40);
        } else {
            Paragraph(&page, 100, 150, 12, 70, 30);
            Paragraph(&page, 1050, 150, 12, 70, 30);
            // Runs from just above the first lines at 150 to below the last ones at 920, in the
            // gap before the right column at 1050.
            page.FillRect(1000, 140, 3, 860);
        }
        // No minimum is asked of g_inspected here, but any table inspected on the way must still
        // pass the validator inside TableRegions.
        EXPECT_TRUE(TableRegions(page, 300).empty());
    }
}

}  // namespace
