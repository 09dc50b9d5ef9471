// PNG pages as the front end receives them, from files made by ImageMagick:
// each colour type and depth, with and without pHYs, against netpbm's
// pngtopnm of the same file (alpha mixed over white).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/zokocr/program_run.h"
#include "zokocr/input/page_source.h"
#include "zokocr/input/png_page.h"

namespace {

// Makes a small PNG with ImageMagick for each case, reads it with ReadPngPage and compares the
// resulting DIB, sample by sample, with what pngtopnm makes of the same file. ReadPnm turns
// pngtopnm's output into 8-bit samples, top row first. The test then walks the DIB's memory by
// hand, from header to palette to padded rows, and maps each position back to the matching PNM
// sample. A case is skipped when either tool cannot do its part.
constexpr int kWidth = 7;  // rows of a 24-bit DIB need padding
constexpr int kHeight = 5;
constexpr int kSampleTolerance = 1;  // 16-bit reduction may round either way

struct PngCase {
    const char* name;
    const char* makeArgs;  // ImageMagick arguments before the output file
    int bitCount;
    int dpi;  // 0: no pHYs
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

// A binary PGM or PPM: its channel count and samples (16-bit samples
// reduced to 8 with rounding).
bool ReadPnm(const std::string& bytes, int* channels, int* width, int* height, std::vector<uint8_t>* samples) {
    char magic[3] = {};
    int maxval = 0, used = 0;
    // %n stores how many characters were read but does not count as a conversion, so a complete
    // header gives 4.
    if (std::sscanf(bytes.c_str(), "%2s %d %d %d%n", magic, width, height, &maxval, &used) != 4 ||
        (maxval != 255 && maxval != 65535))
        return false;
    *channels = std::string(magic) == "P5" ? 1 : std::string(magic) == "P6" ? 3 : 0;
    // One whitespace character stands between the maximum value and the samples. It is stepped
    // over by number, since a sample byte may itself look like whitespace.
    const size_t start = static_cast<size_t>(used) + 1;
    const size_t count = static_cast<size_t>(*width) * *height * *channels;
    const size_t sampleBytes = maxval == 255 ? 1 : 2;
    // An unknown magic leaves the channel count at 0 and is refused here, as is a file shorter
    // than its header promises.
    if (!*channels || bytes.size() < start + count * sampleBytes) return false;
    samples->resize(count);
    for (size_t i = 0; i < count; ++i) {
        // 16-bit samples are stored high byte first. For example 0x8000 is 32768, and (32768 * 255
        // + 32767) / 65535 gives 128.
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + start + i * sampleBytes);
        (*samples)[i] = sampleBytes == 1 ? p[0] : static_cast<uint8_t>(((p[0] << 8 | p[1]) * 255 + 32767) / 65535);
    }
    return true;
}

class PngPage : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngPage, GivesTheDibOfPngtopnm) {
    const PngCase& c = GetParam();
    const std::string dir = ScratchDir(std::string("png-") + c.name);
    const std::string png = dir + "/page.png", pnm = dir + "/page.pnm";
    if (!Shell(std::string("convert -size ") + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " " +
               c.makeArgs + " " + png + " 2>/dev/null") ||
        !Shell("pngtopnm -mix -background white " + png + " > " + pnm + " 2>/dev/null"))
        GTEST_SKIP() << "ImageMagick's convert or netpbm's pngtopnm is not installed";
    int channels = 0, width = 0, height = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(ReadPnm(FileText(pnm), &channels, &width, &height, &expected));
    ASSERT_EQ(width, kWidth);

