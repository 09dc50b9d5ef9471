// Part images: geometry of the margins, the copied dots against a dot-by-dot
// reference, rectangles reaching outside the image, and freeing.
#include <gtest/gtest.h>

#include <random>

#include "kanji/imagelib/image/image_records.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

// Cuts rectangles out of small source bitmaps with Zok2GetPartImage and checks the size, the bytes
// and the dots of the copy. In the part image the rectangle starts at dot 8 of row 0, so the first
// byte of a row is white margin and the copied dots begin on a byte boundary. A successful call
// gives the test an image to release, either with ZOKFreeImage or by handing it to Bitmap::Adopt.
// After a failed call there is nothing to release.
Bitmap RandomBitmap(int w, int h, std::mt19937& rng) { return testkit::RandomBitmap(w, h, rng, 3); }

// Every dot of the part image against the definition: dot 8 + k of row i is
// source dot (x + k, y + i) inside the rectangle (white outside the source),
// all else white.
void ExpectPartMatches(const Bitmap& part, const Bitmap& source, const ZOK_RECT& r) {
    for (int i = 0; i < part.height(); ++i)
        for (int d = 0; d < part.width(); ++d) {
            // Negative in the left margin, which the next line therefore counts as outside.
            const int k = d - 8;
            const bool inside = i < r.height && k >= 0 && k < r.width;
            const bool expected = inside && source.Get(r.x + k, r.y + i);
            ASSERT_EQ(part.Get(d, i), expected) << "dot " << d << " row " << i;
        }
}

struct Geometry {
    int width, stride;
};

TEST(PartImage, Geometry) {
    // The strides are the width rounded up to 16 dots plus 16 more for the margins: 16 gives 32
    // dots or 4 bytes, 17 gives 48 dots or 6 bytes.
    const Geometry cases[] = {{1, 4}, {16, 4}, {17, 6}, {10, 4}, {32, 6}};
    Bitmap source(64, 8);
    for (const auto& c : cases) {
        ZOK_IMAGE out{};
        ZOK_RECT r{0, 0, static_cast<int16_t>(c.width), 5};
        ASSERT_EQ(Zok2GetPartImage(&out, &source.image(), &r), 0);
        EXPECT_EQ(out.bytesPerRow, c.stride) << c.width;
        // The image's width is the full padded row, not the rectangle's width plus margins.
        EXPECT_EQ(out.width, c.stride * 8);
        // Five rows of the rectangle and two white ones below them.
        EXPECT_EQ(out.height, 7);
        ZOKFreeImage(&out);
    }
}

TEST(PartImage, ByteAlignedRectangleCopiesBytes) {
    std::mt19937 rng(7);
    Bitmap source = RandomBitmap(48, 6, rng);
    // Column 16 is source byte 2 and 24 dots are 3 bytes, so no shifting is needed: output byte 1
    // + k equals source byte 2 + k, one row further down.
    ZOK_RECT r{16, 1, 24, 4};
    ZOK_IMAGE out{};
    ASSERT_EQ(Zok2GetPartImage(&out, &source.image(), &r), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.data[i * out.bytesPerRow], 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out.data[i * out.bytesPerRow + 1 + k], source.image().data[(1 + i) * source.image().bytesPerRow + 2 + k]);
    }
    ZOKFreeImage(&out);
}

TEST(PartImage, TenWideKeepsDots8To17) {
    Bitmap source(32, 3);
    // All black, so a dot copied beyond the rectangle's width cannot hide.
    source.FillRect(0, 0, 32, 3);
    // Column 5 is not on a byte boundary, so each output byte is put together from two source
    // bytes.
    ZOK_RECT r{5, 0, 10, 3};
    ZOK_IMAGE out{};
    ASSERT_EQ(Zok2GetPartImage(&out, &source.image(), &r), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out.data[i * out.bytesPerRow + 0], 0x00);
        EXPECT_EQ(out.data[i * out.bytesPerRow + 1], 0xFF);
        EXPECT_EQ(out.data[i * out.bytesPerRow + 2], 0xC0);  // dots 16, 17; the 6 after cleared
    }
    // The bitmap takes over the image, so no ZOKFreeImage follows.
    Bitmap part = Bitmap::Adopt(out);
    ExpectPartMatches(part, source, r);
}

