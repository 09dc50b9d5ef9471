// Table-line editing on tables recognised from pages of the table page
// maker, level and turned by 1 degree with ImageMagick, in four rule
// families. A line appended to the table recognised from the page drawn
// without it gives the grid recognised from the page drawn with it, its
// cut corners near that table's; a line deleted between cells of equal
// size gives the grid of the page drawn without it; a line deleted beside
// a cell spanning two rows leaves the grid as it was, the line unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kanji/table/editing/line_edit.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/page_degrade.h"
#include "tests/table/edit_grid.h"
#include "tests/table/table_fixture.h"
#include "tools/tablepages/table_pages.h"

namespace {

using tabletest::GridOf;

constexpr int kCornerTolerance = 3;    // dots
constexpr int kWholeRuleGap = 100000;  // dots: a gap that hides a whole rule

enum Family { kSolid1, kSolid4, kFrame4Inner1, kDashedInner };
const char* const kFamilyNames[] = {"solid 1-dot", "solid 4-dot", "4-dot frame, 1-dot inner", "dashed inner"};

// Four rows and three columns, the first column's lower two rows merged.
zoktables::TableDesign Design(Family f) {
    zoktables::TableDesign d;
    d.pageWidth = 1200;
    d.pageHeight = 900;
    d.left = 180;
    d.top = 150;
    d.rowHeights = {110, 130, 120, 140};
    d.columnWidths = {260, 300, 280};
    d.merges = {{2, 0, 2, 1}};
    auto style = [f](bool outer) {
        zoktables::RuleStyle s;
        s.thickness = f == kSolid4 || (f == kFrame4Inner1 && outer) ? 4 : (f == kDashedInner ? 2 : 1);
        if (f == kDashedInner && !outer) {
            s.kind = zoktables::RuleKind::kBroken;
            s.on = 12;
            s.off = 6;
        }
        return s;
    };
    for (int i = 0; i <= 4; ++i) d.hRules.push_back(style(i == 0 || i == 4));
    for (int j = 0; j <= 3; ++j) d.vRules.push_back(style(j == 0 || j == 3));
    d.texts = {{0, 0, "氏名"}, {0, 2, "電話"}, {1, 1, "東京都"}, {3, 2, "12345"}};
    return d;
}

// This test's own scratch folder (tests run side by side under ctest).
std::string g_scratch;

struct Recognised {
    ZOK_TABLECTL* table = nullptr;
    ~Recognised() { ZOK2FreeTableInf(table); }
};

// Draws the design (without one rule when `hiddenRule` >= 0), turns it and
// recognises the table.
bool Recognise(zoktables::TableDesign design, bool horizontalRule, int hiddenRule, double degrees,
               const std::string& name, Recognised* out) {
    if (hiddenRule >= 0) (horizontalRule ? design.hRules : design.vRules)[hiddenRule].gaps = {{0, kWholeRuleGap}};
    const zoktables::TablePage made = zoktables::MakeTablePage(design);
    EXPECT_EQ(made.error, "");
    const std::string& dir = g_scratch;
    const std::string level = dir + "/" + name + ".pbm", turned = dir + "/" + name + "-turned.pbm";
    if (!zoktables::WritePbm(level, made.width, made.height, made.page)) return false;
    testkit::Bitmap page;
    if (degrees == 0.0) {
        if (!testkit::ReadPbm(level, &page)) return false;
    } else {
        testkit::Degradation turn;
        turn.rotateDeg = degrees;
        if (!testkit::DegradePbm(level, turned, turn) || !testkit::ReadPbm(turned, &page)) return false;
    }
    ZOK_RECT rect{10, 10, static_cast<int16_t>(page.width() - 20), static_cast<int16_t>(page.height() - 20)};
    EXPECT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &out->table), 0);
    if (out->table == nullptr) return false;
    EXPECT_EQ(tabletest::ValidateTable(out->table), "");
    return true;
}

