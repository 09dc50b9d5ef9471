// Run lists, expansion and contraction: lists against the dots they encode,
// and both operations against plain dilation and erosion written here (and
// against ImageMagick's morphology for the dilation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "kanji/imagelib/image/morphology.h"
#include "kanji/imagelib/image/run_lists.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

Bitmap RandomBitmap(int w, int h, std::mt19937& rng, int oneIn) { return testkit::RandomBitmap(w, h, rng, oneIn); }

Bitmap Copy(const Bitmap& b) { return testkit::CopyOf(b); }

// Dilation of the dots inside the rectangle by a (2n+1)^2 square, clipped to
// the image, ORed with the image.
Bitmap ReferenceDilation(const Bitmap& in, int x, int y, int w, int h, int n) {
    // Dots are read from the input and written to the copy. Reading the copy instead would let
    // freshly set dots spread again within the same pass.
    Bitmap out = Copy(in);
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (in.Get(i, j))
                for (int dy = -n; dy <= n; ++dy)
                    for (int dx = -n; dx <= n; ++dx) out.Set(i + dx, j + dy);  // Set ignores dots outside
    return out;
}

// One erosion by the 3x3 plus inside the rectangle, white outside it.
Bitmap ReferenceErosion(const Bitmap& in, int x, int y, int w, int h) {
    Bitmap out = Copy(in);
    // A dot outside the rectangle counts as white even if it is black in the image, so every dot
    // on the rectangle's border loses a neighbour and is cleared.
    auto inside = [&](int i, int j) { return i >= x && i < x + w && j >= y && j < y + h && in.Get(i, j); };
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            out.Set(i, j, inside(i, j) && inside(i - 1, j) && inside(i + 1, j) && inside(i, j - 1) && inside(i, j + 1));
    return out;
}

// Decodes a run list into dots and checks its form.
std::vector<bool> DecodeList(const int16_t* list, int total) {
    // Positive runs are black and negative ones white. The list {0, 2, -10, 4} decodes to 2 black,
    // 10 white and 4 black dots, 16 in all.
    std::vector<bool> dots;
    int k = 0;
    if (list[0] == 0) ++k;  // a list that starts black
    // After the leading 0 the value -1 acts as a white run before the list, so the first real run
    // has to be black.
    int previous = list[0] == 0 ? -1 : 0;
    // The number of decoded dots ends the loop; no end mark is expected in the list.
    while (static_cast<int>(dots.size()) < total) {
        const int run = list[k++];
        EXPECT_NE(run, 0);
        EXPECT_TRUE(previous == 0 || (run > 0) != (previous > 0)) << "colours alternate";
        previous = run;
        for (int i = 0; i < std::abs(run); ++i) dots.push_back(run > 0);
    }
    // A last run that goes past the end shows up here: -14 in a row of 12 dots would give 14.
    EXPECT_EQ(static_cast<int>(dots.size()), total);
    return dots;
}

TEST(RunLists, RowsAndColumnsEncodeTheirDots) {
    std::mt19937 rng(99);
    for (int round = 0; round < 300; ++round) {
        const int W = 1 + rng() % 80, H = 1 + rng() % 20;
        Bitmap b = RandomBitmap(W, H, rng, 1 + rng() % 4);
        // The rectangle is never empty and never leaves the image: x is at most W - 1, and w lies
        // between 1 and W - x.
        const int x = rng() % W, y = rng() % H;
        const int w = 1 + rng() % (W - x), h = 1 + rng() % (H - y);
        ASSERT_EQ(imagelib::AllocRunBuffers(w, h), 1);
        // Row and column lists are both built before either is decoded, so this also checks that
        // building the columns leaves the row lists intact.
        int16_t** rows = imagelib::GetRowRuns(b.image().data, b.image().bytesPerRow / 2, x, y, w, h);
        int16_t** cols = imagelib::GetColumnRuns(b.image().data, b.image().bytesPerRow / 2, x, y, w, h);
        ASSERT_NE(rows, nullptr);
        ASSERT_NE(cols, nullptr);
        for (int j = 0; j < h; ++j) {
            const auto dots = DecodeList(rows[j], w);
            for (int i = 0; i < w; ++i) ASSERT_EQ(dots[i], b.Get(x + i, y + j)) << "row " << j << " dot " << i;
        }
        for (int i = 0; i < w; ++i) {
            const auto dots = DecodeList(cols[i], h);
            for (int j = 0; j < h; ++j) ASSERT_EQ(dots[j], b.Get(x + i, y + j)) << "column " << i << " row " << j;
        }
        imagelib::FreeRunBuffers();
    }
}

