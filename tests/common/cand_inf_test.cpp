// Candidate records: blocks, registry bookkeeping and memory failures.
#include <gtest/gtest.h>

#include <cstring>

#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/candidates/cand_registry.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"

namespace {

// Exercises creation, copying and freeing of candidate records, watching both the registry's count
// of listed blocks and the allocator's count of live ones. The registry is emptied before and
// after each case, so its counts can be compared with fixed numbers. The live count has no such
// known start, so cases take it first and check the difference.
class CandInfTest : public ::testing::Test {
protected:
    void SetUp() override { ZOKFreeCandInfAll(); }
    void TearDown() override {
        // Comes first so that a failure a case armed but never used up cannot reach the next case.
        ZOKBasisFailAllocation(0);
        ZOKFreeCandInfAll();
    }
    size_t Listed() const { return GetCandInfRegistry().Count(); }
};

TEST_F(CandInfTest, FreshRecordIsZeroButStamp) {
    _ZOK_CandInf* r = ZOK2CreateCandInf();
    ASSERT_NE(r, nullptr);
    // Comparing whole records catches a stray value in any field, not only in those a test would
    // name.
    _ZOK_CandInf expected{};
    expected.stamp = kCandBlockStamp;
    EXPECT_EQ(std::memcmp(r, &expected, sizeof expected), 0);
    ZOK2FreeCandInf0(r);
    EXPECT_EQ(Listed(), 0u);
}

TEST_F(CandInfTest, BlockOfFourStampsOnlyTheFirst) {
    _ZOK_CandInf* block = ZOK2CreateCandInfN(4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0].stamp, kCandBlockStamp);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(block[i].stamp, 0u);
        EXPECT_EQ(block[i].nominee[0].code, 0);
    }
    // The registry lists blocks, not records: four records from one call make one entry, carried
    // by the stamped first record.
    EXPECT_EQ(Listed(), 1u);
    EXPECT_EQ(ZOK2CreateCandInfN(0), nullptr);
    EXPECT_EQ(ZOK2CreateCandInfN(-3), nullptr);
    EXPECT_EQ(Listed(), 1u);
}

TEST_F(CandInfTest, ChainWithAlternativesFreesFiveBlocks) {
    _ZOK_CandInf* a = ZOK2CreateCandInf();
    _ZOK_CandInf* b = ZOK2CreateCandInf();
    _ZOK_CandInf* c = ZOK2CreateCandInf();
    _ZOK_CandInf* alt1 = ZOK2CreateCandInf();
    _ZOK_CandInf* alt2 = ZOK2CreateCandInf();
    _ZOK_CandInf* other = ZOK2CreateCandInf();
    a->next = b;
    b->next = c;
    b->alt = alt1;
    alt1->alt = alt2;
    const long live = ZOKBasisLiveBlocks();
    EXPECT_EQ(ZOK2FreeCandInf(a), 0);
    // The five are a, b and c along next, plus alt1 and alt2 hanging from b. The unlinked sixth
    // record must survive.
    EXPECT_EQ(ZOKBasisLiveBlocks(), live - 5);
    EXPECT_EQ(Listed(), 1u);
    EXPECT_TRUE(GetCandInfRegistry().Contains(other));
    EXPECT_EQ(ZOK2FreeCandInf(nullptr), 0);
    EXPECT_EQ(ZOK2FreeCandInf0(nullptr), 0);
}

TEST_F(CandInfTest, CopySharesSuccessorAndFreesAlone) {
    _ZOK_CandInf* a = ZOK2CreateCandInf();
    _ZOK_CandInf* b = ZOK2CreateCandInf();
    a->next = b;
    a->nominee[0] = {0x82A0, 700, 3};
    _ZOK_CandInf* copy = ZOKCopyCandInf(a);
    ASSERT_NE(copy, nullptr);
    // The copy is shallow and points at the same b, so it has to be released with
    // ZOK2FreeCandInf0, which frees one record and does not follow next.
    EXPECT_EQ(copy->next, b);
    EXPECT_EQ(copy->nominee[0].code, 0x82A0);
    EXPECT_EQ(copy->stamp, kCandBlockStamp);
    ZOK2FreeCandInf0(copy);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(Listed(), 2u);
    EXPECT_EQ(ZOKCopyCandInf(nullptr), nullptr);
    ZOK2FreeCandInf(a);
}

TEST_F(CandInfTest, FreeAllTwice) {
    ZOK2CreateCandInf();
    _ZOK_CandInf* second = ZOK2CreateCandInf();
    ZOK2CreateCandInf();
    ZOK2FreeCandInf0(second);
    const long live = ZOKBasisLiveBlocks();
    EXPECT_EQ(ZOKFreeCandInfAll(), 0);
    // Three created less one freed leaves two to release; the second call finds nothing and must
    // not free them again.
    EXPECT_EQ(ZOKBasisLiveBlocks(), live - 2);
    EXPECT_EQ(ZOKFreeCandInfAll(), 0);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live - 2);
}

TEST_F(CandInfTest, MemoryFailureGivesNullAndLeavesRegistry) {
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOK2CreateCandInf(), nullptr);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOK2CreateCandInfN(3), nullptr);
    // Succeeds because an armed failure hits one allocation only, which is why it is armed anew
    // before each failing call.
    _ZOK_CandInf* src = ZOK2CreateCandInf();
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOKCopyCandInf(src), nullptr);
    EXPECT_EQ(Listed(), 1u);
}

TEST_F(CandInfTest, UnknownBlockOfSameAllocatorIsFreed) {
    // Taken straight from the allocator, so the registry has never listed it.
    auto* foreign = static_cast<_ZOK_CandInf*>(ZOK2MemCalloc(1, sizeof(_ZOK_CandInf)));
    const long live = ZOKBasisLiveBlocks();
    ZOK2FreeCandInf0(foreign);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live - 1);
}

}  // namespace
