// Table-line editing on tables built by hand: the statuses, refusals that
// leave the table as it was, snapping onto a line table, cells spanning
// rows, merges that cannot happen, the freed chains of a merge, a cell
// edge of no extent, the line colour and cell colour callbacks, and memory
// failing at every allocation of an append and a delete.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/table/editing/line_edit.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "tests/kit/allocation_failure.h"
#include "tests/table/edit_grid.h"
#include "tests/table/table_fixture.h"

namespace {

using tabletest::BuildHandGrid;
using tabletest::DumpTable;
using tabletest::GridCell;
using tabletest::GridOf;
using tabletest::HandGrid;
using tabletest::ValidateTable;

// A 3 x 3 grid: lines at 0, 200, 400, 600 across and 0, 100, 200, 300 down.
HandGrid ThreeByThree() {
    HandGrid g;
    g.xs = {0, 200, 400, 600};
    g.ys = {0, 100, 200, 300};
    return g;
}

// Page coordinates of a table-frame point.
int16_t PX(const ZOK_TABLECTL* t, int x) { return static_cast<int16_t>(t->x0 + x); }
int16_t PY(const ZOK_TABLECTL* t, int y) { return static_cast<int16_t>(t->y0 + y); }

int AppendV(ZOK_TABLECTL* t, int x, int y1, int y2) {
    return ZOK2AppendTableLine(t, PX(t, x), PY(t, y1), PX(t, x), PY(t, y2));
}
int AppendH(ZOK_TABLECTL* t, int y, int x1, int x2) {
    return ZOK2AppendTableLine(t, PX(t, x1), PY(t, y), PX(t, x2), PY(t, y));
}
int DeleteV(ZOK_TABLECTL* t, int x, int y1, int y2) {
    return ZOK2DeleteTableLine(t, PX(t, x), PY(t, y1), PX(t, x), PY(t, y2));
}
int DeleteH(ZOK_TABLECTL* t, int y, int x1, int x2) {
    return ZOK2DeleteTableLine(t, PX(t, x1), PY(t, y), PX(t, x2), PY(t, y));
}

// Owns a hand-built table and checks it when the test ends.
struct Table {
    explicit Table(const HandGrid& g) : t(BuildHandGrid(g)) {}
    ~Table() {
        EXPECT_EQ(ValidateTable(t), "");
        EXPECT_EQ(ZOK2FreeTableInf(t), 0);
    }
    ZOK_TABLECTL* t;
};

_ZOK_CandInf* NewChain(int records) {
    _ZOK_CandInf* head = nullptr;
    for (int i = 0; i < records; ++i) {
        _ZOK_CandInf* r = ZOK2CreateCandInf();
        std::memset(r, 0, sizeof *r);
        r->next = head;
        head = r;
    }
    return head;
}

ZOK_Cell* CellAt(const ZOK_TABLECTL* t, int x, int y) {
    for (ZOK_Cell* c : tabletest::CellsOf(t))
        if (c->x == x && c->y == y) return c;
    return nullptr;
}

class LineEditTest : public tabletest::TableStateTest {};

TEST_F(LineEditTest, RefusedEditsGiveTheirStatusAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<int(ZOK_TABLECTL*)> edit;
        int want;
    };
    const Case cases[] = {
        {"append diagonal", [](ZOK_TABLECTL* t) { return ZOK2AppendTableLine(t, PX(t, 0), PY(t, 0), PX(t, 200), PY(t, 100)); },
         kEditNoDirection},
        {"append point", [](ZOK_TABLECTL* t) { return AppendV(t, 300, 100, 100); }, kEditNoDirection},
        {"delete diagonal", [](ZOK_TABLECTL* t) { return ZOK2DeleteTableLine(t, PX(t, 0), PY(t, 0), PX(t, 1), PY(t, 1)); },
         kEditNoDirection},
        {"delete point", [](ZOK_TABLECTL* t) { return DeleteV(t, 200, 100, 100); }, kEditNoDirection},
        {"lower end 1 dot off", [](ZOK_TABLECTL* t) { return AppendV(t, 300, 0, 201); }, kEditNotOnCrossing},
        {"upper end 1 dot off", [](ZOK_TABLECTL* t) { return AppendV(t, 300, 99, 200); }, kEditNotOnCrossing},
        {"right end 1 dot off", [](ZOK_TABLECTL* t) { return AppendH(t, 50, 0, 401); }, kEditNotOnCrossing},
        {"outside the table", [](ZOK_TABLECTL* t) { return AppendV(t, 650, 0, 100); }, kEditNotOnCrossing},
        {"delete where no line is", [](ZOK_TABLECTL* t) { return DeleteV(t, 300, 0, 100); }, kEditNoLine},
        {"delete run ending nowhere", [](ZOK_TABLECTL* t) { return DeleteV(t, 200, 0, 150); }, kEditNoLine},
        {"delete run starting nowhere", [](ZOK_TABLECTL* t) { return DeleteH(t, 100, 50, 600); }, kEditNoLine},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Table table(ThreeByThree());
        const std::string before = DumpTable(table.t);
        EXPECT_EQ(k.edit(table.t), k.want);
        EXPECT_EQ(DumpTable(table.t), before);
        EXPECT_EQ(g_tableEditFlag, 0);
        EXPECT_EQ(g_tableEdited, nullptr);
    }
    EXPECT_EQ(ZOK2AppendTableLine(nullptr, 1, 2, 1, 5), kEditNoTable);
    EXPECT_EQ(ZOK2DeleteTableLine(nullptr, 1, 2, 1, 5), kEditNoTable);
}

