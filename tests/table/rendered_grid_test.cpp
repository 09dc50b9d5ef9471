// Tables drawn by the table page maker and by ImageMagick itself, level and
// turned by ImageMagick, must give the drawn grid: line tables matching the
// drawn rules by order and spacing, the set of cells (row, column, spans)
// of the truth, inner corners next to the drawn ones and the skew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/page_degrade.h"
#include "tests/table/table_fixture.h"
#include "tools/tablepages/table_pages.h"

namespace {

using RenderedGridTest = tabletest::TableStateTest;
using CellKey = std::tuple<int, int, int, int>;  // row, column, row span, column span

constexpr int kSpacingTolerance = 3;  // dots
constexpr double kPi = 3.14159265358979323846;

// Index of the line table nearest to a table-frame position.
int NearestTable(const ZOK_LineTables* tables, int position) {
    int best = -1, bestDistance = 1 << 30;
    for (int i = 0; i < tables->count; ++i) {
        int d = std::abs(tables->table[i]->y - position);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

std::set<CellKey> CellsOf(const ZOK_TABLECTL* t) {
    std::set<CellKey> cells;
    for (int i = 0; i < t->hltables->count; ++i) {
        const _ZOK_lineTable* h = t->hltables->table[i];
        for (int k = 0; k < h->maxIndex; ++k) {
            const ZOK_Cell* c = h->line[k]->celldata;
            if (c == nullptr) continue;
            int r = NearestTable(t->hltables, c->y), r2 = NearestTable(t->hltables, c->y + c->height);
            int col = NearestTable(t->vltables, c->x), col2 = NearestTable(t->vltables, c->x + c->width);
            cells.insert({r, col, r2 - r, col2 - col});
        }
    }
    return cells;
}

std::set<CellKey> TruthCells(const zoktables::TablePage& page) {
    std::set<CellKey> cells;
    for (const auto& c : page.cells) cells.insert({c.row, c.column, c.rowSpan, c.columnSpan});
    return cells;
}

// Spacings of the line tables against the drawn rules of one direction.
void ExpectSpacings(const ZOK_LineTables* tables, const std::vector<int>& drawn, double scale) {
    ASSERT_EQ(tables->count, static_cast<int>(drawn.size()));
    for (size_t i = 1; i < drawn.size(); ++i) {
        int found = tables->table[i]->y - tables->table[i - 1]->y;
        EXPECT_NEAR(found, (drawn[i] - drawn[i - 1]) * scale, kSpacingTolerance) << "line " << i;
    }
}

zoktables::TableDesign FourByThree(int thickness) {
    zoktables::TableDesign design;
    design.pageWidth = 1300;
    design.pageHeight = 900;
    design.left = 200;
    design.top = 150;
    design.rowHeights = {110, 130, 120, 140};
    design.columnWidths = {260, 300, 280};
    design.merges = {{0, 1, 1, 2}, {2, 0, 2, 1}};
    zoktables::RuleStyle rule;
    rule.thickness = thickness;
    design.hRules.assign(5, rule);
    design.vRules.assign(4, rule);
    design.texts = {{0, 0, "氏名"}, {0, 1, "住所と電話番号"}, {1, 0, "山田太郎"}, {1, 2, "東京都"}, {3, 2, "12345"}};
    return design;
}

// A table of three columns and the given rows in solid 2-dot rules, its
// bottom row's right two cells merged, on a page 1300 dots wide.
zoktables::TableDesign ThreeColumns(const std::vector<int>& rows, int pageHeight) {
    zoktables::TableDesign design;
    design.pageWidth = 1300;
    design.pageHeight = pageHeight;
    design.left = 200;
    design.top = 150;
    design.rowHeights = rows;
    design.columnWidths = {260, 300, 280};
    zoktables::RuleStyle rule;
    design.hRules.assign(rows.size() + 1, rule);
    design.vRules.assign(design.columnWidths.size() + 1, rule);
    design.merges = {{static_cast<int>(rows.size()) - 1, 1, 1, 2}};
    return design;
}

struct Recognised {
    ZOK_TABLECTL* table = nullptr;
    ZOK_RECT rect{};
    ~Recognised() { ZOK2FreeTableInf(table); }
};

bool RecogniseBitmap(const testkit::Bitmap& page, Recognised* out) {
    out->rect = {10, 10, static_cast<int16_t>(page.width() - 20), static_cast<int16_t>(page.height() - 20)};
    int status = ZOK2TableStructureRecog(&page.image(), &out->rect, &out->table);
    EXPECT_EQ(status, 0);
    if (status != 0) return false;
    EXPECT_EQ(tabletest::ValidateTable(out->table), "");
    return true;
}

// The line tables' spacings and the cells against the page maker's drawn
// rules and cells, for a page turned by `degrees`.
void ExpectDrawnGrid(const zoktables::TablePage& made, const Recognised& r, double degrees) {
    std::vector<int> ys, xs;
    for (const auto& rule : made.rules) (rule.horizontal ? ys : xs).push_back(rule.position);
    const double scale = std::cos(degrees * kPi / 180.0);
    ExpectSpacings(r.table->hltables, ys, scale);
    ExpectSpacings(r.table->vltables, xs, scale);
    EXPECT_EQ(CellsOf(r.table), TruthCells(made));
}

// The page maker's page, turned by ImageMagick when the angle is non-zero,
// written in a scratch folder of the test's own (ctest runs tests side by side).
bool MakePage(const zoktables::TablePage& made, double degrees, testkit::Bitmap* out, const char* scratch) {
    const std::string dir = testkit::ScratchDir(scratch);
    if (!zoktables::WritePbm(dir + "/level.pbm", made.width, made.height, made.page)) return false;
    if (degrees == 0.0) return testkit::ReadPbm(dir + "/level.pbm", out);
    testkit::Degradation turn;
    turn.rotateDeg = degrees;
    return testkit::DegradePbm(dir + "/level.pbm", dir + "/turned.pbm", turn) &&
           testkit::ReadPbm(dir + "/turned.pbm", out);
}

// Draws the design with the page maker, turns it by `degrees` and
// recognises it. False, with the failing step reported, when one fails.
bool ReadDrawnTable(const zoktables::TableDesign& design, double degrees, const char* scratch,
                    zoktables::TablePage* made, Recognised* r) {
    *made = zoktables::MakeTablePage(design);
    EXPECT_EQ(made->error, "");
    if (!made->error.empty()) return false;
    testkit::Bitmap page;
    const bool turned = MakePage(*made, degrees, &page, scratch);
    EXPECT_TRUE(turned) << "the page could not be made";
    return turned && RecogniseBitmap(page, r);
}

// Makes the inner rules of both directions dotted, `on` dots on and as many
// off along every rule.
void DotInnerRules(zoktables::TableDesign* design, int on) {
    for (size_t i = 1; i + 1 < design->hRules.size(); ++i) design->hRules[i].kind = zoktables::RuleKind::kBroken;
    for (size_t i = 1; i + 1 < design->vRules.size(); ++i) design->vRules[i].kind = zoktables::RuleKind::kBroken;
    for (auto& r : design->hRules) r.on = r.off = on;
    for (auto& r : design->vRules) r.on = r.off = on;
}

TEST_F(RenderedGridTest, PageMakerTablesLevelAndTurned) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    struct Case {
        const char* name;
        int thickness;
        bool dottedInner;
        double degrees;
    };
    const Case cases[] = {
        {"3-dot", 3, false, 0.0}, {"1-dot", 1, false, 0.0}, {"dotted inner", 3, true, 0.0},
        {"3-dot +1", 3, false, 1.0}, {"3-dot -1", 3, false, -1.0},
        // A 1-dot line drifting across a strip shows a peak of a third of it.
        {"1-dot +1", 1, false, 1.0}, {"1-dot -1", 1, false, -1.0},
        // The table lies farther inside the rectangle than the border
        // probes reach: the skew comes from the ink's box.
        {"3-dot +3", 3, false, 3.0}, {"3-dot -3", 3, false, -3.0},
        {"dotted inner +1", 3, true, 1.0}, {"dotted inner -1", 3, true, -1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        zoktables::TableDesign design = FourByThree(k.thickness);
        if (k.dottedInner) DotInnerRules(&design, 2);
        zoktables::TablePage made;
        Recognised r;
        ASSERT_TRUE(ReadDrawnTable(design, k.degrees, "table_grid", &made, &r));
        std::vector<int> ys, xs;
        for (const auto& rule : made.rules) (rule.horizontal ? ys : xs).push_back(rule.position);
        const double scale = std::cos(k.degrees * kPi / 180.0);
        ExpectSpacings(r.table->hltables, ys, scale);
        ExpectSpacings(r.table->vltables, xs, scale);
        EXPECT_EQ(CellsOf(r.table), TruthCells(made));
        // A page turned clockwise (right end lower) gives a negative sine.
        EXPECT_NEAR(r.table->si, -std::sin(k.degrees * kPi / 180.0) * 10000.0, 35.0);
        if (k.degrees != 0.0) continue;
        // Inner corners of the level tables: half a rule inside the rules.
        const double inset = k.thickness / 2.0;
        for (int i = 0; i < r.table->hltables->count; ++i) {
            const _ZOK_lineTable* h = r.table->hltables->table[i];
            for (int s = 0; s < h->maxIndex; ++s) {
                const ZOK_Cell* c = h->line[s]->celldata;
                if (c == nullptr) continue;
                int row = NearestTable(r.table->hltables, c->y), col = NearestTable(r.table->vltables, c->x);
                int row2 = NearestTable(r.table->hltables, c->y + c->height);
                int col2 = NearestTable(r.table->vltables, c->x + c->width);
                const double left = xs[col] + inset - r.table->x0, right = xs[col2] - inset - r.table->x0;
                const double top = ys[row] + inset - r.table->y0, bottom = ys[row2] - inset - r.table->y0;
                const double want[8] = {left, top, right, top, left, bottom, right, bottom};
                for (int q = 0; q < 8; ++q) EXPECT_NEAR(c->corner[q], want[q], 2.0) << "corner value " << q;
            }
        }
    }
}

// Thin dotted inner lines (2 dots thick, 1 on 1 off or 2 on 2 off) turned
// by a degree: the peak centre of such a line falls between
// the rows its dots drift through, and its dots lie on the crossing dotted
// lines too. They are still lines, not text crossing the candidate.
TEST_F(RenderedGridTest, TurnedThinDottedInnerLinesAreKept) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    struct Case {
        int on;  // dots on and off along the dotted lines
        double degrees;
    };
    const Case cases[] = {{1, 1.0}, {2, -1.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.on << " on " << k.on << " off, " << k.degrees << " degrees");
        zoktables::TableDesign design = FourByThree(2);
        DotInnerRules(&design, k.on);
        zoktables::TablePage made;
        Recognised r;
        ASSERT_TRUE(ReadDrawnTable(design, k.degrees, "table_thin_dotted", &made, &r));
        ExpectDrawnGrid(made, r, k.degrees);
    }
}

// Inner rules broken inside short cell sides, with their ink reaching both
// crossings of the side: every such side is still a rule, however little of
// it the breaks leave, while a side hidden by a merged range stays open.
// Before, a side left under 70 % was merged away, and a rule broken in
// every side of a two-row table was lost whole.
TEST_F(RenderedGridTest, BrokenSidesReachingTheirCrossingsAreRules) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    struct Case {
        const char* name;
        std::vector<int> rows;
        std::vector<std::pair<int, std::vector<std::pair<int, int>>>> brokenV;  // rule, (offset, length) breaks
        double degrees;
    };
    // Offsets count from the rule's start, one dot above the top rule.
    const Case cases[] = {
        {"two rows, both sides of a rule broken (73 %, 75 % left)", {96, 78}, {{1, {{42, 25}, {125, 19}}}}, 0.0},
        {"overlapping breaks leave 47 %, a break 60 %, +1", {90, 100, 120, 110},
         {{1, {{22, 30}, {40, 30}}}, {2, {{121, 40}}}}, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        zoktables::TableDesign design = ThreeColumns(k.rows, 700);
        for (const auto& [index, breaks] : k.brokenV) design.vRules[index].gaps = breaks;
        design.hRules[1].gaps = {{120, 40}};
        design.texts = {{0, 0, "氏名"}, {0, 1, "住所"}, {0, 2, "電話"}, {1, 0, "山田太郎"}, {1, 1, "12345"}};
        zoktables::TablePage made;
        Recognised r;
        ASSERT_TRUE(ReadDrawnTable(design, k.degrees, "table_broken_sides", &made, &r));
        ExpectDrawnGrid(made, r, k.degrees);
    }
}

// A table about 300 dots high turned by a degree has one strip row, five
// or six skew steps high: a thin rule drifts across several columns of it,
// and one drawn in only part of the table (here broken in one row and
// hidden by a merged range in another) gives a weak peak. With no strip row
// beside it, that candidate is not isolated and stays for the probes.
TEST_F(RenderedGridTest, AWeakRuleInTheOnlyStripRowIsKept) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    for (double degrees : {1.0, -1.0}) {
        SCOPED_TRACE(degrees);
        zoktables::TableDesign design = ThreeColumns({90, 100, 120}, 600);
        design.vRules[2].gaps = {{121, 40}};  // in the middle row
        zoktables::TablePage made;
        Recognised r;
        ASSERT_TRUE(ReadDrawnTable(design, degrees, "table_one_strip_row", &made, &r));
        // The weak rule's line table sits where most of its ink drifts (up
        // to 4 dots off at -1 degree), so the rule count and the cells are checked.
        EXPECT_EQ(r.table->vltables->count, 4);
        EXPECT_EQ(CellsOf(r.table), TruthCells(made));
    }
}

// A 4 x 3 grid drawn by ImageMagick's own line drawing, with a dashed
// inner line and Japanese text in an IPA face.
TEST_F(RenderedGridTest, ImageMagickDrawnTable) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    const char* font = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    const std::string dir = testkit::ScratchDir("table_im");
    const int xs[] = {150, 420, 700, 960}, ys[] = {120, 240, 360, 470, 600};
    std::string draw;
    for (int y : ys) draw += " -draw 'line " + std::to_string(xs[0]) + "," + std::to_string(y) + " " +
                             std::to_string(xs[3]) + "," + std::to_string(y) + "'";
    for (int i = 0; i < 4; ++i) {
        const std::string dash = i == 2 ? "stroke-dasharray 6 4 " : "";
        draw += " -draw '" + dash + "line " + std::to_string(xs[i]) + "," + std::to_string(ys[0]) + " " +
                std::to_string(xs[i]) + "," + std::to_string(ys[4]) + "'";
    }
    std::string text;
    if (testkit::RunCommand(std::string("test -f ") + font) == 0)
        text = std::string(" -stroke none -fill black -font ") + font +
               " -pointsize 40 -annotate +175+195 '日本' -annotate +445+315 '表の中'";
    const std::string cmd = "convert -size 1100x720 xc:white +antialias -stroke black -strokewidth 3 -fill none" +
                            draw + text + " -threshold 50% '" + dir + "/im.pbm' 2>/dev/null";
    if (testkit::RunCommand(cmd) != 0) GTEST_SKIP() << "convert could not draw";
    testkit::Bitmap page;
    ASSERT_TRUE(testkit::ReadPbm(dir + "/im.pbm", &page));
    Recognised r;
    ASSERT_TRUE(RecogniseBitmap(page, &r));
    ExpectSpacings(r.table->hltables, std::vector<int>(std::begin(ys), std::end(ys)), 1.0);
    ExpectSpacings(r.table->vltables, std::vector<int>(std::begin(xs), std::end(xs)), 1.0);
    std::set<CellKey> want;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) want.insert({row, col, 1, 1});
    EXPECT_EQ(CellsOf(r.table), want);
}

}  // namespace
