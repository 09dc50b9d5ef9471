// Clearing, inversion, the white-on-black operations and thickening.
#include <gtest/gtest.h>

#include <random>

#include "kanji/imagelib/image/reverse.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

// Tests the operations that change a bitmap in place inside a rectangle: inversion, clearing, the
// two white-on-black conversions and horizontal thickening. Because they overwrite their input,
// the tests copy the bitmap or compute the expected picture before the call. FramedLetter builds
// the input for the white-on-black tests and ExpectPlainLetter checks that only the letter is
// left, now black. The failure cases also check that a call which cannot get memory leaves the
// picture as it was.
Bitmap RandomBitmap(int w, int h, std::mt19937& rng) { return testkit::RandomBitmap(w, h, rng, 2); }

Bitmap Copy(const Bitmap& b) { return testkit::CopyOf(b); }

// Half-open on the right and bottom, so a width or height of 0 contains no dot.
bool InRect(int x, int y, const ZOK_RECT& r) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

TEST(InvertAndClear, ByteCases) {
    struct Case {
        int x, w;
        uint8_t byte0, byte1;
    } cases[] = {{0, 16, 0xFF, 0xFF}, {3, 5, 0x1F, 0x00}, {8, 8, 0x00, 0xFF}, {6, 4, 0x03, 0xC0}, {7, 1, 0x01, 0x00}};
    // The bitmap starts white, so inverting leaves exactly the mask of the rectangle. Column 6
    // with width 4 covers dots 6 to 9: 0x03 in the first byte and 0xC0 in the second.
    for (const auto& c : cases) {
        Bitmap b(24, 2);
        ZOK_RECT r{static_cast<int16_t>(c.x), 0, static_cast<int16_t>(c.w), 2};
        ASSERT_EQ(ZOK2ImageReverse(&b.image(), &r), 0);
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(b.image().data[y * b.image().bytesPerRow], c.byte0) << c.x << "," << c.w;
            EXPECT_EQ(b.image().data[y * b.image().bytesPerRow + 1], c.byte1) << c.x << "," << c.w;
            // The third byte lies right of every case and catches a write beyond the last byte
            // touched.
            EXPECT_EQ(b.image().data[y * b.image().bytesPerRow + 2], 0);
        }
    }
}

TEST(InvertAndClear, RandomRectanglesIncludingOutside) {
    std::mt19937 rng(8);
    for (int round = 0; round < 200; ++round) {
        const int W = 1 + rng() % 60, H = 1 + rng() % 10;
        Bitmap a = RandomBitmap(W, H, rng);
        Bitmap inverted = Copy(a), cleared = Copy(a);
        // The corner runs from -10 to W + 9 and -3 to H + 2, and the sides may be 0, so rectangles
        // that are empty, cut or fully outside all occur.
        ZOK_RECT r{static_cast<int16_t>(static_cast<int>(rng() % (W + 20)) - 10),
                   static_cast<int16_t>(static_cast<int>(rng() % (H + 6)) - 3), static_cast<int16_t>(rng() % 50),
                   static_cast<int16_t>(rng() % 12)};
        // The call gets a non-const pointer; this copy shows that clipping is not written back.
        const ZOK_RECT original = r;
        ASSERT_EQ(ZOK2ImageReverse(&inverted.image(), &r), 0);
        ClearImageRect(&cleared.image(), &r);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                ASSERT_EQ(inverted.Get(x, y), InRect(x, y, r) ? !a.Get(x, y) : a.Get(x, y)) << x << "," << y;
                ASSERT_EQ(cleared.Get(x, y), InRect(x, y, r) ? false : a.Get(x, y)) << x << "," << y;
            }
        EXPECT_EQ(r.x, original.x);
        EXPECT_EQ(r.width, original.width);
    }
}

// A black box 2 dots inside the rectangle with a white letter cut out of it.
Bitmap FramedLetter(const Bitmap& letter, int margin, int boxPad, ZOK_RECT* rect) {
    // For the 8x6 letter with margin 2 and pad 3, the box is 14x12, the page 28x22 and the
    // rectangle 18x16 at (5, 3). That leaves 5 white columns and 3 white rows on either side of
    // the rectangle.
    const int boxW = letter.width() + 2 * boxPad, boxH = letter.height() + 2 * boxPad;
    Bitmap page(boxW + 2 * margin + 10, boxH + 2 * margin + 6);
    const int bx = 5 + margin, by = 3 + margin;
    page.FillRect(bx, by, boxW, boxH);
    for (int y = 0; y < letter.height(); ++y)
        for (int x = 0; x < letter.width(); ++x)
            if (letter.Get(x, y)) page.Set(bx + boxPad + x, by + boxPad + y, false);
    *rect = ZOK_RECT{5, 3, static_cast<int16_t>(boxW + 2 * margin), static_cast<int16_t>(boxH + 2 * margin)};
    return page;
}

