// Gap repair and cells: drawn tables through the whole entry, and
// hand-built line tables over drawn pages.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "kanji/table/rules/connection.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_recog.h"
#include "kanji/table/structure/table_work.h"
#include "tests/table/table_fixture.h"

namespace {

using tabletest::DrawGrid;
using tabletest::NewEmptyTable;
using tabletest::TableStateTest;
using tabletest::ValidateTable;

// (column, row, column span, row span) of every cell.
std::set<std::tuple<int, int, int, int>> Grid(const ZOK_TABLECTL* t) {
    // Line tables of both directions keep their position in y, so one lookup serves columns and
    // rows. The match is exact and gives -1 for a position that no line table has, which leads to
    // a key FullGrid never holds.
    auto indexOf = [](const ZOK_LineTables* ts, int pos) {
        for (int i = 0; i < ts->count; ++i)
            if (ts->table[i]->y == pos) return i;
        return -1;
    };
    std::set<std::tuple<int, int, int, int>> out;
    // Cells are reached through the segments of the horizontal line tables. A segment without a
    // cell is passed over, and equal keys count once because the result is a set.
    for (int k = 0; k < t->hltables->count; ++k)
        for (int i = 0; i < t->hltables->table[k]->maxIndex; ++i)
            if (const ZOK_Cell* c = t->hltables->table[k]->line[i]->celldata) {
                const int col = indexOf(t->vltables, c->x), row = indexOf(t->hltables, c->y);
                // A span is the difference of two line table indices: a cell from vertical table 1
                // to vertical table 3 has column 1 and column span 2.
                out.insert({col, row, indexOf(t->vltables, c->x + c->width) - col,
                            indexOf(t->hltables, c->y + c->height) - row});
            }
    return out;
}

// The cells of a table without merges, keyed column first as in Grid: FullGrid(3, 2) holds six
// keys, from (0, 0, 1, 1) to (2, 1, 1, 1).
std::set<std::tuple<int, int, int, int>> FullGrid(int columns, int rows) {
    std::set<std::tuple<int, int, int, int>> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) out.insert({c, r, 1, 1});
    return out;
}

TEST_F(TableStateTest, GapInAnInnerRuleIsBridged) {
    // Boxes wide enough that the runs on either side of the gap are long
    // lines (over 90 dots), whose short breaks the probe forgives.
    testkit::Bitmap page(1000, 500);
    DrawGrid(&page, 40, 40, {130, 130, 130}, {300, 300, 300}, 3);
    // The gap runs from x 470 to 509 in the rule at y 170, leaving 130 dots of rule on each side
    // of it within the middle box (340 to 640).
    page.FillRect(40 + 300 + 130, 40 + 130, 40, 3, false);  // 40 dots missing mid-box
    ZOK_RECT rect{30, 30, 930, 420};
    ZOK_TABLECTL* out = nullptr;
    ASSERT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &out), 0);
    EXPECT_EQ(ValidateTable(out), "");
    EXPECT_EQ(Grid(out), FullGrid(3, 3));
    // The rule is continuous: consecutive segments share their crossing tables.
    const _ZOK_lineTable* row1 = out->hltables->table[1];
    for (int i = 0; i + 1 < row1->maxIndex; ++i)
        EXPECT_EQ(row1->line[i]->norm_table2, row1->line[i + 1]->norm_table1) << i;
    // With the shared crossings checked above, these two ends show that the rule runs from the
    // first vertical table to the last without a hole.
    EXPECT_EQ(row1->line[0]->norm_table1, out->vltables->table[0]);
    EXPECT_EQ(row1->line[row1->maxIndex - 1]->norm_table2, out->vltables->table[out->vltables->count - 1]);
    ZOK2FreeTableInf(out);
}

