// The resolution zokocr reads a page at. The horizontal sample is rendered
// at 300 dpi and its resolution retagged by libtiff's tiffset (72, 96,
// none) or written by ImageMagick into a PNG (72, none): each page's
// resolution is estimated from its text within 15 % of 300, said on
// standard error and in the JSON page record, and the page reads within
// half a point of the correctly tagged page. --dpi wins over any file.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/cli/error_rate.h"

namespace {

// Renders one page at a known resolution, makes copies whose resolution tag is wrong or absent,
// and runs zokocr on them. The Retagged suite renders once into a shared directory. Each case then
// builds its own file from that page, reads both the tagged page and the copy as JSON, and
// compares the resolution reported and the character error rate against the renderer's text. Two
// further tests cover a resolution given on the command line and a page with nothing to estimate
// from.
constexpr int kRenderedDpi = 300;
constexpr double kEstimateTolerance = 0.15;
constexpr double kErrorPoints = 0.005;

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

// A parse failure is recorded but does not stop the test; the caller goes on with whatever was
// parsed.
Json::Value JsonOf(const std::string& text) {
    Json::Value doc;
    std::istringstream in(text);
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    return doc;
}

// The areas are joined in the order of the JSON record. The line ends added here do not affect the
// error rate, as CountEdits ignores blanks.
std::string TextOf(const Json::Value& page) {
    std::string text;
    for (const Json::Value& area : page["areas"]) text += area["text"].asString() + "\n";
    return text;
}

struct Tagging {
    const char* name;
    const char* command;  // makes OUT from the rendered IN.tif / IN.png
    int fileDpi;          // what the file says (0: nothing)
};

void PrintTo(const Tagging& t, std::ostream* os) { *os << t.name; }

class Retagged : public ::testing::TestWithParam<Tagging> {
protected:
    static void SetUpTestSuite() {
        dir_ = new std::string(ScratchDir("resolution"));
        const std::string source = ZOK_SAMPLE_SOURCE_DIR;
        // The outcome is only stored here; each case asserts it before it uses the files.
        rendered_ = Shell(std::string(ZOK_RENDER_PAGE) + " --settings " + source + "/horizontal.page --text " +
                          source + "/horizontal.txt --dpi " + std::to_string(kRenderedDpi) + " --png --out " +
                          *dir_ + "/page");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string* dir_;
    static bool rendered_;
};
std::string* Retagged::dir_ = nullptr;
bool Retagged::rendered_ = false;

TEST_P(Retagged, IsEstimatedFromTheTextAndReadsAsTheTaggedPage) {
    ASSERT_TRUE(rendered_);
    if (!testkit::HaveProgram("tiffset") || !testkit::HaveProgram("convert"))
        GTEST_SKIP() << "libtiff's tiffset or ImageMagick is missing";
    const Tagging& t = GetParam();
    std::string command = t.command;
    // Each round replaces the first occurrence left, until there is none: a tiffset command names
    // OUT three or four times, once for each step.
    for (size_t at; (at = command.find("IN")) != std::string::npos;) command.replace(at, 2, *dir_ + "/page");
    for (size_t at; (at = command.find("OUT")) != std::string::npos;) command.replace(at, 3, *dir_ + "/" + t.name);
    ASSERT_TRUE(Shell(command)) << command;
    const std::string file = *dir_ + "/" + t.name;

    // The page as rendered is the yardstick: its tag must be taken from the file, and its error
    // rate is what the copy is measured against.
    const ProgramRun tagged = RunZokocr({"--json", "--quiet", *dir_ + "/page.tif"});
    ASSERT_EQ(tagged.exitCode, 0) << tagged.err;
    const Json::Value right = JsonOf(tagged.out)["pages"][0];
    EXPECT_EQ(right["dpi_from"].asString(), "file");
    EXPECT_EQ(right["dpi"][0].asInt(), kRenderedDpi);

    const ProgramRun run = RunZokocr({"--json", "--quiet", file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json::Value page = JsonOf(run.out)["pages"][0];
    EXPECT_EQ(page["dpi_from"].asString(), "estimate");
    // A file without a resolution is reported as 0, which is also how the case table writes it.
    EXPECT_EQ(page["file_dpi"][0].asInt(), t.fileDpi);
    const int dpi = page["dpi"][0].asInt();
    EXPECT_EQ(page["dpi"][1].asInt(), dpi);
    // The tolerance is 300 * 0.15 = 45, so an estimate from 255 to 345 passes.
    EXPECT_NEAR(dpi, kRenderedDpi, kRenderedDpi * kEstimateTolerance);
    const std::string said = t.fileDpi > 0 ? "the file says " + std::to_string(t.fileDpi) + " dpi"
                                           : std::string("the file gives no resolution");
    // The whole of standard error is compared, so this one line must appear in spite of --quiet
    // and nothing may stand beside it.
    EXPECT_EQ(run.err, "zokocr: " + file + ": " + said + "; reading at " + std::to_string(dpi) + "\n");

    const std::string truth = FileText(*dir_ + "/page.gt.txt");
    const double rightRate = CountEdits(TextOf(right), truth, false).Rate();
    const double rate = CountEdits(TextOf(page), truth, false).Rate();
    // The difference counts in both directions. On a text of 1000 characters, 0.005 allows five
    // edits more or fewer than on the tagged page.
    EXPECT_LE(std::fabs(rate - rightRate), kErrorPoints) << TextOf(page);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Retagged,
    ::testing::Values(Tagging{"tiff72.tif", "cp IN.tif OUT && tiffset -s XResolution 72 OUT && tiffset -s YResolution 72 OUT", 72},
                      Tagging{"tiff96.tif", "cp IN.tif OUT && tiffset -s XResolution 96 OUT && tiffset -s YResolution 96 OUT", 96},
                      Tagging{"tiffnone.tif",
                              "cp IN.tif OUT && tiffset -u XResolution OUT && tiffset -u YResolution OUT && "
                              "tiffset -u ResolutionUnit OUT",
                              0},
                      Tagging{"png72.png", "MAGICK_THREAD_LIMIT=1 convert IN.png -units PixelsPerInch -density 72 OUT", 72},
                      Tagging{"pngnone.png", "MAGICK_THREAD_LIMIT=1 convert IN.png -define png:exclude-chunk=pHYs OUT", 0}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in a case name, so tiff72.tif
        // becomes tiff72_tif.
        std::string n = info.param.name;
        return n.replace(n.find('.'), 1, "_");
    });

TEST(DpiOption, WinsOverTheFile) {
    const ProgramRun run = RunZokocr({"--json", "--quiet", "--dpi", "200", Sample("horizontal.tif")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json::Value page = JsonOf(run.out)["pages"][0];
    EXPECT_EQ(page["dpi"][0].asInt(), 200);
    EXPECT_EQ(page["dpi"][1].asInt(), 200);
    EXPECT_EQ(page["dpi_from"].asString(), "option");
    // The option changes the resolution used for reading, while the record still gives the file's
    // own 400.
    EXPECT_EQ(page["file_dpi"][0].asInt(), 400);
    EXPECT_TRUE(run.err.empty()) << run.err;
}

// A blank page is no error: the run exits 0 and says both that it fell back to 300 and why.
TEST(Estimate, APageWithoutTextIsReadAtTheProvisionalResolution) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string dir = ScratchDir("blank-estimate");
    ASSERT_TRUE(Shell("convert -size 800x600 xc:white -define png:exclude-chunk=pHYs " + dir + "/blank.png"));
    const ProgramRun run = RunZokocr({"--quiet", dir + "/blank.png"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "zokocr: " + dir +
                           "/blank.png: the file gives no resolution; reading at 300 (too little text to estimate "
                           "the resolution; --dpi N sets it)\n");
}

}  // namespace
