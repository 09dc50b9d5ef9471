// zokocr's page cleaning: the speck census and the dark edge bands on small
// bitmaps drawn here (a table of cases each), then whole pages made from
// the rendered sample with ImageMagick: salt-and-pepper noise and toner
// blobs read about as well as the clean page, a faint page (its ink thinned) left to the
// engine's faint-print handling as --no-clean leaves it, and a mottled band
// along the left edge kept out of the text; and the bench's count of the
// areas that failed on such pages, against the statuses of the JSON.
#include <gtest/gtest.h>

#include <json/json.h>

#include <sstream>
#include <string>
#include <vector>

// The engine's records (the test kit's pages) before the program's headers,
// which include the public header: one definition of each record.
#include "pagehub/include/pagehub.h"
#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/cli/error_rate.h"
#include "zokocr/session/page_cleaning.h"

namespace {

constexpr int kDpi = 300;
constexpr int kSide = 300;  // dots: one inch at 300 dpi
// A speckled page may read this much worse than the clean page.
constexpr double kSpeckledExtraErrors = 0.02;

// A 1-bit image of rows top-down, black set, as the front end hands out.
struct Image {
    int width, height, bytesPerRow;
    std::vector<uint8_t> rows;
    Image(int w, int h) : width(w), height(h), bytesPerRow((w + 15) / 16 * 2), rows(static_cast<size_t>(bytesPerRow) * h) {}
    void Set(int x, int y) { rows[static_cast<size_t>(y) * bytesPerRow + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8)); }
    void Fill(int x, int y, int w, int h) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j);
    }
    ZOK_IMAGE View() { return ZOK_IMAGE{rows.data(), static_cast<int16_t>(width), static_cast<int16_t>(height),
                                        static_cast<int16_t>(bytesPerRow)}; }
};

// At 300 dpi a blob is at most 7 dots a side; it is isolated with no
// larger ink within twice its size (6 dots at least) and no blob of its
// size in line with it.
TEST(SpeckCensus, CountsSpecksAndBlobsOnPaperAndFindsTheIsolatedOnes) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> boxes;  // x, y, w, h
        long specks, onPaper, blobs;
        size_t isolated;
    };
    const Case cases[] = {
        {"a blank page", {}, 0, 0, 0, 0},
        {"one dot on paper", {{150, 150, 1, 1}}, 1, 1, 0, 1},
        {"a pair, side by side and diagonal", {{150, 150, 2, 1}, {100, 100, 1, 1}, {101, 101, 1, 1}}, 2, 2, 0, 2},
        {"three dots in a row are a blob", {{150, 150, 3, 1}}, 0, 0, 1, 1},
        {"a dot beside a stroke is no speck on paper", {{100, 100, 40, 6}, {120, 110, 1, 1}}, 1, 0, 0, 0},
        {"a dot touching a stroke is ink", {{100, 100, 40, 6}, {120, 106, 1, 1}}, 0, 0, 0, 0},
        {"a toner blob far from ink", {{150, 150, 5, 5}}, 0, 0, 1, 1},
        {"a mark beside its character", {{100, 100, 30, 30}, {133, 100, 5, 5}}, 0, 0, 0, 0},
        {"the two dots of a colon", {{150, 150, 5, 5}, {150, 162, 5, 5}}, 0, 0, 2, 0},
        {"two blobs out of line", {{150, 150, 5, 5}, {160, 162, 5, 5}}, 0, 0, 2, 2},
        {"a blob beside a much larger one", {{150, 150, 3, 3}, {150, 158, 7, 7}}, 0, 0, 2, 2},
        // The head of a hook is small until its bar joins it a row below:
        // the head's dots count as larger ink too.
        {"a dot beside the head of a hook", {{100, 100, 3, 3}, {103, 103, 97, 1}, {92, 100, 1, 1}}, 1, 0, 0, 0},
        {"a dot beside a blob", {{100, 100, 3, 3}, {92, 100, 1, 1}}, 1, 1, 1, 2},
    };
    for (const Case& c : cases) {
        Image image(kSide, kSide);
        for (const auto& b : c.boxes) image.Fill(b[0], b[1], b[2], b[3]);
        const ZOK_IMAGE view = image.View();
        const SpeckCensus census = CountSpecks(view, kDpi);
        EXPECT_EQ(census.specks, c.specks) << c.what;
        EXPECT_EQ(census.specksOnPaper, c.onPaper) << c.what;
        EXPECT_EQ(census.blobsOnPaper, c.blobs) << c.what;
        EXPECT_EQ(census.isolated.size(), c.isolated) << c.what;
        EXPECT_GT(census.paperDots, 0) << c.what;
    }
    ZOK_IMAGE empty{};
    EXPECT_EQ(CountSpecks(empty, kDpi).specks, 0);
}

