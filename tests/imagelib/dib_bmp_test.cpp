// DIB blocks and BMP files: header values of the worked example, images
// saved and read back by netpbm's bmptopnm, and the guarded failure paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "kanji/imagelib/dib/dib.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

// Checks the DIB and BMP functions from three sides: saved bytes against values worked out by
// hand, images sent through the netpbm tools and back, and calls that must fail with a given code
// or null. ReadFile, LE16 and LE32 look at saved files byte by byte, apart from the library's own
// header types. Blocks the library returns are given back with ZOK2MemFree, and a test that sets
// ZOKBasisFailAllocation to 1 sets it back to 0 after the call it is meant for.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before its shift, because a byte of 0x80 or more shifted by 24 does
    // not fit an int. The caller must know that at + 3 lies inside the vector.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t LE16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// A new generator for each call makes the image depend on the size and the seed alone.
Bitmap RandomBitmap(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    return testkit::RandomBitmap(w, h, rng, 4);
}

TEST(Bmp, WorkedExampleHeader) {
    // 1700 dots round up to 54 words of 32, a stride of 216 bytes; 216 * 2200 = 475200, and 62
    // bytes of headers and palette bring the file to 475262.
    Bitmap page(1700, 2200);
    page.FillRect(100, 200, 50, 3);
    const std::string path = testkit::ScratchDir("bmp_header") + "/page.bmp";
    const unsigned dpis[] = {200, 300, 400};
    // The dpi values over 0.0254 as whole numbers: 300 gives 11811.02 and 400 gives 15748.03.
    const uint32_t ppm[] = {7874, 11811, 15748};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ZOK2SaveBmp(&page.image(), path.c_str(), dpis[i], dpis[i]), 0);
        const auto file = ReadFile(path);
        // Stops the test on a short file before the reads below could pass its end.
        ASSERT_EQ(file.size(), 475262u);
        // The letters B and M, 0x42 and 0x4D, read as one little-endian number.
        EXPECT_EQ(LE16(file, 0), 0x4D42);
        EXPECT_EQ(LE32(file, 2), 475262u);
        EXPECT_EQ(LE32(file, 6), 0u);
        EXPECT_EQ(LE32(file, 10), 62u);
        EXPECT_EQ(LE32(file, 14), 40u);
        EXPECT_EQ(LE32(file, 18), 1700u);
        EXPECT_EQ(LE32(file, 22), 2200u);
        EXPECT_EQ(LE16(file, 26), 1);
        EXPECT_EQ(LE16(file, 28), 1);
        EXPECT_EQ(LE32(file, 30), 0u);
        EXPECT_EQ(LE32(file, 34), 475200u);  // stride 216
        EXPECT_EQ(LE32(file, 38), ppm[i]);
        EXPECT_EQ(LE32(file, 42), ppm[i]);
        EXPECT_EQ(LE32(file, 46), 0u);
        EXPECT_EQ(LE32(file, 54), 0x00FFFFFFu);  // entry 0 white
        EXPECT_EQ(LE32(file, 58), 0u);           // entry 1 black
    }
}

TEST(Bmp, BmptopnmReadsBackTheImage) {
    if (!testkit::HaveProgram("bmptopnm")) GTEST_SKIP() << "netpbm not installed";
    const std::string dir = testkit::ScratchDir("bmp_netpbm");
    // Widths below one byte and on either side of a 32-dot word, where mistakes in the padding or
    // in the last bits would show.
    const int sizes[][2] = {{1, 1}, {7, 3}, {31, 5}, {33, 17}, {100, 9}, {257, 40}};
    unsigned seed = 1;
    for (const auto& s : sizes) {
        Bitmap image = RandomBitmap(s[0], s[1], seed++);
        const std::string bmp = dir + "/image.bmp", pbm = dir + "/image.pbm";
        ASSERT_EQ(ZOK2SaveBmp(&image.image(), bmp.c_str(), 300, 300), 0);
        // The threshold step brings the picture back to pure black and white, the form ReadPbm is
        // given. A shell pipe reports the status of its last command only, so a failure further
        // ahead shows up at ReadPbm.
        ASSERT_EQ(testkit::RunCommand("bmptopnm '" + bmp + "' 2>/dev/null | pamditherbw -threshold 2>/dev/null | "
                                      "pamtopnm > '" + pbm + "' 2>/dev/null"),
                  0);
        Bitmap back;
        ASSERT_TRUE(testkit::ReadPbm(pbm, &back)) << s[0] << "x" << s[1];
        EXPECT_EQ(testkit::CountDifferences(image, back), 0) << s[0] << "x" << s[1];
    }
}

