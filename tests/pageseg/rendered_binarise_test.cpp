// Binarisation of pages composed from the renderer's anti-aliased coverage:
// grey and coloured ink on white, tinted and gradient paper at 4, 8 and 24
// bits; a solid dark band with light letters; flat and graded paper alone;
// and memory failures.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/allocation_failure.h"
#include "tests/kit/coverage_page.h"
#include "tests/pageseg/binarised.h"

namespace {
using testkit::Rgb;

// Pages are built from glyph coverage, turned into a DIB by ComposePage, run through
// pagetest::Binarise and judged dot by dot. The coverage that paints the ink also says which dots
// must come out black or white, so no reference images are needed. Dots on the anti-aliased edges
// are left unjudged, because either answer is acceptable there. The blank-paper test needs no font
// and expects a wholly white result. The last test calls the two BASIS_ entry points directly
// while an allocation is made to fail.
constexpr const char* kText = "日本語の文字を読む";
constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 220;

struct PaperCase {
    const char* name;
    testkit::PaperFn paper;
};
struct InkCase {
    const char* name;
    Rgb ink;
};

const PaperCase kPapers[] = {
    {"white", [](int, int) { return Rgb{255, 255, 255}; }},
    {"tinted", [](int, int) { return Rgb{238, 226, 196}; }},
    // Left to right from bright cream to a mid grey-blue, and a little
    // darker downwards.
    {"gradient",
     [](int x, int y) {
         // Integer division keeps t between 0 and 98 on this page: at x = 999, y = 219 it is 79 +
         // 19. The darkest colour is then (152, 147, 181), so no channel wraps when cast to a
         // byte.
         const int t = x * 80 / kPageWidth + y * 20 / kPageHeight;
         return Rgb{static_cast<uint8_t>(250 - t), static_cast<uint8_t>(245 - t), static_cast<uint8_t>(230 - t / 2)};
     }},
};
const InkCase kInks[] = {
    {"black", Rgb{0, 0, 0}},
    {"grey", Rgb{90, 90, 90}},
    {"dark blue", Rgb{20, 30, 130}},
    {"red", Rgb{180, 20, 20}},
};

class RenderedPage : public ::testing::TestWithParam<int> {};

// The check leaves a margin on both sides of the outline: a black dot may lie up to one dot away
// from the ink, and a white dot counts as lost only where the eroded ink covers it.
TEST_P(RenderedPage, BlackDotsHugTheInkAndItsErosionIsBlack) {
    const int bits = GetParam();
    for (const int pixelSize : {36, 80}) {
        testkit::CoveragePage cover;
        if (!testkit::CoverageOfText(kText, pixelSize, 40, 40, kPageWidth, kPageHeight, &cover))
            GTEST_SKIP() << "no Japanese font installed";
        for (const PaperCase& paper : kPapers) {
            for (const InkCase& ink : kInks) {
                testkit::DibBlock dib = testkit::ComposePage(cover, paper.paper, [&](int, int) { return ink.ink; }, bits);
                // Starts at -1 so that a call which never sets the status fails the assertion
                // below.
                int status = -1;
                const testkit::Bitmap out = pagetest::Binarise(dib.header(), pagetest::WordRow(kPageWidth), &status);
                ASSERT_EQ(status, 0);
                long stray = 0, lost = 0, core = 0;
                for (int y = 0; y < kPageHeight; ++y)
                    for (int x = 0; x < kPageWidth; ++x) {
                        if (out.Get(x, y) && !cover.NearInk(x, y, 1)) ++stray;
                        if (!out.Get(x, y) && cover.InkEroded(x, y)) ++lost;
                        core += cover.InkEroded(x, y) ? 1 : 0;
                    }
                // lost can never exceed core, so without this floor a page with hardly any ink
                // would pass unnoticed.
                ASSERT_GT(core, 100) << "too little ink to judge";
                EXPECT_EQ(stray, 0) << paper.name << " paper, " << ink.name << " ink, " << pixelSize << " dots";
                EXPECT_EQ(lost, 0) << paper.name << " paper, " << ink.name << " ink, " << pixelSize << " dots";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RenderedPage, ::testing::Values(4, 8, 24));

TEST(DarkBand, ComesOutBlackWithItsLettersWhite) {
    // A band 15 mm high across the page, light letters on it.
    constexpr int kTop = 60, kBottom = 60 + 236, kLeft = 50, kRight = 1150;
    testkit::CoveragePage cover;
    if (!testkit::CoverageOfText(kText, 90, 100, 110, 1200, 360, &cover)) GTEST_SKIP() << "no Japanese font installed";
    // Both ends are inclusive: rows 60 to 296 and columns 50 to 1150 belong to the band.
    auto inBand = [&](int x, int y) { return x >= kLeft && x <= kRight && y >= kTop && y <= kBottom; };
    testkit::DibBlock dib = testkit::ComposePage(
        cover, [&](int x, int y) { return inBand(x, y) ? Rgb{30, 35, 70} : Rgb{250, 250, 245}; },
        [](int, int) { return Rgb{250, 250, 220}; }, 24);
    int status = -1;
    const testkit::Bitmap out = pagetest::Binarise(dib.header(), pagetest::WordRow(1200), &status);
    ASSERT_EQ(status, 0);
    long wrong = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 1200; ++x) {
            // A dot inside the band that is near some coverage but outside the eroded letters
            // matches no branch, so the soft letter edges are not counted either way.
            if (!inBand(x, y)) wrong += out.Get(x, y) ? 1 : 0;                          // paper: white
            else if (cover.InkEroded(x, y)) wrong += out.Get(x, y) ? 1 : 0;             // letters: white
            else if (!cover.NearAnyCoverage(x, y, 1)) wrong += out.Get(x, y) ? 0 : 1;   // band: black
        }
    EXPECT_EQ(wrong, 0);
}

TEST(Paper, AloneComesOutWhiteAtEveryDepth) {
    // In the steep gradient only red changes, from 250 down to 126 at x = 999, where x / 8 is 124.
    const PaperCase papers[] = {
        kPapers[1],
        kPapers[2],
        {"dim grey", [](int, int) { return Rgb{170, 170, 170}; }},
        {"steep gradient", [](int x, int) { return Rgb{static_cast<uint8_t>(250 - x / 8), 240, 200}; }},
    };
    testkit::CoveragePage blank;
    blank.width = kPageWidth;
    blank.height = kPageHeight;
    // Coverage is zero at every dot, so the ink colour passed to ComposePage has nothing to paint.
    blank.cover.assign(static_cast<size_t>(kPageWidth) * kPageHeight, 0);
    for (const PaperCase& paper : papers)
        for (const int bits : {4, 8, 24}) {
            testkit::DibBlock dib = testkit::ComposePage(blank, paper.paper, [](int, int) { return Rgb{}; }, bits);
            int status = -1;
            const testkit::Bitmap out = pagetest::Binarise(dib.header(), pagetest::DoubleWordRow(kPageWidth), &status);
            ASSERT_EQ(status, 0);
            testkit::Bitmap white(kPageWidth, kPageHeight);
            EXPECT_EQ(testkit::CountDifferences(out, white), 0) << paper.name << " at " << bits << " bits";
        }
}

TEST(Binarisation, MemoryFailureGivesOneAndLeavesNoBlock) {
    testkit::DibBlock dib = testkit::ColourDib(300, 90, [](int x, int y) {
        return (x / 7 + y / 5) % 3 == 0 ? Rgb{20, 20, 20} : Rgb{240, 230, 210};
    });
    std::vector<uint8_t> rows(static_cast<size_t>(pagetest::WordRow(300)) * 90);
    for (const bool local : {false, true}) {
        // Counted before the failure is armed, so an equal count afterwards shows that the failed
        // call released whatever it had already taken.
        const long live = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(1);
        const int status = local ? BASIS_LocalTextSegmentation(dib.header(), rows.data(), pagetest::WordRow(300), nullptr, 400, 400)
                                 : BASIS_TextSegmentation(dib.header(), rows.data(), pagetest::WordRow(300), nullptr, 400, 400);
        // Reset before the expectations, so that the failure is confined to the one call under
        // test.
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(ZOKBasisLiveBlocks(), live);
    }
}
}  // namespace
