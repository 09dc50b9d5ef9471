// The paper kind zokocr starts the engine with: the smallest kind whose
// side holds the page, as a table of page sizes; and end to end, A4 pages
// rendered at 600 dpi (4,976 x 7,014 dots, more than paper kind 1 takes:
// read as one area, such a page is thicker across its lines than kind 1's
// straightening holds and ends with status 518). Without --paper the page
// is read, after a note that the engine starts again with kind 3, also as
// the second page of a file whose first page the engine read with kind 1;
// --paper 1 keeps kind 1 and fails there, --paper 3 reads without a note.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/zokocr/program_run.h"
#include "zokocr/session/engine_session.h"
#include "zokocr/cli/error_rate.h"

namespace {

constexpr double kLooseErrorBound = 0.10;
constexpr int kRecognitionFailed = 5;
const char* const kText = "吾輩は猫である。名前はまだ無い。\nどこで生れたかとんと見当がつかぬ。\n";
const char* const kRestartNote = "the engine starts again with paper kind 3";

struct SizeCase {
    int width, height;
    int kind;
};

TEST(PaperKindFor, IsTheSmallestKindWhoseSideHoldsThePage) {
    const SizeCase cases[] = {
        {3307, 4677, 1},  // A4 at 400 dpi
        {4677, 3307, 1},  // the same, landscape
        {4752, 4752, 1},  {1, 1, 1},
        {4753, 100, 5},   {100, 4753, 5},
        {4047, 5732, 5},  // B4 at 400 dpi
        {5824, 5824, 5},
        {5825, 10, 3},
        {4976, 7014, 3},  // A4 at 600 dpi
        {7136, 7136, 3},
        {9504, 9504, 3},  // beyond every kind zokocr starts: the largest
    };
    for (const SizeCase& c : cases) EXPECT_EQ(PaperKindFor(c.width, c.height), c.kind) << c.width << "x" << c.height;
    for (const PaperKind& p : kPaperKinds) EXPECT_EQ(PaperSideDots(p.kind), p.sideDots) << p.kind;
    EXPECT_EQ(PaperSideDots(2), 0);
}

class LargePage : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = ScratchDir("paper-kind");
        const std::string text = dir_ + "/text.txt";
        std::ofstream(text, std::ios::binary) << kText;
        for (const char* dpi : {"400", "600"})
            ASSERT_TRUE(Shell(std::string(ZOK_RENDER_PAGE) + " --text " + text + " --dpi " + dpi + " --out " + dir_ +
                              "/a4_" + dpi));
    }
    void ExpectText(const ProgramRun& run) const {
        const EditCount count = CountEdits(run.out, kText, true);
        EXPECT_LT(count.Rate(), kLooseErrorBound) << count.edits << " edits\n" << run.out;
    }
    std::string dir_;
};

TEST_F(LargePage, StartsTheEngineAgainWithTheKindThatHoldsIt) {
    const std::string page = dir_ + "/a4_600.tif";
    for (const char* layout : {"", "--no-layout"}) {
        SCOPED_TRACE(layout);
        std::vector<std::string> args = {page};
        if (*layout) args.insert(args.begin(), layout);
        const ProgramRun run = RunZokocr(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "zokocr: a page of 4976 x 7014 dots: " + std::string(kRestartNote) + "\n");
        ExpectText(run);
    }
    const ProgramRun quiet = RunZokocr({"--quiet", page});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_TRUE(quiet.err.empty()) << quiet.err;
}

TEST_F(LargePage, PaperGivenIsKept) {
    const std::string page = dir_ + "/a4_600.tif";
    const ProgramRun small = RunZokocr({"--paper", "1", "--no-layout", page});
    EXPECT_EQ(small.exitCode, kRecognitionFailed) << small.err;
    EXPECT_NE(small.err.find("status 518"), std::string::npos) << small.err;
    EXPECT_EQ(small.err.find(kRestartNote), std::string::npos) << small.err;
    const ProgramRun large = RunZokocr({"--paper", "3", "--no-layout", page});
    ASSERT_EQ(large.exitCode, 0) << large.err;
    EXPECT_TRUE(large.err.empty()) << large.err;
    ExpectText(large);
}

TEST_F(LargePage, OnlyThePageThatNeedsItStartsTheEngineAgain) {
    const ProgramRun small = RunZokocr({dir_ + "/a4_400.tif"});
    ASSERT_EQ(small.exitCode, 0) << small.err;
    EXPECT_TRUE(small.err.empty()) << small.err;
    ExpectText(small);

    // Page 1 at 400 dpi is read with kind 1, page 2 at 600 dpi with kind 3.
    const std::string both = dir_ + "/both.tif";
    if (!Shell("tiffcp " + dir_ + "/a4_400.tif " + dir_ + "/a4_600.tif " + both))
        GTEST_SKIP() << "libtiff's tiffcp is not installed";
    const ProgramRun run = RunZokocr({"--no-layout", both});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "zokocr: " + both + ": page 1 of 2\nzokocr: " + both +
                           ": page 2 of 2\nzokocr: a page of 4976 x 7014 dots: " + kRestartNote + "\n");
    const size_t feed = run.out.find('\f');
    ASSERT_NE(feed, std::string::npos);
    for (const std::string& text : {run.out.substr(0, feed), run.out.substr(feed + 1)}) {
        const EditCount count = CountEdits(text, kText, true);
        EXPECT_LT(count.Rate(), kLooseErrorBound) << text;
    }
}

}  // namespace