// The 100th vertical line table is refused before anything changes.
TEST_F(LineEditTest, HundredthLineTableIsRefused) {
    HandGrid g;
    for (int i = 0; i < kEditLineTablesMax; ++i) g.xs.push_back(i * 40);
    g.ys = {0, 100};
    Table table(g);
    const std::string before = DumpTable(table.t);
    EXPECT_EQ(AppendV(table.t, 20, 0, 100), kEditTooManyTables);
    EXPECT_EQ(DumpTable(table.t), before);
    EXPECT_EQ(AppendV(table.t, 40 * 50 + 5, 0, 100), 0);  // snaps onto an existing table: allowed
}

// A line table that already holds 128 segments cannot take the split: the
// append says so before it has made a line table or split anything.
TEST_F(LineEditTest, SplitInAFullLineTableIsRefusedBeforeAnyChange) {
    Table table(ThreeByThree());
    _ZOK_lineTable* top = table.t->hltables->table[0];
    _ZOK_lineTable* right = table.t->vltables->table[3];
    {
        TableOperationFrame frame;
        ZOK2TBF_SetHyoptr(table.t);
        TBF_RestoreLinePool(table.t);
        // Unseen one-dot pieces beyond the right line fill the top line table.
        for (int x = 600; top->maxIndex < kLineTableSegmentsMax; ++x)
            top->line[top->maxIndex++] = TBF_NewSegment(x, 0, x + 1, 0, right, right, 1, kSegStyleUnseen);
    }
    const std::string before = DumpTable(table.t);
    EXPECT_EQ(AppendV(table.t, 300, 0, 100), kTableErrCapacity);
    EXPECT_EQ(DumpTable(table.t), before);
    EXPECT_EQ(AppendV(table.t, 300, 100, 300), 0);  // lines with room still take one
}

TEST_F(LineEditTest, SnappingOntoANearbyLineTable) {
    // Row 1 holds one cell across columns 1 and 2; the line at 400 stops at row 1.
    struct Case {
        int x;
        int wantTables;
        int wantAt;
    };
    const Case cases[] = {{390, 4, 400}, {410, 4, 400}, {384, 5, 384}, {416, 5, 416}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        HandGrid g = ThreeByThree();
        g.ys = {0, 100, 200};
        g.merges = {{1, 1, 1, 2}};
        Table table(g);
        ASSERT_EQ(AppendV(table.t, k.x, 100, 200), 0);
        EXPECT_EQ(table.t->vltables->count, k.wantTables);
        const int v = TBF_FindVLineTable(table.t, k.wantAt, false);
        ASSERT_GE(v, 0);
        const _ZOK_lineTable* lt = table.t->vltables->table[v];
        const ZOK_line* last = lt->line[lt->maxIndex - 1];
        EXPECT_EQ(last->x1, k.wantAt);
        EXPECT_EQ(last->y1, 100);
        EXPECT_EQ(last->y2, 200);
        if (k.wantTables == 4) {
            HandGrid full = g;
            full.merges.clear();
            Table reference(full);
            EXPECT_EQ(GridOf(table.t), GridOf(reference.t));
        }
    }
}

