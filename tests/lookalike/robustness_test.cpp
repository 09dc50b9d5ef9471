// Every rule group on boxes that touch the page edge, one dot boxes and
// random ink: the measures read only dots of the page, divide by nothing
// that can be zero, and leave the candidates a permutation-free list.
#include <gtest/gtest.h>

#include <random>

#include "kanji/char/lookalike/look_alike_gate.h"
#include "kanji/common/setup/settings.h"
#include "tests/lookalike/box_fixture.h"

namespace {

using namespace lookalike;
using Robustness = LookAlikeTest;

const uint16_t kGroupCodes[] = {
    0x8141, 0x8142, 0x8143, 0x8144, 0x8152, 0x8145, 0x8149, 0x815B, 0x815C, 0x815D, 0x8162, 0x817C, 0x81DB,
    0x8250, 0x8268, 0x8289, 0x828C, 0x88EA, 0x8153, 0x8155, 0x8159, 0x815E, 0x836D, 0x815A, 0x819B, 0x824F,
    0x826E, 0x828F, 0x819D, 0x819C, 0x816E, 0x817A, 0x8352, 0x8171, 0x8173, 0x8183, 0x81E1, 0x82AD, 0x8172,
    0x8174, 0x8184, 0x81E2, 0x8175, 0x8177, 0x8292, 0x8176, 0x8178, 0x81CA, 0x8194, 0x81F2, 0x88E4, 0x81A0,
    0x838D, 0x8CFB, 0x81A4, 0x81DE, 0x81BC, 0x81C9, 0x8275, 0x81BE, 0x8274, 0x81DA, 0x81F3, 0x8282, 0x8283,
    0x82A9, 0x82AA, 0x82B5, 0x82B6, 0x82B7, 0x82B8, 0x82CD, 0x82CE, 0x82CF, 0x82D0, 0x82D3, 0x82D6, 0x836E,
    0x8371, 0x8377, 0x837A, 0x837C, 0x82DA, 0x82DB, 0x8375, 0x8376, 0x8347, 0x8D48, 0x8367, 0x8368, 0x83A9,
    0x88A6, 0x966D, 0x82C4, 0x835C, 0x8365};

TEST_F(Robustness, EveryGroupOnEdgeAndTinyBoxes) {
    std::mt19937 rng(12345);
    struct Shape {
        int w, h, lineSize, offset;
    };
    const Shape shapes[] = {{1, 1, 1, 0}, {1, 30, 1, 0}, {30, 1, 30, 31}, {3, 3, 2, 5}, {40, 40, 40, 41}, {9, 25, 0, 0}};
    for (int vertical = 0; vertical <= 1; ++vertical) {
        ZOKTateYokoFlag = static_cast<int16_t>(vertical);
        for (const Shape& s : shapes) {
            testkit::Bitmap page = testkit::RandomBitmap(s.w, s.h, rng, 2);
            for (uint16_t code : kGroupCodes) {
                _ZOK_CandInf rec{};
                rec.flags2 = static_cast<int16_t>(rng() % 101);
                // The whole page is the box: the frame's margin lies off the page.
                MakeCurrentBox(page.image(), 0, 0, s.w - 1, s.h - 1, s.lineSize, s.offset, &rec);
                SetCandidates(&rec, {code, static_cast<uint16_t>(code + 1)}, 30);
                VerifyLookAlikes(&rec, s.lineSize);
                EXPECT_LE(SelectedIndex(&rec), kCandidateCount - 1);
                int present = 0;
                for (const ZOK_NOMINEE& n : rec.nominee) present += n.code == code;
                EXPECT_EQ(present, 1) << std::hex << code;
            }
        }
    }
}

}  // namespace
