// Noise removal against the definition on 4-connected components, and the
// reductions against OR over blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kanji/imagelib/image/noise.h"
#include "kanji/imagelib/image/reduce.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

// Checks ZOK2ClearNoise and the block reductions by running them on random and hand-drawn bitmaps
// and comparing the results dot by dot with slow, plain references. The noise calls change the
// bitmap in place, so the expected picture has to be computed from the input before the call. The
// reductions write packed rows into a caller's buffer, which FromBuffer turns back into a bitmap
// for the comparison. The random generators have fixed seeds, so a failing round comes out the
// same on the next run.
Bitmap Copy(const Bitmap& b) { return testkit::CopyOf(b); }

// The definition: label the 4-connected components of the dots inside the
// rectangle (flood fill), and clear the whole bounding box of each whose
// sides are both at most the size.
Bitmap ReferenceClearNoise(const Bitmap& in, int x, int y, int w, int h, int size) {
    // Boxes are cleared in the copy while the fill keeps reading the input, so an earlier clearing
    // cannot shorten a later component. In the case of the speck over the stroke's tip, the stroke
    // counts as 4 rows high and stays; judged after the clearing it would be 3 high and go.
    Bitmap out = Copy(in);
    // Indexed in rectangle coordinates as j * w + i; -1 marks a dot that no component has reached
    // yet.
    std::vector<int> label(static_cast<size_t>(w) * h, -1);
    int next = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (!in.Get(x + i, y + j) || label[j * w + i] >= 0) continue;
            int left = i, right = i, top = j, bottom = j;
            std::vector<std::pair<int, int>> stack{{i, j}};
            // Labelled when pushed, not when popped, so a dot with several black neighbours enters
            // the stack only once.
            label[j * w + i] = next;
            while (!stack.empty()) {
                auto [ci, cj] = stack.back();
                stack.pop_back();
                left = std::min(left, ci), right = std::max(right, ci);
                top = std::min(top, cj), bottom = std::max(bottom, cj);
                // Sides only, no diagonals: this is what makes two blobs that meet at a corner
                // separate components.
                const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& s : d) {
                    const int ni = ci + s[0], nj = cj + s[1];
                    // The bounds come first, because the label index is valid only inside the
                    // rectangle. They also stop the fill at the rectangle's edge where the black
                    // goes on beyond it.
                    if (ni < 0 || nj < 0 || ni >= w || nj >= h || label[nj * w + ni] >= 0 || !in.Get(x + ni, y + nj))
                        continue;
                    label[nj * w + ni] = next;
                    stack.push_back({ni, nj});
                }
            }
            ++next;
            // Both ends are inclusive, hence the + 1. A side is at least 1, so size 0 clears
            // nothing.
            if (right - left + 1 <= size && bottom - top + 1 <= size)
                out.FillRect(x + left, y + top, right - left + 1, bottom - top + 1, false);
        }
    return out;
}

TEST(ClearNoise, RandomImagesEqualDefinition) {
    std::mt19937 rng(314);
    for (int round = 0; round < 150; ++round) {
        const int W = 1 + rng() % 90, H = 1 + rng() % 40;
        Bitmap b(W, H);
        // Between one dot in 2 and one in 6 is black, which gives anything from large merged
        // shapes to scattered specks.
        const int oneIn = 2 + rng() % 5;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) b.Set(x, y, rng() % oneIn == 0);
        // The corner lies in the image and the sides are drawn from what is left of it, so the
        // rectangle is never empty and needs no clipping here.
        const int rx = rng() % W, ry = rng() % H;
        ZOK_RECT r{static_cast<int16_t>(rx), static_cast<int16_t>(ry), static_cast<int16_t>(1 + rng() % (W - rx)),
                   static_cast<int16_t>(1 + rng() % (H - ry))};
        const int size = rng() % 6;
        Bitmap expected = ReferenceClearNoise(b, r.x, r.y, r.width, r.height, size);
        ASSERT_EQ(ZOK2ClearNoise(&b.image(), &r, static_cast<int16_t>(size)), 0);
        // The whole bitmap is compared, so a dot changed outside the rectangle fails too.
        ASSERT_EQ(testkit::CountDifferences(b, expected), 0) << "round " << round;
    }
}

