// The search of a group's paths on hand-built lattices: the chosen path
// over competing readings, the overlapping windows, the nesting limit, the
// promotion of the chosen records and the broken lattices that are fatal.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/lattice/path_score.h"
#include "kanji/charseg/lattice/path_search.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "tests/charseg/path_lattice.h"

namespace {

constexpr uint16_t kA = 0x82A0;       // あ, a code without terms
constexpr uint16_t kRing = 0x815A;    // 〇
constexpr uint16_t kOpen = 0x8169;    // （
constexpr uint16_t kClose = 0x816A;   // ）
constexpr int kClearedPositions = 200;

class PathSearch : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        ASSERT_NE(csPathStore, nullptr);
        for (int i = 0; i < kClearedPositions; ++i) charBox[i] = nullptr;
        path_.assign(kPathCapacity, nullptr);
    }
    void TearDown() override {
        autoRotateMode = false;
        for (int i = 0; i < kClearedPositions; ++i) charBox[i] = nullptr;
        CsFreeWorkMemory();
    }
    // Runs the search of the group [0, end) in direction dir.
    int Find(int end, int dir = 0) { return CsFindBestPath(charBox[0], path_.data(), kPathCapacity, end, dir); }
    std::vector<_ZOK_CandInf*> Chosen() const {
        std::vector<_ZOK_CandInf*> p;
        for (int k = 0; k < kPathCapacity && path_[k]; ++k) p.push_back(path_[k]);
        return p;
    }
    // Calls fn inside an armed area frame; the code it left with, or 0.
    template <typename Fn>
    int FatalCode(Fn fn) {
        CsRecoveryGuard frame(kRecoveryArea);
        EXPECT_TRUE(frame.Armed());
        try {
            fn();
        } catch (const CsFatalException& e) {
            return e.code;
        }
        return 0;
    }
    PathLattice lattice_;
    std::vector<_ZOK_CandInf*> path_;
};

TEST_F(PathSearch, OnePositionWithOneRecordGivesAOneRecordPath) {
    _ZOK_CandInf* only = lattice_.Add(0, 1, kA, 900, 0, 40);
    ASSERT_EQ(Find(1), 0);
    EXPECT_EQ(Chosen(), std::vector<_ZOK_CandInf*>{only});
    EXPECT_EQ(CsApplyPath(0, 1, path_.data()), 1);
    EXPECT_EQ(charBox[0], only);
}

// One wide reading against two halves over the same span: the halves win
// when twice the wide record's count exceeds their sum; a tie keeps the
// path found first (the wide alternative, searched before the position
// after it). The chosen records become the heads of their chains.
TEST_F(PathSearch, OneWideReadingAgainstTwoHalves) {
    struct Case {
        uint16_t wide, left, right;
        bool halves;
    } cases[] = {
        {900, 800, 800, true},
        {800, 800, 800, false},  // 1600 against 1600: the first path stays
        {790, 800, 800, false},
        {850, 780, 900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wide << " against " << c.left << "+" << c.right);
        for (int i = 0; i < kClearedPositions; ++i) charBox[i] = nullptr;
        path_.assign(kPathCapacity, nullptr);
        _ZOK_CandInf* left = lattice_.Add(0, 1, kA, c.left, 0, 40);
        _ZOK_CandInf* wide = lattice_.Add(0, 2, kA, c.wide, 0, 90);
        _ZOK_CandInf* right = lattice_.Add(1, 2, kA, c.right, 50, 40);
        ASSERT_EQ(Find(2), 0);
        const std::vector<_ZOK_CandInf*> want =
            c.halves ? std::vector<_ZOK_CandInf*>{left, right} : std::vector<_ZOK_CandInf*>{wide};
        EXPECT_EQ(Chosen(), want);
        EXPECT_EQ(CsApplyPath(0, 2, path_.data()), 2);
        EXPECT_EQ(charBox[0], want[0]);
        EXPECT_EQ(charBox[0]->alt, c.halves ? wide : left);
    }
}

// 〇 against （ and ） over its span: touching brackets read as a ring (the
// ring's pair term of -70 outweighs the brackets' plain distances, and the
// touching ） pays 69); with white between them the brackets stand.
TEST_F(PathSearch, RingAgainstTouchingBrackets) {
    struct Case {
        int16_t closeX;
        bool ring;
    } cases[] = {{20, true}, {24, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeX);
        for (int i = 0; i < kClearedPositions; ++i) charBox[i] = nullptr;
        path_.assign(kPathCapacity, nullptr);
        _ZOK_CandInf* open = lattice_.Add(0, 1, kOpen, 800, 0, 20);
        _ZOK_CandInf* ring = lattice_.Add(0, 2, kRing, 830, 0, static_cast<int16_t>(c.closeX + 20));
        _ZOK_CandInf* close = lattice_.Add(1, 2, kClose, 800, c.closeX, 20);
        ASSERT_EQ(Find(2), 0);
        const std::vector<_ZOK_CandInf*> want =
            c.ring ? std::vector<_ZOK_CandInf*>{ring} : std::vector<_ZOK_CandInf*>{open, close};
        EXPECT_EQ(Chosen(), want);
    }
}