// Coordinates that fall outside the letter, negative ones included, must read as white. The check
// therefore also demands that the box, its frame and the rest of the page are white.
void ExpectPlainLetter(const Bitmap& page, const Bitmap& letter, int offsetX, int offsetY) {
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ASSERT_EQ(page.Get(x, y), letter.Get(x - offsetX, y - offsetY)) << x << "," << y;
}

TEST(Sironuki, FramedBlockBecomesPlainLetter) {
    Bitmap letter = testkit::FromAscii({
        "...##...",
        "..#..#..",
        ".#....#.",
        ".######.",
        ".#....#.",
        ".#....#.",
    });
    ZOK_RECT rect;
    Bitmap page = FramedLetter(letter, 2, 3, &rect);
    ASSERT_EQ(ZOK2ImageReverseForSironuki(&page.image(), &rect), 0);
    // Page border, margin and pad add up to (10, 8): the letter turns black in the place where it
    // was cut out and does not move.
    ExpectPlainLetter(page, letter, 5 + 2 + 3, 3 + 2 + 3);
}

TEST(Sironuki, RenderedLetter) {
    if (!testkit::HaveProgram("pbmtext")) GTEST_SKIP() << "netpbm not installed";
    const std::string dir = testkit::ScratchDir("sironuki_pbmtext");
    ASSERT_EQ(testkit::RunCommand("pbmtext 'B' > '" + dir + "/b.pbm' 2>/dev/null"), 0);
    Bitmap letter;
    ASSERT_TRUE(testkit::ReadPbm(dir + "/b.pbm", &letter));
    ZOK_RECT rect;
    Bitmap page = FramedLetter(letter, 2, 2, &rect);
    // Copied now, since the first conversion overwrites the page.
    Bitmap topic = Copy(page);
    ASSERT_EQ(ZOK2ImageReverseForSironuki(&page.image(), &rect), 0);
    ExpectPlainLetter(page, letter, 5 + 2 + 2, 3 + 2 + 2);
    // The letter has no specks and nothing lies outside its box, so the
    // topic inversion gives the same picture.
    ASSERT_EQ(ZOK2ImageReverseForTopic(&topic.image(), &rect), 0);
    EXPECT_EQ(testkit::CountDifferences(topic, page), 0);
}

TEST(Sironuki, FailuresAndClipping) {
    Bitmap letter = testkit::FromAscii({"#..#", "####"});
    ZOK_RECT rect;
    Bitmap page = FramedLetter(letter, 2, 1, &rect);
    Bitmap before = Copy(page);
    // Both conversions must fail for each of the first four allocations, so each of them needs at
    // least four.
    for (int failing = 1; failing <= 4; ++failing) {
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(ZOK2ImageReverseForSironuki(&page.image(), &rect), 1);
        // Armed again, because the call before has used up the failure.
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(ZOK2ImageReverseForTopic(&page.image(), &rect), 1);
    }
    ZOKBasisFailAllocation(0);
    // Eight failed calls later the page must still be the original, so a failure may not leave a
    // half-converted picture.
    EXPECT_EQ(testkit::CountDifferences(page, before), 0);

    ZOK_RECT outside{-50, -50, 10, 10};
    // No overlap is success without any change, whereas a null image or rectangle gives 2.
    EXPECT_EQ(ZOK2ImageReverseForSironuki(&page.image(), &outside), 0);
    EXPECT_EQ(ZOK2ImageReverse(&page.image(), &outside), 0);
    EXPECT_EQ(testkit::CountDifferences(page, before), 0);
    EXPECT_EQ(ZOK2ImageReverseForSironuki(nullptr, &rect), 2);
    EXPECT_EQ(ZOK2ImageReverse(&page.image(), nullptr), 2);

    // A rectangle reaching past the image is worked on its inside part.
    ZOK_RECT wide = rect;
    wide.width = 500;
    wide.height = 500;
    Bitmap clipped = Copy(before);
    // The same rectangle clipped by hand to the page; both calls start from the same picture and
    // must end with the same one.
    ZOK_RECT inside{rect.x, rect.y, static_cast<int16_t>(page.width() - rect.x), static_cast<int16_t>(page.height() - rect.y)};
    ASSERT_EQ(ZOK2ImageReverseForSironuki(&page.image(), &wide), 0);
    ASSERT_EQ(ZOK2ImageReverseForSironuki(&clipped.image(), &inside), 0);
    EXPECT_EQ(testkit::CountDifferences(page, clipped), 0);
    EXPECT_EQ(wide.width, 500);
}

