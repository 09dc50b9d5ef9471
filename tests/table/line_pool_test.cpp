// The segment pool and the release of tables: blocks of 100 records, the
// state written into the owner, memory failures of the block and of its
// node, continuing a table's pool without losing blocks, and freeing
// empty, half-built and NULL tables without leaks.
#include <gtest/gtest.h>

#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_recog.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/table/table_fixture.h"

namespace {

using tabletest::NewEmptyTable;
using PoolTest = tabletest::TableStateTest;

TEST_F(PoolTest, HundredAndFirstRecordComesFromASecondBlock) {
    long before = ZOKBasisLiveBlocks();
    ZOK_TABLECTL* table = NewEmptyTable();
    ASSERT_NE(table, nullptr);
    // InitAllocLINE used record 0 of the first block.
    ZOK_line* first = nullptr;
    for (int i = 1; i < kLinePoolBlockRecords; ++i) {
        ZOK_line* r = ZOK2TBF_AllocLINE();
        ASSERT_NE(r, nullptr);
        if (i == 1) first = r;
        EXPECT_EQ(r, first + (i - 1));
    }
    EXPECT_EQ(table->block_adr, kLinePoolBlockRecords);
    EXPECT_EQ(table->aloclist_cur, table->aloclist_top);
    ZOK_line* r101 = ZOK2TBF_AllocLINE();
    ASSERT_NE(r101, nullptr);
    ASSERT_NE(table->aloclist_top->next, nullptr);
    EXPECT_EQ(table->aloclist_cur, table->aloclist_top->next);
    EXPECT_EQ(table->block_head, table->aloclist_cur->block);
    EXPECT_EQ(r101, table->aloclist_cur->block);
    EXPECT_EQ(table->block_adr, 1);
    EXPECT_EQ(ZOK2FreeTableInf(table), 0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
}

// A refused block, then a refused node (the block is given back): NULL and
// no current block; for a full pool the full block stays current and the
// next call succeeds.
TEST_F(PoolTest, BlockAndNodeFailuresStoreNothingAndLeakNothing) {
    long before = ZOKBasisLiveBlocks();
    for (int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        auto* table = static_cast<ZOK_TABLECTL*>(ZOK2MemCalloc(1, sizeof(ZOK_TABLECTL)));
        ZOK2TBF_SetHyoptr(table);
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(ZOK2TBF_InitAllocLINE(), nullptr);
        EXPECT_EQ(table->block_head, nullptr);
        EXPECT_EQ(table->aloclist_cur, nullptr);
        table->aloclist_top = static_cast<TBF_BlockNode*>(ZOK2TBF_InitAllocLINE());
        ASSERT_NE(table->aloclist_top, nullptr);
        for (int i = 1; i < kLinePoolBlockRecords; ++i) ASSERT_NE(ZOK2TBF_AllocLINE(), nullptr);
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(ZOK2TBF_AllocLINE(), nullptr);
        EXPECT_EQ(table->block_head, table->aloclist_top->block);
        EXPECT_EQ(table->block_adr, kLinePoolBlockRecords);
        EXPECT_NE(ZOK2TBF_AllocLINE(), nullptr);
        EXPECT_EQ(table->block_adr, 1);
        EXPECT_EQ(ZOK2FreeTableInf(table), 0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    }
}

// Selecting a table that already has a pool and handing out a record
// starts a new block, linked behind the table's list so that freeing the
// table frees it too.
TEST_F(PoolTest, ContinuingAnExistingTableStartsANewBlockThatIsFreedWithIt) {
    long before = ZOKBasisLiveBlocks();
    ZOK_TABLECTL* table = NewEmptyTable();
    ASSERT_NE(table, nullptr);
    TBF_BlockNode* oldNode = table->aloclist_top;
    ZOK2TBF_SetHyoptr(table);
    ZOK_line* r = ZOK2TBF_AllocLINE();
    ASSERT_NE(r, nullptr);
    EXPECT_NE(table->aloclist_cur, oldNode);
    EXPECT_EQ(table->block_adr, 1);
    EXPECT_EQ(r, table->aloclist_cur->block);
    EXPECT_EQ(table->aloclist_top, oldNode);
    EXPECT_EQ(oldNode->next, table->aloclist_cur);
    EXPECT_EQ(ZOK2FreeTableInf(table), 0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
}

TEST_F(PoolTest, RestoredPoolContinuesInTheTablesBlock) {
    ZOK_TABLECTL* table = NewEmptyTable();
    ASSERT_NE(table, nullptr);
    ZOK_line* a = ZOK2TBF_AllocLINE();
    ZOK2TBF_SetHyoptr(nullptr);
    ZOK2TBF_SetHyoptr(table);
    TBF_RestoreLinePool(table);
    EXPECT_EQ(ZOK2TBF_AllocLINE(), a + 1);
    EXPECT_EQ(ZOK2FreeTableInf(table), 0);
}

TEST_F(PoolTest, FreeingNullEmptyOrHalfBuiltTables) {
    EXPECT_EQ(ZOK2FreeTableInf(nullptr), 0);
    long before = ZOKBasisLiveBlocks();
    // A table with empty line tables in both directions.
    ZOK_TABLECTL* table = NewEmptyTable();
    {
        TableOperationFrame frame;
        TBF_InsertLineTable(table->hltables, 10);
        TBF_InsertLineTable(table->vltables, 20);
    }
    EXPECT_EQ(ZOK2FreeTableInf(table), 0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    // Half-built: arrays, stray array or pool missing.
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE(missing);
        ZOK_TABLECTL* t = NewEmptyTable();
        ZOK_LineTables** arrays[] = {&t->hltables, &t->vltables};
        if (missing < 2) {
            ZOK2MemFree(*arrays[missing]);
            *arrays[missing] = nullptr;
        } else if (missing == 2) {
            ZOK2MemFree(t->aloneline);
            t->aloneline = nullptr;
        } else {
            TBF_FreeLinePool(t->aloclist_top);
            t->aloclist_top = t->aloclist_cur = nullptr;
            t->block_head = nullptr;
        }
        EXPECT_EQ(ZOK2FreeTableInf(t), 0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    }
}

TEST_F(PoolTest, RemovedSegmentStaysInThePoolAndIsFreedWithTheTable) {
    long before = ZOKBasisLiveBlocks();
    ZOK_TABLECTL* table = NewEmptyTable();
    {
        TableOperationFrame frame;
        _ZOK_lineTable* h = TBF_InsertLineTable(table->hltables, 10);
        TBF_InsertHSegment(h, 0, 10, 100, 10, nullptr, nullptr, 2, 1);
        ZOK_line* seg = h->line[0];
        TBF_RemoveSegment(h, 0);
        EXPECT_EQ(h->maxIndex, 0);
        EXPECT_EQ(seg->x2, 100);  // the record is still readable: it lives in the pool
    }
    EXPECT_EQ(ZOK2FreeTableInf(table), 0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), before);
}

TEST_F(PoolTest, FreeingClearsTheOwnerAndTheCurrentTable) {
    ZOK_TABLECTL* table = NewEmptyTable();
    ZOKTBG_hyoctl_store = table;
    EXPECT_EQ(ZOK2FreeTableInf(table), 0);
    EXPECT_EQ(ZOKTBG_hyoctl_store, nullptr);
    EXPECT_EQ(g_linePool.owner, nullptr);
    EXPECT_EQ(g_linePool.block, nullptr);
}

// The stray-line array: NULL on no memory outside a table operation, the
// error exit with 1 inside one.
TEST_F(PoolTest, StrayArrayFailureOutsideAndInsideAnOperation) {
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOK2TBF_AllocAloneline(), nullptr);
    ZOKBasisFailAllocation(1);
    int code = 0;
    try {
        TableOperationFrame frame;
        ZOK2TBF_AllocAloneline();
    } catch (const TableErrorExit& e) {
        code = e.code;
    }
    EXPECT_EQ(code, kTableErrNoMemory);
}

}  // namespace