// Twenty single positions with one competing reading at position 4: a
// two-box record M (850) against the single P (800) followed by Q (1000).
// The first window ends at position 5 and so sees only P against M, and
// prefers P; because its last two records are searched again in the next
// window, that window sees P and Q together against M and takes M.
TEST_F(PathSearch, LongGroupIsSearchedInOverlappingWindows) {
    constexpr int kPositions = 20;
    constexpr int16_t kStep = 50;
    constexpr int16_t kWidth = 40;
    std::vector<_ZOK_CandInf*> single(kPositions);
    for (int i = 0; i < kPositions; ++i) {
        const uint16_t d = i == 5 ? 1000 : 800;
        single[i] = lattice_.Add(i, i + 1, kA, d, static_cast<int16_t>(kStep * i), kWidth);
    }
    _ZOK_CandInf* merged = lattice_.Add(4, 6, kA, 850, 4 * kStep, kStep + kWidth);

    // The first window on its own.
    EXPECT_EQ(CsWindowEnd(single[0], 10, kPositions, 0), 5);
    CsPathState state{0};
    csPathNesting = 0;
    csPathCalls = 0;
    std::vector<_ZOK_CandInf*> window(kPathCapacity, nullptr);
    CsSearchPaths(single[0], window.data(), kPathCapacity, &state, csPathStore, kPathCapacity, 0, 5, 0);
    ASSERT_EQ(state.bestLength, 5);
    EXPECT_EQ(window[4], single[4]);

    ASSERT_EQ(Find(kPositions), 0);
    std::vector<_ZOK_CandInf*> want(single.begin(), single.begin() + 4);
    want.push_back(merged);
    want.insert(want.end(), single.begin() + 6, single.end());
    EXPECT_EQ(Chosen(), want);
    EXPECT_EQ(CsApplyPath(0, kPositions, path_.data()), kPositions);
    EXPECT_EQ(charBox[4], merged);
    EXPECT_EQ(merged->alt, single[4]);
    EXPECT_EQ(charBox[5], single[5]);  // a position the path steps over keeps its chain
}

// The window end: the end of the head record followed by the widest gap
// within ten positions from tentative - 5; the group's end when it lies
// inside that stretch; tentative - 5 when the heads stop short.
TEST_F(PathSearch, WindowEnds) {
    constexpr int kPositions = 30;
    std::vector<_ZOK_CandInf*> single(kPositions);
    int16_t x = 0;
    for (int i = 0; i < kPositions; ++i) {
        single[i] = lattice_.Add(i, i + 1, kA, 800, x, 40);
        x = static_cast<int16_t>(x + (i == 12 ? 70 : i == 16 ? 60 : 50));
    }
    EXPECT_EQ(CsWindowEnd(single[0], 10, kPositions, 0), 13);   // the gap after position 12
    EXPECT_EQ(CsWindowEnd(single[0], 20, kPositions, 0), 17);   // 12 lies behind 15: the gap after 16
    EXPECT_EQ(CsWindowEnd(single[0], 26, kPositions, 0), kPositions);  // 21 + 10 passes the end
    EXPECT_EQ(CsWindowEnd(nullptr, 25, kPositions, 0), 15);
    charBox[8] = nullptr;
    EXPECT_EQ(CsWindowEnd(single[0], 20, kPositions, 0), 15);
    // Vertical codes measure the gap along y.
    for (int i = 0; i < kPositions; ++i) charBox[i] = nullptr;
    std::vector<_ZOK_CandInf*> column(kPositions);
    int16_t y = 0;
    for (int i = 0; i < kPositions; ++i) {
        column[i] = lattice_.Add(i, i + 1, kA, 800, 0, 40, y, 40);
        y = static_cast<int16_t>(y + (i == 9 ? 80 : 50));
    }
    EXPECT_EQ(CsWindowEnd(column[0], 10, kPositions, 1), 10);
    EXPECT_EQ(CsWindowEnd(column[0], 10, kPositions, 0), 5);   // along x there is no gap
}

// The nesting limit counts the alternatives of a position too: while the
// page orientation is probed only the first 51 readings of a position are
// tried, otherwise all 60 are.
TEST_F(PathSearch, NestingLimitCutsTheAlternativesWhileRotating) {
    constexpr int kReadings = 60;
    constexpr int kBestReading = 55;
    _ZOK_CandInf* bestReading = nullptr;
    _ZOK_CandInf* bestWithinLimit = nullptr;
    for (int k = 0; k < kReadings; ++k) {
        const uint16_t d = k == kBestReading ? 760 : static_cast<uint16_t>(900 - k);
        _ZOK_CandInf* r = lattice_.Add(0, 1, kA, d, 0, 40);
        if (k == kBestReading) bestReading = r;
        if (k == kPathNestLimitRotating) bestWithinLimit = r;
    }
    ASSERT_EQ(Find(1), 0);
    EXPECT_EQ(Chosen(), std::vector<_ZOK_CandInf*>{bestReading});
    autoRotateMode = true;
    path_.assign(kPathCapacity, nullptr);
    ASSERT_EQ(Find(1), 0);
    EXPECT_EQ(Chosen(), std::vector<_ZOK_CandInf*>{bestWithinLimit});
}