    std::string error;
    BITMAPINFOHEADER* dib = ReadPngPage(png, &error);
    ASSERT_NE(dib, nullptr) << error;
    EXPECT_EQ(dib->biWidth, kWidth);
    EXPECT_EQ(dib->biHeight, kHeight);  // positive: bottom-up
    EXPECT_EQ(dib->biBitCount, c.bitCount);
    // The header holds whole pixels per metre, so 300 dpi is stored as 11811, which is 299.9994
    // dpi: the expected value is reached only by rounding.
    EXPECT_EQ(DpiOfPixelsPerMetre(dib->biXPelsPerMeter, 0), c.dpi);
    EXPECT_EQ(DpiOfPixelsPerMetre(dib->biYPelsPerMeter, 0), c.dpi);
    const auto* bytes = reinterpret_cast<const uint8_t*>(dib);
    const uint8_t* palette = bytes + dib->biSize;
    // An 8-bit DIB has 256 palette entries of four bytes between header and pixels, here a plain
    // grey ramp, so that a pixel's index is also its grey value. A 24-bit DIB has none, and its
    // pixels follow the header at once.
    const int paletteEntries = c.bitCount == 8 ? 256 : 0;
    EXPECT_EQ(static_cast<int>(dib->biClrUsed), paletteEntries);
    for (int i = 0; i < paletteEntries; ++i) {
        EXPECT_EQ(palette[i * 4], i);
        EXPECT_EQ(palette[i * 4 + 1], i);
        EXPECT_EQ(palette[i * 4 + 2], i);
    }
    const uint8_t* pixels = palette + paletteEntries * 4;
    // Rows are padded to a multiple of four bytes: 7 pixels take 8 bytes at 8 bits, and 21 bytes
    // grow to 24 at 24 bits.
    const int rowBytes = (kWidth * c.bitCount / 8 + 3) / 4 * 4;
    const int dibChannels = c.bitCount / 8;
    for (int y = 0; y < kHeight; ++y) {
        // The DIB is stored bottom-up, so file row 0 is the fifth row in memory.
        const uint8_t* row = pixels + static_cast<size_t>(kHeight - 1 - y) * rowBytes;  // file row y
        // A one-channel PNM gives the same expected value for each byte of a DIB pixel. With three
        // channels, k = 0 (blue) takes PPM sample 2, and an 8-bit DIB is compared with the first
        // sample.
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < dibChannels; ++k) {
                // DIB samples run blue, green, red; PPM's red, green, blue.
                const int want = channels == 1 ? expected[y * kWidth + x]
                                               : expected[(y * kWidth + x) * 3 + (dibChannels == 3 ? 2 - k : 0)];
                EXPECT_NEAR(row[x * dibChannels + k], want, kSampleTolerance) << "x " << x << " y " << y;
            }
    }
    // The caller owns the DIB that ReadPngPage returns.
    ZOKMemFree(dib);
}

// The alpha cases make the first three columns or the first two rows fully transparent, so both
// the white background and the picture itself are compared. The palette file is expected as a
// 24-bit DIB, not as an 8-bit one.
INSTANTIATE_TEST_SUITE_P(
    Files, PngPage,
    ::testing::Values(
        PngCase{"Grey", "-depth 8 gradient:black-white -define png:color-type=0 -define png:bit-depth=8 "
                        "-define png:exclude-chunk=pHYs",
                8, 0},
        PngCase{"GreyAlpha", "-depth 8 gradient:black-white -alpha set -channel A -fx 'i<3?0:1' +channel "
                             "-define png:color-type=4 -units PixelsPerInch -density 300",
                8, 300},
        PngCase{"Palette", "-depth 8 gradient:red-blue -colors 6 -define png:color-type=3 -units PixelsPerInch -density 200",
                24, 200},
        PngCase{"Rgb", "-depth 8 gradient:red-blue -define png:color-type=2 -define png:exclude-chunk=pHYs", 24, 0},
        PngCase{"Rgba", "-depth 8 gradient:yellow-blue -alpha set -channel A -fx 'j<2?0:1' +channel "
                        "-define png:color-type=6 -units PixelsPerInch -density 400",
                24, 400},
        PngCase{"Rgb16", "gradient:green-red -depth 16 -define png:bit-depth=16 -define png:color-type=2 "
                         "-units PixelsPerInch -density 300",
                24, 300}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