const _ZOK_lineTable* LineTable(const ZOK_TABLECTL* t, bool horizontal, int index) {
    return (horizontal ? t->hltables : t->vltables)->table[index];
}

// The cell of a table whose grid key is the given one.
const ZOK_Cell* CellWithKey(const ZOK_TABLECTL* t, const tabletest::GridCell& key) {
    for (const ZOK_Cell* c : tabletest::CellsOf(t))
        if (tabletest::KeyOf(t, c) == key) return c;
    return nullptr;
}

struct Case {
    Family family;
    double degrees;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (Family f : {kSolid1, kSolid4, kFrame4Inner1, kDashedInner})
        for (double degrees : {0.0, 1.0}) cases.push_back({f, degrees});
    return cases;
}

std::string NameOf(const Case& k, const char* what) {
    return std::string(what) + "-" + std::to_string(static_cast<int>(k.family)) + (k.degrees == 0.0 ? "-level" : "-1deg");
}

class EditRenderedTest : public tabletest::TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        g_scratch = testkit::ScratchDir(std::string("table_edit_") +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
};

// Appends the middle vertical rule (column 1 | 2) and the first inner
// horizontal rule (row 0 | 1) to the tables recognised without them.
TEST_F(EditRenderedTest, AppendedLineGivesTheGridDrawnWithIt) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    struct Rule {
        bool horizontal;
        int index;
    };
    for (const Case& k : Cases()) {
        for (const Rule& rule : {Rule{false, 2}, Rule{true, 1}}) {
            SCOPED_TRACE(std::string(kFamilyNames[k.family]) + (k.degrees == 0.0 ? " level" : " 1 degree") +
                         (rule.horizontal ? " horizontal" : " vertical"));
            Recognised without, with;
            ASSERT_TRUE(Recognise(Design(k.family), rule.horizontal, rule.index, k.degrees, NameOf(k, "without"),
                                  &without));
            ASSERT_TRUE(Recognise(Design(k.family), false, -1, k.degrees, NameOf(k, "with"), &with));
            ZOK_TABLECTL* a = without.table;
            const ZOK_TABLECTL* ref = with.table;
            // The line at the reference's position, its ends on the edited
            // table's first and last crossing line tables, in page dots.
            const int position = LineTable(ref, rule.horizontal, rule.index)->y;
            const ZOK_LineTables* crossing = rule.horizontal ? a->vltables : a->hltables;
            const int from = crossing->table[0]->y, to = crossing->table[crossing->count - 1]->y;
            int rc;
            if (rule.horizontal)
                rc = ZOK2AppendTableLine(a, static_cast<int16_t>(a->x0 + from), static_cast<int16_t>(ref->y0 + position),
                                         static_cast<int16_t>(a->x0 + to), static_cast<int16_t>(ref->y0 + position));
            else
                rc = ZOK2AppendTableLine(a, static_cast<int16_t>(ref->x0 + position), static_cast<int16_t>(a->y0 + from),
                                         static_cast<int16_t>(ref->x0 + position), static_cast<int16_t>(a->y0 + to));
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(tabletest::ValidateTable(a), "");
            const auto grid = GridOf(a);
            ASSERT_EQ(grid, GridOf(ref));
            // The corners on the cut, page dots, against the reference's.
            const int cut = rule.index;
            for (const auto& key : grid) {
                const int start = rule.horizontal ? std::get<0>(key) : std::get<1>(key);
                const int span = rule.horizontal ? std::get<2>(key) : std::get<3>(key);
                const bool before = start + span == cut, after = start == cut;
                if (!before && !after) continue;
                const ZOK_Cell* c = CellWithKey(a, key);
                const ZOK_Cell* r = CellWithKey(ref, key);
                ASSERT_TRUE(c && r);
                // Corner values (x, y pairs: TL, TR, BL, BR) that lie on the cut.
                std::vector<int> on;
                if (rule.horizontal)
                    on = before ? std::vector<int>{4, 5, 6, 7} : std::vector<int>{0, 1, 2, 3};
                else
                    on = before ? std::vector<int>{2, 3, 6, 7} : std::vector<int>{0, 1, 4, 5};
                for (int q : on) {
                    const int origin = q % 2 == 0 ? 0 : 1;
                    const int got = c->corner[q] + (origin == 0 ? a->x0 : a->y0);
                    const int want = r->corner[q] + (origin == 0 ? ref->x0 : ref->y0);
                    EXPECT_NEAR(got, want, kCornerTolerance) << "corner value " << q;
                }
            }
        }
    }
}