TEST(DarkBands, AreLeftOutWithAMarginUnlessThePageIsDark) {
    struct Case {
        const char* what;
        std::vector<int> band;  // x, y, w, h, or empty
        ZOK_RECT inside;
    };
    const int margin = kDpi / 20;
    const Case cases[] = {
        {"no band", {}, {0, 0, kSide, kSide}},
        {"a left band", {0, 0, 30, kSide}, {30 + margin, 0, kSide - 30 - margin, kSide}},
        {"a right band", {kSide - 20, 0, 20, kSide}, {0, 0, kSide - 20 - margin, kSide}},
        {"a top band", {0, 0, kSide, 25}, {0, 25 + margin, kSide, kSide - 25 - margin}},
        {"a band half the page: a dark page, no band", {0, 0, kSide / 2, kSide}, {0, 0, kSide, kSide}},
        {"a short bar at the edge is no band", {0, 0, 30, kSide / 3}, {0, 0, kSide, kSide}},
        {"a left band with a fringe of sparse ink", {0, 0, 30, kSide}, {38 + margin, 0, kSide - 38 - margin, kSide}},
    };
    for (const Case& c : cases) {
        Image image(kSide, kSide);
        if (!c.band.empty()) image.Fill(c.band[0], c.band[1], c.band[2], c.band[3]);
        if (std::string(c.what).find("fringe") != std::string::npos)
            for (int x = 30; x < 38; ++x)
                for (int y = x % 5; y < kSide; y += 10) image.Set(x, y);  // a tenth of each column
        const ZOK_IMAGE view = image.View();
        const ZOK_RECT r = InsideDarkBands(view, kDpi);
        EXPECT_EQ(r.x, c.inside.x) << c.what;
        EXPECT_EQ(r.y, c.inside.y) << c.what;
        EXPECT_EQ(r.width, c.inside.width) << c.what;
        EXPECT_EQ(r.height, c.inside.height) << c.what;
    }
}

// A band with white shapes inside: solid shapes of character size in a
// line are text, and the band is kept; a line of shapes too small, too
// few, or made of lone dots (a mottled shadow) leaves it out.
TEST(DarkBands, ABandOfWhiteShapesInALineIsKept) {
    struct Shape {
        int x, y, w, h;
    };
    struct Case {
        const char* what;
        std::vector<Shape> white;
        bool mottled;
        bool kept;
    };
    // A top band 60 dots deep at 300 dpi; text shapes are 12 dots and up.
    std::vector<Shape> line, small, few, column;
    for (int i = 0; i < 8; ++i) line.push_back({20 + 30 * i, 15, 12, 26});
    for (int i = 0; i < 8; ++i) small.push_back({20 + 30 * i, 25, 6, 6});
    for (int i = 0; i < 3; ++i) few.push_back({20 + 30 * i, 15, 12, 26});
    for (int i = 0; i < 8; ++i) column.push_back({20 + 30 * i, 5 + (i % 2) * 30, 14, 20});
    const Case cases[] = {
        {"a line of characters", line, false, true},
        {"shapes under a twenty-fifth of an inch", small, false, false},
        {"three shapes", few, false, false},
        {"a mottled shadow", {}, true, false},
        {"eight shapes on two alternating lines", column, false, true},
    };
    for (const Case& c : cases) {
        Image image(kSide, kSide);
        image.Fill(0, 0, kSide, 60);
        for (const Shape& w : c.white)
            for (int y = w.y; y < w.y + w.h; ++y)
                for (int x = w.x; x < w.x + w.w; ++x) image.rows[static_cast<size_t>(y) * image.bytesPerRow + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        if (c.mottled)
            for (int y = 0; y < 60; ++y)
                for (int x = (y * 7) % 3; x < kSide; x += 3) image.rows[static_cast<size_t>(y) * image.bytesPerRow + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        const ZOK_IMAGE view = image.View();
        const DarkBands bands = FindDarkBands(view, kDpi);
        ASSERT_EQ(bands.bands.size(), 1u) << c.what;
        EXPECT_EQ(bands.bands[0].edge, PageEdge::kTop) << c.what;
        EXPECT_EQ(bands.bands[0].holdsText, c.kept) << c.what;
        EXPECT_EQ(bands.readable.y, c.kept ? 0 : 60 + kDpi / 20) << c.what;
    }
}

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

// The sample's text (its top), degraded by ImageMagick with `operations`,
// as a Group 4 TIFF at 400 dpi.
std::string Degraded(const std::string& dir, const std::string& name, const std::string& operations) {
    const std::string out = dir + "/" + name + ".tif";
    const bool made = Shell("tifftopnm '" + Sample("horizontal.tif") + "' 2>/dev/null | pamcut -width 2400 -height 1250 > '" + dir +
                            "/top.pbm' && MAGICK_THREAD_LIMIT=1 convert '" + dir + "/top.pbm' " + operations +
                            " -threshold 50% -type bilevel -units PixelsPerInch -density 400 -compress Group4 '" + out +
                            "'");
    return made ? out : "";
}

class DegradedPages : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testkit::HaveProgram("convert") || !testkit::HaveProgram("tifftopnm"))
            GTEST_SKIP() << "ImageMagick or netpbm is not installed";
        dir_ = ScratchDir("cleaning");
        truth_ = FileText(Sample("horizontal.gt.txt"));
        const ProgramRun clean = RunZokocr({Sample("horizontal.tif")});
        cleanRate_ = CountEdits(clean.out, truth_, false).Rate();
    }
    double RateOf(const ProgramRun& run) const { return CountEdits(run.out, truth_, false).Rate(); }
    std::string dir_, truth_;
    double cleanRate_ = 0;
};