TEST(RunLists, ListForms) {
    Bitmap b = testkit::FromAscii({"##..........####", "................"});
    ASSERT_EQ(imagelib::AllocRunBuffers(16, 2), 1);
    int16_t** rows = imagelib::GetRowRuns(b.image().data, b.image().bytesPerRow / 2, 0, 0, 16, 2);
    // The row starts black, so its list opens with the marker 0 before the runs of 2 black, 10
    // white and 4 black dots.
    const int16_t first[] = {0, 2, -10, 4};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(rows[0][k], first[k]);
    // Columns 2 to 13 start white, so there is no marker. The last black run is cut from 4 dots to
    // the 2 that lie inside the rectangle.
    rows = imagelib::GetRowRuns(b.image().data, b.image().bytesPerRow / 2, 2, 0, 12, 2);
    EXPECT_EQ(rows[0][0], -10);
    EXPECT_EQ(rows[0][1], 2);
    // A row without black dots is a single white run over the full width of 12.
    EXPECT_EQ(rows[1][0], -12);
    // The buffers were allocated for a width of 16, so a width of 17 is refused.
    EXPECT_EQ(imagelib::GetRowRuns(b.image().data, 1, 0, 0, 17, 2), nullptr) << "larger than the buffers";
    imagelib::FreeRunBuffers();
    EXPECT_EQ(imagelib::GetRowRuns(b.image().data, 1, 0, 0, 4, 1), nullptr) << "no buffers";
}

TEST(Expansion, RandomImagesEqualDilation) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 120; ++round) {
        const int W = 1 + rng() % 70, H = 1 + rng() % 40;
        Bitmap b = RandomBitmap(W, H, rng, 6 + rng() % 30);
        ZOK_RECT r{static_cast<int16_t>(rng() % W), static_cast<int16_t>(rng() % H), 0, 0};
        r.width = static_cast<int16_t>(1 + rng() % (W - r.x));
        r.height = static_cast<int16_t>(1 + rng() % (H - r.y));
        // The radius runs from 0 to 4; with 0 the reference returns the image unchanged.
        const int n = rng() % 5;
        // The expansion works in place, so the reference has to be computed from the bitmap before
        // the call.
        Bitmap expected = ReferenceDilation(b, r.x, r.y, r.width, r.height, n);
        ASSERT_EQ(ZOK2ImageExpansion(&b.image(), &r, n), 0);
        ASSERT_EQ(testkit::CountDifferences(b, expected), 0)
            << W << "x" << H << " rect " << r.x << "," << r.y << " " << r.width << "x" << r.height << " n " << n;
    }
}

TEST(Expansion, AgreesWithImageMagick) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick not installed";
    std::mt19937 rng(5);
    Bitmap b = RandomBitmap(61, 37, rng, 40);
    const std::string dir = testkit::ScratchDir("expansion_magick");
    ASSERT_TRUE(testkit::WritePbm(dir + "/in.pbm", b));
    // ImageMagick dilates the bright colour: negate around the dilation.
    ASSERT_EQ(testkit::RunCommand("convert '" + dir + "/in.pbm' -negate -morphology Dilate Square:2 -negate '" + dir +
                                  "/out.pbm' 2>/dev/null"),
              0);
    Bitmap expected;
    ASSERT_TRUE(testkit::ReadPbm(dir + "/out.pbm", &expected));
    // The rectangle covers the whole image because ImageMagick dilates all of it. Radius 2 is the
    // 5 x 5 square that Square:2 names.
    ZOK_RECT r{0, 0, 61, 37};
    ASSERT_EQ(ZOK2ImageExpansion(&b.image(), &r, 2), 0);
    EXPECT_EQ(testkit::CountDifferences(b, expected), 0);
}

