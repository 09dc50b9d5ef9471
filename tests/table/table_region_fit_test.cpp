// The table region that layout analysis hands out fits the table's frame:
// its rectangles and its bounding rectangle lie within a hundredth of the
// page width of the ruled frame as ImageMagick trims it, for a table in the
// middle of a page with wide margins (alone in its rows, between
// paragraphs), a table with a paragraph beside it and a table at the top
// of the page, level and turned by a degree. A paragraph beside the table
// is read in text regions of its own that stay out of the table's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_records.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/page_degrade.h"
#include "tests/layout/layout_fixture.h"
#include "tests/table/table_fixture.h"
#include "tools/glyphs/glyphs.h"
#include "tools/tablepages/table_pages.h"

namespace {

constexpr int kPageWidth = 2480;  // A4 at 300 dpi
constexpr int kPageHeight = 2000;
constexpr int kFitPercent = 1;  // of the page width, between a region's edge and the frame's
constexpr int kTextSize = 40;   // pixel size of the paragraph lines
constexpr int kPitch = 70;      // line pitch of the paragraphs
constexpr int kRowHeight = 100;
constexpr int kRows = 5;
constexpr int kCropMargin = 50;  // dots around the drawn ink where ImageMagick trims (a turn moves it)

enum class Placement { kMiddle, kBeside, kTop };

struct FitCase {
    Placement placement;
    double degrees;
};

struct Box {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // x2, y2 exclusive
};

Box BoxOf(const ZOK_RECT& r) { return Box{r.x, r.y, r.x + r.width, r.y + r.height}; }
bool Meet(const Box& a, const Box& b) { return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2; }

struct Regions {
    std::vector<Box> tableBounds;
    std::vector<Box> tableRects;  // the union of each table region's rectangles
    std::vector<Box> textBounds;  // text regions outside every table region
};

void Collect(const _ZOK_REGN* r, bool inTable, Regions* out) {
    for (; r != nullptr; r = r->next) {
        const bool table = r->type == kBlockTable;
        if (table && r->bound) {
            out->tableBounds.push_back(BoxOf(*r->bound));
            Box u{1 << 30, 1 << 30, -1, -1};
            for (int i = 0; i < r->rectCount; ++i) {
                const Box p = BoxOf(r->rects[i]);
                u = Box{std::min(u.x1, p.x1), std::min(u.y1, p.y1), std::max(u.x2, p.x2), std::max(u.y2, p.y2)};
            }
            out->tableRects.push_back(u);
        } else if (!inTable && r->bound && (r->type == kBlockHorizontalText || r->type == kBlockVerticalText)) {
            out->textBounds.push_back(BoxOf(*r->bound));
        }
        Collect(r->child, inTable || table, out);
    }
}

class TableRegionFit : public tabletest::TableStateTest, public ::testing::WithParamInterface<FitCase> {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        const auto& fonts = zokglyphs::TrainingFonts();
        haveFont_ = !fonts.empty() && renderer_.Open(fonts.front());
    }
    // Sets the lines from (x, y) one pitch apart.
    void Paragraph(testkit::Bitmap* page, int x, int y, const std::vector<std::u32string>& lines) {
        zokglyphs::RenderOptions options;
        options.pixelSize = kTextSize;
        for (size_t i = 0; i < lines.size(); ++i) {
            const zokglyphs::Glyph g = renderer_.RenderText(lines[i], options);
            const int top = y + static_cast<int>(i) * kPitch + g.top;
            for (int r = 0; r < g.height; ++r)
                for (int c = 0; c < g.width; ++c)
                    if (g.At(c, r) && x + c < page->width() && top + r >= 0 && top + r < page->height())
                        page->Set(x + c, top + r);
        }
    }
    Regions Layout(const testkit::Bitmap& page) {
        layouttest::PageSettingsGuard guard;
        imgResolution = 300;
        g_layoutMode = 0;
        g_reverseMode = 1;
        ZOK_RECT rect{0, 0, static_cast<int16_t>(page.width()), static_cast<int16_t>(page.height())};
        _ZOK_REGN* tree = nullptr;
        Regions found;
        EXPECT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &tree), 0);
        Collect(tree, false, &found);
        ZOK2FreeRegionInf(tree);
        return found;
    }
    // The ink within (x, y, w, h) of the level page, moved to the turned page.
    Box Ink(const std::string& pbm, int x, int y, int w, int h, int dx, int dy) {
        testkit::TrimBox t;
        EXPECT_TRUE(testkit::TrimOfCrop(pbm, x + dx, y + dy, w, h, &t));
        return Box{x + dx + t.left, y + dy + t.top, x + dx + t.left + t.width, y + dy + t.top + t.height};
    }
    zokglyphs::Renderer renderer_;
    bool haveFont_ = false;
};

void ExpectNear(const Box& got, const Box& want, int tolerance, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.x1, want.x1, tolerance);
    EXPECT_NEAR(got.y1, want.y1, tolerance);
    EXPECT_NEAR(got.x2, want.x2, tolerance);
    EXPECT_NEAR(got.y2, want.y2, tolerance);
}

