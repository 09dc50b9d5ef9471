// Cells read with the real engine (generated dictionaries): tables drawn by
// the table page maker, level with thin and thick rules, turned by 1 degree
// with ImageMagick, and with vertical text in tall cells, are recognised
// with ZOKTableRecog and read again cell by cell with ZOK2CellCharRecog in
// their own direction and in mode 2. The first candidates must match the
// cell texts closely, cells of three or more characters must be judged in
// their direction, and memory and the label pool must come back.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/table/cells/cell_recog.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "tests/charseg/engine_suite.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/page_degrade.h"
#include "tests/table/cell_fixture.h"
#include "tests/table/table_fixture.h"
#include "tools/tablepages/cell_score.h"
#include "tools/tablepages/table_pages.h"

namespace {

// A generous guard; table_bench has the comparison with area reading.
constexpr double kMaxCellErrors = 0.10;
constexpr size_t kJudgedLength = 3;  // cells of this many characters or more must be judged right

const char* const kTexts[3][3] = {
    {"氏名", "住所", "電話番号"},
    {"山田太郎", "東京都港区", "会議室"},
    {"提出日", "合計金額", "備考欄"},
};

// Horizontal cells are wide, vertical ones tall.
zoktables::TableDesign Design(int thickness, bool vertical = false) {
    zoktables::TableDesign design;
    design.pageWidth = vertical ? 800 : 1300;
    design.pageHeight = vertical ? 1300 : 700;
    design.left = 150;
    design.top = 150;
    design.rowHeights = vertical ? std::vector<int>{320, 320, 320} : std::vector<int>{120, 120, 120};
    design.columnWidths = vertical ? std::vector<int>{140, 140, 140} : std::vector<int>{320, 320, 320};
    zoktables::RuleStyle rule;
    rule.thickness = thickness;
    design.hRules.assign(4, rule);
    design.vRules.assign(4, rule);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) design.texts.push_back({r, c, kTexts[r][c], vertical});
    return design;
}

class CellRead : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tabletest::ResetTableState();
    }
    void TearDown() override { tabletest::ResetTableState(); }

    // The page of a design, turned by ImageMagick when degrees is not 0.
    bool Page(const zoktables::TablePage& made, double degrees, testkit::Bitmap* out) {
        const std::string dir = testkit::ScratchDir("cell_read");
        if (!zoktables::WritePbm(dir + "/level.pbm", made.width, made.height, made.page)) return false;
        if (degrees == 0.0) return testkit::ReadPbm(dir + "/level.pbm", out);
        testkit::Degradation turn;
        turn.rotateDeg = degrees;
        return testkit::DegradePbm(dir + "/level.pbm", dir + "/turned.pbm", turn) &&
               testkit::ReadPbm(dir + "/turned.pbm", out);
    }
};

std::map<std::pair<int, int>, std::string> Truth(const zoktables::TablePage& made) {
    std::map<std::pair<int, int>, std::string> truth;
    for (const auto& c : made.cells) truth[{c.row, c.column}] = c.text;
    return truth;
}

TEST_F(CellRead, RenderedTablesReadCellByCell) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick missing";
    struct Family {
        const char* name;
        int thickness;
        double degrees;
        bool vertical;
    };
    const Family families[] = {
        {"level thin", 1, 0.0, false}, {"level thick", 4, 0.0, false}, {"1 degree", 2, 1.0, false},
        {"vertical cells", 2, 0.0, true}};
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        const zoktables::TablePage made = zoktables::MakeTablePage(Design(f.thickness, f.vertical));
        ASSERT_EQ(made.error, "");
        testkit::Bitmap page;
        ASSERT_TRUE(Page(made, f.degrees, &page));
        const auto truth = Truth(made);
        ZOK_RECT rect{10, 10, static_cast<int16_t>(page.width() - 20), static_cast<int16_t>(page.height() - 20)};

        ZOK_TABLECTL* table = nullptr;
        ASSERT_EQ(ZOKTableRecog(&page.image(), &rect, &table), 0);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(LabelPoolBlocks(), 0);
        const auto cells = zoktables::GridCells(table);
        ASSERT_EQ(cells.size(), 9u);
        const int direction = f.vertical ? kCellModeVertical : kCellModeHorizontal;
        for (int mode : {direction, kCellModeJudge}) {
            zoktables::ErrorCount count;
            for (const auto& g : cells) {
                if (mode != kCellModeHorizontal) {
                    ZOK2FreeCandInf(g.cell->candinf);
                    g.cell->candinf = nullptr;
                    ASSERT_EQ(ZOK2CellCharRecog(&page.image(), g.cell, mode, &g.cell->candinf), 0);
                }
                const std::string& text = truth.at({g.row, g.column});
                const auto expected = zoktables::TruthCodes(text);
                count.Add(zoktables::ChainCodes(g.cell->candinf), expected);
                if (mode == kCellModeJudge && expected.size() >= kJudgedLength) {
                    EXPECT_EQ(g.cell->direction, direction) << text;
                }
                if (mode == direction || expected.size() >= kJudgedLength) {
                    EXPECT_EQ(g.cell->mode, direction) << text;
                }
            }
            std::printf("%s, mode %d: %ld errors in %ld characters\n", f.name, mode, count.errors, count.characters);
            EXPECT_LE(count.Rate(), kMaxCellErrors) << "mode " << mode;
        }
        ZOK2FreeTableInf(table);
    }
}

// After a warm-up read, one whole-table read and the free leave no block.
TEST_F(CellRead, MemoryComesBackAfterTheTable) {
    const zoktables::TablePage made = zoktables::MakeTablePage(Design(2));
    ASSERT_EQ(made.error, "");
    testkit::Bitmap page = celltest::ToBitmap(made.width, made.height, made.page);
    ZOK_RECT rect{10, 10, static_cast<int16_t>(page.width() - 20), static_cast<int16_t>(page.height() - 20)};
    for (int run = 0; run < 2; ++run) {
        const long live = ZOKBasisLiveBlocks();
        ZOK_TABLECTL* table = nullptr;
        ASSERT_EQ(ZOKTableRecog(&page.image(), &rect, &table), 0);
        EXPECT_EQ(LabelPoolBlocks(), 0);
        ZOK2FreeTableInf(table);
        if (run == 1) {
            EXPECT_EQ(ZOKBasisLiveBlocks(), live);
        }
    }
}

}  // namespace
