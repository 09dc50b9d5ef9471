// Line connection, segment-end joining and crossing cleaning: hand-built
// line tables over drawn pages, and drawn tables through the whole entry.
#include <gtest/gtest.h>

#include "kanji/table/rules/connection.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/rules/rule_lines.h"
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

// Counts cells through the horizontal segments alone, since a cell's data hangs on one of them. A
// single box has a top and a bottom segment but gives 1, so adding the vertical tables or assuming
// one cell per segment would be wrong.
int CellCount(const ZOK_TABLECTL* t) {
    int n = 0;
    for (int k = 0; k < t->hltables->count; ++k)
        for (int i = 0; i < t->hltables->table[k]->maxIndex; ++i) n += t->hltables->table[k]->line[i]->celldata != nullptr;
    return n;
}

// The value -1 cannot pass for a real setting, so a hook that never ran shows up as a failed
// comparison.
int16_t g_seenMinLine = -1, g_seenCoverage = -1;
bool g_seenBridging = false;
// Runs inside gap repair and copies the loosened settings while they are in force, because the
// test itself only sees them after they are put back. It then leaves through the error exit, so
// the restoring has to happen on that path and not just on a normal return.
void RaiseInGapRepair() {
    g_seenMinLine = g_tableParams.minLinePct;
    g_seenCoverage = g_tableParams.coveragePct;
    g_seenBridging = g_tableBridgingGaps;
    TBF_ErrorExit(kTableErrCapacity);
}

TEST_F(TableStateTest, AcceptanceIsRestoredWhenGapRepairLeavesWithAnError) {
    testkit::Bitmap page(500, 400);
    // Two rows of 150 and two columns of 200 cover 40 to 340 down and 40 to 440 across, inside the
    // rectangle that ends at 360 and 460.
    DrawGrid(&page, 40, 40, {150, 150}, {200, 200}, 3);
    g_tableGapRepairHook = RaiseInGapRepair;
    ZOK_RECT rect{30, 30, 430, 330};
    ZOK_TABLECTL* out = nullptr;
    EXPECT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &out), kTableErrCapacity);
    EXPECT_EQ(out, nullptr);
    // Gap repair works with a third of the default minimum line length and a coverage of 70; both
    // must be back at their defaults after the call, or the next table would be read with the
    // looser limits.
    EXPECT_EQ(g_seenMinLine, kTableParamDefaults.minLinePct / 3);
    EXPECT_EQ(g_seenCoverage, 70);
    EXPECT_EQ(g_tableParams.minLinePct, kTableParamDefaults.minLinePct);
    EXPECT_EQ(g_tableParams.coveragePct, kTableParamDefaults.coveragePct);
    EXPECT_TRUE(g_seenBridging);
    EXPECT_FALSE(g_tableBridgingGaps);
}

