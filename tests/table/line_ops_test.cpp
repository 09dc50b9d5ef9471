// The line-table operations: ordered line tables, insertion with merging,
// stray lines taken by unseen segments, capacity exits, the pool failing
// during an insertion, widths that would overflow, and the colour step of
// a table-line append.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/common/setup/host_callbacks.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_recog.h"
#include "tests/kit/allocation_failure.h"
#include "tests/table/table_fixture.h"

namespace {

using tabletest::NewEmptyTable;

class LineOpsTest : public tabletest::TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        table = NewEmptyTable();
        ASSERT_NE(table, nullptr);
        ZOKTBG_hyoctl_store = table;
    }
    void TearDown() override {
        EXPECT_EQ(tabletest::ValidateTable(table), "");
        ZOK2FreeTableInf(table);
        TableStateTest::TearDown();
    }
    // Runs an operation under an armed exit: 0, or the exit's code.
    template <typename F>
    int Armed(F f) {
        try {
            TableOperationFrame frame;
            f();
        } catch (const TableErrorExit& e) {
            return e.code;
        }
        return 0;
    }
    _ZOK_lineTable* H(int y) {
        _ZOK_lineTable* t = nullptr;
        Armed([&] { t = TBF_InsertLineTable(table->hltables, static_cast<int16_t>(y)); });
        return t;
    }
    _ZOK_lineTable* V(int x) {
        _ZOK_lineTable* t = nullptr;
        Armed([&] { t = TBF_InsertLineTable(table->vltables, static_cast<int16_t>(x)); });
        return t;
    }
    ZOK_TABLECTL* table = nullptr;
};

TEST_F(LineOpsTest, TablesStayInPositionOrderAndEqualPositionsSortBehind) {
    _ZOK_lineTable* a = H(50);
    _ZOK_lineTable* b = H(10);
    _ZOK_lineTable* c = H(50);
    ASSERT_EQ(table->hltables->count, 3);
    EXPECT_EQ(table->hltables->table[0], b);
    EXPECT_EQ(table->hltables->table[1], a);
    EXPECT_EQ(table->hltables->table[2], c);
}

TEST_F(LineOpsTest, ComparePositions) {
    _ZOK_lineTable* a = V(100);
    _ZOK_lineTable* b = V(100);
    _ZOK_lineTable* c = V(101);
    struct Case {
        const _ZOK_lineTable* ta;
        int pa;
        const _ZOK_lineTable* tb;
        int pb;
        int want;
    };
    const Case cases[] = {
        {a, 0, b, 999, kLinePosSame},        // tables decide, not the positions
        {c, 0, a, 0, kLinePosAfter},         // one dot further is after
        {a, 0, c, 0, kLinePosBefore},
        {nullptr, 109, a, 100, kLinePosAfter},  // tolerance 9 reached
        {nullptr, 108, a, 100, kLinePosSame},
        {nullptr, 92, nullptr, 100, kLinePosSame},
        {nullptr, 91, nullptr, 100, kLinePosBefore},
    };
    for (const Case& k : cases) EXPECT_EQ(TBF_CompareLinePos(k.ta, k.pa, k.tb, k.pb), k.want);
}

TEST_F(LineOpsTest, InsertionEdgeCases) {
    _ZOK_lineTable* h = H(20);
    // Start equal to end: nothing.
    TBF_InsertHSegment(h, 40, 20, 40, 20, nullptr, nullptr, 2, 1);
    EXPECT_EQ(h->maxIndex, 0);
    // The same detection twice merges (style 4), a third leaves it alone.
    TBF_InsertHSegment(h, 10, 20, 100, 22, nullptr, nullptr, 2, 1);
    TBF_InsertHSegment(h, 10, 24, 100, 24, nullptr, nullptr, 4, 1);
    ASSERT_EQ(h->maxIndex, 1);
    ZOK_line* s = h->line[0];
    EXPECT_EQ(s->style, kSegStyleMerged);
    EXPECT_EQ(s->width, (2 + 4) / 2 + 4);  // mean plus the drift of the across starts
    EXPECT_EQ(s->y1, 22);
    EXPECT_EQ(s->y2, 23);
    TBF_InsertHSegment(h, 10, 40, 100, 40, nullptr, nullptr, 8, 1);
    EXPECT_EQ(h->maxIndex, 1);
    EXPECT_EQ(s->y1, 22);
    EXPECT_EQ(s->width, 7);
}

TEST_F(LineOpsTest, NewSegmentStartingInsideExtendsThatSegment) {
    _ZOK_lineTable* h = H(20);
    _ZOK_lineTable* v1 = V(0);
    _ZOK_lineTable* v2 = V(100);
    _ZOK_lineTable* v3 = V(150);
    TBF_InsertHSegment(h, 0, 20, 100, 20, v1, v2, 2, 1);
    TBF_InsertHSegment(h, 60, 20, 150, 20, nullptr, v3, 2, 1);
    ASSERT_EQ(h->maxIndex, 1);
    EXPECT_EQ(h->line[0]->x2, 150);
    EXPECT_EQ(h->line[0]->norm_table2, v3);
    EXPECT_EQ(h->line[0]->norm_table1, v1);
}