TEST_F(PathSearch, CopyPathEndsWithNull) {
    _ZOK_CandInf* a = lattice_.Make({kA, 800, 0, 0, 10, 10, 1});
    _ZOK_CandInf* b = lattice_.Make({kA, 800, 0, 0, 10, 10, 2});
    _ZOK_CandInf* source[] = {a, b};
    _ZOK_CandInf* destination[3] = {b, a, a};
    CsCopyPath(destination, source, 2);
    EXPECT_EQ(destination[0], a);
    EXPECT_EQ(destination[1], b);
    EXPECT_EQ(destination[2], nullptr);
    CsCopyPath(destination, source, 0);
    EXPECT_EQ(destination[0], nullptr);
}

TEST_F(PathSearch, BrokenLatticesAreFatal) {
    EXPECT_EQ(FatalCode([&] { CsFindBestPath(nullptr, path_.data(), kPathCapacity, 3, 0); }), kPathBrokenChain);

    // Heads whose ends do not rise.
    _ZOK_CandInf* first = lattice_.Add(0, 1, kA, 800, 0, 40);
    lattice_.Add(1, 1, kA, 800, 50, 40);
    EXPECT_EQ(FatalCode([&] { CsWindowEnd(first, 12, 30, 0); }), kPathBrokenChain);
    // The same past tentative - 5, where the walk looks for the widest gap:
    // a head that ends where it starts would hold that walk for ever.
    for (int i = 0; i < kClearedPositions; ++i) charBox[i] = nullptr;
    for (int i = 0; i < 10; ++i) lattice_.Add(i, i + 1, kA, 800, static_cast<int16_t>(50 * i), 40);
    lattice_.Add(10, 10, kA, 800, 500, 40);
    EXPECT_EQ(FatalCode([&] { CsWindowEnd(charBox[0], 10, 30, 0); }), kPathBrokenChain);

    // A missing chain, a path that ends short of the group's end, a path
    // entry that does not end after its position (the walk stays there and
    // meets the end of the path).
    for (int i = 0; i < kClearedPositions; ++i) charBox[i] = nullptr;
    _ZOK_CandInf* r0 = lattice_.Add(0, 1, kA, 800, 0, 40);
    _ZOK_CandInf* r1 = lattice_.Add(1, 2, kA, 800, 50, 40);
    _ZOK_CandInf* stuck = lattice_.Make({kA, 800, 50, 0, 40, 40, 1});
    _ZOK_CandInf* twoOnly[] = {r0, r1, nullptr};
    _ZOK_CandInf* stalled[] = {r0, stuck, nullptr};
    EXPECT_EQ(FatalCode([&] { CsApplyPath(0, 3, twoOnly); }), kPathBrokenChain);
    EXPECT_EQ(FatalCode([&] { CsApplyPath(0, 2, stalled); }), kPathBrokenChain);
    charBox[1] = nullptr;
    EXPECT_EQ(FatalCode([&] { CsApplyPath(0, 2, twoOnly); }), kPathBrokenChain);
}

// A window in which no path can complete (the work path is full before
// the limit) keeps a NULL entry; the final search then starts again from
// that window's start, and promoting the path stops at the NULL entry.
TEST_F(PathSearch, WindowWithoutACompletePathLeavesANullEntry) {
    constexpr int kPositions = 30;
    for (int i = 0; i < kPositions; ++i) lattice_.Add(i, i + 1, kA, 800, static_cast<int16_t>(50 * i), 40);
    constexpr int kTightCapacity = 4;  // shorter than any window
    ASSERT_EQ(CsFindBestPath(charBox[0], path_.data(), kTightCapacity, kPositions, 0), 0);
    EXPECT_EQ(path_[0], nullptr);
    EXPECT_EQ(FatalCode([&] { CsApplyPath(0, kPositions, path_.data()); }), kPathBrokenChain);
}

// Ten positions of eight readings each make 8^10 paths in one window: the
// search stops after its call limit with a complete path of the best
// readings it met (the search finds the first path after ten calls).
TEST_F(PathSearch, AWindowOfManyPathsStopsAtItsCallLimit) {
    constexpr int kPositions = 10;
    constexpr int kReadings = 8;
    for (int i = 0; i < kPositions; ++i)
        for (int k = 0; k < kReadings; ++k)
            lattice_.Add(i, i + 1, kA, static_cast<uint16_t>(800 + k), static_cast<int16_t>(50 * i), 40);
    ASSERT_EQ(Find(kPositions), 0);
    const std::vector<_ZOK_CandInf*> chosen = Chosen();
    ASSERT_EQ(chosen.size(), static_cast<size_t>(kPositions));
    for (int i = 0; i < kPositions; ++i) EXPECT_EQ(CsPathEnd(chosen[i]), i + 1);
    EXPECT_LE(csPathCalls, kPathCallLimit);
    EXPECT_GT(csPathCalls, kPathCallLimit - kPositions * kReadings);
}

}  // namespace