// A vertical rule that stops in the middle of a box: its loose bottom lies
// near no horizontal line, so nothing is split there; joining then tests
// the rule down to the next line, refuses it and keeps it as a stray line.
TEST_F(TableStateTest, RuleEndingInTheMiddleOfABoxIsNotSplitAgainstNothing) {
    testkit::Bitmap page(500, 400);
    DrawGrid(&page, 40, 40, {300}, {400}, 3);
    // The rule covers rows 40 to 189 of a box that reaches down to 340, so its lower end is about
    // 150 dots from the bottom line.
    page.FillRect(240, 40, 3, 150);
    ZOK_RECT rect{30, 30, 430, 330};
    ZOK_TABLECTL* out = nullptr;
    ASSERT_EQ(ZOK2TableStructureRecog(&page.image(), &rect, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ValidateTable(out), "");
    EXPECT_EQ(CellCount(out), 1);
    // Only the two sides of the box remain as vertical tables; the stray rule has none and does
    // not divide the cell.
    EXPECT_EQ(out->vltables->count, 2);
    ZOK2FreeTableInf(out);
}

// Gives each test an empty 300 x 200 table to fill with lines and segments by hand, so that single
// steps of connection can be called without the stages before them. The shared table pointer
// refers to it while the test runs.
class HandBuiltTest : public TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        ASSERT_EQ(TBF_AllocWorkArea(), 0);
        t_ = NewEmptyTable();
        ASSERT_NE(t_, nullptr);
        t_->xl = 300;
        t_->yl = 200;
        t_->co = 10000;
        t_->charSizeInTable = 45;
        ZOKTBG_hyoctl_store = t_;
    }
    void TearDown() override {
        // Cleared before the table is freed, so the shared pointer never refers to released
        // memory; the work area goes after the table, in the reverse order of SetUp.
        ZOKTBG_hyoctl_store = nullptr;
        ZOK2FreeTableInf(t_);
        TBF_FreeWorkArea();
        TableStateTest::TearDown();
    }
    _ZOK_lineTable* H(int pos) { return TBF_InsertLineTable(t_->hltables, static_cast<int16_t>(pos)); }
    _ZOK_lineTable* V(int pos) { return TBF_InsertLineTable(t_->vltables, static_cast<int16_t>(pos)); }

    // A 300 x 200 frame of 3-dot lines with a middle vertical line whose top
    // floats 5 dots below the top line, drawn and entered as segments.
    void FloatingTopFrame(testkit::Bitmap& page, _ZOK_lineTable** top, _ZOK_lineTable** middle) {
        // The drawn bars are three dots thick and the segments run along their middles: rows 0 to
        // 2 give 1, rows 197 to 199 give 198, and columns 149 to 151 give 150.
        page.FillRect(0, 0, 300, 3);
        page.FillRect(0, 197, 300, 3);
        page.FillRect(0, 0, 3, 200);
        page.FillRect(297, 0, 3, 200);
        page.FillRect(149, 5, 3, 195);
        _ZOK_lineTable* h0 = H(1);
        _ZOK_lineTable* h1 = H(198);
        _ZOK_lineTable* v0 = V(1);
        _ZOK_lineTable* v1 = V(150);
        _ZOK_lineTable* v2 = V(298);
        // The top line is entered as one segment from the left side to the right, with no link to
        // the middle line; tying the floating end therefore also has to split this segment.
        TBF_InsertHSegment(h0, 1, 1, 298, 1, v0, v2, 3, kSegStyleSolid);
        TBF_InsertHSegment(h1, 1, 198, 298, 198, v0, v2, 3, kSegStyleSolid);
        TBF_InsertVSegment(v0, 1, 1, 1, 198, h0, h1, 3, kSegStyleSolid);
        TBF_InsertVSegment(v2, 298, 1, 298, 198, h0, h1, 3, kSegStyleSolid);
        // The null start table is what marks the top as floating. It lies at 6, five dots below
        // the top line at 1.
        TBF_InsertVSegment(v1, 150, 6, 150, 198, nullptr, h1, 3, kSegStyleSolid);
        *top = h0;
        *middle = v1;
    }

    TableOperationFrame frame_;
    ZOK_TABLECTL* t_ = nullptr;
};

// The middle table holds just one piece of 15 dots in a height of 200, so it is removed although
// that piece is confirmed. The outer tables stay even though they hold no segments.
TEST_F(HandBuiltTest, PruningOfInnerLineTables) {
    _ZOK_lineTable* h0 = H(0);
    _ZOK_lineTable* h1 = H(199);
    _ZOK_lineTable* v0 = V(0);
    _ZOK_lineTable* v1 = V(150);
    _ZOK_lineTable* v2 = V(299);
    TBF_InsertHSegment(h0, 0, 0, 150, 0, v0, v1, 2, kSegStyleSolid);
    TBF_InsertVSegment(v1, 150, 50, 150, 65, nullptr, nullptr, 2, kSegStyleConfirmed);
    ZOK_RECT rect{0, 0, 300, 200};
    TBF_PruneVLineTables(t_, &rect);
    ASSERT_EQ(t_->vltables->count, 2);
    EXPECT_EQ(t_->vltables->table[0], v0);
    EXPECT_EQ(t_->vltables->table[1], v2);
    // The top segment ended at the removed table, so its link must become null; otherwise it would
    // point to a table that is no longer in the list.
    EXPECT_EQ(h0->line[0]->norm_table2, nullptr);
    // Two tables a direction: neither goes, empty or not.
    TBF_PruneVLineTables(t_, &rect);
    EXPECT_EQ(t_->vltables->count, 2);
    (void)h1;
}

