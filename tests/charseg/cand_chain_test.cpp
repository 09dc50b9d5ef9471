// Result chains from working boxes and the box measures of Latin runs, on
// a few boxes placed directly in charBox.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/cells/box_measures.h"
#include "kanji/charseg/handover/cand_chain.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/records/seg_tables.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"

namespace {

// Boxes are pool records linked by index through charBox, while CsMakeCandChain hands back
// separately allocated records that the test must release with ZOK2FreeCandInf. TearDown compares
// live blocks with the count taken in SetUp, so a chain left unfreed fails the test.
class CandChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        AllocCharBox();  // the pool's first block, freed with the work memory
        // Counted after the pool has its first block, so boxes a test takes from that block do not
        // look like leaks.
        live_ = ZOKBasisLiveBlocks();
    }
    void TearDown() override {
        ZOKBasisFailAllocation(0);
        csAbortMode = 0;
        // Compared before CsEndArea, while the work memory included in live_ is still held.
        EXPECT_EQ(ZOKBasisLiveBlocks(), live_);
        CsEndArea();
    }
    // Box i at x, width w, with the given code and flags; next is i + 1.
    _ZOK_CandInf* Box(int i, int16_t x, int16_t w, uint16_t code, uint16_t flags = 0) {
        _ZOK_CandInf* b = AllocCharBox();
        *b = _ZOK_CandInf{};
        b->rect = {x, 0, w, 20};
        b->nominee[0] = {code, 1050, 3};
        // A second candidate on every box lets a test see whether it was copied or cleared.
        b->nominee[1] = {0x82A2, 1100, 4};
        b->flags = flags;
        SetBoxNextIndex(b, i + 1);
        charBox[i] = b;
        return b;
    }
    long live_ = 0;
};

// Follows next only, so alternatives hanging on alt are not counted.
int Length(const _ZOK_CandInf* c) {
    int n = 0;
    for (; c; c = c->next) ++n;
    return n;
}

TEST_F(CandChainTest, ChainsOfBoxes) {
    for (int i = 0; i < 6; ++i) Box(i, static_cast<int16_t>(20 * i), 20, 0x82A0);
    // A non-null start value that must not be dereferenced: the null check below then proves that
    // an empty range writes the output.
    _ZOK_CandInf* chain = reinterpret_cast<_ZOK_CandInf*>(this);
    EXPECT_EQ(CsMakeCandChain(5, 5, &chain), 0);
    EXPECT_EQ(chain, nullptr);

    // A blank keeps its code and first distance only.
    Box(0, 0, 20, kSpaceCode);
    // Two alternatives come along, each unlinked from the box order.
    _ZOK_CandInf* b1 = charBox[1];
    _ZOK_CandInf* a1 = Box(7, 20, 10, 0x82A4);
    _ZOK_CandInf* a2 = Box(8, 20, 12, 0x82A6);
    b1->alt = a1;
    a1->alt = a2;
    // Box also files its record in charBox; clearing both slots leaves the alternatives reachable
    // only through box 1.
    charBox[7] = charBox[8] = nullptr;
    ASSERT_EQ(CsMakeCandChain(0, 3, &chain), 0);
    ASSERT_EQ(Length(chain), 3);
    EXPECT_EQ(chain->nominee[0].code, kSpaceCode);
    EXPECT_EQ(chain->nominee[0].score, 1050);
    for (int k = 1; k < kCandidateCount; ++k) {
        EXPECT_EQ(chain->nominee[k].code, 0);
        EXPECT_EQ(chain->nominee[k].score, 0);
    }
    const _ZOK_CandInf* alt = chain->next->alt;
    ASSERT_NE(alt, nullptr);
    ASSERT_NE(alt->alt, nullptr);
    EXPECT_EQ(alt->alt->alt, nullptr);
    EXPECT_EQ(alt->nominee[0].code, 0x82A4);
    EXPECT_EQ(alt->next, nullptr);
    EXPECT_EQ(alt->alt->next, nullptr);
    ZOK2FreeCandInf(chain);
}