TEST(ClearNoise, WideRowsWithManyRuns) {
    // 9,000 dots wide: up to 4,500 runs a row, within the kept runs.
    std::mt19937 rng(9);
    // With one dot in three black, a row averages about 9000 x 1/3 x 2/3 = 2,000 runs; the 4,500
    // would need strictly alternating dots.
    Bitmap b(9000, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 9000; ++x) b.Set(x, y, rng() % 3 == 0);
    ZOK_RECT r{0, 0, 9000, 12};
    Bitmap expected = ReferenceClearNoise(b, 0, 0, 9000, 12, 3);
    ASSERT_EQ(ZOK2ClearNoise(&b.image(), &r, 3), 0);
    EXPECT_EQ(testkit::CountDifferences(b, expected), 0);
}

// One picture before and after, as rows of text with # for black; both must have the same size.
struct NoiseCase {
    const char* what;
    int size;
    std::vector<std::string> in, out;
};

TEST(ClearNoise, Cases) {
    // The limit is inclusive: at size 3 a side of 3 goes and a side of 4 stays. The arms of a U
    // begin as separate runs and meet only in the last row, so the verdict has to wait for the
    // merged box: 5x4 stays at size 3, 4x3 goes at size 4.
    const NoiseCase cases[] = {
        {"3x3 blob and 1x3 line go, 4x1 line stays",
         3,
         {"###..#..####", "###..#......", "###..#......"},
         {"........####", "............", "............"}},
        {"2x2 blobs meeting at a corner are two components",
         2,
         {"##....", "##....", "..##..", "..##.."},
         {"......", "......", "......", "......"}},
        {"a large letter keeps every dot",
         3,
         {"#####", "..#..", "..#..", "..#..", "..#.."},
         {"#####", "..#..", "..#..", "..#..", "..#.."}},
        {"a U is merged at its bottom and judged on its whole 5x4 box",
         3,
         {"#...#", "#...#", "#...#", "#####"},
         {"#...#", "#...#", "#...#", "#####"}},
        {"a U within the size goes whole",
         4,
         {"#..#.", "#..#.", "####."},
         {".....", ".....", "....."}},
        {"diagonal specks beside a stroke are separate components",
         2,
         {"....#.", ".#..#.", "..#.#.", "....#.", "....#.", "##..#."},
         {"....#.", "....#.", "....#.", "....#.", "....#.", "....#."}},
        {"a speck's box over the tip of a stroke clears the tip",
         3,
         {"###.", "#...", "#.#.", "..#.", "..#.", "..#."},
         {"....", "....", "....", "..#.", "..#.", "..#."}},
    };
    for (const auto& c : cases) {
        Bitmap b = testkit::FromAscii(c.in);
        ZOK_RECT all{0, 0, static_cast<int16_t>(b.width()), static_cast<int16_t>(b.height())};
        ASSERT_EQ(ZOK2ClearNoise(&b.image(), &all, static_cast<int16_t>(c.size)), 0) << c.what;
        EXPECT_EQ(testkit::ToAscii(b), c.out) << c.what;
        // The reference is held to the same drawn pictures, so a mistake in it shows up here and
        // not as a puzzling mismatch in the random tests.
        Bitmap ref = ReferenceClearNoise(testkit::FromAscii(c.in), 0, 0, b.width(), b.height(), c.size);
        EXPECT_EQ(testkit::ToAscii(ref), c.out) << c.what << " (reference)";
    }
}

TEST(ClearNoise, ComponentCutByTheRectangleIsJudgedOnItsInsidePart) {
    Bitmap b(20, 10);
    // Columns 2 to 11 are black. The rectangle starts at column 10, so the inside part is 2x2 and
    // goes at size 3, while columns 10 and 11 are all that is lost and the eight dots from 2 to 9
    // stay.
    b.FillRect(2, 2, 10, 2);  // 10 wide, but only 2 of it inside the rectangle
    ZOK_RECT r{10, 0, 10, 10};
    ASSERT_EQ(ZOK2ClearNoise(&b.image(), &r, 3), 0);
    EXPECT_EQ(testkit::ToAscii(b)[2], "..########..........");
    // A rectangle reaching outside the image is clipped; outside does nothing.
    Bitmap c(20, 10);
    c.FillRect(18, 8, 2, 2);
    // Clipped to the 20x10 image this is columns 15 to 19 and rows 5 to 9, which holds the whole
    // 2x2 blob.
    ZOK_RECT past{15, 5, 100, 100};
    ASSERT_EQ(ZOK2ClearNoise(&c.image(), &past, 2), 0);
    EXPECT_FALSE(c.Get(19, 9));
    // Clipping must not be written back into the caller's rectangle.
    EXPECT_EQ(past.width, 100);
    // Ends at column and row -30, so nothing overlaps; that counts as success, unlike the null
    // image below, which gives 2.
    ZOK_RECT away{-40, -40, 10, 10};
    EXPECT_EQ(ZOK2ClearNoise(&c.image(), &away, 2), 0);
    EXPECT_EQ(ZOK2ClearNoise(nullptr, &away, 2), 2);
}

