// zokocr on the kinds of page a user brings, made from the rendered
// horizontal sample: the page as it is (Latin letters and digits come back
// in their ASCII forms, full-width with --full-width, and the JSON names
// each character's width); its text turned by netpbm by a degree and a
// half either way (straightened before layout, the angle in the JSON, read
// about as well as the straight page; --no-deskew reads it as it lies);
// and, drawn with ImageMagick, its text under a black title band with
// white letters (the title is read, first, and no specks of the band are
// printed).
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/cli/error_rate.h"

namespace {

constexpr double kTurnDegrees = 1.5;
// Raw (not width-folded) error bound of the straight sample; the engine
// reads it at under 1 %.
constexpr double kRawErrorBound = 0.03;
// A straightened page may read this much worse than the straight one.
constexpr double kTurnedExtraErrors = 0.02;
constexpr const char* kTitle = "文字認識の見本ページ";
constexpr const char* kTitleFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

Json::Value JsonOf(const ProgramRun& run) {
    Json::Value doc;
    std::istringstream in(run.out);
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    return doc;
}

// The areas' texts of a one-page JSON document, in order.
std::string TextOf(const Json::Value& doc) {
    std::string text;
    for (const Json::Value& area : doc["pages"][0]["areas"]) text += area["text"].asString() + "\n";
    return text;
}

TEST(WidthForms, LatinAndDigitsComeBackAsAsciiUnlessFullWidthIsAsked) {
    const std::string truth = FileText(Sample("horizontal.gt.txt"));
    ASSERT_NE(truth.find("10月21日"), std::string::npos);
    const ProgramRun plain = RunZokocr({Sample("horizontal.tif")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("10月21日"), std::string::npos) << plain.out;
    EXPECT_LT(CountEdits(plain.out, truth, false).Rate(), kRawErrorBound) << plain.out;

    const ProgramRun full = RunZokocr({"--full-width", Sample("horizontal.tif")});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    EXPECT_NE(full.out.find("１０月２１日"), std::string::npos) << full.out;
    EXPECT_EQ(full.out.find("10月"), std::string::npos);

    const Json::Value doc = JsonOf(RunZokocr({"--json", Sample("horizontal.tif")}));
    int half = 0, full_ = 0;
    for (const Json::Value& area : doc["pages"][0]["areas"]) {
        for (const Json::Value& ch : area["chars"]) {
            const std::string text = ch["text"].asString();
            if (text == "1" || text == "2") {
                EXPECT_EQ(ch["width"].asString(), "half") << text;
                ++half;
            }
            if (text == "月") {
                EXPECT_EQ(ch["width"].asString(), "full");
                ++full_;
            }
        }
    }
    EXPECT_GT(half, 0);
    EXPECT_GT(full_, 0);
}

class TurnedPage : public ::testing::TestWithParam<double> {};

// The top of the sample page (its text) turned anticlockwise by netpbm's
// pnmrotate, corners white, as a Group 4 TIFF at the sample's resolution.
TEST_P(TurnedPage, IsStraightenedAndReadsAsTheStraightPage) {
    if (!testkit::HaveProgram("pnmrotate") || !testkit::HaveProgram("pnmtotiff"))
        GTEST_SKIP() << "netpbm is not installed";
    const std::string dir = ScratchDir("turned");
    const std::string turned = dir + "/turned.tif";
    char angle[32];
    std::snprintf(angle, sizeof angle, "%.2f", GetParam());
    ASSERT_TRUE(Shell("tifftopnm '" + Sample("horizontal.tif") + "' 2>/dev/null | pamcut -height 1600 | "
                      "pnmrotate -noantialias -background=white " + angle +
                      " | pnmtotiff -g4 -xresolution 400 -yresolution 400 > '" + turned + "'"));
    const std::string truth = FileText(Sample("horizontal.gt.txt"));
    const Json::Value straight = JsonOf(RunZokocr({"--json", Sample("horizontal.tif")}));
    const Json::Value read = JsonOf(RunZokocr({"--json", turned}));
    EXPECT_LE(CountEdits(TextOf(read), truth, false).Rate(),
              CountEdits(TextOf(straight), truth, false).Rate() + kTurnedExtraErrors)
        << TextOf(read);
    // The page is turned back clockwise by the anticlockwise turn, within a
    // few tenths of a degree; the straight page is not turned.
    const double skew = read["pages"][0]["skew"].asDouble();
    EXPECT_NEAR(skew, GetParam(), 0.3);
    EXPECT_EQ(straight["pages"][0]["skew"].asDouble(), 0.0);

    const Json::Value asItLies = JsonOf(RunZokocr({"--json", "--no-deskew", turned}));
    EXPECT_EQ(asItLies["pages"][0]["skew"].asDouble(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(BothWays, TurnedPage, ::testing::Values(kTurnDegrees, -kTurnDegrees),
                         [](const auto& info) { return std::string(info.param > 0 ? "Anticlockwise" : "Clockwise"); });

TEST(WhiteOnBlackBand, TheTitleIsReadFirstAndTheBandLeavesNoSpecks) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    if (!std::ifstream(kTitleFont)) GTEST_SKIP() << "IPA Gothic is not installed";
    const std::string dir = ScratchDir("band");
    const std::string grey = dir + "/page.png", band = dir + "/band.tif";
    ASSERT_TRUE(Shell("MAGICK_THREAD_LIMIT=1 convert '" + Sample("horizontal.tif") + "' -crop 3312x1600+0+0 +repage -colorspace gray -depth 8 '" +
                      grey + "'"));
    ASSERT_TRUE(Shell("MAGICK_THREAD_LIMIT=1 convert '" + grey +
                      "' -fill black -draw 'rectangle 300,100 3000,340' -fill white -font '" + kTitleFont +
                      "' -pointsize 110 -annotate +420+270 '" + kTitle +
                      "' -threshold 50% -monochrome -units PixelsPerInch -density 400 -compress Group4 '" + band + "'"));
    const ProgramRun read = RunZokocr({band});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const std::string firstLine = read.out.substr(0, read.out.find('\n'));
    EXPECT_LE(CountEdits(firstLine, kTitle, false).edits, 1u) << read.out;
    // After the title comes the body, with nothing read from the band.
    const std::string truth = std::string(kTitle) + "\n" + FileText(Sample("horizontal.gt.txt"));
    EXPECT_LT(CountEdits(read.out, truth, false).Rate(), kRawErrorBound) << read.out;
}

// The same title on a black band that runs off the page at the top and
// both sides: the band is no copier's shadow but text, read first; what
// was kept is said on standard error.
TEST(WhiteOnBlackBand, ATitleBandTouchingThePagesEdgesIsRead) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    if (!std::ifstream(kTitleFont)) GTEST_SKIP() << "IPA Gothic is not installed";
    const std::string dir = ScratchDir("edge_band");
    const std::string grey = dir + "/page.png", band = dir + "/band.tif";
    ASSERT_TRUE(Shell("MAGICK_THREAD_LIMIT=1 convert '" + Sample("horizontal.tif") +
                      "' -crop 3312x1600+0+0 +repage -colorspace gray -depth 8 '" + grey + "'"));
    ASSERT_TRUE(Shell("MAGICK_THREAD_LIMIT=1 convert '" + grey +
                      "' -fill black -draw 'rectangle 0,0 3311,300' -fill white -font '" + kTitleFont +
                      "' -pointsize 110 -annotate +420+200 '" + kTitle +
                      "' -threshold 50% -monochrome -units PixelsPerInch -density 400 -compress Group4 '" + band + "'"));
    const ProgramRun read = RunZokocr({band});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const std::string firstLine = read.out.substr(0, read.out.find('\n'));
    EXPECT_LE(CountEdits(firstLine, kTitle, false).edits, 1u) << read.out;
    EXPECT_NE(read.err.find("a dark band along the top edge (rows 0 to "), std::string::npos) << read.err;
    EXPECT_NE(read.err.find("holds text: it is read as white on black"), std::string::npos) << read.err;
    const std::string truth = std::string(kTitle) + "\n" + FileText(Sample("horizontal.gt.txt"));
    EXPECT_LT(CountEdits(read.out, truth, false).Rate(), kRawErrorBound) << read.out;
}

}  // namespace
