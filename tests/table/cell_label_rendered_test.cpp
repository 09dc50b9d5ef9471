// Cell labelling on rendered tables against ImageMagick: the page maker's
// table (horizontal and vertical cell texts, glyphs clear of the rules) is
// turned with its text layer by convert, recognised, and every cell is
// labelled. ImageMagick's 8-connected black components of the turned text
// layer, taken cell by cell, must equal the cell's components: no border
// piece kept, no glyph lost, and glyphs cut by strip seams whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kanji/imagelib/image/label.h"
#include "kanji/table/cells/cell_label.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "tests/kit/page_builder.h"
#include "tests/table/table_fixture.h"
#include "tools/tablepages/table_pages.h"

namespace {

using Box = std::tuple<int, int, int, int>;  // x1, y1, x2, y2 inclusive
using CellLabelRenderedTest = tabletest::TableStateTest;

constexpr int kSpeckLong = 2;      // the labeller drops specks of 2 x 1 dots and less
constexpr int kLargestSide = 400;  // and components larger than this
constexpr int kRuleThickness = 3;  // dots
constexpr double kRecognisedSkewMax = 1.0;  // degrees: beyond, the cells come from the turned truth
constexpr double kPi = 3.14159265358979323846;

zoktables::TableDesign TextTable() {
    zoktables::TableDesign d;
    d.pageWidth = 1100;
    d.pageHeight = 720;
    d.left = 120;
    d.top = 100;
    d.columnWidths = {100, 340, 300, 160};
    // Far enough from the side rules that a 230-dot row turned by 5 degrees
    // (a drift of 20 dots) keeps its glyphs inside the cell's inner area.
    d.textMargin = 24;
    d.rowHeights = {80, 90, 230, 80};
    d.merges = {{3, 1, 1, 2}};
    zoktables::RuleStyle rule;
    rule.thickness = kRuleThickness;
    d.hRules.assign(5, rule);
    d.vRules.assign(5, rule);
    d.texts = {{0, 1, "氏名と住所"},     {0, 2, "電話番号"},       {1, 0, "一"},
               {1, 1, "東京都千代田"},   {1, 2, "〇三の一二"},   {2, 0, "縦書き", true},
               {2, 1, "表の中の文字"},   {2, 3, "山田\n太郎", true}, {3, 1, "12345 ABC"},
               {3, 3, "備考"}};
    return d;
}

testkit::Bitmap BitmapOf(int width, int height, const std::vector<uint8_t>& dots) {
    testkit::Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dots[static_cast<size_t>(y) * width + x]) b.Set(x, y);
    return b;
}

// ImageMagick's black 8-connected components, without the specks and the
// oversized components that the labeller leaves out by design.
bool MagickComponents(const std::string& pbm, std::vector<Box>* out) {
    const std::string listing = pbm + ".cc.txt";
    const std::string cmd = "convert '" + pbm + "' -define connected-components:verbose=true -connected-components 8 "
                            "null: > '" + listing + "' 2>/dev/null";
    if (testkit::RunCommand(cmd) != 0) return false;
    FILE* f = std::fopen(listing.c_str(), "r");
    if (f == nullptr) return false;
    char line[512];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        int id, w, h, x, y;
        char colour[64] = {};
        if (std::sscanf(line, " %d: %dx%d+%d+%d %*s %*s %63s", &id, &w, &h, &x, &y, colour) != 6) continue;
        const std::string c = colour;
        if (c != "gray(0)" && c != "srgb(0,0,0)" && c != "black") continue;
        if ((w <= kSpeckLong && h <= 1) || (w <= 1 && h <= kSpeckLong)) continue;
        if (w > kLargestSide || h > kLargestSide) continue;
        out->emplace_back(x, y, x + w - 1, y + h - 1);
    }
    std::fclose(f);
    return true;
}

// True when the point lies inside the quadrilateral of the cell's inner
// corners (page dots).
bool InsideCell(const ZOK_TABLECTL* t, const ZOK_Cell* c, double px, double py) {
    const int order[4] = {0, 1, 3, 2};  // top-left, top-right, bottom-right, bottom-left
    for (int i = 0; i < 4; ++i) {
        const int a = order[i], b = order[(i + 1) % 4];
        const double ax = c->corner[2 * a] + t->x0, ay = c->corner[2 * a + 1] + t->y0;
        const double bx = c->corner[2 * b] + t->x0, by = c->corner[2 * b + 1] + t->y0;
        if ((bx - ax) * (py - ay) - (by - ay) * (px - ax) < 0) return false;
    }
    return true;
}

// The table of the truth turned as convert turns the page (about the page
// centre, into the grown page), for skews that structure recognition does
// not follow: inner corners half a rule (rounded up) inside the rule
// centres, as recognition places them; grid boxes of the level sizes.
struct TurnedTruth {
    ZOK_TABLECTL table{};
    std::vector<ZOK_Cell> cells;
};

