// The managed-host family's table exports on a table built here from the
// table records and handed out by the recording engine double: the row
// count, the segment count of a row, and a cell's rectangle in page dots,
// its mode and its chain. Rows and columns out of range give 2.
#include <gtest/gtest.h>

#include "kanji/table/structure/table_records.h"
#include "pagehub/include/pagehub.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {

// Hands out a zero-filled record, so every pointer and count the fixture does not set reads as
// null or 0. No constructor runs, so T must be a plain record; ~HandTable releases each one with
// ZOK2MemFree.
template <class T>
T* Fresh() {
    return static_cast<T*>(ZOK2MemCalloc(1, sizeof(T)));
}

// Two horizontal lines at the table's origin (300, 120): row 0 with three
// segments, a cell hung on the second; row 1 with one segment and no cell.
struct HandTable {
    HandTable() {
        table = Fresh<ZOK_TABLECTL>();
        table->hltables = Fresh<ZOK_HlTables>();
        table->x0 = 300;
        table->y0 = 120;
        for (int row = 0; row < 2; ++row) {
            rows[row] = Fresh<_ZOK_lineTable>();
            table->hltables->table[row] = rows[row];
        }
        table->hltables->count = 2;
        for (int i = 0; i < 4; ++i) segments[i] = Fresh<ZOK_line>();
        rows[0]->line[0] = segments[0];
        rows[0]->line[1] = segments[1];
        rows[0]->line[2] = segments[2];
        // One past the last used index: columns 0 to 2 exist in this row, and column 3 is already
        // refused.
        rows[0]->maxIndex = 3;
        rows[1]->line[0] = segments[3];
        rows[1]->maxIndex = 1;
        cell = Fresh<ZOK_Cell>();
        // Relative to the table's origin, so the page position expected later is 300 + 40 = 340
        // and 120 + 8 = 128.
        cell->x = 40;
        cell->y = 8;
        cell->width = 55;
        cell->height = 30;
        cell->mode = -2;
        // Only row 0, column 1 leads to a cell. The other segments keep a null celldata, which
        // gives the test an address that is in range but empty.
        segments[1]->celldata = cell;
        chain = Fresh<_ZOK_CandInf>();
        chain->nominee[0].code = 0x82A0;
    }
    // This struct owns the records even after a test has passed the table to ZOKFreeTableInfCS; a
    // ZOK2FreeTableInf handler that released them would cause a double free here. The table goes
    // last because its hltables pointer is still read.
    ~HandTable() {
        ZOK2MemFree(chain);
        ZOK2MemFree(cell);
        for (ZOK_line* s : segments) ZOK2MemFree(s);
        for (_ZOK_lineTable* r : rows) ZOK2MemFree(r);
        ZOK2MemFree(table->hltables);
        ZOK2MemFree(table);
    }
    ZOK_TABLECTL* table;
    _ZOK_lineTable* rows[2];
    ZOK_line* segments[4];
    ZOK_Cell* cell;
    _ZOK_CandInf* chain;
};

// The handlers are plain functions without access to the fixture, so they reach its table through
// this pointer, which is set only between SetUp and TearDown.
HandTable* current = nullptr;

// Registered through a void pointer cast, so the compiler cannot check this signature against the
// engine's.
int TableStructureRecog(const ZOK_IMAGE*, ZOK_RECT*, ZOK_TABLECTL** out) {
    *out = current->table;
    return 0;
}
int CellCharRecog(const ZOK_IMAGE*, ZOK_Cell*, int, _ZOK_CandInf** out) {
    *out = current->chain;
    return 0;
}

class ManagedTable : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        page_ = testkit::ColourDib(600, 300, [](int, int) { return testkit::Rgb{255, 255, 255}; });
        ASSERT_EQ(ZOKSetImageCS(page_.header()), 0);
        current = &hand_;
        engine_.setHandler("ZOK2TableStructureRecog", reinterpret_cast<void*>(&TableStructureRecog));
        engine_.setHandler("ZOK2CellCharRecog", reinterpret_cast<void*>(&CellCharRecog));
    }
    void TearDown() override {
        ZOKTerminateCS();
        current = nullptr;
    }
    DoubleControls engine_;
    testkit::DibBlock page_{1, 1, 24, 0};
    HandTable hand_;
};