TEST(Dib, AreaLayouts) {
    struct Case {
        unsigned width, height, bits;
        // Rows round up to 4 bytes: 10 dots of 24 bits take 30 bytes, so 32, and 9 dots of 4 bits
        // take 5, so 8. The palette has 4 bytes for each of 2^bits colours, and none at 24 bits.
        uint32_t stride, paletteBytes;
    } cases[] = {{1700, 2200, 1, 216, 8}, {10, 3, 24, 32, 0}, {10, 3, 8, 12, 1024}, {9, 2, 4, 8, 64}};
    for (const auto& c : cases) {
        uint8_t* block = ZOK2CreateDIBArea(c.width, c.height, c.bits);
        ASSERT_NE(block, nullptr);
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(block);
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, static_cast<int32_t>(c.width));
        EXPECT_EQ(h->biHeight, static_cast<int32_t>(c.height));
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, c.bits);
        EXPECT_EQ(h->biSizeImage, c.stride * c.height);
        EXPECT_EQ(h->biClrUsed, 0u);
        // Entry 0 is white and entry 1 black; both have a zero fourth byte.
        if (c.paletteBytes) {
            const uint8_t white[] = {255, 255, 255, 0, 0, 0, 0, 0};
            EXPECT_EQ(std::memcmp(block + 40, white, 8), 0);
        }
        // The last 4 bytes of every row are cleared (rows begin after the palette space).
        for (unsigned k = 0; k < c.height; ++k)
            for (unsigned i = c.stride - 4; i < c.stride; ++i) EXPECT_EQ(block[40 + c.paletteBytes + k * c.stride + i], 0);
        ZOK2MemFree(block);
    }
}

TEST(Dib, SizesThatDoNotFitGiveNull) {
    EXPECT_EQ(ZOK2CreateDIBArea(0, 10, 1), nullptr);
    EXPECT_EQ(ZOK2CreateDIBArea(10, 0, 1), nullptr);
    EXPECT_EQ(ZOK2CreateDIBArea(10, 10, 0), nullptr);
    EXPECT_EQ(ZOK2CreateDIBArea(10, 10, 33), nullptr);
    EXPECT_EQ(ZOK2CreateDIBArea(0xFFFFFFFFu, 2, 32), nullptr);    // wraps in 32 bits
    EXPECT_EQ(ZOK2CreateDIBArea(70000, 70000, 24), nullptr);      // image size beyond 32 bits
    EXPECT_EQ(ZOK2CreateDIB(4, 4, 1, nullptr, 2, 300, 300), nullptr);
    // The size asked for is a good one, so the null can come only from the forced allocation
    // failure.
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOK2CreateDIBArea(10, 10, 1), nullptr);
    ZOKBasisFailAllocation(0);
}

