// The repair of broken strokes: the census of fragments beside other ink on
// drawn pages, the closing by one dot, and a whole page: the sample text
// set in IPA Mincho at 300 dpi and copied lightly by ImageMagick (toner
// mottle, then a threshold above the ink that breaks the hairlines) is
// taken for a broken copy, closed and read with fewer errors, while the
// clean page is left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The engine's records (the test kit's pages) before the program's headers,
// which include the public header: one definition of each record.
#include "pagehub/include/pagehub.h"
#include "tests/kit/page_builder.h"
#include "tests/zokocr/program_run.h"
#include "zokocr/cli/error_rate.h"
#include "zokocr/session/stroke_repair.h"

namespace {

constexpr int kDpi = 300;

// A page of `count` characters 30 dots square; each is whole, or drawn as
// pieces of 4 x 4 dots a dot or two apart (strokes broken by a copier).
testkit::Bitmap CharacterPage(int count, bool broken) {
    testkit::Bitmap page(1400, 1400);
    for (int i = 0; i < count; ++i) {
        const int x0 = 20 + (i % 30) * 45, y0 = 20 + (i / 30) * 45;
        if (!broken) {
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x)
                    if (y < 3 || x < 3 || y == 15 || x == 15) page.Set(x0 + x, y0 + y);
            continue;
        }
        // Whole strokes of the frame, the cross broken into pieces.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (y < 3 || x < 3) page.Set(x0 + x, y0 + y);
        for (int p = 0; p < 5; ++p)
            for (int d = 0; d < 4; ++d)
                for (int t = 0; t < 2; ++t) {
                    page.Set(x0 + 6 + p * 5 + d, y0 + 15 + t);
                    page.Set(x0 + 15 + t, y0 + 6 + p * 5 + d);
                }
    }
    return page;
}

TEST(StrokeCensus, BrokenCharactersAreToldFromWholeOnes) {
    struct Case {
        const char* what;
        int count;
        bool broken;
        bool want;
    } cases[] = {
        {"whole characters", 300, false, false},
        {"broken characters", 300, true, true},
        {"too few components to judge", 10, true, false},
    };
    for (const Case& c : cases) {
        testkit::Bitmap page = CharacterPage(c.count, c.broken);
        const StrokeCensus census = CountFragments(page.image(), kDpi);
        EXPECT_EQ(census.Broken(), c.want) << c.what << ": " << census.fragments << " of " << census.components;
    }
    // The same broken characters white on black: their holes are no
    // fragments of print.
    testkit::Bitmap page = CharacterPage(300, true);
    for (int y = 0; y < page.image().height; ++y)
        for (int x = 0; x < page.image().width; ++x) page.Set(x, y, !page.Get(x, y));
    EXPECT_FALSE(CountFragments(page.image(), kDpi).Broken());
}

TEST(StrokeRepair, ClosingJoinsPiecesAndKeepsWholeShapes) {
    testkit::Bitmap page(60, 30);
    page.FillRect(5, 5, 10, 3);   // a stroke broken by one dot of paper
    page.FillRect(16, 5, 10, 3);
    page.FillRect(35, 5, 10, 10);  // a solid block
    page.FillRect(40, 20, 1, 1);   // a dot alone
    CloseByOneDot(&page.image());
    EXPECT_TRUE(page.Get(15, 6));  // the gap is filled
    for (int y = 5; y < 15; ++y)
        for (int x = 35; x < 45; ++x) EXPECT_TRUE(page.Get(x, y)) << x << "," << y;
    EXPECT_FALSE(page.Get(34, 6));
    EXPECT_FALSE(page.Get(45, 6));
    EXPECT_TRUE(page.Get(40, 20));   // a closing keeps a lone dot
    EXPECT_FALSE(page.Get(41, 20));
}

// The closing against ImageMagick's (-morphology Close Square:1 on the ink)
// on a page of broken characters, dot for dot away from the page's edge.
TEST(StrokeRepair, ClosingIsImageMagicksClosing) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string dir = ScratchDir("closing");
    testkit::Bitmap page = CharacterPage(300, true);
    for (int i = 0; i < 400; ++i) page.Set((i * 37) % 1390 + 5, (i * 53) % 1390 + 5);  // lone dots and pairs
    ASSERT_TRUE(testkit::WritePbm(dir + "/page.pbm", page));
    ASSERT_TRUE(Shell("MAGICK_THREAD_LIMIT=1 convert " + dir + "/page.pbm -negate -morphology Close Square:1 -negate " +
                      dir + "/closed.pbm"));
    testkit::Bitmap theirs;
    ASSERT_TRUE(testkit::ReadPbm(dir + "/closed.pbm", &theirs));
    CloseByOneDot(&page.image());
    int differ = 0;
    for (int y = 2; y < page.image().height - 2; ++y)
        for (int x = 2; x < page.image().width - 2; ++x) differ += page.Get(x, y) != theirs.Get(x, y);
    EXPECT_EQ(differ, 0);
}

TEST(StrokeRepair, ALightCopyOfAMinchoPageIsClosedAndReadsBetter) {
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const std::string dir = ScratchDir("broken_copy");
    const std::string base = dir + "/mincho";
    ASSERT_TRUE(Shell(std::string(ZOK_RENDER_PAGE) + " --text " + ZOK_SAMPLE_SOURCE_DIR +
                      "/horizontal.txt --out " + base + " --direction h --dpi 300 --points 10.5 --design ipa-mincho --png"));
    const std::string copy = dir + "/copy.tif";
    ASSERT_TRUE(Shell("MAGICK_THREAD_LIMIT=1 convert " + base + ".png -seed 3 -attenuate 0.6 +noise Gaussian -threshold 28% "
                      "-type bilevel -units PixelsPerInch -density 300 -compress Group4 " + copy));
    const std::string truth = FileText(base + ".gt.txt");
    const ProgramRun read = RunZokocr({copy});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_NE(read.err.find("broken strokes ("), std::string::npos) << read.err;
    const ProgramRun asItIs = RunZokocr({"--no-clean", copy});
    const double repaired = CountEdits(read.out, truth, false).Rate();
    EXPECT_LT(repaired, CountEdits(asItIs.out, truth, false).Rate()) << read.out;
    EXPECT_LT(repaired, 0.045) << read.out;
    const ProgramRun clean = RunZokocr({base + ".tif"});
    EXPECT_EQ(clean.err.find("broken strokes"), std::string::npos) << clean.err;
}

}  // namespace