TEST(Expansion, EdgeCases) {
    Bitmap dot(9, 9);
    dot.Set(4, 4);
    // The dot at (4, 4) grows to columns 3 to 5 and rows 3 to 5, so row 6 must stay white.
    ZOK_RECT r{3, 3, 3, 3};
    ASSERT_EQ(ZOK2ImageExpansion(&dot.image(), &r, 1), 0);
    EXPECT_EQ(testkit::ToAscii(dot)[3], "...###...");
    EXPECT_EQ(testkit::ToAscii(dot)[5], "...###...");
    EXPECT_EQ(testkit::ToAscii(dot)[6], ".........");

    Bitmap corner(8, 8);
    // Only the quarter of the 5 x 5 square that lies inside the image remains: columns and rows 0
    // to 2.
    corner.Set(0, 0);
    ZOK_RECT all{0, 0, 8, 8};
    ASSERT_EQ(ZOK2ImageExpansion(&corner.image(), &all, 2), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(corner.Get(x, y), x <= 2 && y <= 2) << x << "," << y;

    // Dots outside the rectangle are not expanded; squares reach outside it.
    Bitmap two(12, 5);
    // This dot lies left of the rectangle, which starts at column 5, and must stay single. The one
    // at column 6 grows to columns 5 to 7.
    two.Set(1, 2);
    two.Set(6, 2);
    ZOK_RECT right{5, 0, 7, 5};
    ASSERT_EQ(ZOK2ImageExpansion(&two.image(), &right, 1), 0);
    EXPECT_EQ(testkit::ToAscii(two)[2], ".#...###....");
    EXPECT_EQ(testkit::ToAscii(two)[1], ".....###....");
}

TEST(Contraction, RandomImagesEqualErosion) {
    std::mt19937 rng(77);
    for (int round = 0; round < 120; ++round) {
        const int W = 1 + rng() % 70, H = 1 + rng() % 40;
        Bitmap b = RandomBitmap(W, H, rng, 1 + rng() % 3);
        ZOK_RECT r{static_cast<int16_t>(rng() % W), static_cast<int16_t>(rng() % H), 0, 0};
        r.width = static_cast<int16_t>(1 + rng() % (W - r.x));
        r.height = static_cast<int16_t>(1 + rng() % (H - r.y));
        const int passes = rng() % 4;
        Bitmap expected = Copy(b);
        // Each pass erodes the result of the one before and again treats everything outside the
        // rectangle as white, so the cleared border moves inwards by one dot per pass.
        for (int p = 0; p < passes; ++p) expected = ReferenceErosion(expected, r.x, r.y, r.width, r.height);
        ASSERT_EQ(ZOK2ImageContraction(&b.image(), &r, passes), 0);
        ASSERT_EQ(testkit::CountDifferences(b, expected), 0) << "round " << round << " passes " << passes;
    }
}

TEST(Contraction, EdgeCases) {
    // A 5 x 5 square loses one dot on each side per pass: 3 x 3 leaves 9 dots, then 1, then none.
    const int expectedDots[] = {9, 1, 0};
    for (int passes = 1; passes <= 3; ++passes) {
        Bitmap square(9, 9);
        square.FillRect(2, 2, 5, 5);
        ZOK_RECT all{0, 0, 9, 9};
        ASSERT_EQ(ZOK2ImageContraction(&square.image(), &all, passes), 0);
        int count = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) count += square.Get(x, y);
        EXPECT_EQ(count, expectedDots[passes - 1]) << passes;
    }
    // A line one dot thick has no black neighbours above or below, so a single pass removes it
    // completely.
    Bitmap line(20, 5);
    line.FillRect(2, 2, 16, 1);
    ZOK_RECT all{0, 0, 20, 5};
    ASSERT_EQ(ZOK2ImageContraction(&line.image(), &all, 1), 0);
    Bitmap empty(20, 5);
    EXPECT_EQ(testkit::CountDifferences(line, empty), 0);

    // The image is all black, so even one unwanted pass would clear border dots and be noticed.
    // Zero and negative counts succeed without changing anything.
    Bitmap untouched(8, 8);
    untouched.FillRect(0, 0, 8, 8);
    Bitmap before = Copy(untouched);
    EXPECT_EQ(ZOK2ImageContraction(&untouched.image(), &all, 0), 0);
    EXPECT_EQ(ZOK2ImageContraction(&untouched.image(), &all, -3), 0);
    EXPECT_EQ(testkit::CountDifferences(untouched, before), 0);
}