TEST_F(DegradedPages, SaltAndPepperIsCleanedAndReadAsTheCleanPage) {
    const std::string page = Degraded(dir_, "speckled", "-seed 5 -attenuate 0.05 +noise Impulse");
    ASSERT_FALSE(page.empty());
    const ProgramRun read = RunZokocr({page});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.err.find("speckled page"), std::string::npos) << read.err;
    EXPECT_LE(RateOf(read), cleanRate_ + kSpeckledExtraErrors) << read.out;
    const ProgramRun asItIs = RunZokocr({"--no-clean", "--quiet", page});
    EXPECT_EQ(asItIs.err.find("speckled page"), std::string::npos);
    EXPECT_GT(RateOf(asItIs), RateOf(read));
}

// Blobs of 3 x 3 to 5 x 5 dots (a fortieth of an inch is 10 at 400 dpi),
// about one per 0.3 mm square of paper: those in the text stay, so the
// bound is looser.
TEST_F(DegradedPages, TonerBlobsOnThePaperAreCleared) {
    const std::string noise = dir_ + "/toner.pbm";
    ASSERT_TRUE(Shell("MAGICK_THREAD_LIMIT=1 convert -size 2400x1250 xc:white -seed 7 -attenuate 0.004 +noise Impulse "
                      "-threshold 50% -morphology Erode Square:2 '" + noise + "'"));
    const std::string page = Degraded(dir_, "toner", "'" + noise + "' -compose Multiply -composite");
    ASSERT_FALSE(page.empty());
    const ProgramRun read = RunZokocr({page});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.err.find("speckled page"), std::string::npos) << read.err;
    const ProgramRun asItIs = RunZokocr({"--no-clean", page});
    EXPECT_LT(RateOf(read), RateOf(asItIs) / 2) << read.out;
}

TEST_F(DegradedPages, AFaintPageIsNotTakenForSpeckle) {
    const std::string page = Degraded(dir_, "faint", "-morphology Dilate Diamond:1");
    ASSERT_FALSE(page.empty());
    const ProgramRun read = RunZokocr({page});
    EXPECT_EQ(read.err.find("speckled page"), std::string::npos) << read.err;
    EXPECT_EQ(read.out, RunZokocr({"--no-clean", page}).out);
}

TEST_F(DegradedPages, AMottledBandAlongTheEdgeStaysOutOfTheText) {
    const std::string page =
        Degraded(dir_, "lid", "-fill black -draw 'rectangle 0,0 180,1250' -seed 4 -attenuate 0.3 +noise Impulse");
    ASSERT_FALSE(page.empty());
    const ProgramRun read = RunZokocr({page});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_LE(RateOf(read), cleanRate_ + kSpeckledExtraErrors) << read.out;
    // What was left out is said, and where.
    EXPECT_NE(read.err.find("a dark band along the left edge (columns 0 to "), std::string::npos) << read.err;
    EXPECT_NE(read.err.find("is left out as a copier's shadow"), std::string::npos) << read.err;
    EXPECT_EQ(RunZokocr({"--quiet", page}).err, "");
}

// The fields of a tab-separated line.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

TEST_F(DegradedPages, TheBenchCountsTheAreasThatFailedAsTheJsonGivesThem) {
    struct Case {
        const char* what;
        std::string page;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"the clean page", Sample("horizontal.tif"), {}},
        {"a speckled page cleaned", Degraded(dir_, "speckled", "-seed 5 -attenuate 0.05 +noise Impulse"), {}},
        {"a speckled page as it is", Degraded(dir_, "speckled", "-seed 5 -attenuate 0.05 +noise Impulse"),
         {"--no-clean"}},
        {"a heavily speckled page as it is", Degraded(dir_, "heavy", "-seed 3 -attenuate 0.3 +noise Impulse"),
         {"--no-clean"}},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.page.empty()) << c.what;
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--bench", "--quiet", c.page});
        const ProgramRun bench = RunZokocr(args);
        std::istringstream lines(bench.out);
        std::string header, row;
        ASSERT_TRUE(std::getline(lines, header) && std::getline(lines, row)) << c.what << bench.out;
        const std::vector<std::string> names = Fields(header), values = Fields(row);
        ASSERT_EQ(names.size(), values.size()) << c.what << bench.out;
        ASSERT_EQ(names.back(), "failed_areas") << c.what;

        args = c.options;
        args.insert(args.end(), {"--json", "--quiet", c.page});
        const ProgramRun json = RunZokocr(args);
        Json::Value doc;
        std::istringstream in(json.out);
        std::string errors;
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << c.what << errors;
        int failed = 0;
        for (const Json::Value& area : doc["pages"][0]["areas"]) failed += area["status_code"].asInt() != 0 ? 1 : 0;
        EXPECT_EQ(values.back(), std::to_string(failed)) << c.what;
    }
}

}  // namespace
