// Recognition of a whole table with segmentation scripted: every cell with
// text gets a chain, failing cells leave the table intact, memory and the
// label pool come back, and every allocation failure returns its code with
// a sound table or none.
#include <gtest/gtest.h>

#include <string>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/table/cells/cell_recog.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_recog.h"
#include "tests/kit/allocation_failure.h"
#include "tests/table/cell_fixture.h"
#include "tests/table/table_fixture.h"
#include "tools/tablepages/cell_score.h"
#include "tools/tablepages/table_pages.h"

namespace {

using celltest::script;

// Every test here recognises the same page: two rows of three 240-dot columns with the lower right
// pair merged, so five cells, each with a text.
class CellTableTest : public celltest::CellTest {
protected:
    void SetUp() override {
        celltest::CellTest::SetUp();
        zoktables::TableDesign design;
        design.pageWidth = 900;
        design.pageHeight = 500;
        design.left = 80;
        design.top = 80;
        design.rowHeights = {110, 110};
        design.columnWidths = {240, 240, 240};
        // Row 1 joins columns 1 and 2, which turns six grid places into five cells; the joined
        // cell is known by its left column, 1.
        design.merges = {{1, 1, 1, 2}};
        design.texts = {{0, 0, "氏名"}, {0, 1, "住所"}, {0, 2, "電話"}, {1, 0, "山田太郎"}, {1, 1, "東京都"}};
        made_ = zoktables::MakeTablePage(design);
        ASSERT_EQ(made_.error, "");
        table_page_ = celltest::ToBitmap(made_.width, made_.height, made_.page);
        // Leaves 20 dots free on each side of the page, well outside the table, which starts at
        // 80.
        rect_ = {20, 20, static_cast<int16_t>(made_.width - 40), static_cast<int16_t>(made_.height - 40)};
    }
    void TearDown() override {
        table_page_ = testkit::Bitmap();  // its block counts against the fixture's start
        celltest::CellTest::TearDown();
    }
    int Recognise(ZOK_TABLECTL** out) { return ZOKTableRecog(&table_page_.image(), &rect_, out); }

    zoktables::TablePage made_;
    testkit::Bitmap table_page_;
    ZOK_RECT rect_{};
};

TEST_F(CellTableTest, EveryCellWithTextGetsItsChain) {
    // Read after SetUp has made the page, so the page's own memory is in the baseline and a
    // difference at the end comes from the recognition.
    const long live = ZOKBasisLiveBlocks();
    ZOK_TABLECTL* table = nullptr;
    ASSERT_EQ(Recognise(&table), 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tabletest::ValidateTable(table), "");
    const auto cells = zoktables::GridCells(table);
    EXPECT_EQ(cells.size(), 5u);
    for (const auto& g : cells) {
        const bool hasText = g.row == 0 || g.column == 0 || g.column == 1;
        EXPECT_EQ(g.cell->candinf != nullptr, hasText) << g.row << "," << g.column;
        EXPECT_EQ(g.cell->boxlist, nullptr);
        EXPECT_EQ(g.cell->mode, 0);
    }
    // Checked before the table is freed, because the pool must be empty when recognition returns
    // and not just after the free.
    EXPECT_EQ(LabelPoolBlocks(), 0) << "label pool not empty";
    ZOK2FreeTableInf(table);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live);
}

TEST_F(CellTableTest, FailingCellsStillGiveTheTable) {
    // Segmentation now raises 516 in whatever cell it is called for; the call must still return 0,
    // with the structure sound and the chains null.
    script.raiseAlways = true;
    script.raiseCode = 516;
    ZOK_TABLECTL* table = nullptr;
    ASSERT_EQ(Recognise(&table), 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tabletest::ValidateTable(table), "");
    for (const auto& g : zoktables::GridCells(table)) EXPECT_EQ(g.cell->candinf, nullptr);
    ZOK2FreeTableInf(table);

    // 800 + 200 = 1000 runs past the 900-dot page width, and 400 + 200 = 600 past its height of
    // 500.
    ZOK_RECT outside{800, 400, 200, 200};
    // A non-null start value makes the null check below prove that a refused call clears the
    // caller's pointer.
    table = reinterpret_cast<ZOK_TABLECTL*>(&outside);
    EXPECT_EQ(ZOKTableRecog(&table_page_.image(), &outside, &table), kCellStatusBadRect);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(ZOKTableRecog(nullptr, &rect_, &table), kCellStatusBadRect);
}

// Every allocation in turn fails: the call returns 0 or 1, the table it
// returns is sound, and everything comes back.
TEST_F(CellTableTest, AllocationFailureSweep) {
    const long live = ZOKBasisLiveBlocks();
    bool reachedEnd = false;
    for (int n = 1; n < 5000 && !reachedEnd; ++n) {
        SCOPED_TRACE(n);
        const long before = ZOKBasisAllocationRequests();
        ZOKBasisFailAllocation(n);
        ZOK_TABLECTL* table = nullptr;
        const int status = Recognise(&table);
        // Switched off before the checks, so that nothing they request can be made to fail.
        ZOKBasisFailAllocation(0);
        // Fewer than n requests means the failing one was never reached. If a clean run makes 40,
        // the sweep ends at n = 41; the limit of 5000 only stops a sweep that never gets there.
        reachedEnd = ZOKBasisAllocationRequests() - before < n;
        EXPECT_TRUE(status == 0 || status == 1) << status;
        if (status == 0) {
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(tabletest::ValidateTable(table), "");
        } else {
            EXPECT_EQ(table, nullptr);
        }
        ZOK2FreeTableInf(table);
        EXPECT_EQ(LabelPoolBlocks(), 0);
        // Fatal on purpose: after one leak the baseline would be wrong for every later n.
        ASSERT_EQ(ZOKBasisLiveBlocks(), live);
    }
    EXPECT_TRUE(reachedEnd);
}

}  // namespace
