// Saving the page, its 1-bit image, its binary page and its box list,
// checked with libtiff's tools, netpbm, ImageMagick and cjpeg.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <random>
#include <string>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "platform/basis/page/box_list.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tests/pagehub_page/image_tools.h"

namespace {
using testkit::Bitmap;

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Copies the dots out, so the result stays as it was when the engine later replaces the image. Bit
// 7 is the leftmost dot of a byte: x = 10 is read from byte 1 with a shift of 7 - 2 = 5.
Bitmap BitmapOf(const ZOK_IMAGE& image) {
    Bitmap b(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            b.Set(x, y, (image.data[y * image.bytesPerRow + x / 8] >> (7 - x % 8)) & 1);
    return b;
}

// Both output streams go to the scratch file, so a tool's warnings are part of the returned text.
// The exit status is dropped: a failed tool shows only through text that lacks what the caller
// expects.
std::string Output(const std::string& command, const std::string& scratch) {
    testkit::RunCommand(command + " > " + scratch + " 2>&1");
    return testkit::ReadFileText(scratch);
}

// Dots that differ between a tool's reading of a saved 1-bit image and the
// image; the engine's TIFF and BMP writers record the padded width, whose
// extra columns must be white. -1 for other sizes.
long PaddedDifferences(const Bitmap& read, const ZOK_IMAGE& image) {
    if (read.height() != image.height || read.width() < image.width || read.width() > image.bytesPerRow * 8) return -1;
    long differ = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < read.width(); ++x) {
            // The width test comes first, so the image's own padding bits are not consulted: a
            // column at or past image.width counts as white.
            const bool dot = x < image.width && ((image.data[y * image.bytesPerRow + x / 8] >> (7 - x % 8)) & 1);
            if (read.Get(x, y) != dot) ++differ;
        }
    }
    return differ;
}