// The thickening rule at dot level: a dot also becomes black when the dot to
// its left in the same byte is black, or (for the last dot of a byte) when
// the first dot of the next byte is black, all inside the rectangle.
Bitmap ReferenceThicken(const Bitmap& in, const ZOK_RECT& r) {
    // Neighbours are read from the input, not from the copy being written, so black spreads by one
    // dot only: dot 11 blackens 12, but 12 does not go on to blacken 13.
    Bitmap out = Copy(in);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            bool black = in.Get(x, y);
            // The first dot of a byte takes nothing from its left: a black dot 15 does not blacken
            // 16. The next line makes up for it the other way round, as a black dot 16 blackens
            // 15.
            if (x % 8 != 0 && x - 1 >= r.x) black = black || in.Get(x - 1, y);
            if (x % 8 == 7 && x + 1 < r.x + r.width) black = black || in.Get(x + 1, y);
            out.Set(x, y, black);
        }
    return out;
}

TEST(Thicken, EdgeCases) {
    Bitmap dot(24, 1);
    dot.Set(11, 0);
    ZOK_RECT r{0, 0, 24, 1};
    // Success is reported by returning the image that was passed in, failure by null.
    ASSERT_EQ(ThickenImageHorizontal(&dot.image(), &r), &dot.image());
    EXPECT_EQ(testkit::ToAscii(dot)[0], "...........##...........");

    Bitmap first(24, 1);
    first.Set(16, 0);
    ASSERT_NE(ThickenImageHorizontal(&first.image(), &r), nullptr);
    // Dot 16 opens a byte, so it spreads both ways: to 15 across the byte boundary and to 17 as
    // the usual right neighbour.
    EXPECT_EQ(testkit::ToAscii(first)[0], "...............###......");

    // Outside the rectangle nothing changes.
    Bitmap edge(24, 1);
    edge.Set(16, 0);
    // The same dot, but 15 now lies outside the rectangle and stays white.
    ZOK_RECT right{16, 0, 8, 1};
    ASSERT_NE(ThickenImageHorizontal(&edge.image(), &right), nullptr);
    EXPECT_EQ(testkit::ToAscii(edge)[0], "................##......");
}

TEST(Thicken, NothingCarriesIntoTheNextRow) {
    Bitmap b(20, 3);
    b.Set(17, 0);
    b.Set(18, 0);
    // Covers columns 2 to 18. Dot 18 is the last one inside, so its black must not reach 19 or run
    // on into the row below.
    ZOK_RECT r{2, 0, 17, 3};
    ASSERT_NE(ThickenImageHorizontal(&b.image(), &r), nullptr);
    EXPECT_EQ(testkit::ToAscii(b)[0], ".................##.");
    EXPECT_EQ(testkit::ToAscii(b)[1], "....................");
    EXPECT_EQ(testkit::ToAscii(b)[2], "....................");
}

TEST(Thicken, RandomRectangles) {
    std::mt19937 rng(4);
    for (int round = 0; round < 200; ++round) {
        const int W = 1 + rng() % 60, H = 1 + rng() % 6;
        Bitmap b(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) b.Set(x, y, rng() % 5 == 0);
        ZOK_RECT r{static_cast<int16_t>(rng() % W), static_cast<int16_t>(rng() % H), 0, 0};
        // The sides are set afterwards because their limits depend on the corner just drawn.
        r.width = static_cast<int16_t>(1 + rng() % (W - r.x));
        r.height = static_cast<int16_t>(1 + rng() % (H - r.y));
        Bitmap expected = ReferenceThicken(b, r);
        ASSERT_NE(ThickenImageHorizontal(&b.image(), &r), nullptr);
        ASSERT_EQ(testkit::CountDifferences(b, expected), 0) << round;
    }
    Bitmap b(16, 2);
    b.Set(3, 1);
    ZOK_RECT all{0, 0, 16, 2};
    // The only dot would have spread to 4; the unchanged row below shows that nothing is written
    // before the memory is there.
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ThickenImageHorizontal(&b.image(), &all), nullptr);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(testkit::ToAscii(b)[1], "...#............");
}

}  // namespace
