// zokocr end to end: the rendered sample pages read through the real front
// end and engine, as text and as JSON, one file of two pages, and the
// samples' own rendering (byte-identical again, truth equal to the
// renderer's).
#include <gtest/gtest.h>
#include <json/json.h>

#include <ostream>
#include <sstream>
#include <string>

#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/cli/error_rate.h"

namespace {

// Loose: catches wiring faults (a wrong direction, lost areas, garbled
// codes), not accuracy, which the bench measures. Width-folded, since the
// engine reads Latin letters and digits as their full-width forms.
constexpr double kLooseErrorBound = 0.10;

std::string Sample(const std::string& name) { return std::string(ZOK_SAMPLE_DIR) + "/" + name; }

// Checks that each lead byte is followed by as many continuation bytes as it announces.
bool ValidUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes, or -1 for a byte that cannot start a character. 0xE3,
        // the first byte of あ, matches the three-byte pattern and gives 2.
        const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // The last continuation byte, at i + extra, must lie inside the string: with size 3, i 1
        // and extra 2, the sum 3 is already past the end. The negative case is tested first,
        // before extra is mixed with the unsigned size.
        if (extra < 0 || i + extra >= s.size() + (extra == 0)) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Drops line ends and form feeds, so the text output and the joined JSON areas can be compared by
// their characters alone.
std::string WithoutNewlines(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\n' && c != '\f') out += c;
    return out;
}

struct SampleCase {
    const char* image;
    const char* truth;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.image; }

class Samples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(Samples, ReadAsTextAndAsJsonAgreeingWithTheTruth) {
    const std::string image = Sample(GetParam().image);
    const ProgramRun text = RunZokocr({image});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // A file of one page gives no progress lines, so standard error stays empty even without
    // --quiet.
    EXPECT_TRUE(text.err.empty()) << text.err;
    EXPECT_TRUE(ValidUtf8(text.out));
    // The last argument turns on width folding, so a full-width letter or digit matches its
    // ordinary form in the truth.
    const EditCount count = CountEdits(text.out, FileText(Sample(GetParam().truth)), true);
    EXPECT_LT(count.Rate(), kLooseErrorBound) << count.edits << " edits over " << count.reference << "\n" << text.out;

    const ProgramRun json = RunZokocr({"--json", image});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    Json::Value doc;
    std::istringstream in(json.out);
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << errors;
    EXPECT_EQ(doc["file"].asString(), image);
    ASSERT_EQ(doc["pages"].size(), 1u);
    const Json::Value& page = doc["pages"][0];
    std::string joined;
    for (const Json::Value& area : page["areas"]) {
        EXPECT_EQ(area["status_code"].asInt(), 0);
        EXPECT_EQ(area["status"].asString(), "ok");
        const Json::Value& r = area["rect"];
        std::string areaText;
        for (const Json::Value& ch : area["chars"]) {
            areaText += ch["text"].asString();
            const Json::Value& c = ch["rect"];
            // Line ends and the blanks that segmentation inserts carry no box.
            const bool boxless = c[2].asInt() == 0 && c[3].asInt() == 0;
            // A character with a box passes at once; one without must be a line end or 0x8140, the
            // full-width blank.
            EXPECT_TRUE(!boxless || ch["text"].asString() == "\n" || ch["sjis"].asInt() == 0x8140);
            // Without a box there is no position to hold against the area, and candidates are not
            // required either.
            if (boxless) continue;
            // Rectangles are x, y, width, height, so the far edges are compared as sums: the
            // character has to lie wholly inside its area.
            EXPECT_GE(c[0].asInt(), r[0].asInt());
            EXPECT_GE(c[1].asInt(), r[1].asInt());
            EXPECT_LE(c[0].asInt() + c[2].asInt(), r[0].asInt() + r[2].asInt());
            EXPECT_LE(c[1].asInt() + c[3].asInt(), r[1].asInt() + r[3].asInt());
            // Fatal, because the next check takes the first candidate, which has to be the
            // character that was chosen.
            ASSERT_GE(ch["candidates"].size(), 1u);
            EXPECT_EQ(ch["candidates"][0]["sjis"].asInt(), ch["sjis"].asInt());
        }
        EXPECT_EQ(area["text"].asString(), areaText);
        joined += areaText;
    }
    // The two outputs come from separate runs, so this also shows that --json does not change what
    // is read.
    EXPECT_EQ(WithoutNewlines(joined), WithoutNewlines(text.out));
}

INSTANTIATE_TEST_SUITE_P(Pages, Samples,
                         ::testing::Values(SampleCase{"horizontal.tif", "horizontal.gt.txt"},
                                           SampleCase{"vertical.tif", "vertical.gt.txt"},
                                           SampleCase{"horizontal.png", "horizontal.gt.txt"}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so horizontal.tif becomes horizontal_tif.
                             std::string n = info.param.image;
                             return n.replace(n.find('.'), 1, "_");
                         });

// libtiff's tiffcp joins the two samples into one file of two pages.
TEST(TwoPages, GiveProgressLinesAndAFormFeedEachAndPageTwoAlone) {
    const std::string dir = ScratchDir("two-pages");
    const std::string two = dir + "/two.tif";
    if (!Shell("tiffcp " + Sample("horizontal.tif") + " " + Sample("vertical.tif") + " " + two))
        GTEST_SKIP() << "libtiff's tiffcp is not installed";
    const ProgramRun both = RunZokocr({two});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.err, "zokocr: " + two + ": page 1 of 2\nzokocr: " + two + ": page 2 of 2\n");
    const size_t feed = both.out.find('\f');
    ASSERT_NE(feed, std::string::npos);
    // The second feed must be the very last byte, so each page ends with one feed and there is no
    // third.
    EXPECT_EQ(both.out.find('\f', feed + 1), both.out.size() - 1);