TEST(ClearNoise, MemoryFailureKeepsWhatWasClearedAndFreesRecords) {
    std::mt19937 rng(1);
    Bitmap b(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) b.Set(x, y, rng() % 4 == 0);
    ZOK_RECT all{0, 0, 64, 32};
    int failures = 0;
    // Fourteen tries, failing allocation 1, 4, 7 and so on up to 40.
    for (int failing = 1; failing <= 40; failing += 3) {
        // Copied before the count is taken and the failure is armed, so the copy's own storage
        // affects neither.
        Bitmap work = Copy(b);
        const long before = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(failing);
        const int result = ZOK2ClearNoise(&work.image(), &all, 2);
        // Disarmed at once; a count the call did not reach would otherwise strike a later
        // allocation.
        ZOKBasisFailAllocation(0);
        // 0 is allowed because a high count may lie beyond the last allocation the call makes.
        EXPECT_TRUE(result == 1 || result == 0);
        failures += result == 1;
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << "failing allocation " << failing;
    }
    // At least six tries must fail. The sixth number tried is 16, so the call has to get as far as
    // a 16th allocation.
    EXPECT_GT(failures, 5) << "the component records must be reached by the failures";
}

// OR over factor x factor blocks of the rectangle, cut at its edges.
Bitmap ReferenceReduce(const Bitmap& in, int x, int y, int w, int h, int f) {
    // Rounded up, so a partial block at the right or bottom edge still gets a cell: 9 dots by 2
    // give 5 cells.
    Bitmap out((w + f - 1) / f, (h + f - 1) / f);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (in.Get(x + i, y + j)) out.Set(i / f, j / f);
    return out;
}

// Unpacks rows whose leftmost dot is the top bit of a byte: dot 10 is byte 1, bit 5, mask 0x20.
// The width may be less than the stride holds.
Bitmap FromBuffer(const std::vector<uint8_t>& buffer, int width, int height, int stride) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.Set(x, y, (buffer[y * stride + x / 8] >> (7 - x % 8)) & 1);
    return b;
}

TEST(Reduce, By4And2EqualOrOverBlocks) {
    std::mt19937 rng(17);
    for (int round = 0; round < 100; ++round) {
        const int W = 1 + rng() % 150, H = 1 + rng() % 30;
        Bitmap b(W, H);
        // At one dot in 23 about half of the full 4x4 blocks stay white, so both outcomes of the
        // OR are exercised.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) b.Set(x, y, rng() % 23 == 0);
        // Dirty padding must not count.
        if (W % 8) b.image().data[(W - 1) / 8] |= static_cast<uint8_t>(0xFF >> (W % 8));
        for (int f : {4, 2}) {
            // Cells are rounded up to whole 16-bit words. For W = 150, by 4 gives 38 cells, 3
            // words, 6 bytes; by 2 gives 75 cells, 5 words, 10 bytes.
            const int stride = f == 4 ? ((W + 3) / 4 + 15) / 16 * 2 : ((W + 1) / 2 + 15) / 16 * 2;
            const int rows = (H + f - 1) / f;
            // Prefilled with a pattern, so a byte the reduction leaves unwritten, or merely ORs
            // into, shows up as stray black dots.
            std::vector<uint8_t> out(static_cast<size_t>(stride) * rows, 0xAA);
            const int got = f == 4 ? ReduceImageBy4(b.image().data, out.data(), W, H, b.image().bytesPerRow)
                                   : ReduceImageBy2(b.image().data, out.data(), W, H, b.image().bytesPerRow);
            ASSERT_EQ(got, stride);
            Bitmap expected = ReferenceReduce(b, 0, 0, W, H, f);
            ASSERT_EQ(testkit::CountDifferences(FromBuffer(out, expected.width(), rows, stride), expected), 0)
                << W << "x" << H << " by " << f;
            // Nothing beyond the reduced width is set.
            Bitmap whole = FromBuffer(out, stride * 8, rows, stride);
            for (int y = 0; y < rows; ++y)
                for (int x = expected.width(); x < stride * 8; ++x) ASSERT_FALSE(whole.Get(x, y));
        }
    }
}

