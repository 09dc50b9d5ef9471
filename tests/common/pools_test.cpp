// Record pools and small records: block boundaries, freeing, and the memory
// failures through an armed recovery frame and through the unarmed exits.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/engine_const_object.h"
#include "kanji/common/records/record_pools.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"

namespace {

// Drives the record pools and the single-record allocators, counting live platform blocks and
// making a chosen allocation fail. Each test begins with the three pools empty and no recovery
// frame armed, and TearDown disarms the failure switch before it restores the kind and frees the
// pools. LeaveCode runs a step inside an armed frame and turns the thrown code into a return
// value, so the same failure can be tested with a frame and without one. The pools, the kind and
// the line index are global, so whatever a test changes in them reaches the next test unless it is
// put back.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeAll();
        savedKind_ = ZOKCs_kind;
        // Depth -1 means that no frame is armed. When this fails, GoogleTest skips the test body
        // but still runs TearDown, so the kind has to be saved before this line.
        ASSERT_EQ(GetEngineConst().jumpDepth, -1);
    }
    void TearDown() override {
        ZOKBasisFailAllocation(0);
        ZOKCs_kind = savedKind_;
        FreeAll();
    }
    static void FreeAll() {
        FreeBSBOXPool();
        FreeCharBoxPool();
        FreeSpanPool();
    }
    // Runs the step under an armed area frame; the code it left with, or 0.
    template <class Step>
    static int LeaveCode(Step step) {
        // The guard stands outside the try block, so the handler runs while the frame is still
        // there, and both returns pass through the guard's destructor. A step that left with code
        // 0 would look the same as one that returned normally.
        CsRecoveryGuard guard(kRecoveryArea);
        EXPECT_TRUE(guard.Armed());
        try {
            step();
        } catch (const CsFatalException& e) {
            return e.code;
        }
        return 0;
    }
    int16_t savedKind_ = 0;
};

TEST_F(PoolTest, BlockBoundaryAndFree) {
    const long live = ZOKBasisLiveBlocks();
    std::vector<_BSBOX*> boxes;
    for (int i = 0; i < kBSBOXPerBlock; ++i) boxes.push_back(AllocBSBOX());
    EXPECT_EQ(BSBOXPool().BlockCount(), 1);
    // Equal only if the last record lies kBSBOXPerBlock - 1 places after the first, which rules
    // out a second block and any gap.
    EXPECT_EQ(boxes.back(), boxes.front() + (kBSBOXPerBlock - 1));  // one block, in order
    for (_BSBOX* b : boxes) EXPECT_EQ(b->flags, 0);                 // cleared
    _BSBOX* second = AllocBSBOX();
    EXPECT_EQ(BSBOXPool().BlockCount(), 2);
    // Counts records in the newest block only: after kBSBOXPerBlock + 1 allocations it is 1, not
    // the total.
    EXPECT_EQ(BSBOXPool().UsedInBlock(), 1);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live + 4);  // two blocks, two nodes
    // Dirties the record before the pool is freed. If the platform hands the same memory out
    // again, a record that was not cleared fails the byte compare below.
    std::memset(static_cast<void*>(second), 0xAB, sizeof *second);
    FreeBSBOXPool();
    EXPECT_EQ(ZOKBasisLiveBlocks(), live);
    EXPECT_EQ(BSBOXPool().BlockCount(), 0);
    _BSBOX* fresh = AllocBSBOX();
    ASSERT_NE(fresh, nullptr);
    const _BSBOX zero{};
    EXPECT_EQ(std::memcmp(fresh, &zero, sizeof zero), 0);
    EXPECT_EQ(BSBOXPool().BlockCount(), 1);
    EXPECT_EQ(BSBOXPool().UsedInBlock(), 1);
}

