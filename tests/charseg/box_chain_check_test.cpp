// The end-of-area walk of the box chains on hand-built lattices: sound
// chains pass, a box whose next index does not rise breaks the area, and a
// lattice whose alternatives make millions of paths is walked through to
// its far end at once, a broken box there found.
#include <gtest/gtest.h>

#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "tests/charseg/path_lattice.h"

namespace {

constexpr uint16_t kA = 0x82A0;  // あ
constexpr int kClearedPositions = 200;

class BoxChainCheck : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        for (int i = 0; i < kClearedPositions; ++i) charBox[i] = nullptr;
    }
    void TearDown() override {
        for (int i = 0; i < kClearedPositions; ++i) charBox[i] = nullptr;
        CsFreeWorkMemory();
    }
    // One record per position from 0 to positions - 1, each ending at the next.
    void Singles(int positions) {
        for (int i = 0; i < positions; ++i) lattice_.Add(i, i + 1, kA, 800, static_cast<int16_t>(10 * i), 8);
    }
    PathLattice lattice_;
};

TEST_F(BoxChainCheck, SoundAndBrokenChains) {
    struct Case {
        const char* what;
        int altStart, altEnd;  // an alternative record, none when altStart < 0
        int headStart, headEnd;  // a head whose end is rewritten, none when headStart < 0
        int want;
    } cases[] = {
        {"plain singles", -1, 0, -1, 0, 0},
        {"a two-position alternative", 2, 4, -1, 0, 0},
        {"an alternative ending on its own start", 3, 3, -1, 0, kAreaBrokenChain},
        {"an alternative ending before its start", 5, 4, -1, 0, kAreaBrokenChain},
        {"a head that does not rise", -1, 0, 6, 6, kAreaBrokenChain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < kClearedPositions; ++i) charBox[i] = nullptr;
        Singles(10);
        if (c.altStart >= 0) lattice_.Add(c.altStart, c.altEnd, kA, 800, static_cast<int16_t>(10 * c.altStart), 18);
        if (c.headStart >= 0) SetBoxNextIndex(charBox[c.headStart], c.headEnd);
        EXPECT_EQ(CsCheckCharBoxChains(), c.want);
    }
}

TEST_F(BoxChainCheck, NoFirstBoxIsNothing) { EXPECT_EQ(CsCheckCharBoxChains(), kAreaNothing); }

// A lattice whose readings make millions of paths, reached from the
// alternatives of box 0 before a broken reading at position 1 (a position
// the heads step over). Each box is looked at once, and the broken
// reading is found; a walk along every path, stopped after 10,000 calls,
// took it as sound.
TEST_F(BoxChainCheck, ABrokenReadingBehindManyPathsIsFound) {
    constexpr int kManyFrom = 11;
    constexpr int kPositions = 120;
    lattice_.Add(0, 3, kA, 800, 0, 28);  // the heads: 0, 3, 4, ...
    lattice_.Add(0, 1, kA, 800, 0, 8);
    lattice_.Add(0, kManyFrom, kA, 800, 0, 108);
    lattice_.Add(1, 2, kA, 800, 10, 8);
    _ZOK_CandInf* broken = lattice_.Add(1, 2, kA, 800, 10, 8);
    lattice_.Add(2, 3, kA, 800, 20, 8);
    for (int i = 3; i < kManyFrom; ++i) lattice_.Add(i, i + 1, kA, 800, static_cast<int16_t>(10 * i), 8);
    for (int i = kManyFrom; i < kPositions; ++i)
        for (int span : {1, 4, 3, 2})
            if (i + span <= kPositions)
                lattice_.Add(i, i + span, kA, 800, static_cast<int16_t>(10 * i), static_cast<int16_t>(10 * span - 2));
    EXPECT_EQ(CsCheckCharBoxChains(), 0);
    SetBoxNextIndex(broken, 1);
    EXPECT_EQ(CsCheckCharBoxChains(), kAreaBrokenChain);
}

}  // namespace