TEST(PartImage, RandomRectanglesMatchDefinition) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        const int w = 1 + rng() % 70, h = 1 + rng() % 12;
        Bitmap source = RandomBitmap(w, h, rng);
        ZOK_RECT r;
        // From -10 to w + 9, so a rectangle may miss the source completely and must then come out
        // white. The inner cast is needed because the generator's values are unsigned and the
        // subtraction would wrap.
        r.x = static_cast<int16_t>(static_cast<int>(rng() % (w + 20)) - 10);
        r.y = static_cast<int16_t>(static_cast<int>(rng() % (h + 6)) - 3);
        r.width = static_cast<int16_t>(1 + rng() % 40);
        r.height = static_cast<int16_t>(1 + rng() % 10);
        ZOK_IMAGE out{};
        ASSERT_EQ(Zok2GetPartImage(&out, &source.image(), &r), 0);
        Bitmap part = Bitmap::Adopt(out);
        SCOPED_TRACE(testing::Message() << "source " << w << "x" << h << " rect " << r.x << "," << r.y << " "
                                        << r.width << "x" << r.height);
        ExpectPartMatches(part, source, r);
    }
}

TEST(PartImage, LastByteOfRowIsNotReadPast) {
    // Width 16, x 4, w 10: the copy ends in the row's last byte; the byte
    // after it (the next row, or past the block for the last row) is white.
    Bitmap source(16, 2);
    source.FillRect(0, 0, 16, 2);
    // Row 1 is the last row. Source dots 4 to 13 become 0xFF and 0xC0; filling the second output
    // byte by shifting would ask for a byte past the end of the row.
    ZOK_RECT r{4, 1, 10, 1};
    ZOK_IMAGE out{};
    ASSERT_EQ(Zok2GetPartImage(&out, &source.image(), &r), 0);
    EXPECT_EQ(out.data[1], 0xFF);
    EXPECT_EQ(out.data[2], 0xC0);
    ZOKFreeImage(&out);
}

TEST(PartImage, DirtyPaddingReadsWhite) {
    Bitmap source(12, 1);
    source.image().data[0] = 0xFF;
    source.image().data[1] = 0xFF;  // dots 12..15 are padding
    ZOK_RECT r{8, 0, 8, 1};
    ZOK_IMAGE out{};
    ASSERT_EQ(Zok2GetPartImage(&out, &source.image(), &r), 0);
    // Source dots 8 to 11 are real and give 0xF0; the four padding bits are set but must not be
    // copied.
    EXPECT_EQ(out.data[1], 0xF0);
    ZOKFreeImage(&out);
}

TEST(PartImage, BadArgumentsGiveMinusOneAndNullData) {
    Bitmap source(16, 4);
    ZOK_IMAGE out{};
    // Any non-null value would do; it proves that the failing call writes the null itself.
    out.data = reinterpret_cast<uint8_t*>(&out);  // must be overwritten with null
    ZOK_RECT empty{0, 0, 0, 3};
    EXPECT_EQ(Zok2GetPartImage(&out, &source.image(), &empty), -1);
    EXPECT_EQ(out.data, nullptr);
    ZOK_RECT flat{0, 0, 3, -1};
    EXPECT_EQ(Zok2GetPartImage(&out, &source.image(), &flat), -1);
    ZOK_RECT ok{0, 0, 3, 3};
    EXPECT_EQ(Zok2GetPartImage(&out, nullptr, &ok), -1);
    EXPECT_EQ(Zok2GetPartImage(&out, &source.image(), nullptr), -1);
    EXPECT_EQ(Zok2GetPartImage(nullptr, &source.image(), &ok), -1);
    // 32767 rounds up to 32768, and 16 more make 32784, above the 16-bit limit of 32767.
    ZOK_RECT huge{0, 0, 32767, 2};  // the output width would not fit 16 bits
    EXPECT_EQ(Zok2GetPartImage(&out, &source.image(), &huge), -1);
}

TEST(PartImage, MemoryFailure) {
    Bitmap source(16, 4);
    ZOK_RECT r{0, 0, 8, 2};
    ZOK_IMAGE out{};
    // Armed after the source exists, so the first allocation inside the call is the one that
    // fails.
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(Zok2GetPartImage(&out, &source.image(), &r), -1);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(out.data, nullptr);
}

TEST(PartImage, FreeTwiceFreesOnce) {
    Bitmap source(16, 4);
    ZOK_RECT r{0, 0, 8, 2};
    ZOK_IMAGE out{};
    ASSERT_EQ(Zok2GetPartImage(&out, &source.image(), &r), 0);
    ZOKFreeImage(&out);
    EXPECT_EQ(out.data, nullptr);
    // Freeing resets the data pointer but leaves the size fields. The null pointer is what makes
    // the second call harmless.
    EXPECT_EQ(out.width, 32);
    ZOKFreeImage(&out);
    ZOKFreeImage(nullptr);
}

}  // namespace