TEST_F(PoolTest, CharBoxAndSpanPools) {
    _ZOK_CandInf* c = AllocCharBox();
    ASSERT_NE(c, nullptr);
    const _ZOK_CandInf zero{};
    EXPECT_EQ(std::memcmp(c, &zero, sizeof zero), 0);
    // Starts at 1 because c already holds the first slot, so the loop fills the block exactly and
    // the next allocation must open a second.
    for (int i = 1; i < kCharBoxPerBlock; ++i) AllocCharBox();
    EXPECT_EQ(CharBoxPool().BlockCount(), 1);
    AllocCharBox();
    EXPECT_EQ(CharBoxPool().BlockCount(), 2);
    for (int i = 0; i < kSpanPerBlock + 1; ++i) {
        CsSpanRecord* s = NewSpanRecord();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->end, 0);
        EXPECT_EQ(s->start, 0);
        EXPECT_EQ(s->next, nullptr);
    }
    EXPECT_EQ(SpanPool().BlockCount(), 2);
}

TEST_F(PoolTest, MemoryFailureLeavesThroughArmedFrameWithCode1) {
    struct Case {
        const char* name;
        // Which allocation after arming fails, counted from 1. A new pool block takes two
        // allocations, so 2 lets the first succeed and tests that it is given back when the second
        // fails.
        int failAt;
        void (*step)();
    };
    const Case cases[] = {
        {"bsbox block", 1, [] { AllocBSBOX(); }},
        {"bsbox node", 2, [] { AllocBSBOX(); }},
        {"char box block", 1, [] { AllocCharBox(); }},
        {"span record", 1, [] { NewSpanRecord(); }},
        {"small record", 1, [] { AllocSmallRecord(); }},
        {"region record", 1, [] { NewLNINF(); }},
        {"line record", 1, [] { NewLineRecord(); }},
        {"new box", 1, [] { NewBSBOX(1, 2, 3, 4, nullptr); }},
    };
    for (const Case& c : cases) {
        const long live = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(c.failAt);
        EXPECT_EQ(LeaveCode(c.step), kPoolMemoryError) << c.name;
        // Disarms before the next case, so a step that made fewer than failAt allocations cannot
        // pass its failure on.
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(ZOKBasisLiveBlocks(), live) << c.name;  // nothing half-built is kept
        EXPECT_EQ(GetEngineConst().jumpDepth, -1);
        EXPECT_EQ(ZOKCs_kind, savedKind_);
    }
    EXPECT_EQ(BSBOXPool().BlockCount(), 0);
    // The span pool itself only reports the failure.
    ZOKBasisFailAllocation(1);
    // Even under an armed frame AllocSpanRecord returns null, whereas NewSpanRecord in the table
    // above leaves with kPoolMemoryError. The result 0 shows that nothing was thrown.
    EXPECT_EQ(LeaveCode([] { EXPECT_EQ(AllocSpanRecord(), nullptr); }), 0);
}

TEST_F(PoolTest, FailedBlockKeepsThePreviousBlock) {
    for (int i = 0; i < kBSBOXPerBlock; ++i) AllocBSBOX();
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(LeaveCode([] { AllocBSBOX(); }), kPoolMemoryError);
    EXPECT_EQ(BSBOXPool().BlockCount(), 1);
    // The count stays at the full mark after the failure, so the next call asks for a new block
    // again and does not hand out a slot past the end.
    EXPECT_EQ(BSBOXPool().UsedInBlock(), kBSBOXPerBlock);
    EXPECT_NE(AllocBSBOX(), nullptr);  // the pool is still usable
    EXPECT_EQ(BSBOXPool().BlockCount(), 2);
}

