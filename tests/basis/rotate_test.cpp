// Quarter and half turns checked against netpbm's pamflip on odd sizes, the
// turn direction on a small fixture, and the exact part-image cut.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/basis/process/memory.h"
#include "platform/basis/images/part_image.h"
#include "platform/basis/images/rotate.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using RotFn = int (*)(ZOK_IMAGE*);

struct TurnCase {
    const char* name;
    RotFn turn;
    const char* pamflipOption;
};

// The functions count their angle counter-clockwise, so ZOKRot270 is the clockwise quarter turn
// and pairs with pamflip's -cw.
const TurnCase kTurns[] = {
    {"ccw", ZOKRot90, "-ccw"},
    {"r180", ZOKRot180, "-r180"},
    {"cw", ZOKRot270, "-cw"},
};

TEST(Rotate, MatchesPamflipOnOddSizes) {
    if (!testkit::HaveProgram("pamflip")) GTEST_SKIP() << "pamflip not installed";
    const std::string dir = testkit::ScratchDir("rotate_pamflip");
    // A fixed seed gives the same dots on each run, so a mismatch can be repeated.
    std::mt19937 rng(20261215);
    // No width is a multiple of 8, so each source row ends inside a byte. The sizes cover a single
    // dot as well as wide and tall shapes.
    const int sizes[][2] = {{1, 1}, {7, 3}, {13, 29}, {33, 17}, {61, 9}};
    for (const auto& size : sizes) {
        testkit::Bitmap source = testkit::RandomBitmap(size[0], size[1], rng, 3);
        const std::string in = dir + "/in.pbm";
        ASSERT_TRUE(testkit::WritePbm(in, source));
        for (const TurnCase& c : kTurns) {
            const std::string out = dir + "/" + c.name + ".pbm";
            ASSERT_EQ(testkit::RunCommand("pamflip " + std::string(c.pamflipOption) + " " + in + " > " + out), 0);
            testkit::Bitmap expected;
            ASSERT_TRUE(testkit::ReadPbm(out, &expected));
            // The turns work in place, so each one gets its own copy and the source stays as it
            // was written to the file.
            testkit::Bitmap turned = testkit::CopyOf(source);
            ASSERT_EQ(c.turn(&turned.image()), 0);
            EXPECT_EQ(turned.width(), expected.width()) << c.name;
            EXPECT_EQ(turned.height(), expected.height()) << c.name;
            EXPECT_EQ(testkit::CountDifferences(turned, expected), 0) << c.name << " " << size[0] << "x" << size[1];
            // Rows keep an even byte count after a turn too, although a quarter turn makes the old
            // height the new width.
            EXPECT_EQ(turned.image().bytesPerRow % 2, 0);
        }
    }
}

TEST(Rotate, CounterClockwiseMovesTheTopRightCornerToTopLeft) {
    // Dot (u, v) of a W-wide image goes to (v, W - 1 - u).
    testkit::Bitmap image = testkit::FromAscii({
        "#...#",
        ".....",
        "..#..",
    });
    ASSERT_EQ(ZOKRot90(&image.image()), 0);
    // With W = 5 the dot at (4, 0) goes to (0, 0), (0, 0) to (0, 4), and (2, 2) stays where it is.
    // The 5 x 3 image becomes 3 x 5.
    EXPECT_EQ(testkit::ToAscii(image), (std::vector<std::string>{
                                           "#..",
                                           "...",
                                           "..#",
                                           "...",
                                           "#..",
                                       }));
    // Three more quarter turns, or a half turn and a clockwise turn, come home.
    testkit::Bitmap back = testkit::CopyOf(image);
    // The four calls add up to 180 + 270 + 180 + 90 = 720 degrees, two whole turns, so the result
    // must equal the image they started from.
    ASSERT_EQ(ZOKRot180(&back.image()), 0);
    ASSERT_EQ(ZOKRot270(&back.image()), 0);
    ASSERT_EQ(ZOKRot180(&back.image()), 0);
    ASSERT_EQ(ZOKRot90(&back.image()), 0);
    EXPECT_EQ(testkit::CountDifferences(back, image), 0);
}

TEST(Rotate, HalfTurnIgnoresDirtyPadding) {
    testkit::Bitmap image = testkit::FromAscii({"#..", ".#."});
    // Garbage in the unused dots of each row must not turn into image dots.
    image.image().data[0] |= 0x1F;
    // Three dots use the top three bits of a byte, and 0x1F sets the five below them. Reversing a
    // row brings those bits to the front, where they would appear as dots if they were not
    // dropped.
    image.image().data[image.image().bytesPerRow] |= 0x1F;
    ASSERT_EQ(ZOKRot180(&image.image()), 0);
    EXPECT_EQ(image.image().data[0] & 0x1F, 0);
    EXPECT_EQ(testkit::ToAscii(image), (std::vector<std::string>{".#.", "..#"}));
}

TEST(Rotate, BadImagesAndMemoryFailureLeaveTheImage) {
    for (const TurnCase& c : kTurns) EXPECT_EQ(c.turn(nullptr), 2) << c.name;
    ZOK_IMAGE empty{};
    EXPECT_EQ(ZOKRot90(&empty), 2);
    testkit::Bitmap image = testkit::FromAscii({"##.", "..#"});
    // This copies only the struct: it shares its dots with image. The call has to refuse the zero
    // stride before it touches them.
    ZOK_IMAGE narrow = image.image();
    narrow.bytesPerRow = 0;
    EXPECT_EQ(ZOKRot270(&narrow), 2);

    const uint8_t* before = image.image().data;
    // The next allocation is made to fail, which gives code 1 as opposed to 2 for a bad image. The
    // switch is set back to 0 right after the call so that the checks below can allocate.
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOKRot90(&image.image()), 1);
    ZOKBasisFailAllocation(0);
    // The old buffer may be given up only once the new one exists, so after a failure the image
    // must still point to the same memory.
    EXPECT_EQ(image.image().data, before);
    EXPECT_EQ(testkit::ToAscii(image), (std::vector<std::string>{"##.", "..#"}));
}

TEST(PartImageExact, CutsTheRectangleWithoutMargin) {
    testkit::Bitmap page = testkit::FromAscii({
        "..........",
        "..#####...",
        "..#...#...",
        "..#####...",
    });
    // The rectangle is x, y, width, height: columns 2 to 6 and rows 1 to 3. Its left edge falls
    // inside a byte, so the cut has to shift bits and cannot just copy bytes.
    const ZOK_RECT rect{2, 1, 5, 3};
    ZOK_IMAGE out{};
    ASSERT_EQ(ZOKGetPartImageC(&out, &page.image(), &rect), 0);
    testkit::Bitmap cut = testkit::Bitmap::Adopt(out);
    EXPECT_EQ(testkit::ToAscii(cut), (std::vector<std::string>{"#####", "#...#", "#####"}));

    // Columns 8 to 12 run past the 10-dot page. The rectangle is refused as a whole, not trimmed
    // to the part that fits.
    const ZOK_RECT outside{8, 0, 5, 2};
    EXPECT_EQ(ZOKGetPartImageC(&out, &page.image(), &outside), 2);
    EXPECT_EQ(ZOKGetPartImageC(&out, &page.image(), nullptr), 2);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOKGetPartImageC(&out, &page.image(), &rect), 1);
    ZOKBasisFailAllocation(0);
}

}  // namespace
