// Rotation by any angle against netpbm's pamflip for half and quarter turns,
// the centre of rotation, unbroken thin lines at small angles, and the
// automatic-rotation switches.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/imagelib/image/rotate_image.h"
#include "platform/basis/process/engine_const.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

// Turns bitmaps with RotateImage, which takes the sine and cosine of the angle, and compares the
// results with pamflip, with worked positions or with properties such as an unbroken line. A
// positive sine turns clockwise as seen on the page. The Rotate helper writes into a bitmap of the
// source's size, so whatever turns past the edges is lost. The last test covers the switches of
// the automatic mode, which are kept in globals and so have to be turned off again.
Bitmap RandomBitmap(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    return testkit::RandomBitmap(w, h, rng, 3);
}

Bitmap Rotate(const Bitmap& source, double sine, double cosine) {
    Bitmap out(source.width(), source.height());
    // Rejected arguments also return 1, so this alone does not show that a turn took place; the
    // callers have to look at the dots.
    EXPECT_EQ(RotateImage(&source.image(), &out.image(), sine, cosine), 1);
    return out;
}

// Goes through PBM files in a scratch directory named by the caller. Callers first check that the
// program is installed, since a missing one fails the expectations here.
Bitmap Pamflip(const Bitmap& source, const std::string& how, const std::string& name) {
    const std::string dir = testkit::ScratchDir(name);
    EXPECT_TRUE(testkit::WritePbm(dir + "/in.pbm", source));
    EXPECT_EQ(testkit::RunCommand("pamflip " + how + " '" + dir + "/in.pbm' > '" + dir + "/out.pbm' 2>/dev/null"), 0);
    Bitmap out;
    EXPECT_TRUE(testkit::ReadPbm(dir + "/out.pbm", &out));
    return out;
}

TEST(Rotate, IdentityKeepsEveryDot) {
    Bitmap b = RandomBitmap(45, 23, 1);
    EXPECT_EQ(testkit::CountDifferences(Rotate(b, 0.0, 1.0), b), 0);
}

TEST(Rotate, HalfTurnEqualsPamflipR180) {
    if (!testkit::HaveProgram("pamflip")) GTEST_SKIP() << "netpbm not installed";
    // Odd sides only. The centre is (side - 1) / 2 rounded down, so with an even side a half turn
    // would push one row or column out: at 60 wide, x goes to 58 - x and column 59 is lost.
    const int sizes[][2] = {{1, 1}, {31, 17}, {101, 51}, {9, 77}};
    unsigned seed = 10;
    for (const auto& s : sizes) {
        Bitmap b = RandomBitmap(s[0], s[1], seed++);
        EXPECT_EQ(testkit::CountDifferences(Rotate(b, 0.0, -1.0), Pamflip(b, "-r180", "rotate_r180")), 0)
            << s[0] << "x" << s[1];
    }
}

TEST(Rotate, QuarterTurnEqualsPamflipCw) {
    if (!testkit::HaveProgram("pamflip")) GTEST_SKIP() << "netpbm not installed";
    unsigned seed = 20;
    // Square, because a quarter turn swaps the sides and the destination keeps the source's size.
    for (int side : {1, 3, 33, 101}) {
        Bitmap b = RandomBitmap(side, side, seed++);
        EXPECT_EQ(testkit::CountDifferences(Rotate(b, 1.0, 0.0), Pamflip(b, "-cw", "rotate_cw")), 0) << side;
    }
}

TEST(Rotate, TurnsAboutTheCentreDot) {
    // Quarter and half turns keep the centre dot exactly; at other angles the
    // offsets are truncated products, so the centre lands within one dot.
    const double angles[] = {M_PI / 2, M_PI, -M_PI / 2, 0.3, -0.7, 1.2};
    for (int side : {101, 100}) {
        const int c = (side - 1) / 2;  // 50 and 49
        for (double angle : angles) {
            Bitmap b(side, side);
            b.Set(c, c);
            // Rounding to 12 decimals turns the tiny remainder of sin(pi) into a true 0, so the
            // quarter and half turns are exact.
            Bitmap r = Rotate(b, std::round(std::sin(angle) * 1e12) / 1e12, std::round(std::cos(angle) * 1e12) / 1e12);
            const bool exact = std::fmod(std::fabs(angle), M_PI / 2) < 1e-9;
            int count = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    if (r.Get(x, y)) {
                        ++count;
                        EXPECT_LE(std::abs(x - c), exact ? 0 : 1) << side << " " << angle;
                        EXPECT_LE(std::abs(y - c), exact ? 0 : 1) << side << " " << angle;
                    }
            // The single dot may neither vanish nor spread over more than two.
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 2);
        }
    }
    // A dot right of the centre moves down for a positive sine.
    Bitmap b(101, 101);
    // 30 dots right of the centre (50, 50), so a quarter turn must put it 30 below, at (50, 80).
    b.Set(80, 50);
    Bitmap r = Rotate(b, 1.0, 0.0);
    EXPECT_TRUE(r.Get(50, 80));
}