TEST_F(PoolTest, UnarmedExitsReturnNull) {
    // Kinds 0 and 1 without a frame: logged, and the pool gives NULL.
    for (int16_t kind : {int16_t{0}, int16_t{1}}) {
        ZOKCs_kind = kind;
        testing::internal::CaptureStdout();
        ZOKBasisFailAllocation(1);
        EXPECT_EQ(AllocBSBOX(), nullptr);
        // Armed again because a failure is used up by the allocation it hits.
        ZOKBasisFailAllocation(1);
        EXPECT_EQ(NewLineRecord(), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << kind;
    }
    // Any other kind without its frame writes the notice to standard output.
    for (int16_t kind : {int16_t{2}, int16_t{7}}) {
        ZOKCs_kind = kind;
        testing::internal::CaptureStdout();
        ZOKBasisFailAllocation(1);
        EXPECT_EQ(AllocCharBox(), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n!! CsFatalError !!\n") << kind;
    }
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(CharBoxPool().BlockCount(), 0);
}

TEST_F(PoolTest, RegionAndLineRecords) {
    _LNINF* region = NewLNINF();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->lineCount, 0);
    EXPECT_EQ(region->direction, 0);
    EXPECT_EQ(region->slope, 0);
    EXPECT_EQ(region->firstLine, nullptr);
    EXPECT_EQ(region->curLine, nullptr);
    // These two start at -1, not 0, so a region cannot be checked by comparing it with a zeroed
    // record, as the line is further down.
    EXPECT_EQ(region->prevSize, -1);
    EXPECT_EQ(region->prevGap, -1);
    EXPECT_EQ(region->prevFlags, 0);
    EXPECT_EQ(region->refBox, nullptr);
    EXPECT_EQ(region->curBox, nullptr);
    ZOK2MemFree(region);
    csLine* line = NewLineRecord();
    ASSERT_NE(line, nullptr);
    const csLine zero{};
    EXPECT_EQ(std::memcmp(line, &zero, sizeof zero), 0);
    FreeLineRecord(line);
    _BSBOX* b = NewBSBOX(3, 4, 9, 12, nullptr);
    EXPECT_EQ(b->x1, 3);
    EXPECT_EQ(b->y2, 12);
    EXPECT_EQ(b->flags, 0);
    EXPECT_EQ(b->next, nullptr);
}

TEST_F(PoolTest, ReleaseDropsBoxesFromTheLineIndex) {
    std::vector<_BSBOX*> index(ZOKCs_LINE_BOX_MAX + 10, nullptr);
    // The global index points into a local vector, so it must be set back to null before the
    // vector goes out of scope.
    ZOKCs_box = index.data();
    _OUTBOX member{};
    _BSBOX* a = NewBSBOX(0, 0, 5, 5, &member);
    _BSBOX* b = NewBSBOX(7, 0, 9, 5, nullptr);
    a->next = b;
    index[0] = a;
    index[1] = b;
    index[2] = a;  // only the first entry holding a box is dropped
    csLine* line = NewLineRecord();
    line->boxes = a;
    FreeLineRecord(line);
    EXPECT_EQ(index[0], nullptr);
    // The line points only at a; b is dropped because the release follows the next links.
    EXPECT_EQ(index[1], nullptr);
    EXPECT_EQ(index[2], a);
    // A first box without a valid rectangle is not released.
    index[0] = b;
    // With x1 at 7 this makes x2 6, so the right edge lies left of the left one and index[0] must
    // keep its entry.
    b->x2 = static_cast<int16_t>(b->x1 - 1);
    line = NewLineRecord();
    line->boxes = b;
    FreeLineRecord(line);
    EXPECT_EQ(index[0], b);
    ZOKCs_box = nullptr;
    ReleaseBSBOXChain(a);  // no index: nothing to drop
}

TEST_F(PoolTest, CharBoxTableAndCounters) {
    // Every slot gets the address of the vector itself, merely as a non-null value, so a slot that
    // was not cleared shows up.
    std::vector<_ZOK_CandInf*> table(ZOKCs_CHAR_MAX, reinterpret_cast<_ZOK_CandInf*>(&table));
    CharSegNo = 12;
    ClearCharBoxTable();  // no table yet
    EXPECT_EQ(CharSegNo, 12);
    ResetCharBoxTable();
    EXPECT_EQ(CharSegNo, 0);
    charBox = table.data();
    CharSegNo = 5;
    ClearCharBoxTable();
    // Clearing empties the table and leaves the counter alone; only the reset sets it to 0, and it
    // does so with or without a table.
    EXPECT_EQ(CharSegNo, 5);
    for (auto* p : table) ASSERT_EQ(p, nullptr);
    ResetCharBoxTable();
    EXPECT_EQ(CharSegNo, 0);
    charBox = nullptr;
    csNextBox = 3;
    csDecidedBoxes = 2;
    csLineBoxCount = 9;
    ResetLineSegCounters();
    // The counters were 3, 2 and 9, so with the other two cleared, one left alone would make the
    // sum non-zero.
    EXPECT_EQ(csNextBox + csDecidedBoxes + csLineBoxCount, 0);
    EXPECT_EQ(ReturnOne(nullptr), 1);
    NoOperation(nullptr);
}

}  // namespace
