// BMP files made field by field that are cut short, lie about their sizes
// or carry run-length data that strays outside the image: each gives the
// DIB that the reader's rules say, or nothing, and never reads or writes
// outside its blocks (run under the sanitizers).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/imagefiles/image_readers.h"
#include "pagehub/src/page/page_check.h"
#include "platform/basis/images/dib_access.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/image_tools.h"

namespace {

// The defaults describe an uncompressed 8 x 4 file of 8 bits. Nothing ties the fields to each
// other: sides, coloursUsed and the real lengths of palette and pixels are set apart, which lets a
// test make a header that lies.
struct BmpSpec {
    std::string magic = "BM";
    uint32_t headerSize = 40;
    int32_t width = 8;
    int32_t height = 4;
    uint16_t bits = 8;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint8_t> pixels;
};

// Lowest byte first, as BMP stores its numbers: 40 becomes 28 00 00 00 in hexadecimal.
void Put32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(static_cast<char>(v >> (8 * i)));
}
void Put16(std::string* s, uint16_t v) {
    s->push_back(static_cast<char>(v)), s->push_back(static_cast<char>(v >> 8));
}

std::string MakeBmp(const BmpSpec& b) {
    std::string s = b.magic;
    // The offset follows the palette really written and not coloursUsed: a 40-byte header with 256
    // entries puts the rows at 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + b.headerSize + 4 * static_cast<uint32_t>(b.palette.size());
    Put32(&s, offset + static_cast<uint32_t>(b.pixels.size()));
    Put32(&s, 0);
    Put32(&s, offset);
    Put32(&s, b.headerSize);
    // The 12-byte header has 16-bit sides and ends after the bit count, so compression and
    // coloursUsed are not written for it.
    if (b.headerSize == 12) {
        Put16(&s, static_cast<uint16_t>(b.width)), Put16(&s, static_cast<uint16_t>(b.height));
        Put16(&s, 1), Put16(&s, b.bits);
    } else {
        Put32(&s, static_cast<uint32_t>(b.width)), Put32(&s, static_cast<uint32_t>(b.height));
        Put16(&s, 1), Put16(&s, b.bits);
        Put32(&s, b.compression), Put32(&s, 0), Put32(&s, 2835), Put32(&s, 2835);
        Put32(&s, b.coloursUsed), Put32(&s, 0);
        // Longer headers are filled up with zeros. The size must be 12 or at least 40 here,
        // because the subtraction is unsigned and would wrap.
        s.append(b.headerSize - 40, '\0');
    }
    // Written lowest byte first, 0x00RRGGBB gives the blue, green, red, zero order of a BMP colour
    // table.
    for (uint32_t entry : b.palette) Put32(&s, entry);
    s.append(reinterpret_cast<const char*>(b.pixels.data()), b.pixels.size());
    return s;
}

// Entry i has the grey level i, for example 0x070707 for 7, so an index and its colour can be told
// from each other's value.
std::vector<uint32_t> GreyPalette(int entries) {
    std::vector<uint32_t> p;
    for (int i = 0; i < entries; ++i) p.push_back(static_cast<uint32_t>(i) * 0x010101u);
    return p;
}

// An uncompressed 8-bit file whose row r is filled with the value r.
BmpSpec RowsOf(int width, int height) {
    BmpSpec b;
    b.width = width, b.height = height, b.palette = GreyPalette(256);
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 8 bytes. Rows are stored from
    // the bottom, so the value r is also the row's number from the bottom.
    const int rowBytes = (width + 3) / 4 * 4;
    for (int r = 0; r < height; ++r) b.pixels.insert(b.pixels.end(), rowBytes, static_cast<uint8_t>(r));
    return b;
}

class HandMadeBmp : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testkit::ScratchDir(std::string("bmp_handmade-") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        // The engine has to be ready before a file is loaded, since the run-length reader makes
        // its DIB through it.
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    }
    // Writes the bytes to a file and loads it. The caller frees the DIB with ZOKFreeImage; a
    // refused file gives a null pointer and a result of 0.
    BITMAPINFOHEADER* Load(const std::string& bytes, int* result) {
        const std::string path = dir_ + "/f.bmp";
        EXPECT_TRUE(imagetest::WriteBytes(path, bytes));
        BITMAPINFOHEADER* dib = nullptr;
        *result = ZOKLoadImage(path.c_str(), 1, &dib);
        return dib;
    }
    std::string dir_;
};

