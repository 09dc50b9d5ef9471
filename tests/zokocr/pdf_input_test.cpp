// zokocr on PDF files, made in the test by Debian's tools: img2pdf wraps
// the rendered sample pages as scanned PDFs (a Group 4 page, a JPEG page,
// a grey Flate page, a sideways page shown upright by /Rotate, a two-page
// mix), Ghostscript's ps2pdf writes a page of vector text, qpdf joins
// pages and encrypts. A scanned page reads exactly as its image file does
// (the image is taken out at its own resolution, not rendered); the vector
// page reads as Poppler's pdftoppm rendering of it does; an encrypted or
// damaged file and an empty page each get their message and exit 3, the
// other pages are read.
#include <gtest/gtest.h>
#include <json/json.h>

#include <ostream>
#include <sstream>
#include <string>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"

namespace {

constexpr int kUnreadable = 3;
constexpr int kSampleDpi = 400;

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

bool HaveTools() {
    return testkit::HaveProgram("img2pdf") && testkit::HaveProgram("qpdf") && testkit::HaveProgram("ps2pdf") &&
           testkit::HaveProgram("pdftoppm") && testkit::HaveProgram("convert");
}

Json::Value JsonOf(const std::string& text) {
    Json::Value doc;
    std::istringstream in(text);
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    return doc;
}

struct ScannedCase {
    const char* name;
    const char* make;   // makes DIR/page.pdf and DIR/image.* (the image it holds, upright)
    const char* image;  // the file read directly to compare
    const char* how;    // the page as the progress line names it
};

void PrintTo(const ScannedCase& c, std::ostream* os) { *os << c.name; }

class ScannedPdf : public ::testing::TestWithParam<ScannedCase> {};

TEST_P(ScannedPdf, ReadsAsItsImageAtTheImagesResolution) {
    if (!HaveTools()) GTEST_SKIP() << "img2pdf, qpdf, Ghostscript, Poppler's tools or ImageMagick are missing";
    const ScannedCase& c = GetParam();
    const std::string dir = ScratchDir(std::string("pdf-") + c.name);
    std::string make = c.make;
    for (size_t at; (at = make.find("SAMPLE")) != std::string::npos;) make.replace(at, 6, Sample("horizontal"));
    for (size_t at; (at = make.find("DIR")) != std::string::npos;) make.replace(at, 3, dir);
    ASSERT_TRUE(Shell("cd " + dir + " && " + make)) << make;
    const ProgramRun direct = RunZokocr({"--quiet", dir + "/" + c.image});
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    const ProgramRun pdf = RunZokocr({"--quiet", dir + "/page.pdf"});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    EXPECT_TRUE(pdf.err.empty()) << pdf.err;
    EXPECT_EQ(pdf.out, direct.out);
    const Json::Value page = JsonOf(RunZokocr({"--json", "--quiet", dir + "/page.pdf"}).out)["pages"][0];
    EXPECT_EQ(page["dpi"][0].asInt(), kSampleDpi);
    EXPECT_EQ(page["dpi"][1].asInt(), kSampleDpi);
    EXPECT_EQ(page["dpi_from"].asString(), "file");
    // The progress line of a two-page file names how each page was read.
    ASSERT_TRUE(Shell("qpdf --empty --pages " + dir + "/page.pdf " + dir + "/page.pdf -- " + dir + "/two.pdf"));
    const ProgramRun two = RunZokocr({dir + "/two.pdf"});
    EXPECT_NE(two.err.find("two.pdf: page 2 of 2 (" + std::string(c.how) + ")"), std::string::npos) << two.err;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ScannedPdf,
    ::testing::Values(
        ScannedCase{"Group4", "cp SAMPLE.tif image.tif && img2pdf image.tif -o page.pdf", "image.tif", "a CCITT image"},
        ScannedCase{"Jpeg",
                    "MAGICK_THREAD_LIMIT=1 convert SAMPLE.tif -quality 90 -density 400 image.jpg && "
                    "img2pdf image.jpg -o page.pdf",
                    "image.jpg", "a JPEG image"},
        ScannedCase{"GreyFlate",
                    "MAGICK_THREAD_LIMIT=1 convert SAMPLE.png -type Grayscale -depth 8 -units PixelsPerInch -density 400 "
                    "image.png && img2pdf image.png -o page.pdf",
                    "image.png", "a Flate image"},
        // Scanned sideways: the image lies turned anticlockwise, /Rotate 90 shows it upright.
        ScannedCase{"Rotated",
                    "cp SAMPLE.tif image.tif && tifftopnm image.tif 2>/dev/null | pamflip -r90 | "
                    "pnmtotiff -g4 -xresolution 400 -yresolution 400 > side.tif && "
                    "img2pdf --rotation=90 side.tif -o page.pdf",
                    "image.tif", "a CCITT image"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MixedPdf, EachPageReadsAsItsOwnImageAndPageTwoAlone) {
    if (!HaveTools()) GTEST_SKIP() << "img2pdf, qpdf, Ghostscript, Poppler's tools or ImageMagick are missing";
    const std::string dir = ScratchDir("pdf-mixed");
    ASSERT_TRUE(Shell("MAGICK_THREAD_LIMIT=1 convert " + Sample("vertical.tif") + " -quality 90 -density 400 " + dir +
                      "/vertical.jpg && img2pdf " + Sample("horizontal.tif") + " " + dir + "/vertical.jpg -o " + dir +
                      "/mixed.pdf"));
    const ProgramRun first = RunZokocr({"--quiet", Sample("horizontal.tif")});
    const ProgramRun second = RunZokocr({"--quiet", dir + "/vertical.jpg"});
    const ProgramRun both = RunZokocr({dir + "/mixed.pdf"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.out, first.out + "\f" + second.out + "\f");
    EXPECT_EQ(both.err, "zokocr: " + dir + "/mixed.pdf: page 1 of 2 (a CCITT image)\nzokocr: " + dir +
                            "/mixed.pdf: page 2 of 2 (a JPEG image)\n");
    const ProgramRun two = RunZokocr({"--quiet", "--page", "2", dir + "/mixed.pdf"});
    ASSERT_EQ(two.exitCode, 0) << two.err;
    EXPECT_EQ(two.out, second.out + "\f");
}

// Latin text set by Ghostscript from a standard font: no image on the
// page, so it is rendered (300 dpi, grey) and reads as pdftoppm's
// rendering of it at that resolution.
TEST(VectorPdf, IsRenderedAndReadsAsPopplersRendering) {
    if (!HaveTools()) GTEST_SKIP() << "img2pdf, qpdf, Ghostscript, Poppler's tools or ImageMagick are missing";
    const std::string dir = ScratchDir("pdf-vector");
    ASSERT_TRUE(Shell("printf '%%!PS\\n/Times-Roman findfont 28 scalefont setfont\\n"
                      "72 700 moveto (The quick brown fox jumps over the lazy dog.) show\\n"
                      "72 650 moveto (Vector text on a page of its own.) show\\nshowpage\\n' > " + dir +
                      "/text.ps && ps2pdf " + dir + "/text.ps " + dir + "/text.pdf && pdftoppm -r 300 -gray -png " +
                      dir + "/text.pdf " + dir + "/rendered"));
    const ProgramRun pdf = RunZokocr({"--quiet", dir + "/text.pdf"});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    EXPECT_NE(pdf.out.find("quick brown fox"), std::string::npos) << pdf.out;
    const ProgramRun image = RunZokocr({"--quiet", dir + "/rendered-1.png"});
    EXPECT_EQ(pdf.out, image.out);
    const Json::Value page = JsonOf(RunZokocr({"--json", "--quiet", dir + "/text.pdf"}).out)["pages"][0];
    EXPECT_EQ(page["dpi"][0].asInt(), 300);
    const Json::Value finer = JsonOf(RunZokocr({"--json", "--quiet", "--dpi", "400", dir + "/text.pdf"}).out)["pages"][0];
    EXPECT_EQ(finer["dpi"][0].asInt(), 400);
    EXPECT_NEAR(finer["width"].asInt(), page["width"].asInt() * 4 / 3, 1);
}

TEST(BadPdf, EncryptedDamagedAndEmptyPagesAreSaidAndTheOthersRead) {
    if (!HaveTools()) GTEST_SKIP() << "img2pdf, qpdf, Ghostscript, Poppler's tools or ImageMagick are missing";
    const std::string dir = ScratchDir("pdf-bad");
    ASSERT_TRUE(Shell("cd " + dir + " && img2pdf " + Sample("horizontal.tif") + " -o page.pdf && " +
                      "qpdf --encrypt user owner 256 -- page.pdf locked.pdf && printf '%%PDF-1.4\\nnothing\\n' > "
                      "broken.pdf && printf '%%!PS\\nshowpage\\n' > blank.ps && ps2pdf blank.ps blank.pdf && "
                      "qpdf --empty --pages page.pdf blank.pdf page.pdf -- three.pdf"));
    const ProgramRun locked = RunZokocr({dir + "/locked.pdf"});
    EXPECT_EQ(locked.exitCode, kUnreadable);
    EXPECT_EQ(locked.err, "zokocr: " + dir + "/locked.pdf: cannot be read: the PDF is encrypted and needs a "
                          "password, which zokocr does not take\n");
    const ProgramRun broken = RunZokocr({dir + "/broken.pdf"});
    EXPECT_EQ(broken.exitCode, kUnreadable);
    EXPECT_EQ(broken.err.rfind("zokocr: " + dir + "/broken.pdf: cannot be read: the PDF is damaged (", 0), 0u)
        << broken.err;
    const ProgramRun one = RunZokocr({"--quiet", dir + "/page.pdf"});
    const ProgramRun three = RunZokocr({"--quiet", dir + "/three.pdf"});
    EXPECT_EQ(three.exitCode, kUnreadable);
    EXPECT_EQ(three.err, "zokocr: " + dir + "/three.pdf: page 2 of 3 cannot be read: the page has nothing to read "
                         "(no image, no text)\n");
    EXPECT_EQ(three.out, one.out + "\f" + one.out + "\f") << "pages 1 and 3 are read";
}

}  // namespace