// Rectangles reaching outside the image act on their part inside it; the
// caller's rectangle is left as it was.
TEST(Morphology, RectanglesAreClippedToTheImage) {
    std::mt19937 rng(31);
    for (int round = 0; round < 40; ++round) {
        Bitmap a = RandomBitmap(40, 30, rng, 3);
        // Both operations work in place, so each gets its own copy of the same random image.
        Bitmap b = Copy(a);
        // x runs from -30 to 29 and the width from 0 to 79, which gives rectangles that stick out,
        // are empty or miss the 40 x 30 image altogether.
        ZOK_RECT wide{static_cast<int16_t>(static_cast<int>(rng() % 60) - 30),
                      static_cast<int16_t>(static_cast<int>(rng() % 40) - 20), static_cast<int16_t>(rng() % 80),
                      static_cast<int16_t>(rng() % 60)};
        const ZOK_RECT original = wide;
        // The expected result uses the clipped part: x = -10 with width 30 becomes columns 0 to
        // 19. If nothing is left, the image must stay unchanged and the call still returns 0.
        const int x1 = std::max<int>(wide.x, 0), y1 = std::max<int>(wide.y, 0);
        const int x2 = std::min(wide.x + wide.width, 40), y2 = std::min(wide.y + wide.height, 30);
        Bitmap expected = x2 > x1 && y2 > y1 ? ReferenceErosion(a, x1, y1, x2 - x1, y2 - y1) : Copy(a);
        ASSERT_EQ(ZOK2ImageContraction(&a.image(), &wide, 1), 0);
        EXPECT_EQ(testkit::CountDifferences(a, expected), 0);
        Bitmap dilated = x2 > x1 && y2 > y1 ? ReferenceDilation(b, x1, y1, x2 - x1, y2 - y1, 1) : Copy(b);
        ASSERT_EQ(ZOK2ImageExpansion(&b.image(), &wide, 1), 0);
        EXPECT_EQ(testkit::CountDifferences(b, dilated), 0);
        EXPECT_EQ(std::memcmp(&wide, &original, sizeof wide), 0);
    }
}

TEST(Morphology, FailuresLeaveTheImageAlone) {
    Bitmap b = testkit::FromAscii({"..##..", ".####.", "..##.."});
    Bitmap before = Copy(b);
    ZOK_RECT all{0, 0, 6, 3};
    // Each of the first four allocations fails in turn. The failure is set again before the second
    // call, so the count starts afresh for the contraction.
    for (int failing = 1; failing <= 4; ++failing) {
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(ZOK2ImageExpansion(&b.image(), &all, 1), 1);
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(ZOK2ImageContraction(&b.image(), &all, 1), 1);
    }
    // Zero switches the forced failure off, so that it cannot reach later code.
    ZOKBasisFailAllocation(0);
    // One comparison covers all eight failed calls, since they all worked on the same bitmap.
    EXPECT_EQ(testkit::CountDifferences(b, before), 0);
    // A null image or rectangle gives 2, which keeps bad arguments apart from the 1 returned when
    // memory runs out.
    EXPECT_EQ(ZOK2ImageExpansion(nullptr, &all, 1), 2);
    EXPECT_EQ(ZOK2ImageContraction(&b.image(), nullptr, 1), 2);
}

}  // namespace
