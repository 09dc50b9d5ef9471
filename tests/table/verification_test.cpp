// Line verification and candidate checks on hand-built tables over small
// drawn pages.
#include <gtest/gtest.h>

#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_work.h"
#include "kanji/table/rules/verification.h"
#include "tests/table/table_fixture.h"

namespace {

using tabletest::NewEmptyTable;
using tabletest::TableStateTest;

// Builds a table 300 dots wide and 400 high, with horizontal lines at 0 and 400 and one vertical
// line at 50, and checks what becomes of ink drawn near a proposed vertical line: confirmed
// segments, stray lines or nothing. The tests draw bars on a blank page, pass a box around them to
// the verification calls, and read the outcome from the line table or the table's stray-line list.
// The work area is allocated before the table and freed after it, with the base fixture's set-up
// and tear-down outermost.
class VerifyTest : public TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        ASSERT_EQ(TBF_AllocWorkArea(), 0);
        table_ = NewEmptyTable();
        ASSERT_NE(table_, nullptr);
        table_->xl = 300;
        table_->yl = 400;
        top_ = TBF_InsertLineTable(table_->hltables, 0);
        bottom_ = TBF_InsertLineTable(table_->hltables, 400);
        line_ = TBF_InsertLineTable(table_->vltables, 50);
    }
    void TearDown() override {
        ZOK2FreeTableInf(table_);
        TBF_FreeWorkArea();
        TableStateTest::TearDown();
    }
    // A 3-dot vertical line at x 49-51 over rows [from, to).
    static void DrawV(testkit::Bitmap* page, int x, int from, int to) { page->FillRect(x - 1, from, 3, to - from); }

    TableOperationFrame frame_;
    ZOK_TABLECTL* table_ = nullptr;
    // These three point to line tables inserted into table_'s own lists; TearDown frees nothing
    // but table_ itself.
    _ZOK_lineTable* top_ = nullptr;
    _ZOK_lineTable* bottom_ = nullptr;
    _ZOK_lineTable* line_ = nullptr;
};

// The bar covers rows 0-139 and 260-399, which leaves a gap of 120 rows. The same drawing ends in
// two ways: TBF_VerifyVLines stores both pieces as segments of the line, while
// TBF_CheckVLineCandidate returns 0, leaves its line empty and puts both pieces in the stray-line
// list.
TEST_F(VerifyTest, LongGapGivesTwoPiecesOrTwoStrayLines) {
    testkit::Bitmap page(300, 420);
    DrawV(&page, 50, 0, 140);
    DrawV(&page, 50, 260, 400);
    // Left, top, width, height: dots 40-59 across, so the bar at 49-51 lies in the middle.
    ZOK_RECT box{40, 0, 20, 400};
    EXPECT_EQ(TBF_VerifyVLines(&box, &page.image(), 0, 0, 0, 400, top_, bottom_, line_, 0, 0), 0);
    ASSERT_EQ(line_->maxIndex, 2);
    EXPECT_EQ(line_->line[0]->style, kSegStyleConfirmed);
    EXPECT_EQ(line_->line[1]->style, kSegStyleConfirmed);
    EXPECT_EQ(line_->line[0]->norm_table1, top_);
    EXPECT_EQ(line_->line[1]->norm_table2, bottom_);
    // DrawV excludes its end row, so the upper piece ends at 139, not 140.
    EXPECT_NEAR(line_->line[0]->y2, 139, 1);
    EXPECT_NEAR(line_->line[1]->y1, 260, 1);

    _ZOK_lineTable* other = TBF_InsertLineTable(table_->vltables, 200);
    testkit::Bitmap page2(300, 420);
    DrawV(&page2, 200, 0, 140);
    DrawV(&page2, 200, 260, 400);
    ZOK_RECT box2{190, 0, 20, 400};
    EXPECT_EQ(TBF_CheckVLineCandidate(&box2, &page2.image(), 0, 400, top_, bottom_, other, table_->aloneline,
                                      &table_->alonelinenum, 0, 0, table_),
              0);
    EXPECT_EQ(other->maxIndex, 0);
    ASSERT_EQ(table_->alonelinenum, 2);
    EXPECT_EQ(table_->aloneline[0].norm_x1, 200);
    EXPECT_EQ(table_->aloneline[0].norm_x2, 200);
    EXPECT_NEAR(table_->aloneline[1].norm_y1, 260, 1);
}