TEST_F(ManagedTable, RowsSegmentsAndACellInPageDots) {
    ZOK_RECT rect{280, 100, 300, 150};
    int rows = 0;
    uint64_t table = 0;
    ASSERT_EQ(ZOKColorTableStructureRecogCS(&rows, &table, &rect), 0);
    EXPECT_EQ(table, reinterpret_cast<uintptr_t>(hand_.table));
    // The address must lie above 4 GiB; otherwise the equality above would also hold for a handle
    // cut to 32 bits.
    EXPECT_NE(table >> 32, 0U);
    EXPECT_EQ(rows, 2);
    int lines = 0;
    ASSERT_EQ(ZOKColorTableColCS(&lines, table, 0), 0);
    EXPECT_EQ(lines, 3);
    ASSERT_EQ(ZOKColorTableColCS(&lines, table, 1), 0);
    EXPECT_EQ(lines, 1);

    // A nonzero start value shows that the call really writes the chain.
    uint64_t chain = 7;
    ZOK_RECT cellRect{};
    int mode = 0;
    ASSERT_EQ(ZOKColorCellCharRecogCS(&chain, &cellRect, &mode, table, 0, 1), 0);
    EXPECT_EQ(cellRect.x, 340);
    EXPECT_EQ(cellRect.y, 128);
    EXPECT_EQ(cellRect.width, 55);
    EXPECT_EQ(cellRect.height, 30);
    EXPECT_EQ(mode, -2);
    EXPECT_EQ(chain, reinterpret_cast<uintptr_t>(hand_.chain));
    ASSERT_EQ(engine_.CountOf("ZOK2CellCharRecog"), 1);
    // The engine must receive the cell record itself as its second argument, not a copy.
    EXPECT_EQ(engine_.LastOf("ZOK2CellCharRecog")->args[1].value, static_cast<int64_t>(reinterpret_cast<uintptr_t>(hand_.cell)));

    // A segment without a cell: success, no chain, no recognition.
    chain = 7;
    ASSERT_EQ(ZOKColorCellCharRecogCS(&chain, &cellRect, &mode, table, 1, 0), 0);
    EXPECT_EQ(chain, 0U);
    EXPECT_EQ(engine_.CountOf("ZOK2CellCharRecog"), 1);
    EXPECT_EQ(ZOKFreeTableInfCS(table), 0);
    EXPECT_EQ(engine_.LastOf("ZOK2FreeTableInf")->args[0].value, static_cast<int64_t>(table));
}

TEST_F(ManagedTable, RowsAndColumnsOutOfRangeGive2) {
    const uint64_t table = reinterpret_cast<uintptr_t>(hand_.table);
    // Row 2 equals the row count and column 3 the segment count of row 0. Column 1 is valid in row
    // 0 but not in row 1, so the limit must come from the addressed row.
    struct Case {
        uint64_t table;
        int row;
        int col;
    } cases[] = {{0, 0, 0}, {table, -1, 0}, {table, 2, 0}, {table, 1000, 0}, {table, 0, -1}, {table, 0, 3}, {table, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        int lines = 99;
        // The segment count takes no column, so the last three cases succeed there and fail only
        // in the cell call.
        const bool rowInRange = c.table != 0 && c.row >= 0 && c.row < 2;
        EXPECT_EQ(ZOKColorTableColCS(&lines, c.table, c.row), rowInRange ? 0 : 2);
        uint64_t chain = 0;
        ZOK_RECT cellRect{};
        int mode = 0;
        EXPECT_EQ(ZOKColorCellCharRecogCS(&chain, &cellRect, &mode, c.table, c.row, c.col), 2);
    }
    // Bad addresses are refused before the engine is asked.
    EXPECT_EQ(engine_.CountOf("ZOK2CellCharRecog"), 0);
}

TEST_F(ManagedTable, ARecognitionFailureIsReturned) {
    // Removes the fixture's handler so that the scripted status 768 is what the engine call
    // returns.
    engine_.setHandler("ZOK2TableStructureRecog", nullptr);
    engine_.setResult("ZOK2TableStructureRecog", 768);
    ZOK_RECT rect{280, 100, 300, 150};
    // Nonzero start values prove that a failure clears both outputs.
    int rows = 5;
    uint64_t table = 5;
    EXPECT_EQ(ZOKColorTableStructureRecogCS(&rows, &table, &rect), 768);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(table, 0U);
}

}  // namespace