TEST(Reduce, WorkedSizes) {
    Bitmap page(1700, 2200);
    page.Set(1699, 2199);
    // 1700 / 4 = 425 cells need 27 words, or 54 bytes, and 2200 / 4 = 550 rows.
    std::vector<uint8_t> out(54 * 550);
    EXPECT_EQ(ReduceImageBy4(page.image().data, out.data(), 1700, 2200, page.image().bytesPerRow), 54);
    // Dot (1699, 2199) falls in cell 424 of row 549. 424 / 8 = 53, so this is the very last byte
    // of the buffer, top bit.
    EXPECT_EQ(out[549 * 54 + 424 / 8], 0x80 >> (424 % 8));

    Bitmap nine(9, 1);
    nine.Set(8, 0);
    std::vector<uint8_t> half(2);
    EXPECT_EQ(ReduceImageBy2(nine.image().data, half.data(), 9, 1, nine.image().bytesPerRow), 2);
    // Dot 8 goes to cell 4, and 0x80 >> 4 is 0x08.
    EXPECT_EQ(half[0], 0x08);

    // A source stride far wider than the width writes only the reduced row.
    std::vector<uint8_t> wide(64 * 4, 0xFF);
    std::vector<uint8_t> small(2);
    // The stride of 64 bytes only steps between source rows; the width of 8 gives two cells, hence
    // 0xC0 and a white second byte.
    EXPECT_EQ(ReduceImageBy4(wide.data(), small.data(), 8, 4, 64), 2);
    EXPECT_EQ(small[0], 0xC0);
    EXPECT_EQ(small[1], 0x00);
}

TEST(Reduce, ByFactorEqualsOrOverCells) {
    std::mt19937 rng(23);
    for (int round = 0; round < 100; ++round) {
        const int W = 1 + rng() % 120, H = 1 + rng() % 40;
        Bitmap b(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) b.Set(x, y, rng() % 17 == 0);
        const int x = rng() % W, y = rng() % H, w = 1 + rng() % (W - x), h = 1 + rng() % (H - y);
        const int f = 2 + rng() % 5;
        const int stride = ((w + f - 1) / f + 15) / 16 * 2;
        const int rows = (h + f - 1) / f;
        // This reduction takes a buffer of 16-bit words, so a row is stride / 2 elements.
        std::vector<uint16_t> out(static_cast<size_t>(stride / 2) * rows, 0);
        ASSERT_EQ(ReduceImageByFactor(b.image().data, out.data(), x, y, w, h, f, b.image().bytesPerRow), stride);
        // Read back in memory order, which requires the leftmost dots in the first byte of each
        // word whatever the machine's byte order.
        std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(out.data()),
                                   reinterpret_cast<uint8_t*>(out.data()) + out.size() * 2);
        Bitmap expected = ReferenceReduce(b, x, y, w, h, f);
        ASSERT_EQ(testkit::CountDifferences(FromBuffer(bytes, expected.width(), rows, stride), expected), 0) << round;
    }
    Bitmap glyph(100, 100);
    glyph.Set(99, 99);
    // 100 dots by 3 give 34 cells, 3 words a row, for 34 rows.
    std::vector<uint16_t> out(3 * 34, 0);
    EXPECT_EQ(ReduceImageByFactor(glyph.image().data, out.data(), 0, 0, 100, 100, 3, glyph.image().bytesPerRow), 6);
    const auto* bytes = reinterpret_cast<const uint8_t*>(out.data());
    EXPECT_EQ(bytes[33 * 6 + 4], 0x80 >> 1);  // cell 33 of row 33 covers the one dot (99, 99)
    // Factor 0 has no blocks; the call must answer with stride 0 and not divide by it.
    EXPECT_EQ(ReduceImageByFactor(glyph.image().data, out.data(), 0, 0, 100, 100, 0, glyph.image().bytesPerRow), 0);
}

}  // namespace