    const ProgramRun second = RunZokocr({"--page", "2", "--quiet", two});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(second.err.empty()) << second.err;
    // Everything after the first feed is page two with its own closing feed, and --page 2 must
    // print exactly that.
    EXPECT_EQ(second.out, both.out.substr(feed + 1));
    const ProgramRun vertical = RunZokocr({Sample("vertical.tif")});
    // The vertical sample alone prints no feed. Page two does, although it is the only page
    // printed, so the feed depends on the file's page count and not on how many pages are chosen.
    EXPECT_EQ(second.out, vertical.out + "\f");

    const ProgramRun past = RunZokocr({"--page", "3", two});
    EXPECT_EQ(past.exitCode, 3);
    EXPECT_EQ(past.err, "zokocr: " + two + ": cannot be read: no page 3 (the file has 2)\n");
}

// The second positional argument is a base name to which .txt or .json is added, so both runs can
// share one base. With "-" in its place the text goes to standard output, which gives the
// reference for page.txt.
TEST(OutBase, WritesTheTextOrTheJsonBesideIt) {
    const std::string dir = ScratchDir("out-base");
    const ProgramRun text = RunZokocr({Sample("vertical.tif"), dir + "/page"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(text.out.empty());
    const ProgramRun json = RunZokocr({"--json", Sample("vertical.tif"), dir + "/page"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const ProgramRun plain = RunZokocr({Sample("vertical.tif"), "-"});
    EXPECT_EQ(FileText(dir + "/page.txt"), plain.out);
    // Searching backwards from position 0 can match only at the start, so this tests just the
    // opening of the JSON.
    EXPECT_EQ(FileText(dir + "/page.json").rfind("{\"version\": 2, \"file\"", 0), 0u);
}

TEST(SampleRendering, IsByteIdenticalAndItsTruthIsTheRenderersText) {
    const std::string dir = ScratchDir("render-again");
    const std::string source = ZOK_SAMPLE_SOURCE_DIR;
    for (const char* name : {"horizontal", "vertical"}) {
        ASSERT_TRUE(Shell(std::string(ZOK_RENDER_PAGE) + " --settings " + source + "/" + name + ".page --text " +
                          source + "/" + name + ".txt --out " + dir + "/" + name));
        for (const char* ext : {".tif", ".gt.txt"}) {
            const std::string again = FileText(dir + "/" + name + ext);
            // Two empty strings would compare equal, so an empty render is ruled out before the
            // comparison.
            EXPECT_FALSE(again.empty());
            EXPECT_EQ(again, FileText(Sample(std::string(name) + ext))) << name << ext;
        }
        // Every line of the text is set, and nothing else.
        std::string text = FileText(source + "/" + name + ".txt");
        // Width folding is off here, so a full-width character in place of an ordinary one would
        // count as an edit.
        EXPECT_EQ(CountEdits(FileText(Sample(std::string(name) + ".gt.txt")), text, false).edits, 0u) << name;
    }
    EXPECT_EQ(FileText(dir + "/horizontal.png"), FileText(Sample("horizontal.png")));
}

// The grey PNG is the page's anti-aliased twin: at half coverage (netpbm's
// threshold) it has the TIFF's dots, in columns too (full-width characters
// without a vertical form are set upright, never turned).
TEST(SampleRendering, TheGreyPageAtHalfCoverageIsTheOneBitPage) {
    if (!Shell("command -v pngtopnm >/dev/null && command -v tifftopnm >/dev/null"))
        GTEST_SKIP() << "netpbm is not installed";
    const std::string dir = ScratchDir("render-grey");
    const std::string source = ZOK_SAMPLE_SOURCE_DIR;
    for (const char* name : {"horizontal", "vertical"}) {
        const std::string base = dir + "/" + name;
        ASSERT_TRUE(Shell(std::string(ZOK_RENDER_PAGE) + " --settings " + source + "/" + name + ".page --text " +
                          source + "/" + name + ".txt --dpi 300 --png --out " + base));
        // Both pages are turned into PBM files so the dots can be compared one by one; the grey
        // one is cut at half coverage on the way.
        ASSERT_TRUE(Shell("pngtopnm " + base + ".png | pgmtopbm -threshold -value 0.5 > " + base +
                          ".grey.pbm && tifftopnm " + base + ".tif > " + base + ".bits.pbm 2>/dev/null"));
        testkit::Bitmap grey, bits;
        ASSERT_TRUE(testkit::ReadPbm(base + ".grey.pbm", &grey));
        ASSERT_TRUE(testkit::ReadPbm(base + ".bits.pbm", &bits));
        // The TIFF's rows are padded to whole 16-dot words with white.
        ASSERT_EQ(grey.height(), bits.height());
        ASSERT_LE(grey.width(), bits.width());
        // Counted over the TIFF's full width. Columns beyond the grey page are taken as unset, so
        // a set dot in the padding is a difference too.
        long differing = 0;
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x) differing += bits.Get(x, y) != (x < grey.width() && grey.Get(x, y));
        EXPECT_EQ(differing, 0) << name;
    }
}

}  // namespace