TEST_F(LineOpsTest, UnseenSegmentOnAStrayLineTakesItsExtentAndRemovesIt) {
    _ZOK_lineTable* h = H(50);
    table->aloneline[0] = ZOK_AloneLine{15, 50, 15, 160, 15, 50, 15, 160, 1, 3, 0};  // vertical: skipped
    table->aloneline[1] = ZOK_AloneLine{12, 50, 195, 50, 12, 51, 195, 53, 2, 3, 0};  // on the line
    table->aloneline[2] = ZOK_AloneLine{12, 50, 195, 50, 0, 0, 0, 0, 1, 1, 0};
    table->alonelinenum = 3;
    TBF_InsertHSegment(h, 10, 50, 200, 50, nullptr, nullptr, 1, kSegStyleUnseen);
    ASSERT_EQ(h->maxIndex, 1);
    const ZOK_line* s = h->line[0];
    EXPECT_EQ(s->x1, 12);
    EXPECT_EQ(s->x2, 195);
    EXPECT_EQ(s->y1, 51);
    EXPECT_EQ(s->y2, 53);
    EXPECT_EQ(s->style, 2);
    EXPECT_EQ(s->width, 3);
    ASSERT_EQ(table->alonelinenum, 2);
    EXPECT_EQ(table->aloneline[1].x1, 0);  // the third entry moved down
}

TEST_F(LineOpsTest, CapacityExitsOn129thSegmentAnd257thTable) {
    _ZOK_lineTable* h = H(0);
    EXPECT_EQ(Armed([&] {
                  for (int i = 0; i < kLineTableSegmentsMax; ++i)
                      TBF_InsertHSegment(h, i * 20, 0, i * 20 + 10, 0, nullptr, nullptr, 1, 1);
              }),
              0);
    EXPECT_EQ(h->maxIndex, kLineTableSegmentsMax);
    EXPECT_EQ(Armed([&] { TBF_InsertHSegment(h, 5000, 0, 5010, 0, nullptr, nullptr, 1, 1); }), kTableErrCapacity);
    EXPECT_EQ(h->maxIndex, kLineTableSegmentsMax);
    EXPECT_EQ(Armed([&] {
                  for (int i = table->vltables->count; i < kTableLineTablesMax; ++i)
                      TBF_InsertLineTable(table->vltables, static_cast<int16_t>(i));
              }),
              0);
    EXPECT_EQ(Armed([&] { TBF_InsertLineTable(table->vltables, 999); }), kTableErrCapacity);
    EXPECT_EQ(table->vltables->count, kTableLineTablesMax);
}

// The pool fails while a segment is inserted before two others: the table
// keeps both segments and its count.
TEST_F(LineOpsTest, PoolFailureLeavesTheTableUnchanged) {
    _ZOK_lineTable* h = H(0);
    // Fill the first block, so the next record needs a new block.
    while (table->block_adr < kLinePoolBlockRecords) ZOK2TBF_AllocLINE();
    ZOKBasisFailAllocation(1);
    TBF_InsertHSegment(h, 100, 0, 200, 0, nullptr, nullptr, 1, 1);
    EXPECT_EQ(h->maxIndex, 0);
    TBF_InsertHSegment(h, 100, 0, 200, 0, nullptr, nullptr, 1, 1);
    TBF_InsertHSegment(h, 300, 0, 400, 0, nullptr, nullptr, 1, 1);
    ASSERT_EQ(h->maxIndex, 2);
    while (table->block_adr < kLinePoolBlockRecords) ZOK2TBF_AllocLINE();
    ZOKBasisFailAllocation(1);
    TBF_InsertHSegment(h, 10, 0, 50, 0, nullptr, nullptr, 1, 1);
    ASSERT_EQ(h->maxIndex, 2);
    EXPECT_EQ(h->line[0]->x1, 100);
    EXPECT_EQ(h->line[1]->x1, 300);
    EXPECT_EQ(h->line[2], nullptr);
}

// Widths are computed in int and stored within 0..127: two detections of a
// long skewed line whose starts differ by 100 dots across the line.
TEST_F(LineOpsTest, MergedWidthIsClampedNotWrapped) {
    _ZOK_lineTable* h = H(200);
    TBF_InsertHSegment(h, 0, 150, 2000, 250, nullptr, nullptr, 60, 1);
    TBF_InsertHSegment(h, 0, 250, 2000, 350, nullptr, nullptr, 60, 1);
    ASSERT_EQ(h->maxIndex, 1);
    EXPECT_EQ(h->line[0]->width, 127);
    ZOK_line* wide = TBF_NewSegment(0, 0, 10, 0, nullptr, nullptr, 150, 1);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width, 127);
}

