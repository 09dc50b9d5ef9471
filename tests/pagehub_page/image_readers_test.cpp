// Reading BMP and JPEG files for the host, checked against files written by
// ImageMagick, netpbm and libjpeg's programs and against their own readings
// (djpeg, bmptopnm), and hand-made files that lie about themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/imagefiles/image_readers.h"
#include "pagehub/src/page/page_check.h"
#include "platform/basis/images/dib_access.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/image_tools.h"

namespace {
using imagetest::Picture;

// Fixture for tests that write a random picture, have an outside program turn it into a BMP or
// JPEG, load that with ZOKLoadImage and compare the DIB with another program's reading of the same
// file. The expected pixels thus come from independent decoders, and no image files need to be
// stored with the tests.
class ImageReaders : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"cjpeg", "djpeg", "convert", "bmptopnm", "ppmtoppm"}) {
            // GTEST_SKIP returns from SetUp and the test body does not run, so one absent tool
            // skips every test of the fixture, even those that would not call it.
            if (!testkit::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        // The folder carries the test's name because tests reuse file names: two of them write
        // src.ppm, for example.
        dir_ = testkit::ScratchDir(std::string("image_readers-") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // The seed is fixed by the caller, so a failing picture comes out the same on the next run.
    // EXPECT is used because ASSERT needs a function that returns void.
    std::string PicturePpm(const std::string& name, int w, int h, int colours, unsigned seed) {
        std::mt19937 rng(seed);
        const std::string ppm = Path(name + ".ppm");
        EXPECT_TRUE(imagetest::WritePpm(ppm, imagetest::RandomPicture(w, h, colours, rng)));
        return ppm;
    }
    // The tool's reading of a file, as a picture.
    // djpeg exits with 2 after a warning (a cut file), which is allowed
    // when `warned` is set.
    Picture Reading(const std::string& command, bool warned = false) {
        const std::string out = Path("reading.pnm");
        // The redirections land at the end of the command. When it is a pipeline, they and the
        // exit status belong to its last program. Each call overwrites reading.pnm, which is
        // harmless as the picture is in memory before the next call.
        const int status = testkit::RunCommand(command + " > " + out + " 2>/dev/null");
        EXPECT_TRUE(status == 0 || (warned && status == 2)) << command;
        Picture p;
        EXPECT_TRUE(imagetest::ReadPnm(out, &p)) << command;
        return p;
    }
    std::string dir_;
};

struct ToolFile {
    const char* name;
    int width, height, colours;
    const char* make;  // %s: the source PPM, then the output file
    int bitCount;      // of the loaded DIB
    // bmptopnm may answer with a bitmap or grey format; ppmtoppm turns either into a colour PPM.
    const char* reader = "bmptopnm %s | ppmtoppm";  // the tool's reading of the file
};

TEST_F(ImageReaders, JpegPixelsEqualDjpegsReading) {
    // Sizes such as 37 x 23 are not whole numbers of blocks: with 2x2 sampling the coded units are
    // 16 pixels wide, so 37 columns are coded as 48 and the last 11 must be dropped. The grey file
    // too is expected as 24 bits.
    const ToolFile files[] = {
        {"base420", 37, 23, 0, "cjpeg -sample 2x2 %s > %s", 24},
        {"base444", 37, 23, 0, "cjpeg -sample 1x1 %s > %s", 24},
        {"restart", 64, 40, 0, "cjpeg -restart 2 %s > %s", 24},
        {"progressive", 37, 23, 0, "cjpeg -progressive %s > %s", 24},
        {"gray", 37, 23, 0, "cjpeg -grayscale %s > %s", 24},
        {"magick", 41, 17, 0, "convert %s -quality 85 %s", 24},
        {"odd", 33, 2, 0, "cjpeg %s > %s", 24},
    };
    for (const ToolFile& f : files) {
        SCOPED_TRACE(f.name);
        const std::string ppm = PicturePpm(f.name, f.width, f.height, f.colours, 7);
        const std::string jpg = Path(std::string(f.name) + ".jpg");
        char command[512];
        // The options and both paths must fit in the 512 bytes, since snprintf cuts off the rest.
        std::snprintf(command, sizeof(command), f.make, ppm.c_str(), jpg.c_str());
        ASSERT_EQ(testkit::RunCommand(command), 0);
        BITMAPINFOHEADER* dib = nullptr;
        // Success is 1 here and failure 0, the reverse of the setup calls above, which give 0 when
        // they succeed.
        ASSERT_EQ(ZOKLoadImage(jpg.c_str(), 1, &dib), 1);
        EXPECT_EQ(dib->biBitCount, f.bitCount);
        EXPECT_EQ(dib->biSize, 40u);
        // With -rgb djpeg writes three channels for the grey file as well, which matches its
        // 24-bit DIB.
        EXPECT_EQ(imagetest::Differences(dib, Reading("djpeg -rgb -pnm " + jpg)), 0);
        // 33 pixels take 99 bytes and rows are padded to a multiple of 4, so to 100. Bytes 99 and
        // 199 are the padding of the two rows and must be zero, which a comparison of pixels would
        // not notice.
        if (f.width == 33) {
            EXPECT_EQ(GetDIBRowBytes(dib->biWidth, 24), 100u);
            EXPECT_EQ(GetDIBBits(dib)[99], 0);
            EXPECT_EQ(GetDIBBits(dib)[199], 0);
        }
        EXPECT_EQ(CheckDIBHeader(dib), 0);
        ZOKFreeImage(dib);
    }
}

TEST_F(ImageReaders, JpegFilesItCannotUseGiveNothing) {
    const std::string ppm = PicturePpm("src", 40, 30, 0, 3);
    const std::string good = Path("good.jpg");
    ASSERT_EQ(testkit::RunCommand("cjpeg " + ppm + " > " + good), 0);
    const std::string bytes = imagetest::ReadBytes(good);

    const std::string cmyk = Path("cmyk.jpg");
    ASSERT_EQ(testkit::RunCommand("convert " + ppm + " -colorspace CMYK " + cmyk), 0);
    const std::string garbage = Path("garbage.jpg");
    // The file begins with a JPEG's start marker, but no valid segment follows it.
    ASSERT_TRUE(imagetest::WriteBytes(garbage, std::string("\xFF\xD8", 2) + std::string(300, 'x')));
    // The frame header's height and width become 40,000.
    std::string huge = bytes;
    // After the two marker bytes come a two-byte length and one byte of precision, so the height
    // is at offsets 5 and 6 and the width at 7 and 8, high byte first. 40,000 is 0x9C40, stored as
    // 9C 40.
    const size_t sof = huge.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    huge[sof + 5] = huge[sof + 7] = static_cast<char>(40000 >> 8);
    huge[sof + 6] = huge[sof + 8] = static_cast<char>(40000 & 0xFF);
    const std::string hugePath = Path("huge.jpg");
    ASSERT_TRUE(imagetest::WriteBytes(hugePath, huge));
    // 30,000 x 30,000 is a side the reader takes, but the file's few hundred
    // bytes cannot code its 14 million blocks: libjpeg would fill them all.
    std::string claim = bytes;
    claim[sof + 5] = claim[sof + 7] = static_cast<char>(30000 >> 8);
    claim[sof + 6] = claim[sof + 8] = static_cast<char>(30000 & 0xFF);
    const std::string claimPath = Path("claim.jpg");
    ASSERT_TRUE(imagetest::WriteBytes(claimPath, claim));

    for (const std::string& path : {cmyk, garbage, hugePath, claimPath}) {
        SCOPED_TRACE(path);
        // The pointer starts as a non-null dummy, so the null check below proves that a failed
        // load clears it.
        BITMAPINFOHEADER* dib = reinterpret_cast<BITMAPINFOHEADER*>(1);
        EXPECT_EQ(ZOKLoadImage(path.c_str(), 1, &dib), 0);
        EXPECT_EQ(dib, nullptr);
    }
    EXPECT_NE(testkit::RunCommand("djpeg -rgb -pnm " + cmyk + " > /dev/null 2>&1"), 0);

    // A cut file: libjpeg warns and fills, as djpeg does.
    const std::string cut = Path("cut.jpg");
    ASSERT_TRUE(imagetest::WriteBytes(cut, bytes.substr(0, bytes.size() * 2 / 3)));
    BITMAPINFOHEADER* dib = nullptr;
    ASSERT_EQ(ZOKLoadImage(cut.c_str(), 1, &dib), 1);
    EXPECT_EQ(imagetest::Differences(dib, Reading("djpeg -rgb -pnm " + cut, true)), 0);
    ZOKFreeImage(dib);
}

TEST_F(ImageReaders, JpegDensityBecomesPixelsPerMetre) {
    const std::string ppm = PicturePpm("src", 16, 16, 0, 5);
    // 300 per inch is 300 / 0.0254 = 11,811 per metre, and 118 per centimetre is 11,800. The
    // member ppm means pixels per metre, whereas the string ppm is the source file's path.
    const struct {
        const char* options;
        int32_t ppm;
    } cases[] = {
        {"-density 300 -units PixelsPerInch", 11811},
        {"-density 118 -units PixelsPerCentimeter", 11800},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string jpg = Path("d.jpg");
        // cjpeg writes no density when ImageMagick's output is re-encoded, so
        // ImageMagick writes these files itself.
        ASSERT_EQ(testkit::RunCommand(std::string("convert ") + ppm + " " + c.options + " " + jpg), 0);
        BITMAPINFOHEADER* dib = nullptr;
        ASSERT_EQ(ZOKLoadImage(jpg.c_str(), 1, &dib), 1);
        EXPECT_EQ(dib->biXPelsPerMeter, c.ppm);
        EXPECT_EQ(dib->biYPelsPerMeter, c.ppm);
        ZOKFreeImage(dib);
    }
}

TEST_F(ImageReaders, BmpPixelsEqualBmptopnmsReading) {
    // The colour count settles the depth: 2 fit in 1 bit, 12 need 4, and 40 or 200 need 8. A width
    // of 29 exercises row padding, as 87 bytes at 24 bits are stored as 88. The BMP3 prefix asks
    // for the 40-byte header; the "long" files get a longer one.
    const ToolFile files[] = {
        {"bmp3-1", 29, 11, 2, "convert %s -type Palette -compress None BMP3:%s", 1},
        {"bmp3-4", 29, 11, 12, "convert %s -type Palette -compress None BMP3:%s", 4},
        {"bmp3-8", 29, 11, 200, "convert %s -type Palette -compress None BMP3:%s", 8},
        {"bmp3-24", 29, 11, 0, "convert %s -type TrueColor BMP3:%s", 24},
        {"long-1", 29, 11, 2, "convert %s -type Palette -compress None %s", 1},
        {"long-8", 29, 11, 200, "convert %s -type Palette -compress None %s", 8},
        {"long-24", 29, 11, 0, "convert %s -type TrueColor %s", 24},
        {"argb", 29, 11, 0, "convert %s -alpha on -define bmp:subtype=ARGB8888 %s", 24},
        {"rle8", 32, 9, 40, "convert %s -type Palette -compress RLE BMP3:%s", 8},
        // bmptopnm refuses ImageMagick's run-length rows at widths that are
        // not multiples of 4.
        {"rle8-odd", 29, 9, 40, "convert %s -type Palette -compress RLE BMP3:%s", 8, "convert %s ppm:-"},
    };
    for (const ToolFile& f : files) {
        SCOPED_TRACE(f.name);
        const std::string ppm = PicturePpm(f.name, f.width, f.height, f.colours, 11);
        const std::string bmp = Path(std::string(f.name) + ".bmp");
        char command[512];
        std::snprintf(command, sizeof(command), f.make, ppm.c_str(), bmp.c_str());
        ASSERT_EQ(testkit::RunCommand(command), 0);
        BITMAPINFOHEADER* dib = nullptr;
        ASSERT_EQ(ZOKLoadImage(bmp.c_str(), 1, &dib), 1);
        EXPECT_EQ(dib->biBitCount, f.bitCount);
        // Whatever header the file has, the loaded DIB must carry the plain 40-byte one.
        EXPECT_EQ(dib->biSize, 40u);
        std::snprintf(command, sizeof(command), f.reader, bmp.c_str());
        EXPECT_EQ(imagetest::Differences(dib, Reading(command)), 0);
        EXPECT_EQ(ZOKSetOriginalImage(dib, 300, 300), 0);
        // The page is given up before the DIB it was made from is freed.
        ZOKSetOriginalImage(nullptr, 0, 0);
        ZOKFreeImage(dib);
    }
}

TEST_F(ImageReaders, SixteenBitFieldsKeepTheirValues) {
    // bmptopnm scales a 5- or 6-bit value, the reader shifts it left:
    // compare the values themselves.
    const struct {
        const char* subtype;
        int greenBits;
    } cases[] = {{"RGB565", 6}, {"RGB555", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtype);
        const std::string ppm = PicturePpm(c.subtype, 21, 7, 0, 13);
        const std::string bmp = Path(std::string(c.subtype) + ".bmp");
        ASSERT_EQ(testkit::RunCommand("convert " + ppm + " -type TrueColor -define bmp:subtype=" + c.subtype + " " +
                                      bmp),
                  0);
        BITMAPINFOHEADER* dib = nullptr;
        ASSERT_EQ(ZOKLoadImage(bmp.c_str(), 1, &dib), 1);
        EXPECT_EQ(dib->biBitCount, 24);
        EXPECT_EQ(dib->biXPelsPerMeter, 0);
        const Picture tool = Reading("bmptopnm " + bmp);
        // Mismatches are counted, so a wrong shift gives one failure per file and not one for each
        // of its 147 pixels.
        long differ = 0;
        for (int y = 0; y < tool.height; ++y) {
            for (int x = 0; x < tool.width; ++x) {
                // PNM rows run from the top down, so y must count from the top here too.
                basis::Bgr got{};
                ASSERT_TRUE(basis::GetDIBColour(dib, x, y, &got));
                const uint8_t* e = &tool.rgb[(static_cast<size_t>(y) * tool.width + x) * 3];
                const int gmax = (1 << c.greenBits) - 1;
                // Back from bmptopnm's v x 255 / max to v: the smallest v that gives it.
                auto value = [](int scaled, int max) {
                    // For 5 bits, 16 x 255 / 31 is 131, so 131 leads back to 16. The reader holds
                    // 16 << 3 = 128, and 128 >> 3 is 16 again. Steps are larger than 1, so no two
                    // values share a result.
                    for (int v = 0; v <= max; ++v)
                        if (v * 255 / max == scaled) return v;
                    // No shifted byte equals -1, so a tool value that fits no field value counts
                    // as a difference.
                    return -1;
                };
                // Green moves by 2 bits for RGB565 and by 3 for RGB555. The low bits shifted out
                // are not compared.
                if (got.red >> 3 != value(e[0], 31) || got.green >> (8 - c.greenBits) != value(e[1], gmax) ||
                    got.blue >> 3 != value(e[2], 31))
                    ++differ;
            }
        }
        EXPECT_EQ(differ, 0);
        ZOKFreeImage(dib);
    }
}
}  // namespace