// Both pieces of the broken bar want a place in the list. Starting from 99 only one is counted,
// and starting from 100 none is.
TEST_F(VerifyTest, StrayLinesStopAtOneHundred) {
    testkit::Bitmap page(300, 420);
    DrawV(&page, 50, 0, 140);
    DrawV(&page, 50, 260, 400);
    struct Case {
        int before, after;
    };
    for (const Case c : {Case{99, 100}, Case{100, 100}}) {
        table_->alonelinenum = static_cast<int16_t>(c.before);
        ZOK_RECT box{40, 0, 20, 400};
        TBF_CheckVLineCandidate(&box, &page.image(), 0, 400, top_, bottom_, line_, table_->aloneline,
                                &table_->alonelinenum, 0, 0, table_);
        EXPECT_EQ(table_->alonelinenum, c.after) << c.before;
    }
}

TEST_F(VerifyTest, InsertedLineDropsTheStrayLineItCovers) {
    testkit::Bitmap page(300, 420);
    DrawV(&page, 50, 0, 400);
    ZOK_AloneLine& e = table_->aloneline[0];
    // A stray line at x 50 from row 100 to 300, wholly inside the 0-400 bar that is about to be
    // inserted.
    e = ZOK_AloneLine{50, 100, 50, 300, 50, 100, 50, 300, 1, 3, 0};
    table_->alonelinenum = 1;
    ZOK_RECT box{40, 0, 20, 400};
    EXPECT_EQ(TBF_CheckVLineCandidate(&box, &page.image(), 0, 400, top_, bottom_, line_, table_->aloneline,
                                      &table_->alonelinenum, 0, 0, table_),
              1);
    EXPECT_EQ(line_->maxIndex, 1);
    EXPECT_EQ(table_->alonelinenum, 0);
}

// The line is proposed for table a at x 50, but the ink lies at x 80, where table b stands. If b
// already holds a segment there, the call returns 0 and a stays empty; if b is empty, a receives
// the segment.
TEST_F(VerifyTest, ProposedLineNextToANeighbourSegmentIsNotInserted) {
    struct Case {
        bool neighbourSegment;
        int inserted;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.neighbourSegment);
        ZOK_TABLECTL* t = NewEmptyTable();
        t->xl = 300;
        t->yl = 400;
        _ZOK_lineTable* top = TBF_InsertLineTable(t->hltables, 0);
        _ZOK_lineTable* bottom = TBF_InsertLineTable(t->hltables, 400);
        _ZOK_lineTable* a = TBF_InsertLineTable(t->vltables, 50);
        _ZOK_lineTable* b = TBF_InsertLineTable(t->vltables, 80);
        if (c.neighbourSegment) TBF_InsertVSegment(b, 80, 0, 80, 200, top, nullptr, 3, kSegStyleSolid);
        testkit::Bitmap page(300, 420);
        DrawV(&page, 80, 0, 400);
        ZOK_RECT box{70, 0, 20, 400};
        EXPECT_EQ(TBF_CheckVLineCandidate(&box, &page.image(), 0, 400, top, bottom, a, t->aloneline, &t->alonelinenum,
                                          0, 0, t),
                  c.inserted);
        EXPECT_EQ(a->maxIndex, c.inserted);
        // The fixture's table_ is handed back before t is freed, because the next round and
        // TearDown go on from table_.
        ZOK2TBF_SetHyoptr(table_);
        TBF_RestoreLinePool(table_);
        ZOK2FreeTableInf(t);
    }
}

TEST_F(VerifyTest, BandBetweenTheSameTableIsSkipped) {
    struct Case {
        bool sameTable;
        int segments;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.sameTable);
        testkit::Bitmap page(300, 420);
        DrawV(&page, 50, 0, 400);
        const TableStripRect strip{0, 100, 150, 200};
        const int16_t vPos[1] = {50};
        const uint8_t vWidth[1] = {3};
        const int16_t hPos[2] = {100, 300};
        const uint8_t hWidth[2] = {2, 2};
        // When both horizontal candidates, at 100 and 300, are assigned to top_, the band between
        // them has no height in the table and gives no segment. With bottom_ as the second one it
        // gives one.
        _ZOK_lineTable* hAssign[4] = {top_, c.sameTable ? top_ : bottom_, nullptr, nullptr};
        _ZOK_lineTable* vAssign[3] = {line_, nullptr, nullptr};
        // Top and bottom edges not free: the bands are cut by the two candidates only.
        const uint8_t flags = kEdgeLeftFree | kEdgeRightFree;
        TBF_VerifyLines(&page.image(), &strip, vPos, vWidth, 1, hPos, hWidth, 2, flags, hAssign, vAssign, table_);
        EXPECT_EQ(line_->maxIndex, c.segments);
        while (line_->maxIndex > 0) TBF_RemoveSegment(line_, 0);
    }
}

}  // namespace