TEST_F(LineEditTest, AppendAcrossACellSpanningTwoRowsSplitsItOnce) {
    HandGrid g = ThreeByThree();
    g.merges = {{0, 1, 2, 1}};
    Table table(g);
    ASSERT_EQ(AppendV(table.t, 300, 0, 200), 0);
    const int v = TBF_FindVLineTable(table.t, 300, false);
    ASSERT_GE(v, 0);
    const _ZOK_lineTable* lt = table.t->vltables->table[v];
    ASSERT_EQ(lt->maxIndex, 1);
    EXPECT_EQ(lt->line[0]->y1, 0);
    EXPECT_EQ(lt->line[0]->y2, 200);
    const std::set<GridCell> want = {{0, 0, 1, 1}, {0, 1, 2, 1}, {0, 2, 2, 1}, {0, 3, 1, 1}, {1, 0, 1, 1},
                                     {1, 3, 1, 1}, {2, 0, 1, 1}, {2, 1, 1, 2}, {2, 3, 1, 1}};
    EXPECT_EQ(GridOf(table.t), want);
    // Both halves are read again, the left one even though it had no list.
    for (int x : {200, 300}) {
        const ZOK_Cell* c = CellAt(table.t, x, 0);
        ASSERT_NE(c, nullptr) << x;
        EXPECT_EQ(c->boxlist, CellNotLabelled()) << x;
        EXPECT_EQ(c->height, 200) << x;
    }
}

TEST_F(LineEditTest, AppendThenDeleteGivesTheGridBack) {
    struct Case {
        const char* name;
        bool vertical;
        int at, from, to;
    };
    const Case cases[] = {
        {"vertical, whole height", true, 300, 0, 300},
        {"vertical, one row", true, 100, 100, 200},
        {"horizontal, whole width", false, 50, 0, 600},
        {"horizontal, two columns", false, 250, 200, 600},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Table table(ThreeByThree());
        const std::set<GridCell> before = GridOf(table.t);
        ASSERT_EQ(k.vertical ? AppendV(table.t, k.at, k.from, k.to) : AppendH(table.t, k.at, k.from, k.to), 0);
        EXPECT_EQ(ValidateTable(table.t), "");
        EXPECT_NE(GridOf(table.t), before);
        ASSERT_EQ(k.vertical ? DeleteV(table.t, k.at, k.from, k.to) : DeleteH(table.t, k.at, k.from, k.to), 0);
        EXPECT_EQ(GridOf(table.t), before);
        // The emptied line table is gone; the crossing lines are whole again.
        EXPECT_EQ(table.t->vltables->count, 4);
        EXPECT_EQ(table.t->hltables->count, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(table.t->hltables->table[i]->maxIndex, 3) << "H" << i;
            EXPECT_EQ(table.t->vltables->table[i]->maxIndex, 3) << "V" << i;
        }
    }
}

TEST_F(LineEditTest, DeletingALineMergesTheCellsBesideIt) {
    Table table(ThreeByThree());
    ASSERT_EQ(DeleteV(table.t, 200, 0, 300), 0);
    EXPECT_EQ(table.t->vltables->count, 3);
    ASSERT_EQ(DeleteH(table.t, 100, 0, 600), 0);
    EXPECT_EQ(table.t->hltables->count, 3);
    const std::set<GridCell> want = {{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}};
    EXPECT_EQ(GridOf(table.t), want);
    const ZOK_Cell* merged = CellAt(table.t, 0, 0);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->width, 400);
    EXPECT_EQ(merged->height, 200);
    const int16_t corners[8] = {1, 1, 399, 1, 1, 199, 399, 199};
    for (int q = 0; q < 8; ++q) EXPECT_EQ(merged->corner[q], corners[q]) << q;
    EXPECT_EQ(merged->boxlist, CellNotLabelled());
}