TEST(Dib, RowsAreCopiedBottomUpAndWideSourceRowsAreCut) {
    // 3 rows of 8 dots with a source stride of 40 bytes: only 4 bytes (the
    // DIB stride) of each row are taken.
    std::vector<uint8_t> source(3 * 40);
    // Each source row has its own high digit, 0x10 to 0x1F in the first and 0x30 to 0x3F in the
    // last, so swapped rows cannot compare equal.
    for (int y = 0; y < 3; ++y)
        for (int i = 0; i < 40; ++i) source[y * 40 + i] = static_cast<uint8_t>(0x10 * (y + 1) + i % 16);
    BITMAPINFOHEADER* dib = ZOK2CreateDIB(8, 3, 1, source.data(), 40, 200, 400);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->biXPelsPerMeter, 7874);
    EXPECT_EQ(dib->biYPelsPerMeter, 15748);
    // The rows begin after the 40-byte header and two palette entries of 4 bytes.
    const uint8_t* rows = reinterpret_cast<uint8_t*>(dib) + 48;
    // DIB row 0 is the bottom one, so k = 0 is compared with source row 2.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(std::memcmp(rows + 4 * k, source.data() + (2 - k) * 40, 4), 0) << k;
    ZOK2MemFree(dib);

    // A short source row leaves the rest of the DIB row white.
    const uint8_t narrow[] = {0xFF, 0xFF};
    // 40 dots need 5 bytes, padded to 8, but the source row is 1 byte long. The second 0xFF in
    // narrow lies just past that row and must not turn up in the DIB.
    dib = ZOK2CreateDIB(40, 1, 1, narrow, 1, 0, 0);
    ASSERT_NE(dib, nullptr);
    rows = reinterpret_cast<uint8_t*>(dib) + 48;
    EXPECT_EQ(rows[0], 0xFF);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(rows[i], 0) << i;
    ZOK2MemFree(dib);
}

TEST(Bmp, ZeroImageSizeWritesCompleteFile) {
    uint8_t* block = ZOK2CreateDIBArea(20, 5, 8);
    ASSERT_NE(block, nullptr);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
    // With no size in the header the writer has to work out 20 * 5 = 100 itself.
    h->biSizeImage = 0;
    h->biXPelsPerMeter = 1234;
    // The rows begin after the header and 256 palette entries of 4 bytes. The fill reaches the
    // last dot, so the last byte of the file shows that the image was written to its end.
    std::memset(block + 40 + 1024, 0x5A, 20 * 5);  // stride 20
    const std::string path = testkit::ScratchDir("bmp_zero") + "/z.bmp";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ZOK2WriteBMP(f, h), 0);
    std::fclose(f);
    const auto file = ReadFile(path);
    ASSERT_EQ(file.size(), 14u + 40 + 1024 + 100);
    EXPECT_EQ(LE32(file, 2), file.size());
    EXPECT_EQ(LE32(file, 10), 14u + 40 + 1024);
    EXPECT_EQ(LE32(file, 34), 100u);  // the computed image size
    EXPECT_EQ(LE32(file, 38), 0u);    // the plain header has no resolution
    EXPECT_EQ(file.back(), 0x5A);
    ZOK2MemFree(block);
}

TEST(Bmp, BadHeadersWriteNothing) {
    uint8_t* block = ZOK2CreateDIBArea(20, 5, 8);
    ASSERT_NE(block, nullptr);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
    // Each case starts from this copy, so one case's damage does not carry over to the next.
    const BITMAPINFOHEADER good = *h;
    const std::string path = testkit::ScratchDir("bmp_bad") + "/bad.bmp";
    // Each spoil function leaves one thing wrong. The 1-bit case also sets the image size to 4 * 5
    // = 20, the right one for that depth, so that only the colour count is at fault; 101 is one
    // more than 20 * 5.
    struct Bad {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
    } cases[] = {
        {"colours above 2^8", [](BITMAPINFOHEADER& x) { x.biClrUsed = 257; }},
        {"colours above 2^1", [](BITMAPINFOHEADER& x) { x.biBitCount = 1; x.biClrUsed = 3; x.biSizeImage = 20; }},
        {"colours above 256 at 24 bits", [](BITMAPINFOHEADER& x) { x.biBitCount = 24; x.biClrUsed = 300; }},
        {"image size above height x stride", [](BITMAPINFOHEADER& x) { x.biSizeImage = 101; }},
        {"header size", [](BITMAPINFOHEADER& x) { x.biSize = 124; }},
        {"no width", [](BITMAPINFOHEADER& x) { x.biWidth = 0; }},
        {"no bits", [](BITMAPINFOHEADER& x) { x.biBitCount = 0; }},
    };
    for (const auto& c : cases) {
        *h = good;
        c.spoil(*h);
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(ZOK2WriteBMP(f, h), 1544) << c.what;
        // A position of 0 shows that the header is checked before the first byte goes out.
        EXPECT_EQ(std::ftell(f), 0) << c.what;
        std::fclose(f);
    }
    EXPECT_EQ(ZOK2WriteBMP(nullptr, h), 1544);
    ZOK2MemFree(block);
}

