// zokocr's straightening judged by the agreement of the text lines: the
// line slopes of the sample page turned by netpbm's pnmrotate agree about
// the turn and measure it, and those of the straight page leave it as it
// lies; a straight page with one dot in a hundred turned over (salt and
// pepper, seeded here) is measured after its cleaning and not turned.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>

// The engine's records (the test kit's pages) before the program's headers,
// which include the public header: one definition of each record.
#include "pagehub/include/pagehub.h"
#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/session/line_slopes.h"

namespace {

constexpr int kSampleDpi = 400;
constexpr double kTiltWithin = 0.25;  // degrees

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

bool HaveNetpbm() { return testkit::HaveProgram("pnmrotate") && testkit::HaveProgram("tifftopnm"); }

// The top of the sample page, turned anticlockwise by `degrees` (0: as it
// is), into a PBM.
std::string TurnedTop(const std::string& dir, double degrees) {
    char angle[32];
    std::snprintf(angle, sizeof angle, "%.2f", degrees);
    const std::string out = dir + "/turned" + angle + ".pbm";
    const std::string turn = degrees == 0.0 ? "" : std::string(" | pnmrotate -noantialias -background=white ") + angle;
    return Shell("tifftopnm '" + Sample("horizontal.tif") + "' 2>/dev/null | pamcut -height 1600" + turn + " > '" +
                 out + "'")
               ? out
               : "";
}

ZOK_IMAGE ViewOf(testkit::Bitmap& b) { return b.image(); }

TEST(LineSlopes, TurnedLinesAgreeAndStraightLinesLieLevel) {
    if (!HaveNetpbm()) GTEST_SKIP() << "netpbm is not installed";
    const std::string dir = ScratchDir("line_slopes");
    for (double degrees : {0.0, 0.7, -1.5, 3.0}) {
        SCOPED_TRACE(degrees);
        testkit::Bitmap page;
        ASSERT_TRUE(testkit::ReadPbm(TurnedTop(dir, degrees), &page));
        const LineSlopes slopes = MeasureLineSlopes(ViewOf(page), kSampleDpi);
        EXPECT_FALSE(slopes.vertical);
        if (degrees == 0.0) {
            EXPECT_LT(std::abs(slopes.median), kTiltWithin);
            continue;
        }
        EXPECT_TRUE(slopes.Confident()) << slopes.agreeing << " of " << slopes.tilts.size();
        // pnmrotate turns anticlockwise: the lines rise to the right. The
        // lines' measure is rough (the engine's finer angle is the one
        // turned by when the two agree): at least half the turn, at most
        // the turn and a quarter of a degree.
        EXPECT_LT(slopes.median * degrees, 0.0);
        EXPECT_GE(std::abs(slopes.median), std::abs(degrees) / 2);
        EXPECT_LE(std::abs(slopes.median), std::abs(degrees) + kTiltWithin);
    }
}

TEST(LineSlopes, APageWithoutLinesIsNotConfident) {
    testkit::Bitmap blank(800, 800);
    EXPECT_FALSE(MeasureLineSlopes(ViewOf(blank), kSampleDpi).Confident());
    ZOK_IMAGE none{};
    EXPECT_TRUE(MeasureLineSlopes(none, kSampleDpi).tilts.empty());
}

// Three seeds of the noise; the skew measured before the cleaning turned
// the page of the second by 0.46 degrees.
TEST(Straightening, AStraightPageWithSaltAndPepperIsNotTurned) {
    if (!HaveNetpbm() || !testkit::HaveProgram("pnmtotiff")) GTEST_SKIP() << "netpbm is not installed";
    const std::string dir = ScratchDir("salt_straight");
    ASSERT_TRUE(Shell("tifftopnm '" + Sample("horizontal.tif") + "' 2>/dev/null > '" + dir + "/page.pbm'"));
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        testkit::Bitmap page;
        ASSERT_TRUE(testkit::ReadPbm(dir + "/page.pbm", &page));
        std::mt19937 noise(seed);
        std::uniform_int_distribution<int> hundred(0, 99);
        for (int y = 0; y < page.image().height; ++y)
            for (int x = 0; x < page.image().width; ++x)
                if (hundred(noise) == 0) page.Set(x, y, !page.Get(x, y));
        const std::string pbm = dir + "/salt.pbm", tif = dir + "/salt.tif";
        ASSERT_TRUE(testkit::WritePbm(pbm, page));
        ASSERT_TRUE(Shell("pnmtotiff -g4 -xresolution 400 -yresolution 400 '" + pbm + "' > '" + tif + "'"));
        const ProgramRun read = RunZokocr({"--json", tif});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        Json::Value json;
        std::istringstream in(read.out);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &json, nullptr));
        EXPECT_EQ(json["pages"][0]["skew"].asDouble(), 0.0) << read.err;
    }
}

}  // namespace