// On a skewed page a segment's image x differs from the position of the
// line table it starts at; cells are found by that position.
TEST_F(LineEditTest, HorizontalDeleteFindsCellsByCrossingPosition) {
    Table table(ThreeByThree());
    _ZOK_lineTable* h1 = table.t->hltables->table[1];
    for (int i = 0; i < h1->maxIndex; ++i) {
        h1->line[i]->x1 = static_cast<int16_t>(h1->line[i]->x1 + 3);
        h1->line[i]->x2 = static_cast<int16_t>(h1->line[i]->x2 + 3);
    }
    ASSERT_EQ(DeleteH(table.t, 100, 0, 600), 0);
    EXPECT_EQ(table.t->hltables->count, 3);
    for (int x : {0, 200, 400}) {
        const ZOK_Cell* c = CellAt(table.t, x, 0);
        ASSERT_NE(c, nullptr) << x;
        EXPECT_EQ(c->height, 200) << x;
    }
}

// Cells of unequal height beside the line: its segments stay, unseen.
TEST_F(LineEditTest, DeleteBetweenUnequalCellsOnlyHidesTheLine) {
    HandGrid g = ThreeByThree();
    g.merges = {{0, 0, 2, 1}};
    Table table(g);
    const std::set<GridCell> before = GridOf(table.t);
    ASSERT_EQ(DeleteV(table.t, 200, 0, 200), 0);
    EXPECT_EQ(GridOf(table.t), before);
    const _ZOK_lineTable* lt = table.t->vltables->table[1];
    ASSERT_EQ(lt->maxIndex, 3);
    EXPECT_EQ(lt->line[0]->style, kSegStyleUnseen);
    EXPECT_EQ(lt->line[1]->style, kSegStyleUnseen);
    EXPECT_EQ(lt->line[2]->style, kSegStyleSolid);
}

// Both chains of a merge are freed and the survivor keeps none: freeing
// the table afterwards frees nothing twice (ASan watches).
TEST_F(LineEditTest, MergeLeavesNoFreedChainInTheSurvivor) {
    Table table(ThreeByThree());
    ZOK_Cell* left = CellAt(table.t, 0, 0);
    ZOK_Cell* right = CellAt(table.t, 200, 0);
    ASSERT_TRUE(left && right);
    left->candinf = NewChain(3);
    right->candinf = NewChain(2);
    ASSERT_EQ(DeleteV(table.t, 200, 0, 100), 0);
    EXPECT_EQ(CellAt(table.t, 200, 0), nullptr);
    EXPECT_EQ(left->candinf, nullptr);
    EXPECT_EQ(left->boxlist, CellNotLabelled());
    EXPECT_EQ(left->width, 400);
}

// A host-built cell whose top or left edge has no extent: the cut takes
// the first corner's value instead of dividing by zero.
TEST_F(LineEditTest, CutThroughAnEdgeOfNoExtent) {
    Table table(ThreeByThree());
    ZOK_Cell* c = CellAt(table.t, 200, 100);
    ASSERT_NE(c, nullptr);
    const int16_t flat[8] = {300, 101, 300, 105, 300, 199, 300, 195};
    std::memcpy(c->corner, flat, sizeof flat);
    ASSERT_EQ(AppendV(table.t, 300, 100, 200), 0);
    const ZOK_Cell* right = CellAt(table.t, 300, 100);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(c->corner[3], 101);      // top-right y: the top-left value
    EXPECT_EQ(c->corner[7], 199);      // bottom-right y: the bottom-left value
    EXPECT_EQ(right->corner[1], 101);
    EXPECT_EQ(right->corner[5], 199);
    ZOK_Cell* d = CellAt(table.t, 400, 100);
    ASSERT_NE(d, nullptr);
    const int16_t low[8] = {401, 150, 599, 150, 405, 150, 595, 150};
    std::memcpy(d->corner, low, sizeof low);
    ASSERT_EQ(AppendH(table.t, 150, 400, 600), 0);
    EXPECT_EQ(d->height, 50);
    EXPECT_EQ(d->corner[4], 401);  // bottom-left x: the top-left value
    EXPECT_EQ(d->corner[6], 599);  // bottom-right x: the top-right value
}

TEST_F(LineEditTest, EndsInEitherOrderGiveTheSameEdit) {
    Table a(ThreeByThree()), b(ThreeByThree());
    ASSERT_EQ(AppendV(a.t, 300, 0, 300), 0);
    ASSERT_EQ(AppendV(b.t, 300, 300, 0), 0);
    ASSERT_EQ(AppendH(a.t, 50, 0, 600), 0);
    ASSERT_EQ(AppendH(b.t, 50, 600, 0), 0);
    EXPECT_EQ(DumpTable(a.t), DumpTable(b.t));
    ASSERT_EQ(DeleteV(a.t, 300, 0, 300), 0);
    ASSERT_EQ(DeleteV(b.t, 300, 300, 0), 0);
    EXPECT_EQ(DumpTable(a.t), DumpTable(b.t));
}