int CountOf(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

class ImageSave : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"tiffinfo", "tifftopnm", "bmptopnm", "cjpeg", "identify"}) {
            if (!testkit::HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        dir_ = testkit::ScratchDir(std::string("image_save-") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Runs before the fixture's members are destroyed, so the colour page is unset while page_
    // still owns the block whose header was handed over.
    void TearDown() override { ZOKSetOriginalImage(nullptr, 0, 0); }
    static bool Bind() { return ZOKSetOCRPath(ZOK_TEST_LIB_DIR) == 0 && ZOKInitKanjiRecog(1) == 0; }
    // A 24-bit page of black strokes on white paper at 200 dpi.
    void SetColourPage() {
        std::mt19937 rng(2);
        // The tests below rely on this size: the black page that may replace the binary page is
        // also 120 by 60, and the box list test uses 200 as an edge past the last column.
        Bitmap ink(120, 60);
        ink.FillRect(10, 10, 40, 8);
        ink.FillRect(70, 20, 6, 30);
        page_ = std::make_unique<testkit::DibBlock>(testkit::ColourDibOf(ink, {0, 0, 0}, {255, 255, 255}));
        // 200 dpi would be about 7874 dots per metre, so these two values, which also differ from
        // each other, reveal a save that leaves its own resolution in the host's header.
        page_->header()->biXPelsPerMeter = 1234;
        page_->header()->biYPelsPerMeter = 4321;
        ASSERT_EQ(ZOKSetOriginalImage(page_->header(), 200, 200), 0);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string dir_;
    std::unique_ptr<testkit::DibBlock> page_;
};

TEST_F(ImageSave, BmpAndJpegOfTheColourPage) {
    ASSERT_TRUE(Bind());
    SetColourPage();
    const std::string bmp = Path("page.bmp"), jpg = Path("page.jpg");
    // ZOKSaveImage answers 1 for a written file and 0 for none, as the type 3 call below shows;
    // ZOKBinaryImage and the other file calls that follow answer 0 on success.
    ASSERT_EQ(ZOKSaveImage(bmp.c_str(), 2), 1);
    ASSERT_EQ(testkit::RunCommand("bmptopnm " + bmp + " 2>/dev/null > " + Path("bmp.ppm")), 0);
    imagetest::Picture read;
    ASSERT_TRUE(imagetest::ReadPnm(Path("bmp.ppm"), &read));
    // This check also makes `read` a valid reference for the JPEG part, where it is written out as
    // the input of cjpeg.
    EXPECT_EQ(imagetest::Differences(page_->header(), read), 0);

    ASSERT_EQ(ZOKSaveImage(jpg.c_str(), 5), 1);
    EXPECT_EQ(Output("identify -format '%x %y %U %[interlace] %Q' " + jpg, Path("id.txt")),
              "200 200 PixelsPerInch None 70");
    // The same pixels through cjpeg: the files differ only in the JFIF
    // density unit and values (bytes 13 to 17).
    ASSERT_TRUE(imagetest::WritePpm(Path("page.ppm"), read));
    ASSERT_EQ(testkit::RunCommand("cjpeg -quality 70 -baseline " + Path("page.ppm") + " > " + Path("cjpeg.jpg")), 0);
    std::string ours = imagetest::ReadBytes(jpg), theirs = imagetest::ReadBytes(Path("cjpeg.jpg"));
    ASSERT_EQ(ours.size(), theirs.size());
    // The start marker (2 bytes), the APP0 marker (2), its length (2), the identifier (5) and the
    // version (2) come first, which puts the unit at 13 and the two densities at 14 and 16.
    for (size_t i = 13; i < 18; ++i) ours[i] = theirs[i] = 0;
    EXPECT_TRUE(ours == theirs);
    // The host's fields are as they were; type 3 writes nothing.
    EXPECT_EQ(page_->header()->biXPelsPerMeter, 1234);
    EXPECT_EQ(page_->header()->biYPelsPerMeter, 4321);
    EXPECT_EQ(ZOKSaveImage(Path("three").c_str(), 3), 0);
    EXPECT_FALSE(Exists(Path("three")));
}

TEST_F(ImageSave, TiffPagesOfTheOneBitImageAreAppended) {
    ASSERT_TRUE(Bind());
    SetColourPage();
    const struct {
        int type;  // of ZOKSaveImage, or -1 - kind of ZOKBinaryImage
        const char* compression;
    } cases[] = {{1, "CCITT Group 4"}, {6, "None"}, {-2, "None"}, {-3, "CCITT Group 4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string tif = Path("p" + std::to_string(c.type) + ".tif");
        // The second round writes to the same path, so the directory count must follow the round:
        // a save that replaced the file would still show 1.
        for (int round = 1; round <= 2; ++round) {
            if (c.type > 0) {
                ASSERT_EQ(ZOKSaveImage(tif.c_str(), c.type), 1);
            } else {
                // Type -2 gives kind 1 and type -3 gives kind 2; kind 0 writes a BMP and is
                // checked after the loop.
                ASSERT_EQ(ZOKBinaryImage(-1 - c.type, tif.c_str()), 0);
            }
            const std::string info = Output("tiffinfo " + tif, Path("info.txt"));
            EXPECT_EQ(CountOf(info, "TIFF Directory"), round);
            EXPECT_NE(info.find(std::string("Compression Scheme: ") + c.compression), std::string::npos) << info;
            EXPECT_NE(info.find("Bits/Sample: 1"), std::string::npos);
        }
        // tifftopnm converts the first directory by default, so the dots compared are those of
        // round 1, read after round 2 has appended to the file.
        ASSERT_EQ(testkit::RunCommand("tifftopnm " + tif + " 2>/dev/null > " + Path("t.pbm")), 0);
        Bitmap read;
        ASSERT_TRUE(testkit::ReadPbm(Path("t.pbm"), &read));
        EXPECT_EQ(PaddedDifferences(read, g_page.copyImage), 0);
    }
    const std::string bmp = Path("kind0.bmp");
    ASSERT_EQ(ZOKBinaryImage(0, bmp.c_str()), 0);
    ASSERT_EQ(testkit::RunCommand("bmptopnm " + bmp + " 2>/dev/null > " + Path("b.pbm")), 0);
    Bitmap read;
    ASSERT_TRUE(testkit::ReadPbm(Path("b.pbm"), &read));
    EXPECT_EQ(PaddedDifferences(read, g_page.copyImage), 0);
    EXPECT_EQ(ZOKBinaryImage(3, bmp.c_str()), 2);
}

TEST_F(ImageSave, SaveBmpWithoutTheEngineIsRefused) {
    Bitmap b(8, 8);
    EXPECT_EQ(ZOKSaveBmp(&b.image(), Path("x.bmp").c_str(), 300, 300), 17);
    EXPECT_FALSE(Exists(Path("x.bmp")));
}

TEST_F(ImageSave, BinaryPageFile) {
    ASSERT_TRUE(Bind());
    SetColourPage();
    const std::string file = Path("bin.tif");
    // Before any engine call the binary page is not built: the file goes.
    ASSERT_TRUE(imagetest::WriteBytes(file, "old"));
    // The answer is 0 although nothing is written: with no binary page, success means that the old
    // file is removed.
    EXPECT_EQ(ZOKSaveBinImageFile(file.c_str()), 0);
    EXPECT_FALSE(Exists(file));

    ASSERT_EQ(ZOKBinaryImage(0, Path("prep.bmp").c_str()), 0);  // builds the binary page
    ASSERT_EQ(ZOKSaveBinImageFile(file.c_str()), 0);
    // Unlike the TIFF saves of the test above, a repeated save replaces the file, so one directory
    // is expected after two calls.
    ASSERT_EQ(ZOKSaveBinImageFile(file.c_str()), 0);
    const std::string info = Output("tiffinfo " + file, Path("info.txt"));
    EXPECT_EQ(CountOf(info, "TIFF Directory"), 1);
    EXPECT_NE(info.find("CCITT Group 4"), std::string::npos);
    EXPECT_NE(info.find("Resolution: 400, 400"), std::string::npos) << info;
    // A copy of the dots, needed because the loads below replace the binary page; it serves as the
    // reference after the refused load and again after the saved file is read back.
    const Bitmap saved = BitmapOf(g_page.binaryPage);

    // A TIFF of another size is refused and the binary page stays.
    Bitmap other(30, 20);
    other.FillRect(0, 0, 30, 20);
    ASSERT_TRUE(testkit::WritePbm(Path("other.pbm"), other));
    ASSERT_EQ(testkit::RunCommand("pnmtotiff -g4 " + Path("other.pbm") + " > " + Path("other.tif") + " 2>/dev/null"), 0);
    EXPECT_EQ(ZOKLoadBinImageFile(Path("other.tif").c_str()), 2);
    EXPECT_EQ(testkit::CountDifferences(BitmapOf(g_page.binaryPage), saved), 0);

    // A page of the right size, all black, replaces the binary page and the
    // copy: the next engine call sees its dots.
    Bitmap black(120, 60);
    black.FillRect(0, 0, 120, 60);
    ASSERT_TRUE(testkit::WritePbm(Path("black.pbm"), black));
    ASSERT_EQ(testkit::RunCommand("pnmtotiff -g4 " + Path("black.pbm") + " > " + Path("black.tif") + " 2>/dev/null"), 0);
    EXPECT_EQ(ZOKLoadBinImageFile(Path("black.tif").c_str()), 0);
    // The load drops the copy image and does not refill it. ZOKBinaryImage below builds it again,
    // so the copy's pointer is fetched only after that call.
    EXPECT_EQ(g_page.copyImage.data, nullptr);
    EXPECT_EQ(testkit::CountDifferences(BitmapOf(g_page.binaryPage), black), 0);
    ASSERT_EQ(ZOKBinaryImage(0, Path("after.bmp").c_str()), 0);
    ZOK_IMAGE* copy = nullptr;
    ZOKGetCopyImagePtr(&copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(testkit::CountDifferences(BitmapOf(*copy), black), 0);
    // And a load of the saved file gives the saved page back.
    EXPECT_EQ(ZOKLoadBinImageFile(file.c_str()), 0);
    EXPECT_EQ(testkit::CountDifferences(BitmapOf(g_page.binaryPage), saved), 0);
}

TEST_F(ImageSave, BoxListFile) {
    ASSERT_TRUE(Bind());
    SetColourPage();
    const std::string file = Path("boxes.blk");
    // The rectangles are left, top, width, height, while the loaded boxes hold inclusive edges:
    // the bottom of a is 6 + 10 - 1 = 15 and the right of b is 50 + 30 - 1 = 79.
    ZOK_RECT a{5, 6, 20, 10}, b{50, 1, 30, 40};
    ASSERT_EQ(ZOKAddRect(&a, 2), 0);
    ASSERT_EQ(ZOKAddRect(&b, 1), 0);
    ASSERT_EQ(ZOKSaveBlkFile(file.c_str()), 0);
    const std::string bytes = imagetest::ReadBytes(file);
    // Two records of 32 bytes with nothing before or after them; the offsets used further down
    // depend on this.
    ASSERT_EQ(bytes.size(), 64u);
    ASSERT_EQ(ZOKDeleteAllRect(), 0);
    ASSERT_EQ(ZOKLoadBlkFile(file.c_str()), 0);
    const ReserveBox* box = BASIS_GetReserveBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->left, 5);
    EXPECT_EQ(box->bottom, 15);
    ASSERT_NE(box->next, nullptr);
    EXPECT_EQ(box->next->right, 79);
    EXPECT_EQ(box->next->value1, 1);
    EXPECT_EQ(box->next->next, nullptr);

    // 70 bytes: two boxes, the last 6 bytes ignored.
    ASSERT_TRUE(imagetest::WriteBytes(Path("70.blk"), bytes + "123456"));
    ASSERT_EQ(ZOKDeleteAllRect(), 0);
    ASSERT_EQ(ZOKLoadBlkFile(Path("70.blk").c_str()), 0);
    ASSERT_NE(BASIS_GetReserveBox(), nullptr);
    EXPECT_NE(BASIS_GetReserveBox()->next, nullptr);
    // A record past the page stops the load: the boxes before it stay.
    std::string past = bytes;
    past[32 + 8] = static_cast<char>(200);  // right of the second box: 200, past 120 dots
    // A third, valid record follows the bad one, so a load that skipped the bad record and went on
    // would give two boxes. The load still answers 0 when it stops.
    past += bytes.substr(0, 32);
    ASSERT_TRUE(imagetest::WriteBytes(Path("past.blk"), past));
    ASSERT_EQ(ZOKDeleteAllRect(), 0);
    ASSERT_EQ(ZOKLoadBlkFile(Path("past.blk").c_str()), 0);
    ASSERT_NE(BASIS_GetReserveBox(), nullptr);
    EXPECT_EQ(BASIS_GetReserveBox()->next, nullptr);

    // A save that cannot write its file leaves the old file whole.
    ASSERT_EQ(ZOKDeleteAllRect(), 0);
    // 40 boxes need 40 * 32 = 1280 bytes, far more than the 100 allowed below.
    for (int i = 0; i < 40; ++i) {
        ZOK_RECT r{static_cast<int16_t>(i), 0, 2, 2};
        ASSERT_EQ(ZOKAddRect(&r, 2), 0);
    }
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit fails with an error that the save can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // An EXPECT and not an ASSERT, so the limit is restored even when the check fails; otherwise
    // the tests that run afterwards could not write their files.
    EXPECT_NE(ZOKSaveBlkFile(file.c_str()), 0);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(imagetest::ReadBytes(file), bytes);

    // An empty list leaves no file.
    ASSERT_EQ(ZOKDeleteAllRect(), 0);
    EXPECT_EQ(ZOKSaveBlkFile(file.c_str()), 0);
    EXPECT_FALSE(Exists(file));
}

TEST_F(ImageSave, OneBitPagesTouchNoFile) {
    ASSERT_TRUE(Bind());
    Bitmap ink(64, 32);
    ink.FillRect(3, 3, 10, 10);
    testkit::DibBlock page = testkit::OneBitDib(ink);
    ASSERT_EQ(ZOKSetOriginalImage(page.header(), 300, 300), 0);
    const std::string file = Path("kept");
    ASSERT_TRUE(imagetest::WriteBytes(file, "kept"));
    // On a colour page this save, with no binary page built, and the box save, with an empty list,
    // would both remove the file. Here the calls answer 0 and leave it alone, whether they save or
    // load.
    EXPECT_EQ(ZOKSaveBinImageFile(file.c_str()), 0);
    EXPECT_EQ(ZOKLoadBinImageFile(file.c_str()), 0);
    EXPECT_EQ(ZOKSaveBlkFile(file.c_str()), 0);
    EXPECT_EQ(ZOKLoadBlkFile(file.c_str()), 0);
    EXPECT_EQ(imagetest::ReadBytes(file), "kept");
    EXPECT_FALSE(Exists(Path("missing")));
    EXPECT_EQ(ZOKSaveBlkFile(Path("missing").c_str()), 0);
    EXPECT_FALSE(Exists(Path("missing")));
}
}  // namespace