TEST_F(LineOpsTest, RemoveMergeAndJoin) {
    _ZOK_lineTable* h = H(0);
    _ZOK_lineTable* v[4] = {V(0), V(100), V(200), V(300)};
    for (int i = 0; i < 3; ++i)
        TBF_InsertHSegment(h, i * 100, 0, i * 100 + 100, 0, v[i], v[i + 1], 2 + i * 2, i == 1 ? 1 : 2);
    ASSERT_EQ(h->maxIndex, 3);
    TBF_RemoveSegment(h, 7);
    EXPECT_EQ(h->maxIndex, 3);
    TBF_MergeSegmentWithNext(0, h->maxIndex, h);
    h->maxIndex = 2;
    EXPECT_EQ(h->line[0]->x2, 200);
    EXPECT_EQ(h->line[0]->norm_table2, v[2]);
    EXPECT_EQ(h->line[0]->style, 1);  // the absorbed segment was solid
    EXPECT_EQ(h->line[0]->width, (2 + 4 + 1) / 2);
    TBF_JoinSegmentsAtTable(v[2], h);
    ASSERT_EQ(h->maxIndex, 1);
    EXPECT_EQ(h->line[0]->x2, 300);
    EXPECT_EQ(h->line[0]->norm_table2, v[3]);
    TBF_JoinSegmentsAtTable(v[3], h);  // the last segment: nothing
    EXPECT_EQ(h->maxIndex, 1);
}

TEST_F(LineOpsTest, SearchesAlongTheLine) {
    _ZOK_lineTable* h = H(50);
    _ZOK_lineTable* v0 = V(0);
    _ZOK_lineTable* v1 = V(100);
    _ZOK_lineTable* v2 = V(200);
    TBF_InsertHSegment(h, 0, 50, 100, 50, v0, v1, 2, 1);
    TBF_InsertHSegment(h, 100, 50, 200, 50, v1, v2, 2, 1);
    int index = -1;
    EXPECT_EQ(TBF_FindSegmentEndingAt(h, v2, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(TBF_FindSegmentEndingAt(h, v0, &index), 0);
    EXPECT_EQ(TBF_FindHSegmentSpanning(v1, h, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(TBF_FindHSegmentNear(h, 150, v1), h->line[1]);
    EXPECT_EQ(TBF_FindHSegmentNear(h, 244, nullptr), h->line[1]);  // within lineSpacing past x2
    EXPECT_EQ(TBF_FindHSegmentNear(h, 245, nullptr), nullptr);
    _ZOK_lineTable* empty = H(90);
    EXPECT_EQ(TBF_FindHSegmentNear(empty, 10, v1), nullptr);
}

// Colour step of an append: the callback sees page coordinates and the
// index of the stored segment; without the callback the colour is 0.
_ZOK_lineTable* g_seenTable = nullptr;
int g_seenIndex = -1;
int g_seenX1 = -1;
int RecordHLine(_ZOK_lineTable* t, int, int index) {
    g_seenTable = t;
    g_seenIndex = index;
    g_seenX1 = t->line[index]->x1;
    t->line[index]->color = 0x123456;
    return 0;
}

TEST_F(LineOpsTest, AppendColourStepSeesPageCoordinates) {
    _ZOK_lineTable* h = H(10);
    table->x0 = 1000;
    table->y0 = 500;
    g_tableEdited = table;
    g_tableEditFlag = 1;
    hostCallbacks.setHLineColors = RecordHLine;
    TBF_InsertHSegment(h, 300, 10, 400, 10, nullptr, nullptr, 1, 1);
    TBF_InsertHSegment(h, 20, 10, 80, 10, nullptr, nullptr, 1, 1);
    EXPECT_EQ(g_seenTable, h);
    EXPECT_EQ(g_seenIndex, 0);
    EXPECT_EQ(g_seenX1, 1020);
    EXPECT_EQ(h->line[0]->x1, 20);
    EXPECT_EQ(h->line[0]->color, 0x123456);
    // Pool failure: nothing stored, the callback is not called.
    g_seenIndex = -1;
    while (table->block_adr < kLinePoolBlockRecords) ZOK2TBF_AllocLINE();
    ZOKBasisFailAllocation(1);
    TBF_InsertHSegment(h, 600, 10, 700, 10, nullptr, nullptr, 1, 1);
    EXPECT_EQ(g_seenIndex, -1);
    hostCallbacks.setHLineColors = nullptr;
    TBF_InsertHSegment(h, 800, 10, 900, 10, nullptr, nullptr, 1, 1);
    EXPECT_EQ(h->line[2]->color, 0);
}

}  // namespace