TEST_F(EditRenderedTest, DeletedLineGivesTheGridDrawnWithoutIt) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    struct Rule {
        bool horizontal;
        int index;
    };
    for (const Case& k : Cases()) {
        for (const Rule& rule : {Rule{false, 2}, Rule{true, 1}}) {
            SCOPED_TRACE(std::string(kFamilyNames[k.family]) + (k.degrees == 0.0 ? " level" : " 1 degree") +
                         (rule.horizontal ? " horizontal" : " vertical"));
            Recognised with, without;
            ASSERT_TRUE(Recognise(Design(k.family), false, -1, k.degrees, NameOf(k, "with"), &with));
            ASSERT_TRUE(Recognise(Design(k.family), rule.horizontal, rule.index, k.degrees, NameOf(k, "without"),
                                  &without));
            ZOK_TABLECTL* b = with.table;
            const int position = LineTable(b, rule.horizontal, rule.index)->y;
            const ZOK_LineTables* crossing = rule.horizontal ? b->vltables : b->hltables;
            const int from = crossing->table[0]->y, to = crossing->table[crossing->count - 1]->y;
            int rc;
            if (rule.horizontal)
                rc = ZOK2DeleteTableLine(b, static_cast<int16_t>(b->x0 + from), static_cast<int16_t>(b->y0 + position),
                                         static_cast<int16_t>(b->x0 + to), static_cast<int16_t>(b->y0 + position));
            else
                rc = ZOK2DeleteTableLine(b, static_cast<int16_t>(b->x0 + position), static_cast<int16_t>(b->y0 + from),
                                         static_cast<int16_t>(b->x0 + position), static_cast<int16_t>(b->y0 + to));
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(tabletest::ValidateTable(b), "");
            EXPECT_EQ(GridOf(b), GridOf(without.table));
        }
    }
}

// The rule between column 0 and column 1 over rows 2 and 3: on its left
// one cell spans both rows.
TEST_F(EditRenderedTest, DeleteBesideASpanningCellHidesTheLine) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    for (const Case& k : Cases()) {
        SCOPED_TRACE(std::string(kFamilyNames[k.family]) + (k.degrees == 0.0 ? " level" : " 1 degree"));
        Recognised with;
        ASSERT_TRUE(Recognise(Design(k.family), false, -1, k.degrees, NameOf(k, "with"), &with));
        ZOK_TABLECTL* b = with.table;
        const auto before = GridOf(b);
        const _ZOK_lineTable* v = LineTable(b, false, 1);
        const int from = LineTable(b, true, 2)->y, to = LineTable(b, true, 4)->y;
        const int segments = v->maxIndex;
        ASSERT_EQ(ZOK2DeleteTableLine(b, static_cast<int16_t>(b->x0 + v->x), static_cast<int16_t>(b->y0 + from),
                                      static_cast<int16_t>(b->x0 + v->x), static_cast<int16_t>(b->y0 + to)),
                  0);
        EXPECT_EQ(GridOf(b), before);
        EXPECT_EQ(v->maxIndex, segments);
        for (int i = 0; i < v->maxIndex; ++i) {
            const bool inRun = v->line[i]->norm_table1->y >= from && v->line[i]->norm_table2->y <= to;
            if (inRun) {
                EXPECT_EQ(v->line[i]->style, kSegStyleUnseen) << i;
            }
        }
    }
}

}  // namespace
