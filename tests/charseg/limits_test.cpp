// Limits per paper kind, the arena sizes, and the life of the work memory.
#include <gtest/gtest.h>

#include <cstdint>

#include "kanji/imagelib/image/label.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/record_pools.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"

namespace {

// Switches the paper kind with CsLabelInit, reads back the global limits that follow, and checks
// the two arenas carved to those limits: their sizes, the order of their arrays and the tables
// written into them. Limits, arena pointers and record pools are globals that outlive a test, so
// the fixture frees the arenas and returns to kind 1 after each one. The kind has to be set before
// CsInitWorkMemory, because the arenas are sized by the limits then in force. The later tests
// follow the arenas through a second initialisation, a release, refused allocations and a restart.
struct Limits {
    int lineBox, charMax, revise, histMax, histSize, mgBox, refW, refH;
};

// The values are filled in by position, so their order here must stay that of the fields of
// Limits; they are all int, and a swap would still compile.
Limits Current() {
    const CsReferencePage page = CsGetReferencePage();
    return {ZOKCs_LINE_BOX_MAX, ZOKCs_CHAR_MAX, ZOKCs_REVISE_MAX, ZOKCs_SEPA_HIST_MAX,
            ZOKCs_SEPA_HIST_SIZE, ZOKCs_MG_BOX_MAX, page.width, page.height};
}

class SegLimits : public ::testing::Test {
protected:
    // Also runs after a failed ASSERT has ended a test early, so it undoes what a test can leave
    // behind: arenas, a pending allocation failure and another paper kind.
    void TearDown() override {
        CsFreeWorkMemory();
        ZOKBasisFailAllocation(0);
        CsLabelInit(1);
    }
};

TEST_F(SegLimits, PerPaperKind) {
    // Each case sets the kind in before first and then switches, so a limit that the switch does
    // not set shows its old value. The histogram size is revise * 15 on standard paper, 4802 * 15
    // = 72030, and revise * histMax on the larger kinds, 9835 * 98 = 963830 for kind 7. With kind
    // 9 after 7, revise and the page stay at 9835 and 9504 while the other limits become standard,
    // hence 9835 * 15.
    struct Case {
        int before, kind;
        Limits want;
    } cases[] = {
        {1, 1, {120, 10000, 4802, 50, 72030, 120, 3200, 4640}},
        {1, 2, {120, 10000, 4802, 50, 72030, 120, 4640, 3200}},
        {1, 3, {270, 22550, 7385, 73, 7385 * 73, 270, 7136, 7136}},
        {1, 4, {270, 22550, 7385, 73, 7385 * 73, 270, 7136, 7136}},
        {1, 5, {180, 15020, 6027, 60, 6027 * 60, 180, 5824, 5824}},
        {1, 6, {180, 15020, 6027, 60, 6027 * 60, 180, 5824, 5824}},
        {1, 7, {480, 40000, 9835, 98, 963830, 480, 9504, 9504}},
        {1, 8, {480, 40000, 9835, 98, 963830, 480, 9504, 9504}},
        // Back to standard paper: every limit as for kind 1.
        {7, 2, {120, 10000, 4802, 50, 72030, 120, 4640, 3200}},
        // An unknown kind keeps the reference page of the previous start.
        {7, 9, {120, 10000, 9835, 50, 9835 * 15, 120, 9504, 9504}},
        {2, 0, {120, 10000, 4802, 50, 72030, 120, 4640, 3200}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CsLabelInit(c.before), 0);
        ASSERT_EQ(CsLabelInit(c.kind), 0);
        const Limits got = Current();
        const Limits& w = c.want;
        EXPECT_EQ(got.lineBox, w.lineBox) << c.kind;
        EXPECT_EQ(got.charMax, w.charMax) << c.kind;
        EXPECT_EQ(got.revise, w.revise) << c.kind;
        EXPECT_EQ(got.histMax, w.histMax) << c.kind;
        EXPECT_EQ(got.histSize, w.histSize) << c.kind;
        EXPECT_EQ(got.mgBox, w.mgBox) << c.kind;
        EXPECT_EQ(got.refW, w.refW) << c.kind;
        EXPECT_EQ(got.refH, w.refH) << c.kind;
        EXPECT_EQ(ZOKCs_SEPA_HIST_DOT, 100);
        EXPECT_EQ(ZOKCs_MaxRect, 1);
        EXPECT_EQ(ZOKCs_AET_MAX, 36000);
        EXPECT_EQ(imgResolution, 400);
        // Every bucket of the longest paper side fits in outBoxList.
        int side = 0;
        // A bucket covers 100 dots: kind 3 needs 72 of them for its 7136 dots and has 73, kind 1
        // needs 48 for 4752 and has 50.
        GetPaperSideDots(c.kind, &side, nullptr);
        if (c.kind >= 1 && c.kind <= 8) {
            EXPECT_LE(side, ZOKCs_SEPA_HIST_MAX * ZOKCs_SEPA_HIST_DOT) << c.kind;
        }
    }
}

TEST_F(SegLimits, PaperSides) {
    // Indexed by kind; the unknown kinds 0 and 9 get the side of standard paper.
    const int sides[] = {4752, 4752, 4752, 7136, 7136, 5824, 5824, 9504, 9504, 4752};
    for (int kind = 0; kind <= 9; ++kind) {
        int w = 0, h = 0;
        GetPaperSideDots(kind, &w, &h);
        EXPECT_EQ(w, sides[kind]);
        EXPECT_EQ(h, sides[kind]);
    }
    GetPaperSideDots(3, nullptr, nullptr);  // null outputs are allowed
}

// With 32-bit pointers the first arena of standard paper is 760,560 bytes;
// the second 6,056 bytes.
TEST_F(SegLimits, ArenaSizesOfThe32BitLayout) {
    CsLabelInit(1);
    // The sizes are computed from a model passed in, not from sizeof, so the 32-bit figures can be
    // checked in a 64-bit build.
    const CsWorkModel ilp32 = {4, 16, 4};
    const CsWorkSizes sizes = CsComputeWorkSizes(ilp32);
    EXPECT_EQ(sizes.first, 760560u);
    EXPECT_EQ(sizes.second, 6056u);
    // This build: the pointer arrays double, the merge entries hold a
    // 64-bit pointer, and every array is rounded to 8 bytes.
    const CsWorkSizes native = CsComputeWorkSizes(CsNativeWorkModel());
    // (csKanaDashCodes, 28 bytes, and csBSCodes, 4, take 4 more each.)
    EXPECT_EQ(native.first, 760560u + (36000 + 10000 + 50000) * 4u + 100 * 8u + 8u);
    EXPECT_GT(native.second, sizes.second);
}

// Looks at the start address alone: inside the arena and on a pointer-sized boundary. Order and
// ends are checked by the test that calls it.
template <typename T>
bool InArena(const T* p, const char* arena, size_t bytes) {
    const char* c = reinterpret_cast<const char*>(p);
    return c >= arena && c < arena + bytes && reinterpret_cast<uintptr_t>(p) % alignof(void*) == 0;
}

TEST_F(SegLimits, CarvingAndTables) {
    CsLabelInit(1);
    ASSERT_EQ(CsInitWorkMemory(), 0);
    ASSERT_NE(csMem512K, nullptr);
    ASSERT_NE(csMem8K, nullptr);
    const CsWorkSizes s = CsComputeWorkSizes(CsNativeWorkModel());
    // First arena, in order.
    EXPECT_EQ(reinterpret_cast<char*>(outBoxHist), csMem512K);
    // Listed in carving order, since the loop below wants strictly rising addresses; an array
    // moved in the carving has to move here too.
    const void* first[] = {outBoxHist, jcs_aet, SendBuf, backUpIndex, charBox, reviseHist, srecog,
                           backUpImage, merge, histogram, csKanaDashCodes, csBSCodes, csPathStore,
                           csLineClass, csLineSubClass, csGroupStart, csGroupSize, csLineSubSums};
    for (size_t i = 0; i < std::size(first); ++i) {
        EXPECT_TRUE(InArena(static_cast<const char*>(first[i]), csMem512K, s.first)) << i;
        if (i) {
            EXPECT_LT(first[i - 1], first[i]) << i;
        }
    }
    // outBoxHist has 72030 entries of 4 bytes, and 288,120 divides by 8, so jcs_aet follows
    // without padding.
    EXPECT_EQ(reinterpret_cast<char*>(jcs_aet) - csMem512K, 72030 * 4);
    // The last array must end exactly where the computed size does, so a size that disagrees with
    // the carving fails here.
    EXPECT_EQ(reinterpret_cast<char*>(csLineSubSums + 400), csMem512K + s.first);
    const void* second[] = {rhist, whist, hhist, lastCharBox, ZOKCs_box, ZOKCs_linePtr, backUpRegion,
                            SendCnt, segcount, range, outBoxList, totalHist, csVoicedKana, csSingleQuoteCodes,
                            regionInf, zukeiRect, csCommaPeriodCodes, csKaCodesB, SendBoxNo, csNineCode, csSoCode};
    for (size_t i = 0; i < std::size(second); ++i) {
        EXPECT_TRUE(InArena(static_cast<const char*>(second[i]), csMem8K, s.second)) << i;
        if (i) {
            EXPECT_LT(second[i - 1], second[i]) << i;
        }
    }
    EXPECT_EQ(reinterpret_cast<char*>(rhist), csMem8K);
    EXPECT_EQ(reinterpret_cast<char*>(csSoCode) + 8, csMem8K + s.second);

    // Tables written on allocation.
    EXPECT_EQ(csVoicedKana[0], 0x8153);
    // The step from hiragana to katakana falls between entries 26 and 27, so a table with an entry
    // lost or doubled before it would fail.
    EXPECT_EQ(csVoicedKana[2], 0x82AA);   // が
    EXPECT_EQ(csVoicedKana[26], 0x82DB);  // ぽ
    EXPECT_EQ(csVoicedKana[27], 0x834B);  // ガ
    EXPECT_EQ(csVoicedKana[52], 0x8394);  // ヴ
    EXPECT_EQ(csRatioWindows[12].from, 5);
    EXPECT_EQ(csRatioWindows[12].to, 7);
    EXPECT_EQ(csLineLikeCodes[20], 0x8161);
    // The cast turns 0x8000 into -32768, as a signed 16-bit entry reads back; the bare constant
    // would be 32768.
    EXPECT_EQ(csClassBits[4], static_cast<int16_t>(0x8000));
    for (int i = 0; i < 8; ++i) {
        // Bit 0 is the highest of the byte. For i = 3 the masks are 0x10, 0x1F and 0xF0: the start
        // mask keeps bit i and those after it, the end mask bit i and those before it.
        EXPECT_EQ(csBitMask[i], 0x80 >> i);
        EXPECT_EQ(csStartMask[i], 0xFF >> i);
        EXPECT_EQ(csEndMask[i], static_cast<uint8_t>(0xFF << (7 - i)));
    }
    EXPECT_EQ(csClassNext[1], 2);
    EXPECT_EQ(csClassFlag[2], 1);
    // Compares addresses: the A and B tables must be separate arrays.
    EXPECT_NE(csOneCodesA, csOneCodesB);
    EXPECT_EQ(csOneCodesB[2], 0x828C);
    EXPECT_NE(csKaCodesA, csKaCodesB);
    EXPECT_EQ(csKaCodesB[1], 0x8395);
    EXPECT_EQ(*csSoCode, 0x835C);
    EXPECT_EQ(*csNichiCode, 0x93FA);
    EXPECT_EQ(csKanaDashCodes[13], 0x8163);
    EXPECT_EQ(csBSCodes[1], 0x8272);
    // Counters and arrays reset.
    EXPECT_EQ(ZOKCs_linePtrCnt, -1);
    EXPECT_EQ(CharSegNo, 0);
    // ASSERT rather than EXPECT, so that a bad reset stops at the first entry instead of reporting
    // thousands.
    for (int i = 0; i < ZOKCs_CHAR_MAX; ++i) ASSERT_EQ(charBox[i], nullptr);
    for (int i = 0; i < ZOKCs_SEPA_HIST_SIZE; ++i) ASSERT_EQ(outBoxHist[i], 0);
}

TEST_F(SegLimits, SecondInitReusesEverything) {
    ASSERT_EQ(CsInitWorkMemory(), 0);
    char* a = csMem512K;
    // Each value written here differs from what a first initialisation leaves, so carving,
    // resetting or refilling the tables again would show.
    outBoxHist[7] = 42;
    ZOKCs_linePtrCnt = 3;
    CharSegNo = 9;
    csVoicedKana[0] = 1;
    ASSERT_EQ(CsInitWorkMemory(), 0);
    EXPECT_EQ(csMem512K, a);
    EXPECT_EQ(outBoxHist[7], 42);
    EXPECT_EQ(ZOKCs_linePtrCnt, 3);
    EXPECT_EQ(CharSegNo, 9);
    EXPECT_EQ(csVoicedKana[0], 1);
}

TEST_F(SegLimits, FreeClearsEveryPointer) {
    CsLabelInit(7);  // large paper arenas
    ASSERT_EQ(CsInitWorkMemory(), 0);
    // Puts blocks into the record pools, so that the zero counts below prove the release covers
    // the pools as well as the arenas.
    AllocBSBOX();
    AllocCharBox();
    // Keeps whatever the release prints out of the test's output; the captured text is dropped.
    testing::internal::CaptureStdout();
    EXPECT_EQ(CsFreeWorkMemory(), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(BSBOXPool().BlockCount(), 0);
    EXPECT_EQ(CharBoxPool().BlockCount(), 0);
    EXPECT_EQ(LabelPoolBlocks(), 0);
    const void* all[] = {csMem512K, csMem8K, outBoxHist, jcs_aet, SendBuf, backUpIndex, charBox, reviseHist,
                         srecog, backUpImage, merge, histogram, csPathStore, csLineClass, csLineSubSums, rhist,
                         whist, hhist, lastCharBox, ZOKCs_box, ZOKCs_linePtr, backUpRegion, SendCnt, segcount,
                         range, outBoxList, totalHist, regionInf, zukeiRect, SendBoxNo, csVoicedKana,
                         csSingleQuoteCodes, csCommaPeriodCodes, csKaCodesB, csNineCode, csSoCode,
                         csKanaDashCodes, csBSCodes};
    // The arrays point into the arenas, so one left set would point into freed memory.
    for (size_t i = 0; i < std::size(all); ++i) EXPECT_EQ(all[i], nullptr) << i;
    EXPECT_EQ(ZOKCs_linePtrCnt, -1);
    EXPECT_EQ(CsFreeWorkMemory(), 0);  // nothing allocated: harmless
}

TEST_F(SegLimits, MemoryFailuresLeaveNoArena) {
    const long live = ZOKBasisLiveBlocks();
    // Refuses the first allocation, then the second. In the second round one arena already exists
    // when the failure comes, and the unchanged block count shows that it was given back.
    for (int failing = 1; failing <= 2; ++failing) {
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(CsInitWorkMemory(), 1) << failing;
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(csMem512K, nullptr);
        EXPECT_EQ(csMem8K, nullptr);
        EXPECT_EQ(ZOKBasisLiveBlocks(), live) << failing;
    }
    EXPECT_EQ(CsInitWorkMemory(), 0);
}

TEST_F(SegLimits, InitCharsegReleasesAnUnfinishedArea) {
    ASSERT_EQ(CsInitWorkMemory(), 0);
    // Counted with both arenas alive, so the restart must end two blocks lower.
    const long live = ZOKBasisLiveBlocks();
    EXPECT_EQ(ZOKInitCharseg(1), 0);
    EXPECT_EQ(csMem512K, nullptr);
    EXPECT_EQ(charBox, nullptr);
    EXPECT_EQ(ZOKCs_linePtrCnt, -1);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live - 2);
}

}  // namespace
