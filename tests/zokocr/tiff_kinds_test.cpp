// zokocr on the TIFF files scanners and other programs write: the rendered
// 1-bit sample page turned into grey, colour, palette, 16-bit and alpha
// pages by ImageMagick, then coded, tiled and made BigTIFF by libtiff's own
// tiffcp. Each must read as the 1-bit page does (error rate within half a
// point); tiffinfo confirms that each file is what its row says. A 1-bit
// page wider than the engine's reader takes is read through libtiff, and
// a page neither reader takes is refused with its compression and layout.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/cli/error_rate.h"

namespace {

constexpr double kErrorPoints = 0.005;  // half a point of error rate

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

struct TiffKind {
    const char* name;
    const char* source;   // the picture it is made from: one of Pictures::Make's files
    const char* tiffcp;   // tiffcp's options
    const char* info;     // what tiffinfo says of the result
};

void PrintTo(const TiffKind& kind, std::ostream* os) { *os << kind.name; }

// The picture a kind is made from: the sample (1-bit, Group 4), or
// ImageMagick's uncompressed grey, colour, palette, 16-bit grey or
// colour-with-alpha copy of it. Each case makes only its own picture, in a
// directory removed at its end (the colour copies run to 60 MB).
std::string MakeCommand(const std::string& source, const std::string& out) {
    const std::string page = Sample("horizontal.tif");
    const std::string convert = "MAGICK_THREAD_LIMIT=1 convert '" + page + "' ";
    const std::string tail = " -compress none -units PixelsPerInch -density 400 " + out;
    if (source == "bilevel") return "cp '" + page + "' " + out;
    if (source == "grey") return convert + "-type Grayscale -depth 8" + tail;
    if (source == "rgb") return convert + "-type TrueColor -depth 8" + tail;
    if (source == "palette") return convert + "-fill '#1040c0' -opaque black -type Palette -depth 8" + tail;
    if (source == "grey16") return convert + "-type Grayscale -depth 16" + tail;
    if (source == "rgba") return convert + "-type TrueColorAlpha -depth 8" + tail;
    return "false";
}

class TiffKinds : public ::testing::TestWithParam<TiffKind> {
protected:
    static void SetUpTestSuite() {
        const ProgramRun base = RunZokocr({"--quiet", Sample("horizontal.tif")});
        baseRate_ = base.exitCode == 0 ? CountEdits(base.out, FileText(Sample("horizontal.gt.txt")), false).Rate()
                                       : -1;
    }
    void TearDown() override {
        if (!dir_.empty()) Shell("rm -rf '" + dir_ + "'");
    }
    std::string dir_;
    static double baseRate_;
};
double TiffKinds::baseRate_ = -1;

TEST_P(TiffKinds, ReadAsTheOneBitPageDoes) {
    if (!testkit::HaveProgram("tiffcp") || !testkit::HaveProgram("convert") || !testkit::HaveProgram("tiffinfo"))
        GTEST_SKIP() << "libtiff's tools or ImageMagick are missing";
    ASSERT_GE(baseRate_, 0) << "the 1-bit sample does not read";
    const TiffKind& kind = GetParam();
    dir_ = ScratchDir(std::string("tiff-kind-") + kind.name);
    const std::string source = dir_ + "/" + kind.source + ".tif";
    ASSERT_TRUE(Shell(MakeCommand(kind.source, source)));
    const std::string file = dir_ + "/" + kind.name + ".tif";
    ASSERT_TRUE(Shell(std::string("tiffcp ") + kind.tiffcp + " " + source + " " + file));
    ASSERT_TRUE(Shell("tiffinfo " + file + " 2>/dev/null > " + file + ".info"));
    EXPECT_NE(FileText(file + ".info").find(kind.info), std::string::npos) << FileText(file + ".info");

    const ProgramRun read = RunZokocr({"--quiet", file});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_TRUE(read.err.empty()) << read.err;
    const double rate = CountEdits(read.out, FileText(Sample("horizontal.gt.txt")), false).Rate();
    EXPECT_LE(std::fabs(rate - baseRate_), kErrorPoints) << "1-bit page " << baseRate_ << ", this " << rate << "\n"
                                                         << read.out;
}

INSTANTIATE_TEST_SUITE_P(
    WrittenByTiffcp, TiffKinds,
    ::testing::Values(TiffKind{"bilevel_lzw", "bilevel", "-c lzw", "Compression Scheme: LZW"},
                      TiffKind{"bilevel_packbits", "bilevel", "-c packbits", "Compression Scheme: PackBits"},
                      TiffKind{"bilevel_deflate", "bilevel", "-c zip", "Compression Scheme: AdobeDeflate"},
                      TiffKind{"bilevel_tiled_g4", "bilevel", "-t -w 512 -l 512 -c g4", "Tile Width: 512"},
                      TiffKind{"bilevel_bigtiff_g4", "bilevel", "-8 -c g4", "Compression Scheme: CCITT Group 4"},
                      TiffKind{"grey_jpeg", "grey", "-c jpeg", "Compression Scheme: JPEG"},
                      TiffKind{"grey_tiled_lzw", "grey", "-t -w 256 -l 256 -c lzw", "Tile Width: 256"},
                      TiffKind{"grey_bigtiff_deflate", "grey", "-8 -c zip", "Compression Scheme: AdobeDeflate"},
                      TiffKind{"grey16_deflate", "grey16", "-c zip", "Bits/Sample: 16"},
                      TiffKind{"rgb_lzw", "rgb", "-c lzw", "Photometric Interpretation: RGB color"},
                      TiffKind{"rgb_jpeg", "rgb", "-c jpeg", "Photometric Interpretation: YCbCr"},
                      TiffKind{"rgb_planes_apart", "rgb", "-p separate -c packbits", "separate image planes"},
                      TiffKind{"palette_packbits", "palette", "-c packbits", "Photometric Interpretation: palette"},
                      TiffKind{"rgba_deflate", "rgba", "-c zip", "Extra Samples: 1<"}),
    [](const auto& info) { return std::string(info.param.name); });

// A BigTIFF file starts "II+" (the header tiffinfo does not print).
TEST(BigTiff, TiffcpWritesTheBigHeader) {
    if (!testkit::HaveProgram("tiffcp")) GTEST_SKIP() << "libtiff's tiffcp is not installed";
    const std::string dir = ScratchDir("bigtiff");
    ASSERT_TRUE(Shell("tiffcp -8 -c g4 '" + Sample("horizontal.tif") + "' " + dir + "/big.tif"));
    EXPECT_EQ(FileText(dir + "/big.tif").substr(0, 3), "II+");
}

// The sample page padded with white by netpbm to 7,200 dots across: past
// the engine's reader, so libtiff reads it; the text is the sample's.
TEST(WideBilevelPage, IsReadThroughLibtiff) {
    if (!testkit::HaveProgram("pnmpad") || !testkit::HaveProgram("pnmtotiff"))
        GTEST_SKIP() << "netpbm is not installed";
    const std::string dir = ScratchDir("wide");
    const std::string wide = dir + "/wide.tif";
    ASSERT_TRUE(Shell("tifftopnm '" + Sample("horizontal.tif") + "' 2>/dev/null | pnmpad -white -right 3888 | "
                      "pnmtotiff -g4 -xresolution 400 -yresolution 400 > " + wide));
    ASSERT_TRUE(Shell("tiffinfo " + wide + " 2>/dev/null | grep -q 'Image Width: 7200'"));
    const ProgramRun read = RunZokocr({"--quiet", wide});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const ProgramRun base = RunZokocr({"--quiet", Sample("horizontal.tif")});
    const std::string truth = FileText(Sample("horizontal.gt.txt"));
    EXPECT_LE(CountEdits(read.out, truth, false).Rate(), CountEdits(base.out, truth, false).Rate() + kErrorPoints)
        << read.out;
}

// 32-bit floating-point samples, LZW-coded, written with libtiff: its RGBA
// reader does not take them, nor does the engine; the message names the
// layout.
TEST(UnreadableTiff, IsRefusedWithItsCompressionAndLayout) {
    const std::string dir = ScratchDir("float-tiff");
    const std::string file = dir + "/float.tif";
    constexpr uint32_t kSide = 16;
    TIFF* tiff = TIFFOpen(file.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kSide);
    std::vector<float> row(kSide, 0.5f);
    for (uint32_t y = 0; y < kSide; ++y) ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
    TIFFClose(tiff);
    const ProgramRun read = RunZokocr({file});
    EXPECT_EQ(read.exitCode, 3);
    EXPECT_NE(read.err.find("zokocr: " + file + ": cannot be read: this TIFF page cannot be read"), std::string::npos)
        << read.err;
    EXPECT_NE(read.err.find("compression LZW, 1 sample of 32 bits (floating point)"), std::string::npos) << read.err;
}

}  // namespace
