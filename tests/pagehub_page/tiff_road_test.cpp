// Reading TIFF pages for the host through the real engine, checked against
// libtiff's tools and netpbm, which make and read the files independently.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pagehub/include/pagehub.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/images/dib_image.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub/front_fixture.h"

namespace {
using testkit::Bitmap;

// A skip in SetUp also keeps the test body from running, so a machine lacking one of the tools
// reports skipped tests and not failures.
class TiffRoad : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"pnmtotiff", "tiffcp", "tifftopnm"}) {
            if (!testkit::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        // One folder per test: ctest runs the tests side by side.
        dir_ = testkit::ScratchDir(std::string("tiff_road-") + testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Each test calls this itself instead of SetUp, because one test needs the loader before
    // binding. The path is set first, and initialisation is not tried if that fails.
    static bool BindRealEngine() { return ZOKSetOCRPath(ZOK_TEST_LIB_DIR) == 0 && ZOKInitKanjiRecog(1) == 0; }
    // A G4 TIFF of the bitmap made by netpbm, with the resolution options.
    std::string MakeTiff(const std::string& name, const Bitmap& page, const std::string& resolution) {
        const std::string pbm = dir_ + "/" + name + ".pbm";
        const std::string tif = dir_ + "/" + name + ".tif";
        EXPECT_TRUE(testkit::WritePbm(pbm, page));
        // The shell creates the output file even when the tool fails, so only the exit status
        // shows a failure. Names and folder go in unquoted and must hold no spaces.
        EXPECT_EQ(testkit::RunCommand("pnmtotiff -g4 " + resolution + " " + pbm + " > " + tif + " 2>/dev/null"), 0);
        return tif;
    }
    std::string dir_;
};

TEST_F(TiffRoad, PageTwoOfAGroup4FileEqualsNetpbmsReading) {
    ASSERT_TRUE(BindRealEngine());
    // A fixed seed gives the same pages on each run. They differ in size, so reading the wrong
    // page cannot pass, and neither width is a multiple of 8, so rows end inside a byte.
    std::mt19937 rng(15);
    Bitmap one = testkit::RandomBitmap(77, 41, rng, 3);
    Bitmap two = testkit::RandomBitmap(123, 58, rng, 4);
    const std::string a = MakeTiff("one", one, "-xresolution 300 -yresolution 300 -resolutionunit inch");
    const std::string b = MakeTiff("two", two, "-xresolution 300 -yresolution 300 -resolutionunit inch");
    const std::string both = dir_ + "/both.tif";
    ASSERT_EQ(testkit::RunCommand("tiffcp -c g4 " + a + " " + b + " " + both), 0);
    const std::string page2 = dir_ + "/page2.pbm";
    // tiffcp counts pages from 0, so ",1" picks the second page, which the loader below calls 2.
    ASSERT_EQ(testkit::RunCommand("tiffcp " + both + ",1 " + dir_ + "/p2.tif && tifftopnm " + dir_ + "/p2.tif > " +
                                  page2 + " 2>/dev/null"),
              0);
    Bitmap expected;
    ASSERT_TRUE(testkit::ReadPbm(page2, &expected));

    BITMAPINFOHEADER* dib = nullptr;
    ZOK_IMGEXTRA extra{};
    ASSERT_EQ(ZOKLoadImageEx(both.c_str(), 2, &dib, &extra), 1);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->biBitCount, 1);
    EXPECT_EQ(extra.pageCount, 2);
    EXPECT_EQ(extra.pageNumber, 2);
    // The header holds dots per metre: 300 dpi is about 11811 of them, and the conversion has to
    // come back to exactly 300.
    EXPECT_EQ(PelsPerMeterToDpi(dib->biXPelsPerMeter), 300);
    ZOK_IMAGE image{};
    ASSERT_NE(ZokGetImageFromDIB(dib, &image), 0);
    Bitmap read = Bitmap::Adopt(image);
    EXPECT_EQ(testkit::CountDifferences(read, expected), 0);
    // Comparing with the source bitmap as well catches an error that the tools and the loader
    // might share.
    EXPECT_EQ(testkit::CountDifferences(read, two), 0);
    EXPECT_EQ(ZOKFreeImage(dib), 1);
    EXPECT_EQ(ZOKFreeImage(nullptr), 0);
}

TEST_F(TiffRoad, ResolutionInCentimetresBecomesDotsPerInch) {
    ASSERT_TRUE(BindRealEngine());
    Bitmap page = testkit::FromAscii({"#..#", ".##."});
    const std::string tif = MakeTiff("cm", page, "-xresolution 79 -yresolution 118 -resolutionunit centimeter");
    BITMAPINFOHEADER* dib = nullptr;
    ASSERT_EQ(ZOKLoadImage(tif.c_str(), 1, &dib), 1);
    // 79 per centimetre gives (20066 + 50) / 100 = 201 dpi and 118 gives (29972 + 50) / 100 = 300;
    // the 50 rounds to nearest. Unequal values would reveal swapped axes.
    EXPECT_EQ(PelsPerMeterToDpi(dib->biXPelsPerMeter), (79 * 254 + 50) / 100);
    EXPECT_EQ(PelsPerMeterToDpi(dib->biYPelsPerMeter), (118 * 254 + 50) / 100);
    ZOKFreeImage(dib);
}

TEST_F(TiffRoad, OtherFilesAndCallsBeforeInitialisationGiveZero) {
    Bitmap page = testkit::FromAscii({"#."});
    const std::string tif = MakeTiff("early", page, "");
    // The pointer starts as a non-null value that is never followed, so the null check below
    // proves that the failing call cleared it.
    BITMAPINFOHEADER* dib = reinterpret_cast<BITMAPINFOHEADER*>(&page);
    EXPECT_EQ(ZOKLoadImage(tif.c_str(), 1, &dib), 0);  // the engine is not bound yet
    EXPECT_EQ(dib, nullptr);
    ASSERT_TRUE(BindRealEngine());
    const std::string bmp = dir_ + "/page.bmp";
    const std::string jpeg = dir_ + "/page.jpg";
    // Only the opening bytes look like a BMP or a JPEG; zeros follow. The doubled backslashes in
    // the next command leave the octal escapes for the shell's printf.
    ASSERT_EQ(testkit::RunCommand("printf 'BM' > " + bmp + " && head -c 64 /dev/zero >> " + bmp), 0);
    ASSERT_EQ(testkit::RunCommand("printf '\\377\\330\\377\\340' > " + jpeg + " && head -c 64 /dev/zero >> " + jpeg), 0);
    // The last path is never created, which covers a file that cannot be opened.
    for (const std::string& path : {bmp, jpeg, dir_ + "/missing.tif"}) {
        EXPECT_EQ(ZOKLoadImage(path.c_str(), 1, &dib), 0) << path;
        EXPECT_EQ(dib, nullptr);
    }
    EXPECT_EQ(ZOKLoadImage(nullptr, 1, &dib), 0);
    EXPECT_EQ(ZOKLoadImage(tif.c_str(), 1, nullptr), 0);
    // The same file that gave 0 at the start now loads, so the earlier result came from the
    // missing binding and not from the file.
    EXPECT_EQ(ZOKLoadImage(tif.c_str(), 1, &dib), 1);
    ZOKFreeImage(dib);
}
}  // namespace