// A host-built table may still point at a line table from the other
// direction after its last segment is deleted: the references go first.
TEST_F(LineEditTest, EmptiedLineTableLeavesNoReferenceBehind) {
    Table table(ThreeByThree());
    ASSERT_EQ(AppendV(table.t, 300, 0, 100), 0);
    const int v = TBF_FindVLineTable(table.t, 300, false);
    _ZOK_lineTable* added = table.t->vltables->table[v];
    // A stray piece on the bottom line that names the new table.
    _ZOK_lineTable* bottom = table.t->hltables->table[3];
    bottom->line[2]->norm_table2 = added;
    ASSERT_EQ(DeleteV(table.t, 300, 0, 100), 0);
    EXPECT_EQ(table.t->vltables->count, 4);
    EXPECT_EQ(bottom->line[2]->norm_table2, nullptr);
}

// Recording fakes of the line colour (6, 7) and cell colour (9) callbacks.
struct ColourCall {
    int slot;
    const _ZOK_lineTable* table;
    int light, index;
    int x1, y1, x2, y2;  // the segment as the callback saw it
    const ZOK_line* segment;
    int editFlag;                   // the edit state during the call
    const ZOK_TABLECTL* edited;
};
std::vector<ColourCall> g_calls;
ZOK_TABLECTL* g_cellTable = nullptr;

int RecordLine(int slot, _ZOK_lineTable* lt, int light, int index) {
    const ZOK_line* s = lt->line[index];
    g_calls.push_back({slot, lt, light, index, s->x1, s->y1, s->x2, s->y2, s, g_tableEditFlag, g_tableEdited});
    return 0;
}
int RecordH(_ZOK_lineTable* lt, int light, int index) { return RecordLine(6, lt, light, index); }
int RecordV(_ZOK_lineTable* lt, int light, int index) { return RecordLine(7, lt, light, index); }
int RecordCells(ZOK_TABLECTL** tables, int light) {
    g_calls.push_back({9, nullptr, light, 0, 0, 0, 0, 0, nullptr, g_tableEditFlag, g_tableEdited});
    g_cellTable = *tables;
    return 0;
}

class EditCallbackTest : public LineEditTest {
protected:
    void SetUp() override {
        LineEditTest::SetUp();
        g_calls.clear();
        g_cellTable = nullptr;
        hostCallbacks.setHLineColors = RecordH;
        hostCallbacks.setVLineColors = RecordV;
        hostCallbacks.setCellColors = RecordCells;
    }
    static std::vector<int> Slots() {
        std::vector<int> slots;
        for (const auto& c : g_calls) slots.push_back(c.slot);
        return slots;
    }
};

TEST_F(EditCallbackTest, EachStoredSegmentIsColouredInPageCoordinates) {
    Table table(ThreeByThree());
    ASSERT_EQ(AppendV(table.t, 300, 0, 300), 0);
    EXPECT_EQ(Slots(), (std::vector<int>{7, 7, 7, 9}));
    const _ZOK_lineTable* added = table.t->vltables->table[TBF_FindVLineTable(table.t, 300, false)];
    for (int i = 0; i < 3; ++i) {
        const ColourCall& c = g_calls[i];
        EXPECT_EQ(c.table, added);
        EXPECT_EQ(c.index, i);
        EXPECT_EQ(c.light, 0);
        EXPECT_EQ(c.x1, table.t->x0 + 300);
        EXPECT_EQ(c.y1, table.t->y0 + 100 * i);
        EXPECT_EQ(c.y2, table.t->y0 + 100 * (i + 1));
        EXPECT_EQ(c.segment->x1, 300);  // back in the table frame
        EXPECT_EQ(c.segment->y1, 100 * i);
        EXPECT_EQ(c.editFlag, 1);
        EXPECT_EQ(c.edited, table.t);
    }
    EXPECT_EQ(g_calls[3].light, 0);
    EXPECT_EQ(g_calls[3].editFlag, 0);  // cell colours come after the edit state is down
    EXPECT_EQ(g_tableEditFlag, 0);
    EXPECT_EQ(g_tableEdited, nullptr);
    EXPECT_EQ(g_cellTable, table.t);

    g_calls.clear();
    ASSERT_EQ(AppendH(table.t, 50, 0, 600), 0);
    EXPECT_EQ(Slots(), (std::vector<int>{6, 6, 6, 6, 9}));  // four columns now
    EXPECT_EQ(g_calls[0].y1, table.t->y0 + 50);
    EXPECT_EQ(g_calls[0].segment->y1, 50);
}

