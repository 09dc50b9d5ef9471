// Re-opening the decided group after a kept Latin alternative, on a
// hand-built row of three boxes worked as one group. When the box after the
// alternative has no merge alternative left to try, nothing is sent for it:
// the box must stay decided, or its group would wait for results that never
// come and the piece would end with that group unresolved and its chains in
// local form (the broken chain that stops blank insertion with 516).
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/decision/char_decide.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/records/line_box.h"
#include "kanji/common/records/record_pools.h"

namespace {

class GroupReopen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CsInitWorkMemory(), 0);
        line.lineSize = 44;
        line.charWidth = 40;
        line.charHeight = 40;
        line.pitch = 44;
        line.extStart = line.curStart = 0;
        line.extEnd = line.curEnd = 39;
        region.curLine = &line;
        // Three characters at a pitch of 44, one group 0 .. 2.
        for (int k = 0; k < kBoxes; ++k) {
            store[k] = _BSBOX{static_cast<int16_t>(44 * k), 0, static_cast<int16_t>(44 * k + 39), 39, 0, 0, nullptr,
                              nullptr};
            if (k > 0) store[k - 1].next = &store[k];
            pointers[k] = &store[k];
            range[k] = -1;
            segcount[k] = kBoxDecided;
        }
        pointers[kBoxes] = nullptr;
        range[0] = kBoxes - 1;
        range[kBoxes - 1] = 0;
        line.boxes = &store[0];
    }
    void TearDown() override { CsFreeWorkMemory(); }

    // A record over one box, its end in local form (the index of its box).
    static _ZOK_CandInf* Record(int box, uint16_t flags) {
        _ZOK_CandInf* r = AllocCharBox();
        if (!r) return nullptr;
        *r = _ZOK_CandInf{};
        r->flags = flags;
        SetBoxNextIndex(r, box);
        return r;
    }

    static constexpr int kBoxes = 3;
    csLine line{};
    _LNINF region{};
    ZOK_RECT area{0, 0, 400, 40};
    _BSBOX store[kBoxes]{};
    _BSBOX* pointers[kBoxes + 1]{};
};

TEST_F(GroupReopen, ABoxWithoutMergeAlternativesStaysDecided) {
    // A Latin alternative ending at box 1; box 2, the last of the row, is read
    // alone and can be merged with nothing after it.
    _ZOK_CandInf* latin = Record(1, kFlagLatinDigit);
    _ZOK_CandInf* last = Record(2, 0);
    ASSERT_NE(latin, nullptr);
    ASSERT_NE(last, nullptr);
    charBox[2] = last;
    csDecisionTally = CsDecisionTally{};

    CsReopenNextGroup(&region, 0, latin, pointers, kBoxes, kFlagLatinDigit, &area, kDirHorizontal, nullptr);

    EXPECT_EQ(segcount[2], kBoxDecided);
    EXPECT_EQ(csDecisionTally.reopenedNext, 0);
    EXPECT_EQ(charBox[2], last);
    EXPECT_EQ(last->alt, nullptr);
}

}  // namespace