TEST(Bmp, ShortWriteGives1544) {
    uint8_t* block = ZOK2CreateDIBArea(16, 2, 1);
    ASSERT_NE(block, nullptr);
    const std::string path = testkit::ScratchDir("bmp_short") + "/r.bmp";
    { std::ofstream(path) << "x"; }
    FILE* f = std::fopen(path.c_str(), "rb");  // writes to a read-only stream fail
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ZOK2WriteBMP(f, reinterpret_cast<BITMAPINFOHEADER*>(block)), 1544);
    std::fclose(f);
    ZOK2MemFree(block);
}

TEST(Bmp, SaveFailures) {
    Bitmap image(8, 8);
    const std::string dir = testkit::ScratchDir("bmp_fail");
    // The codes tell the stages apart: 1537 when the file cannot be opened, 1 when the DIB cannot
    // be made, 1544 when writing fails.
    EXPECT_EQ(ZOK2SaveBmp(&image.image(), (dir + "/no/such/dir/x.bmp").c_str(), 300, 300), 1537);
    const std::string path = dir + "/never.bmp";
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ZOK2SaveBmp(&image.image(), path.c_str(), 300, 300), 1);
    ZOKBasisFailAllocation(0);
    EXPECT_FALSE(std::ifstream(path).good()) << "no file is created when the DIB cannot be made";
    EXPECT_EQ(ZOK2SaveBmp(nullptr, path.c_str(), 300, 300), 1);
    // On Linux this device can be opened but refuses writes as a full disk does. The file is only
    // 62 + 32 = 94 bytes, small enough to stay in the stream's buffer, so the error may come up
    // only at the flush or the close.
    if (std::ifstream("/dev/full").good()) {
        EXPECT_EQ(ZOK2SaveBmp(&image.image(), "/dev/full", 300, 300), 1544);
    }
}

TEST(Bmp, FileHeaderForPaletteCounts) {
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biSizeImage = 100;
    BITMAPFILEHEADER f{};
    // The offset is 54 plus 4 bytes a palette entry. With no count given, 4 bits mean 16 entries
    // (54 + 64 = 118) and 8 bits 256 (1078); a given count wins, so 16 at 8 bits is 118 and 3 at
    // 32 bits is 66.
    const struct {
        uint16_t bits;
        uint32_t used, offset;
    } cases[] = {{1, 0, 62}, {4, 0, 118}, {8, 0, 1078}, {24, 0, 54}, {8, 16, 118}, {32, 3, 66}};
    for (const auto& c : cases) {
        h.biBitCount = c.bits;
        h.biClrUsed = c.used;
        ZOK2SetBITMAPFILEHADER(&f, &h);
        // The file header is packed: read its fields by value.
        const uint16_t type = f.bfType, reserved = f.bfReserved1 | f.bfReserved2;
        const uint32_t offset = f.bfOffBits, size = f.bfSize;
        EXPECT_EQ(type, 0x4D42);
        EXPECT_EQ(offset, c.offset);
        // The file size is the offset plus the image size of 100 set above.
        EXPECT_EQ(size, c.offset + 100);
        EXPECT_EQ(reserved, 0);
    }
}

}  // namespace