// Reads the palette index of one dot of an uncompressed DIB. With 4 bits the even x is in the high
// half of the byte; with 1 bit the leftmost dot is the highest bit, so x = 4 in 0x0F reads bit 3,
// which is 1.
uint8_t IndexAt(const BITMAPINFOHEADER* dib, int x, int rowFromBottom) {
    const uint8_t* row = GetDIBBits(dib) + GetDIBRowBytes(dib->biWidth, dib->biBitCount) * rowFromBottom;
    if (dib->biBitCount == 8) return row[x];
    if (dib->biBitCount == 4) return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

TEST_F(HandMadeBmp, FilesItCannotUseGiveNothing) {
    BmpSpec topDown = RowsOf(8, 4);
    topDown.height = -4;
    BmpSpec noWidth = RowsOf(8, 4);
    noWidth.width = 0;
    BmpSpec wide = RowsOf(8, 4);
    wide.width = 32768;
    BmpSpec core = RowsOf(8, 4);
    core.headerSize = 12;
    BmpSpec tablePast = RowsOf(8, 1);
    // The file has 14 + 40 + 16 + 8 = 78 bytes, while 1000 entries would need 4000 for the table
    // alone.
    tablePast.palette = GreyPalette(4), tablePast.coloursUsed = 1000;
    BmpSpec masksPast;
    // With compression 3 the colour masks follow the header, but this file has neither palette nor
    // pixels and ends at byte 54.
    masksPast.bits = 16, masksPast.compression = 3;
    BmpSpec badBits = RowsOf(8, 4);
    badBits.bits = 7;
    BmpSpec rleAt24 = RowsOf(8, 4);
    rleAt24.bits = 24, rleAt24.compression = 1, rleAt24.palette.clear();
    std::string ba = MakeBmp(RowsOf(8, 4));
    ba[0] = 'B', ba[1] = 'A';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"top-down", MakeBmp(topDown)},   {"width 0", MakeBmp(noWidth)},
        {"width 32768", MakeBmp(wide)},   {"12-byte header", MakeBmp(core)},
        {"table past end", MakeBmp(tablePast)}, {"masks past end", MakeBmp(masksPast)},
        {"7 bits", MakeBmp(badBits)},     {"RLE8 at 24 bits", MakeBmp(rleAt24)},
        {"BA", ba},                       {"53 bytes", MakeBmp(RowsOf(8, 4)).substr(0, 53)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at -1 so that the 0 checked below must have been written by the call.
        int result = -1;
        EXPECT_EQ(Load(c.bytes, &result), nullptr);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(HandMadeBmp, CutFilesKeepTheirWholeRows) {
    BmpSpec grey = RowsOf(8, 24);
    std::string bytes = MakeBmp(grey);
    // The header still claims 24 rows. The 3 bytes left over belong to an eleventh row, which must
    // be dropped.
    bytes.resize(14 + 40 + 1024 + 10 * 8 + 3);  // 10 whole rows and part of one
    BmpSpec mono;
    mono.bits = 1, mono.width = 16, mono.height = 24, mono.palette = {0x000000, 0xFFFFFF};
    for (int r = 0; r < 24; ++r) mono.pixels.insert(mono.pixels.end(), {0xF0, 0x0F, 0x00, 0x00});
    std::string monoBytes = MakeBmp(mono);
    monoBytes.resize(14 + 40 + 8 + 10 * 4);
    for (const std::string& file : {bytes, monoBytes}) {
        int result = 0;
        BITMAPINFOHEADER* dib = Load(file, &result);
        ASSERT_EQ(result, 1);
        EXPECT_EQ(dib->biHeight, 10);
        // A size given in the DIB has to match the 10 rows kept and not the 24 claimed.
        EXPECT_TRUE(dib->biSizeImage == 0 || dib->biSizeImage == GetDIBRowBytes(dib->biWidth, dib->biBitCount) * 10);
        EXPECT_EQ(CheckDIBHeader(dib), 0);
        if (dib->biBitCount == 8) {
            EXPECT_EQ(IndexAt(dib, 3, 9), 9);
        } else {
            // Black-first palette: inverted so that bit 1 is black.
            const uint8_t* table = reinterpret_cast<const uint8_t*>(dib) + 40;
            EXPECT_EQ(table[0], 0xFF);
            EXPECT_EQ(table[4], 0x00);
            // The row's first byte 0xF0 becomes 0x0F when inverted, so dot 0 reads 0 and dot 4
            // reads 1.
            EXPECT_EQ(IndexAt(dib, 0, 9), 0);
            EXPECT_EQ(IndexAt(dib, 4, 9), 1);
        }
        ZOKFreeImage(dib);
    }
}

TEST_F(HandMadeBmp, MbIsReadAsBmp) {
    std::string bytes = MakeBmp(RowsOf(8, 4));
    bytes[0] = 'M', bytes[1] = 'B';
    int result = 0;
    BITMAPINFOHEADER* dib = Load(bytes, &result);
    EXPECT_EQ(result, 1);
    ZOKFreeImage(dib);
}

TEST_F(HandMadeBmp, RunLengthDataStaysInsideTheImage) {
    struct Case {
        const char* name;
        int width, height;
        uint16_t bits;
        std::vector<uint8_t> data;
        std::vector<std::pair<int, int>> setDots;  // (x, row from bottom) of value 7; all others 0
    };
    // The run of 10 is cut at 4 dots and does not go on into the next row. The delta of 50 rows
    // leaves a 2-row image, so the run of 3 after it is dropped. In the RLE4 literal the half
    // bytes 0, 7, 7 set only x = 1 and 2 of row 1.
    const Case cases[] = {
        {"delta of 200 pixels", 256, 2, 8, {0, 2, 200, 0, 1, 7, 0, 1}, {{200, 0}}},
        {"run past the row end", 4, 2, 8, {10, 7, 0, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"delta past the image", 4, 2, 8, {1, 7, 0, 2, 0, 50, 3, 7, 0, 1}, {{0, 0}}},
        {"no end code", 4, 2, 8, {0, 0, 2, 7}, {{0, 1}, {1, 1}}},
        {"literal cut short", 4, 2, 8, {0, 4, 7, 7}, {{0, 0}, {1, 0}}},
        {"RLE4 run and literal", 5, 2, 4, {3, 0x77, 0, 0, 0, 3, 0x07, 0x70, 0, 1}, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}}},
        {"RLE4 run past the row end", 3, 1, 4, {9, 0x77}, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpSpec b;
        b.width = c.width, b.height = c.height, b.bits = c.bits;
        b.compression = c.bits == 8 ? 1 : 2;
        b.palette = GreyPalette(c.bits == 8 ? 256 : 16);
        b.pixels = c.data;
        int result = 0;
        BITMAPINFOHEADER* dib = Load(MakeBmp(b), &result);
        ASSERT_EQ(result, 1);
        // The DIB must come back expanded, otherwise IndexAt could not find a dot by its row and
        // column.
        EXPECT_EQ(dib->biCompression, 0u);
        for (int r = 0; r < c.height; ++r) {
            for (int x = 0; x < c.width; ++x) {
                bool set = false;
                for (const auto& d : c.setDots) set = set || (d.first == x && d.second == r);
                // Every dot is checked, so a run that strays into another row shows, and so does a
                // skipped dot that is left unfilled.
                EXPECT_EQ(IndexAt(dib, x, r), set ? 7 : 0) << x << "," << r;
            }
        }
        ZOKFreeImage(dib);
    }
}

// A run-length file of a few bytes claiming the largest sides would make the
// reader ask for about 1 GB; it is refused before anything is made.
TEST_F(HandMadeBmp, RunLengthClaimBeyondItsDataIsRefused) {
    BmpSpec b;
    b.width = 32767, b.height = 32767, b.compression = 1, b.palette = GreyPalette(256);
    b.pixels = {2, 7, 0, 1};
    BmpSpec tooWide = b;
    tooWide.width = 32768;  // refused by its header, before any image is made
    long requests[2] = {};
    const BmpSpec* files[2] = {&b, &tooWide};
    for (int i = 0; i < 2; ++i) {
        const long before = ZOKBasisAllocationRequests();
        int result = -1;
        EXPECT_EQ(Load(MakeBmp(*files[i]), &result), nullptr);
        EXPECT_EQ(result, 0);
        requests[i] = ZOKBasisAllocationRequests() - before;
    }
    // Equal counts show that the false claim costs no more requests than a file refused by its
    // header; an image made and then freed would have raised the first count.
    EXPECT_EQ(requests[0], requests[1]);
}

TEST(RunLengthSize, LargeImagesNeedDataForTheirDots) {
    // 10,000 x 10,000 dots spelled out in runs of 255 need 1e8 x 2 / 255 bytes.
    constexpr uint64_t kSpelled = (uint64_t{10000} * 10000 * 2 + 254) / 255;
    const struct {
        // The area counts and not the sides alone: 4752 x 19008 has as many dots as 9504 x 9504
        // and passes with 2 bytes, while one more column needs data.
        int64_t width, height;
        // A row of 32767 dots takes 129 runs, since 128 x 255 is only 32640. With 2 bytes a run
        // and 2 for the row end that is 260 bytes a row.
        uint64_t bytes;
        // Sides that are zero, negative or above 32767 are refused however many bytes there are.
        bool backed;
    } cases[] = {
        {32767, 32767, 4, false},
        {9504, 9504, 2, true},  // the largest paper, ended at once
        {9505, 9504, 2, false},
        {4752, 19008, 2, true},
        {10000, 10000, kSpelled, true},
        {10000, 10000, kSpelled - 1, false},
        {32767, 32767, uint64_t{32767} * (2 * 129 + 2), true},  // every row in runs and a row end
        {0, 10, 100, false},
        {32768, 1, 1000000, false},
        {1, -1, 100, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunLengthSizeBacked(c.width, c.height, c.bytes), c.backed)
            << c.width << " x " << c.height << ", " << c.bytes << " bytes";
    }
}

TEST_F(HandMadeBmp, Rle4EqualsBmptopnmsReading) {
    if (!testkit::HaveProgram("bmptopnm")) GTEST_SKIP() << "bmptopnm is not installed";
    BmpSpec b;
    b.width = 12, b.height = 3, b.bits = 4, b.compression = 2;
    // The 16 colours all differ, and red is unlike blue in each but the first, so a wrong index or
    // exchanged channels would show in the comparison.
    for (int i = 0; i < 16; ++i) b.palette.push_back(static_cast<uint32_t>(i * 0x100F0Fu) & 0xFFFFFF);
    // The rows are a run alternating 1 and 2, a literal of the twelve indexes 3 to 14, and two
    // runs of 4 and 8 dots; each fills the width of 12 exactly.
    b.pixels = {12, 0x12, 0, 0, 0, 12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0, 0, 4, 0xF1, 8, 0x23, 0, 1};
    const std::string path = dir_ + "/rle4.bmp";
    ASSERT_TRUE(imagetest::WriteBytes(path, MakeBmp(b)));
    // ppmtoppm turns whichever PNM kind bmptopnm chose into PPM, the form that is compared with
    // the DIB.
    ASSERT_EQ(testkit::RunCommand("bmptopnm " + path + " 2>/dev/null | ppmtoppm > " + dir_ + "/rle4.ppm"), 0);
    imagetest::Picture tool;
    ASSERT_TRUE(imagetest::ReadPnm(dir_ + "/rle4.ppm", &tool));
    BITMAPINFOHEADER* dib = nullptr;
    ASSERT_EQ(ZOKLoadImage(path.c_str(), 1, &dib), 1);
    EXPECT_EQ(imagetest::Differences(dib, tool), 0);
    ZOKFreeImage(dib);
}
}  // namespace