TEST(Rotate, QuarterTurnOfAWideImageStaysInside) {
    Bitmap b(60, 20);
    // The turned block is 20 wide and 60 high, so it fills columns 19 to 38 from top to bottom and
    // its ends fall outside.
    b.FillRect(0, 0, 60, 20);
    Bitmap r = Rotate(b, 1.0, 0.0);
    // cx 29, cy 9: dot (x, y) goes to column 38 - y, row x - 20.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) EXPECT_EQ(r.Get(x, y), x >= 19 && x <= 38) << x << "," << y;
}

TEST(Rotate, SmallAnglesLeaveNoGapsInAThinLine) {
    for (double degrees : {0.3, 1.0, 2.5, 5.0, 10.0, -3.0}) {
        Bitmap b(300, 120);
        b.FillRect(20, 60, 260, 1);
        const double a = degrees * M_PI / 180.0;
        Bitmap r = Rotate(b, std::sin(a), std::cos(a));
        // First and last column that hold a black dot; between them no column may be empty.
        int first = -1, last = -1;
        for (int x = 0; x < 300; ++x)
            for (int y = 0; y < 120; ++y)
                if (r.Get(x, y)) {
                    if (first < 0) first = x;
                    last = x;
                }
        ASSERT_GE(first, 0);
        int previousRow = -1;
        for (int x = first; x <= last; ++x) {
            int top = -1, bottom = -1;
            for (int y = 0; y < 120; ++y)
                if (r.Get(x, y)) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            ASSERT_GE(top, 0) << degrees << " degrees: gap at column " << x;
            // Neighbouring columns touch (8-connected), so the line is unbroken.
            if (previousRow >= 0) {
                EXPECT_LE(std::min(std::abs(top - previousRow), std::abs(bottom - previousRow)), 1);
            }
            // Keeps the end of this column's dots that faces the next one: a positive angle makes
            // the line fall to the right, so that is the bottom, otherwise the top.
            previousRow = degrees > 0 ? bottom : top;
        }
    }
}

TEST(Rotate, WideImagesDoNotOverflowTheFixedPoint) {
    // 32,767 dots across: x0 * 65536 exceeds 32 bits for a half turn.
    Bitmap b(32767, 3);
    b.Set(0, 0);
    b.Set(32766, 2);
    b.Set(20000, 1);
    Bitmap r = Rotate(b, 0.0, -1.0);
    EXPECT_TRUE(r.Get(32766, 2));
    EXPECT_TRUE(r.Get(0, 0));
    EXPECT_TRUE(r.Get(12766, 1));
    EXPECT_FALSE(r.Get(20000, 1));
}

TEST(Rotate, BadArgumentsWriteNothing) {
    Bitmap b(16, 4);
    b.Set(3, 3);
    Bitmap out(16, 4);
    // A marker dot that must survive the rejected calls below, showing that they do not even clear
    // the destination.
    out.Set(1, 1);
    EXPECT_EQ(RotateImage(nullptr, &out.image(), 0.0, 1.0), 1);
    EXPECT_EQ(RotateImage(&b.image(), &out.image(), NAN, 1.0), 1);
    // Finite, unlike NAN, but far beyond what fixed point can hold.
    EXPECT_EQ(RotateImage(&b.image(), &out.image(), 1e300, 1.0), 1);
    EXPECT_TRUE(out.Get(1, 1));
    // A smaller destination is clipped, not overrun.
    Bitmap small(8, 2);
    EXPECT_EQ(RotateImage(&b.image(), &small.image(), 0.0, 1.0), 1);
    EXPECT_FALSE(small.Get(3, 1));
}

TEST(RotateAuto, SwitchesTheModeOnAndOff) {
    ZOK2InitRotateAuto(5);
    EXPECT_EQ(g_pConst->probeMode, 1);
    EXPECT_EQ(autoRotateProbe, 5);
    EXPECT_EQ(autoRotateCharCount, 0);
    EXPECT_TRUE(autoRotateMode);
    EXPECT_EQ(suppressFontCallback, 1);
    EXPECT_EQ(suppressColourCallback, 1);
    EXPECT_EQ(autoRotateRect.x, -1);
    EXPECT_EQ(autoRotateRect.height, -1);
    // Stands in for the results of a run, to see what switching off does to them.
    autoRotateCharCount = 17;  // as recognition would count
    autoRotateRect = ZOK_RECT{1, 2, 3, 4};
    ZOK2TermRotateAuto();
    EXPECT_EQ(g_pConst->probeMode, 0);
    EXPECT_EQ(autoRotateProbe, 0);
    EXPECT_FALSE(autoRotateMode);
    EXPECT_EQ(suppressFontCallback, 0);
    EXPECT_EQ(suppressColourCallback, 0);
    // Switching off resets the mode and the callbacks but keeps the count and the rectangle, so
    // they can still be read afterwards.
    EXPECT_EQ(autoRotateCharCount, 17);
    EXPECT_EQ(autoRotateRect.width, 3);
}

}  // namespace