TEST_F(HandBuiltTest, ClampedPositions) {
    struct Case {
        std::vector<int> in, out;
    };
    // With a height of 200 the last valid row is 199, so 200 is pulled back to it. A negative
    // first position moves the whole list: -5, 100, 150 shift by 5 to 0, 105, 155, which keeps the
    // distances.
    const Case cases[] = {{{0, 100, 200}, {0, 100, 199}}, {{-5, 100, 150}, {0, 105, 155}}, {{-3}, {0}}};
    for (const Case& c : cases) {
        ZOK_TABLECTL* t = NewEmptyTable();
        t->xl = 300;
        t->yl = 200;
        for (int p : c.in) TBF_InsertLineTable(t->hltables, static_cast<int16_t>(p));
        TBF_ClampLinePositions(t);
        std::vector<int> got;
        for (int i = 0; i < t->hltables->count; ++i) got.push_back(t->hltables->table[i]->y);
        EXPECT_EQ(got, c.out);
        ZOK2FreeTableInf(t);
    }
    // The loop worked on tables of its own, so the shared pointer and the line pool are set back
    // to the fixture's table before TearDown frees it.
    ZOK2TBF_SetHyoptr(t_);
    TBF_RestoreLinePool(t_);
}

TEST_F(HandBuiltTest, TwoVerticalSegmentsMeetingOnNoHorizontalBecomeOne) {
    _ZOK_lineTable* h0 = H(0);
    _ZOK_lineTable* h1 = H(100);
    _ZOK_lineTable* h2 = H(199);
    _ZOK_lineTable* v0 = V(0);
    _ZOK_lineTable* v1 = V(299);
    TBF_InsertHSegment(h0, 0, 0, 299, 0, v0, v1, 2, kSegStyleSolid);
    TBF_InsertHSegment(h2, 0, 199, 299, 199, v0, v1, 2, kSegStyleSolid);
    TBF_InsertVSegment(v0, 0, 0, 0, 199, h0, h2, 2, kSegStyleSolid);
    // The right side is entered in two pieces that meet at row 100, where the table h1 exists but
    // has no segment. The meeting point is thus no crossing, and one piece from h0 to h2 must
    // remain.
    TBF_InsertVSegment(v1, 299, 0, 299, 100, h0, h1, 2, kSegStyleSolid);
    TBF_InsertVSegment(v1, 299, 100, 299, 199, h1, h2, 2, kSegStyleSolid);
    testkit::Bitmap page(300, 200);
    // Merging still returns 1, as an untouched grid does, while the split in the next test returns
    // 0.
    EXPECT_EQ(TBF_CleanCrossings(t_, 150, 100, 10000, 0, &page.image()), 1);
    ASSERT_EQ(v1->maxIndex, 1);
    EXPECT_EQ(v1->line[0]->norm_table1, h0);
    EXPECT_EQ(v1->line[0]->norm_table2, h2);
    EXPECT_EQ(v1->line[0]->y2, 199);
}

TEST_F(HandBuiltTest, HorizontalPassingOverAVerticalEndIsSplitThere) {
    testkit::Bitmap page(300, 200);
    page.FillRect(0, 99, 300, 3);   // the middle rule
    page.FillRect(149, 0, 3, 101);  // a vertical from the top ending on it
    _ZOK_lineTable* h0 = H(0);
    _ZOK_lineTable* h1 = H(100);
    _ZOK_lineTable* v0 = V(0);
    _ZOK_lineTable* v1 = V(150);
    _ZOK_lineTable* v2 = V(299);
    // The segment runs from side to side and knows nothing of the vertical that ends on it at 150;
    // after the split both halves must name that vertical as their shared end.
    TBF_InsertHSegment(h1, 0, 100, 299, 100, v0, v2, 3, kSegStyleSolid);
    TBF_InsertVSegment(v1, 150, 0, 150, 100, h0, h1, 3, kSegStyleSolid);
    EXPECT_EQ(TBF_CleanCrossings(t_, 150, 100, 10000, 0, &page.image()), 0);
    ASSERT_EQ(h1->maxIndex, 2);
    EXPECT_EQ(h1->line[0]->norm_table1, v0);
    EXPECT_EQ(h1->line[0]->norm_table2, v1);
    EXPECT_EQ(h1->line[1]->norm_table1, v1);
    EXPECT_EQ(h1->line[1]->norm_table2, v2);
}