TurnedTruth TurnTruth(const zoktables::TablePage& level, int turnedWidth, int turnedHeight, double degrees,
                      int thickness) {
    TurnedTruth t;
    const double a = degrees * kPi / 180.0, co = std::cos(a), si = std::sin(a);
    t.table.co = static_cast<int32_t>(std::lround(co * 10000));
    t.table.si = static_cast<int32_t>(std::lround(-si * 10000));  // clockwise: the right end lower
    const double cx = level.width / 2.0, cy = level.height / 2.0;
    const double tx = turnedWidth / 2.0, ty = turnedHeight / 2.0;
    const int inset = (thickness + 1) / 2;
    for (const auto& truth : level.cells) {
        ZOK_Cell cell{};
        cell.x = static_cast<int16_t>(truth.x1);
        cell.y = static_cast<int16_t>(truth.y1);
        cell.width = static_cast<int16_t>(truth.x2 - truth.x1);
        cell.height = static_cast<int16_t>(truth.y2 - truth.y1);
        const double xs[2] = {truth.x1 + inset + 0.5, truth.x2 - inset + 0.5};
        const double ys[2] = {truth.y1 + inset + 0.5, truth.y2 - inset + 0.5};
        for (int q = 0; q < 4; ++q) {
            const double dx = xs[q % 2] - cx, dy = ys[q / 2] - cy;
            cell.corner[2 * q] = static_cast<int16_t>(std::floor(dx * co - dy * si + tx));
            cell.corner[2 * q + 1] = static_cast<int16_t>(std::floor(dx * si + dy * co + ty));
        }
        t.cells.push_back(cell);
    }
    return t;
}

TEST_F(CellLabelRenderedTest, ComponentsEqualImageMagicksCellByCell) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    const zoktables::TablePage level = zoktables::MakeTablePage(TextTable());
    ASSERT_EQ(level.error, "");
    const std::string dir = testkit::ScratchDir("cell_label_rendered");
    for (double degrees : {0.0, 1.0, -1.0, 5.0}) {
        SCOPED_TRACE(degrees);
        zoktables::TablePage made;
        ASSERT_TRUE(zoktables::TurnTablePage(level, degrees, dir, &made));
        ASSERT_TRUE(zoktables::WritePbm(dir + "/text.pbm", made.width, made.height, made.text));
        std::vector<Box> magick;
        ASSERT_TRUE(MagickComponents(dir + "/text.pbm", &magick));
        testkit::Bitmap page = BitmapOf(made.width, made.height, made.page);

        ZOK_TABLECTL* recognised = nullptr;
        TurnedTruth truth;
        std::vector<ZOK_Cell*> cellList;
        const ZOK_TABLECTL* table = nullptr;
        if (std::fabs(degrees) <= kRecognisedSkewMax) {
            ZOK_RECT rect{10, 10, static_cast<int16_t>(made.width - 20), static_cast<int16_t>(made.height - 20)};
            ASSERT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &recognised), 0);
            table = recognised;
            for (int i = 0; i < recognised->hltables->count; ++i) {
                const _ZOK_lineTable* h = recognised->hltables->table[i];
                for (int s = 0; s < h->maxIndex; ++s)
                    if (h->line[s]->celldata != nullptr) cellList.push_back(h->line[s]->celldata);
            }
        } else {
            truth = TurnTruth(level, made.width, made.height, degrees, kRuleThickness);
            table = &truth.table;
            for (ZOK_Cell& c : truth.cells) cellList.push_back(&c);
        }
        const int step = TBF_CellSkewStep(table);
        if (degrees == 5.0) {
            EXPECT_EQ(step, 11);
        }

        std::set<Box> assigned;
        int cells = 0, stripped = 0, acrossSeams = 0;
        for (ZOK_Cell* cell : cellList) {
            ++cells;
            if (cell->width >= 2 * step || cell->height >= 2 * step) ++stripped;
            ZOK2TBF_LabelOneCell(table, &page.image(), cell);
            std::set<Box> found, want;
            for (const _OUTBOX* b = cell->boxlist; b != nullptr; b = b->next) {
                found.insert({b->x1, b->y1, b->x2, b->y2});
                if (b->x2 - b->x1 + 1 > 2 * step || b->y2 - b->y1 + 1 > 2 * step) ++acrossSeams;
            }
            for (const Box& m : magick) {
                const double cx = (std::get<0>(m) + std::get<2>(m)) / 2.0;
                const double cy = (std::get<1>(m) + std::get<3>(m)) / 2.0;
                if (InsideCell(table, cell, cx, cy)) want.insert(m);
            }
            EXPECT_EQ(found, want) << "cell at " << cell->x << "," << cell->y;
            assigned.insert(want.begin(), want.end());
            cell->boxlist = nullptr;
        }
        EXPECT_EQ(cells, static_cast<int>(level.cells.size()));
        EXPECT_EQ(assigned.size(), magick.size()) << "components outside every cell";
        if (degrees == 5.0) {
            EXPECT_EQ(stripped, cells) << "every cell of 22 dots or more goes into strips";
            EXPECT_GT(acrossSeams, 20) << "glyphs wider than a strip come back whole";
        }
        ZOK2FreeTableInf(recognised);
        ZOK2CsLabelFree();
    }
}

}  // namespace