TEST_F(TableStateTest, MissingTopBorderIsClosedWithAnUnseenSegment) {
    testkit::Bitmap page(700, 400);
    DrawGrid(&page, 40, 40, {130, 130}, {200, 200, 200}, 3);
    // Clearing starts after the 3-dot vertical rule at x 240 and stops at 439, before the one at
    // 440, so both side rules of the middle column keep their full height.
    page.FillRect(40 + 200 + 3, 40, 200 - 3, 3, false);  // the top border over the middle column
    ZOK_RECT rect{30, 30, 630, 330};
    ZOK_TABLECTL* out = nullptr;
    ASSERT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &out), 0);
    EXPECT_EQ(ValidateTable(out), "");
    EXPECT_EQ(Grid(out), FullGrid(3, 2));
    const _ZOK_lineTable* top = out->hltables->table[0];
    int unseen = 0;
    for (int i = 0; i < top->maxIndex; ++i) {
        const ZOK_line* s = top->line[i];
        if (s->style != kSegStyleUnseen) continue;
        ++unseen;
        EXPECT_EQ(s->y1, 0);
        ASSERT_NE(s->celldata, nullptr);
        EXPECT_EQ(s->celldata->corner[1], 0);  // top-left y moved up, not below 0
        EXPECT_EQ(s->celldata->corner[3], 0);
    }
    // Just the middle column lost its border, so a second unseen segment would mean that a drawn
    // piece of the top rule was not recognised.
    EXPECT_EQ(unseen, 1);
    ZOK2FreeTableInf(out);
}

class RepairTest : public TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        ASSERT_EQ(TBF_AllocWorkArea(), 0);
        t_ = NewEmptyTable();
        ASSERT_NE(t_, nullptr);
        t_->xl = 400;
        t_->yl = 200;
        t_->co = 10000;
        ZOKTBG_hyoctl_store = t_;
        for (int i = 0; i < 4; ++i) v_[i] = TBF_InsertLineTable(t_->vltables, static_cast<int16_t>(xs_[i]));
        h0_ = TBF_InsertLineTable(t_->hltables, 0);
        h1_ = TBF_InsertLineTable(t_->hltables, 100);
        h2_ = TBF_InsertLineTable(t_->hltables, 199);
        for (int i = 0; i < 4; ++i) {
            // The line tables come first because each vertical segment names h0_ and h2_ as its
            // ends. The ink drawn next to it matches the segment, so the page and the table agree
            // on the vertical rules.
            TBF_InsertVSegment(v_[i], xs_[i], 0, xs_[i], 199, h0_, h2_, 3, kSegStyleSolid);
            page_.FillRect(xs_[i] - 1, 0, 3, 200);
        }
    }
    void TearDown() override {
        // The global still points at t_, so it is cleared before the table is freed and never
        // dangles.
        ZOKTBG_hyoctl_store = nullptr;
        ZOK2FreeTableInf(t_);
        TBF_FreeWorkArea();
        TableStateTest::TearDown();
    }
    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans every
    // insert and repair of a test.
    TableOperationFrame frame_;
    ZOK_TABLECTL* t_ = nullptr;
    const int xs_[4] = {0, 130, 260, 399};
    _ZOK_lineTable* v_[4] = {};
    _ZOK_lineTable *h0_ = nullptr, *h1_ = nullptr, *h2_ = nullptr;
    testkit::Bitmap page_{400, 200};
};

// The middle line is drawn from the first to the second vertical line and
// from the third to the last; only its first piece is a segment.
TEST_F(RepairTest, BridgeOverWhitePaperIsRefusedAndTheNextPieceTried) {
    page_.FillRect(0, 99, 130, 3);
    page_.FillRect(260, 99, 140, 3);
    TBF_InsertHSegment(h1_, 0, 100, 130, 100, v_[0], v_[1], 3, kSegStyleSolid);
    TBF_RepairGaps(t_, &page_.image(), 10000, 0);
    // Two segments, not three: the hole between v_[1] and v_[2] stays open, and the ink from x 260
    // on becomes a segment of its own between v_[2] and v_[3].
    ASSERT_EQ(h1_->maxIndex, 2);
    EXPECT_EQ(h1_->line[0]->norm_table2, v_[1]);
    EXPECT_EQ(h1_->line[1]->norm_table1, v_[2]);
    EXPECT_EQ(h1_->line[1]->norm_table2, v_[3]);
}

TEST_F(RepairTest, WholeLinesAndLinesCoveringNothingAreLeftAlone) {
    page_.FillRect(0, 99, 400, 3);
    TBF_InsertHSegment(h0_, 0, 0, 399, 0, v_[0], v_[3], 3, kSegStyleSolid);
    // Ink lies under the whole line, yet this segment has no crossing tables at either end, so ink
    // alone must not make the repair extend it.
    TBF_InsertHSegment(h1_, 20, 100, 380, 100, nullptr, nullptr, 3, kSegStyleSolid);
    const std::string before = tabletest::DumpTable(t_);
    TBF_RepairGaps(t_, &page_.image(), 10000, 0);
    EXPECT_EQ(tabletest::DumpTable(t_), before);
}

}  // namespace