TEST_F(HandBuiltTest, CleanGridSettlesAtOnce) {
    _ZOK_lineTable* h[3] = {H(0), H(100), H(199)};
    _ZOK_lineTable* v[3] = {V(0), V(150), V(299)};
    const int xs[3] = {0, 150, 299}, ys[3] = {0, 100, 199};
    // k picks the line and i the piece between two neighbouring crossings, which gives six
    // segments in each direction, all tied at both ends.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 2; ++i) {
            TBF_InsertHSegment(h[k], xs[i], ys[k], xs[i + 1], ys[k], v[i], v[i + 1], 2, kSegStyleSolid);
            TBF_InsertVSegment(v[k], xs[k], ys[i], xs[k], ys[i + 1], h[i], h[i + 1], 2, kSegStyleSolid);
        }
    const std::string before = tabletest::DumpTable(t_);
    testkit::Bitmap page(300, 200);
    EXPECT_EQ(TBF_CleanCrossings(t_, 150, 100, 10000, 0, &page.image()), 1);
    // Comparing the dumps catches a change that leaves the counts and the return value as they
    // were.
    EXPECT_EQ(tabletest::DumpTable(t_), before);
}

// Two vertical segments end on the same line 4 dots apart in neighbouring
// tables 30 dots apart, and no horizontal segment meets one of them there.
TEST_F(HandBuiltTest, DanglingEndDuplicatedByTheNeighbouringLineIsDropped) {
    _ZOK_lineTable* h0 = H(0);
    _ZOK_lineTable* h1 = H(100);
    _ZOK_lineTable* va = V(100);
    _ZOK_lineTable* vb = V(130);
    // The lower ends lie at 116 and 120. The horizontal segment starts at 120 and names vb, so the
    // end of va is the one that nothing meets, and va loses its segment while its empty table
    // stays.
    TBF_InsertVSegment(va, 100, 0, 116, 100, h0, h1, 2, kSegStyleSolid);
    TBF_InsertVSegment(vb, 114, 0, 120, 100, h0, h1, 2, kSegStyleSolid);
    TBF_InsertHSegment(h1, 120, 100, 250, 100, vb, nullptr, 2, kSegStyleSolid);
    EXPECT_EQ(TBF_DropNearDuplicateV(h1, t_->vltables, 0), 1);
    EXPECT_EQ(va->maxIndex, 0);
    EXPECT_EQ(vb->maxIndex, 1);
}

// A vertical segment whose top floats 5 dots below the top line: the line
// becomes its start table and the top segment is split there.
TEST_F(HandBuiltTest, FloatingTopIsTiedAndTheCrossingLineSplit) {
    testkit::Bitmap page(300, 200);
    _ZOK_lineTable* h0 = nullptr;
    _ZOK_lineTable* v1 = nullptr;
    FloatingTopFrame(page, &h0, &v1);
    const ZOK_RECT rect{0, 0, 300, 200};
    float skew = 0.0f;
    TBF_ConnectLines(t_, &page.image(), &rect, &skew);
    EXPECT_EQ(ValidateTable(t_), "");
    ASSERT_EQ(v1->maxIndex, 1);
    EXPECT_EQ(v1->line[0]->norm_table1, h0);
    ASSERT_EQ(h0->maxIndex, 2);
    EXPECT_EQ(h0->line[0]->norm_table2, v1);
    EXPECT_EQ(h0->line[1]->norm_table1, v1);
    // The count of 2 shows that the tied line really divides the frame; left floating, it would
    // not close a cell on either side.
    EXPECT_EQ(CellCount(t_), 2);
}