TEST_F(EditCallbackTest, NoLineColourWhileTheColourStepIsSuppressedOrEmpty) {
    Table table(ThreeByThree());
    suppressColourCallback = 1;
    ASSERT_EQ(AppendV(table.t, 300, 0, 300), 0);
    EXPECT_EQ(Slots(), (std::vector<int>{9}));
    suppressColourCallback = 0;
    g_calls.clear();
    hostCallbacks.setHLineColors = nullptr;
    ASSERT_EQ(AppendH(table.t, 50, 0, 600), 0);
    EXPECT_EQ(Slots(), (std::vector<int>{9}));
    const _ZOK_lineTable* h = table.t->hltables->table[TBF_FindHLineTable(table.t, 50, false)];
    for (int i = 0; i < h->maxIndex; ++i) EXPECT_EQ(h->line[i]->color, 0);
}

TEST_F(EditCallbackTest, CellColoursAfterADeletedRunButNotAfterOneSegment) {
    Table table(ThreeByThree());
    ASSERT_EQ(DeleteV(table.t, 200, 0, 100), 0);
    EXPECT_TRUE(g_calls.empty());
    ASSERT_EQ(DeleteV(table.t, 400, 0, 200), 0);
    EXPECT_EQ(Slots(), (std::vector<int>{9}));
    g_calls.clear();
    ASSERT_EQ(DeleteV(table.t, 300, 0, 100), kEditNoLine);
    EXPECT_TRUE(g_calls.empty());
}

// Memory failing at each allocation of an append, then of a delete: the
// edit answers 0 or 1, the table stays valid, the edit state is cleared
// and everything frees back to where it started.
TEST_F(LineEditTest, AllocationFailureSweep) {
    struct Case {
        const char* name;
        std::function<int(ZOK_TABLECTL*)> edit;
        bool mayFail;
    };
    const Case cases[] = {
        {"append vertical", [](ZOK_TABLECTL* t) { return AppendV(t, 300, 0, 300); }, true},
        {"append horizontal", [](ZOK_TABLECTL* t) { return AppendH(t, 50, 0, 600); }, true},
        {"delete run", [](ZOK_TABLECTL* t) { return DeleteV(t, 200, 0, 300); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        bool sawFailure = false;
        for (int n = 1; n < 200; ++n) {
            const long live = ZOKBasisLiveBlocks();
            ZOK_TABLECTL* t = BuildHandGrid(ThreeByThree());
            ASSERT_NE(t, nullptr);
            // Fill the pool's current block so that the edit needs a new one.
            {
                TableOperationFrame frame;
                ZOK2TBF_SetHyoptr(t);
                TBF_RestoreLinePool(t);
                while (g_linePool.used < kLinePoolBlockRecords) ZOK2TBF_AllocLINE();
            }
            const long requests = ZOKBasisAllocationRequests();
            ZOKBasisFailAllocation(n);
            const int rc = k.edit(t);
            ZOKBasisFailAllocation(0);
            const bool reached = ZOKBasisAllocationRequests() - requests >= n;
            EXPECT_TRUE(rc == 0 || rc == kTableErrNoMemory) << "n " << n << " rc " << rc;
            if (rc != 0) sawFailure = true;
            EXPECT_EQ(g_tableEditFlag, 0);
            EXPECT_EQ(g_tableEdited, nullptr);
            EXPECT_EQ(ValidateTable(t), "") << "n " << n;
            EXPECT_EQ(ZOK2FreeTableInf(t), 0);
            EXPECT_EQ(ZOKBasisLiveBlocks(), live) << "n " << n;
            if (!reached) {
                EXPECT_EQ(rc, 0);
                break;
            }
        }
        EXPECT_EQ(sawFailure, k.mayFail);
    }
}

}  // namespace