TEST_P(TableRegionFit, TableRegionIsTheFrame) {
    if (!haveFont_) GTEST_SKIP() << "no Japanese font installed";
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    const FitCase k = GetParam();
    const int columns = 4;
    const int tableWidth = k.placement == Placement::kBeside ? 1200 : 1400;
    zoktables::TableDesign design;
    design.pageWidth = kPageWidth;
    design.pageHeight = kPageHeight;
    design.left = k.placement == Placement::kMiddle ? (kPageWidth - tableWidth) / 2 : 240;
    design.top = k.placement == Placement::kTop ? 240 : 240 + 4 * kPitch + 80;
    design.rowHeights.assign(kRows, kRowHeight);
    design.columnWidths.assign(columns, tableWidth / columns);
    zoktables::RuleStyle rule;
    rule.thickness = 3;
    design.hRules.assign(kRows + 1, rule);
    design.vRules.assign(columns + 1, rule);
    design.textPixelSize = kTextSize;
    design.textMargin = 14;
    static const char* const kCells[] = {"品名", "東京都", "数量", "単価"};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < columns; ++c) design.texts.push_back({r, c, kCells[(r + c) % 4]});
    const zoktables::TablePage made = zoktables::MakeTablePage(design);
    ASSERT_EQ(made.error, "");
    testkit::Bitmap page(made.width, made.height);
    for (int y = 0; y < made.height; ++y)
        for (int x = 0; x < made.width; ++x)
            if (made.page[static_cast<size_t>(y) * made.width + x]) page.Set(x, y);

    static const std::vector<std::u32string> kBody = {U"日本語の文書を読み取る試験の段落です", U"表の上と下に置かれた文章である",
                                                      U"行は左から右へ読まれる", U"最後の行がここにある文章"};
    static const std::vector<std::u32string> kSide = {U"表の右に置かれた文章", U"行は左から右へ読む", U"表とは別の段落",
                                                      U"ここも本文である", U"最後の行です"};
    const int tableBottom = design.top + kRows * kRowHeight;
    const int bodyLeft = 240;
    if (k.placement != Placement::kTop) Paragraph(&page, bodyLeft, 240, kBody);
    Paragraph(&page, bodyLeft, tableBottom + 100, kBody);
    const int sideLeft = design.left + tableWidth + 150, sideTop = design.top + 40;
    if (k.placement == Placement::kBeside) Paragraph(&page, sideLeft, sideTop, kSide);

    const std::string dir = testkit::ScratchDir("table_region_fit");
    const std::string level = dir + "/level.pbm";
    ASSERT_TRUE(testkit::WritePbm(level, page));
    std::string pbm = level;
    int dx = 0, dy = 0;
    if (k.degrees != 0.0) {
        testkit::Degradation turn;
        turn.rotateDeg = k.degrees;
        pbm = dir + "/turned.pbm";
        ASSERT_TRUE(testkit::DegradePbm(level, pbm, turn));
        ASSERT_TRUE(testkit::ReadPbm(pbm, &page));
        // ImageMagick grows a turned page evenly on both sides.
        dx = (page.width() - made.width) / 2;
        dy = (page.height() - made.height) / 2;
    }
    const Box frame = Ink(pbm, design.left - kCropMargin, design.top - kCropMargin, tableWidth + 2 * kCropMargin,
                          tableBottom - design.top + 2 * kCropMargin, dx, dy);
    const int tolerance = page.width() * kFitPercent / 100;

    const Regions found = Layout(page);
    ASSERT_EQ(found.tableBounds.size(), 1u);
    ExpectNear(found.tableBounds[0], frame, tolerance, "bound");
    ExpectNear(found.tableRects[0], frame, tolerance, "rectangles");

    if (k.placement == Placement::kBeside) {
        const Box side = Ink(pbm, sideLeft - kCropMargin, sideTop - kCropMargin, kPageWidth - sideLeft,
                             static_cast<int>(kSide.size()) * kPitch + 2 * kCropMargin, dx, dy);
        Box cover{1 << 30, 1 << 30, -1, -1};
        for (const Box& t : found.textBounds) {
            if (!Meet(t, side)) continue;
            EXPECT_FALSE(Meet(t, frame)) << "a text region beside the table reaches into its frame";
            cover = Box{std::min(cover.x1, t.x1), std::min(cover.y1, t.y1), std::max(cover.x2, t.x2),
                        std::max(cover.y2, t.y2)};
        }
        ASSERT_GE(cover.x2, 0) << "no text region beside the table";
        ExpectNear(cover, side, tolerance, "text beside the table");
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, TableRegionFit,
                         ::testing::Values(FitCase{Placement::kMiddle, 0.0}, FitCase{Placement::kMiddle, 1.0},
                                           FitCase{Placement::kBeside, 0.0}, FitCase{Placement::kBeside, -1.0},
                                           FitCase{Placement::kTop, 0.0}, FitCase{Placement::kTop, 1.0}));

}  // namespace