// The first ten passes of joining extend a floating end to its crossing
// line; from the eleventh on, a segment whose end still floats is removed.
TEST_F(HandBuiltTest, FromTheEleventhPassAFloatingSegmentIsRemoved) {
    struct Case {
        int firstPass;
        int verticalTables;  // the middle one goes with its last segment
        int topCrossings;
    };
    // Passes count from 0, so 9 is the tenth and still ties the end, which leaves three vertical
    // tables and a split top line. 10 is the eleventh: the segment goes, its table with it, and
    // the top line stays in one piece.
    for (const Case c : {Case{0, 3, 2}, Case{9, 3, 2}, Case{10, 2, 1}}) {
        SCOPED_TRACE(c.firstPass);
        // Joining changes the table, so each case starts from a new one. It takes the place of t_,
        // which lets TearDown free the last, and the shared pointer must follow it.
        ZOK2FreeTableInf(t_);
        t_ = NewEmptyTable();
        ASSERT_NE(t_, nullptr);
        t_->xl = 300;
        t_->yl = 200;
        t_->co = 10000;
        ZOKTBG_hyoctl_store = t_;
        testkit::Bitmap page(300, 200);
        _ZOK_lineTable* h0 = nullptr;
        _ZOK_lineTable* v1 = nullptr;
        FloatingTopFrame(page, &h0, &v1);
        const ZOK_RECT rect{0, 0, 300, 200};
        g_tableJoinFirstPass = c.firstPass;
        TBF_JoinSegmentEnds(t_, 0, &page.image(), &rect, 150, 100, 10000);
        EXPECT_EQ(ValidateTable(t_), "");
        ASSERT_EQ(t_->vltables->count, c.verticalTables);
        // In the last case the middle table has been removed, so v1 must not be read there.
        if (c.verticalTables == 3) {
            ASSERT_EQ(v1->maxIndex, 1);
            EXPECT_EQ(v1->line[0]->norm_table1, h0);
        }
        EXPECT_EQ(h0->maxIndex, c.topCrossings);
    }
}

// A horizontal line stops at a corner while the vertical line further right
// passes the same row: the line is extended to it and that line split.
TEST_F(HandBuiltTest, LineStoppingAtACornerIsExtendedToTheNextLine) {
    _ZOK_lineTable* h0 = H(0);
    _ZOK_lineTable* h1 = H(100);
    _ZOK_lineTable* h2 = H(199);
    _ZOK_lineTable* v0 = V(0);
    _ZOK_lineTable* v1 = V(150);
    _ZOK_lineTable* v2 = V(299);
    TBF_InsertHSegment(h1, 0, 100, 150, 100, v0, v1, 3, kSegStyleSolid);
    TBF_InsertVSegment(v2, 299, 0, 299, 199, h0, h2, 3, kSegStyleSolid);
    // The line h1 ends at v1 at 150, while v2 passes row 100 without a break. The gap is closed by
    // a new segment from v1 to v2, and v2 is cut at row 100 so that both pieces link to h1.
    TBF_ExtendHLineRight(v2, h1, v1, 10000, 0, 150, 100);
    ASSERT_EQ(v2->maxIndex, 2);
    EXPECT_EQ(v2->line[0]->norm_table2, h1);
    EXPECT_EQ(v2->line[1]->norm_table1, h1);
    EXPECT_NEAR(v2->line[1]->y1, 100, 1);
    ASSERT_EQ(h1->maxIndex, 2);
    const ZOK_line* piece = h1->line[1];
    EXPECT_EQ(piece->norm_table1, v1);
    EXPECT_EQ(piece->norm_table2, v2);
    // The added piece is marked as unseen, which keeps it apart from the solid segment before it;
    // it begins at 152, two dots past the old end.
    EXPECT_EQ(piece->style, kSegStyleUnseen);
    EXPECT_EQ(piece->x1, 152);
    EXPECT_NEAR(piece->x2, 299, 1);
}

TEST_F(HandBuiltTest, LineTableAtAPosition) {
    H(10);
    H(24);
    struct Case {
        int at;
        int want;  // -1: none
    };
    // The nearest table within 8 dots is found. 17 is 7 from both, and the earlier one at 10 wins;
    // 18 is 8 from 10 but 6 from 24, so it gives 24. 32 is still 8 from 24, while 33 and 1 are 9
    // away and find none.
    for (const Case c : {Case{10, 10}, Case{17, 10}, Case{18, 24}, Case{32, 24}, Case{33, -1}, Case{1, -1}}) {
        _ZOK_lineTable* t = TBF_FindLineTableAt(c.at, t_->hltables);
        EXPECT_EQ(t ? t->y : -1, c.want) << c.at;
    }
}

}  // namespace