TEST_F(CandChainTest, AbortModeEndsAFailedChainWithALineEnd) {
    for (int i = 0; i < 6; ++i) Box(i, static_cast<int16_t>(20 * i), 20, 0x82A0);
    csAbortMode = 1;
    _ZOK_CandInf* chain = nullptr;
    ZOKBasisFailAllocation(4);  // the fourth box's record
    EXPECT_EQ(CsMakeCandChain(0, 6, &chain), 1);
    // Three records exist when the fourth allocation fails, and the length stays 3: the line end
    // overwrites the third record, since nothing more could be allocated for it.
    ASSERT_EQ(Length(chain), 3);
    const _ZOK_CandInf* third = chain->next->next;
    EXPECT_EQ(third->nominee[0].code, kLineEndCode);
    EXPECT_EQ(third->rect.width, 0);
    EXPECT_EQ(third->nominee[1].code, 0);
    ZOK2FreeCandInf(chain);

    // A repeated index is a broken chain in both modes.
    SetBoxNextIndex(charBox[2], 2);
    EXPECT_EQ(CsMakeCandChain(0, 6, &chain), 516);
    ASSERT_EQ(Length(chain), 3);
    EXPECT_EQ(chain->next->next->nominee[0].code, kLineEndCode);
    ZOK2FreeCandInf(chain);
}

TEST_F(CandChainTest, RunMeanWidth) {
    constexpr uint16_t kLatin = 0x0004;
    Box(0, 0, 20, 0x8260, kLatin);
    Box(1, 20, 21, 0x8261, kLatin);
    Box(2, 41, 22, 0x8190);  // ＄ belongs to the run
    Box(3, 63, 40, 0x82A0);
    // (20 + 21 + 22) / 3 = 21; the unflagged box 3, 40 wide, ends the run and stays out of the
    // mean.
    EXPECT_EQ(CsRunMeanWidth(0), 21);
    EXPECT_EQ(CsRunMeanWidth(3), 40);
}

TEST_F(CandChainTest, RunGaps) {
    constexpr uint16_t kDigit = 0x0008;
    Box(0, 100, 8, 0x8250, kDigit);   // １
    Box(1, 120, 16, 0x8251, kDigit);  // ２
    Box(2, 140, 16, 0x8252, kDigit);
    Box(3, 160, 16, 0x8144, kDigit);  // ．ends the run after it
    Box(4, 180, 16, 0x8253, kDigit);
    int16_t gaps[8] = {};
    // The expected gaps fit cells of 20 dots centred on the boxes: box 0 has its centre at 104 and
    // ends at 114, box 1 has its centre at 128 and starts at 118. The point still closes the third
    // gap; box 4 adds none.
    ASSERT_EQ(CsRunGaps(0, 20, gaps, 8), 3);
    EXPECT_EQ(gaps[0], 2);  // (118 - 114) * 6 / 10
    EXPECT_EQ(gaps[1], 1);  // the cells touch: at least 1
    EXPECT_EQ(CsRunGaps(0, 20, gaps, 1), 1) << "the buffer's capacity bounds the count";
    EXPECT_EQ(CsRunGaps(9, 20, gaps, 8), 0);
}

TEST(BoxMeasures, RangesSortsAndTwinTables) {
    int a[5] = {1, 2, 3, 4, 5};
    // The end index is exclusive: a[1] and a[2] become 0, a[3] keeps its 4. The empty range below
    // returns 3, its shared bound, instead of 0.
    EXPECT_EQ(CsClearRange(a, 1, 3), 0);
    EXPECT_EQ(a[0] + a[1] + a[2] + a[3], 1 + 4);
    EXPECT_EQ(CsClearRange(a, 3, 3), 3);
    int16_t v[5] = {3, 9, 1, 7, 5};
    // Here both bounds are inclusive: 9, 1, 7 become 9, 7, 1 and v[0] stays put.
    SortShortsDesc(v, 1, 3);
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[1], 9);
    EXPECT_EQ(v[2], 7);
    EXPECT_EQ(v[3], 1);
    _ZOK_CandInf p{}, q{};
    p.rect = {0, 0, 10, 30};
    q.rect = {15, 40, 10, 30};
    // Codes 0 and 3 measure along x, codes 1 and 2 along y: the gaps are 15 - 10 = 5 and 40 - 30 =
    // 10.
    const int lengths[4] = {10, 30, 30, 10};
    const int gaps[4] = {5, 10, 10, 5};
    for (int code = 0; code < 4; ++code) {
        EXPECT_EQ(csBoxLength[code](&p), lengths[code]) << code;
        EXPECT_EQ(csBoxGap[code](&p, &q), gaps[code]) << code;
    }
    // In reversed order the difference is 0 - 25, which is reported as 0, not as a negative gap.
    EXPECT_EQ(CsGapH(&q, &p), 0);
}

}  // namespace
