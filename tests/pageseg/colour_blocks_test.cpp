// Colour segmentation: the flat dark area holding light letters becomes one
// block, tight enough to be judged reversed on the binarised page; pages
// without such an area add none; a page dark all over gives the whole page;
// the blocks are the same whether the page's binarisation counted the black
// dots of its cells first or the segmentation counts them itself.
#include <gtest/gtest.h>

#include <vector>

#include "platform/basis/page/box_list.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/coverage_page.h"
#include "tests/pageseg/binarised.h"

namespace {
using testkit::Rgb;

// Runs colour segmentation on composed pages and compares the blocks it adds with the dark areas
// painted into them. BandPage paints a band with letters on a chosen paper, and Segment runs the
// library and copies its global block list into a vector. The library also keeps state from the
// last binarisation, so in one test the order of Binarise and Segment decides which path is
// exercised. The tests that need rendered text are skipped when no Japanese font is installed.
constexpr const char* kText = "日本語の文字を読む";
constexpr int kWidth = 1300, kHeight = 500;
// All four edges are inclusive, as the block's edges are, so they can be compared directly.
constexpr int kTop = 120, kBottom = 120 + 236, kLeft = 60, kRight = 1230;  // a 15 mm band at 400 dpi

struct Blocks {
    std::vector<ReserveBox> boxes;
};

Blocks Segment(const testkit::DibBlock& dib, int* status) {
    // The list is global and the segmentation adds to it; without clearing, blocks of an earlier
    // page would be counted as this one's.
    BASIS_RemoveAll();
    *status = BASIS_ColorSegmentation(dib.header(), nullptr, pagetest::kDpi, pagetest::kDpi);
    Blocks out;
    // Copies the boxes by value, because the list is emptied next. The next pointers in the copies
    // still hold the old links and must not be followed.
    for (const ReserveBox* b = GetBlockPtr(); b != nullptr; b = b->next) out.boxes.push_back(*b);
    BASIS_RemoveAll();
    return out;
}

// Returns false and leaves *out untouched when the text cannot be rendered; the callers then skip
// their test.
bool BandPage(const testkit::PaperFn& outside, const Rgb band, const Rgb letters, testkit::DibBlock* out) {
    testkit::CoveragePage cover;
    if (!testkit::CoverageOfText(kText, 90, 150, 170, kWidth, kHeight, &cover)) return false;
    *out = testkit::ComposePage(
        cover,
        [&](int x, int y) { return x >= kLeft && x <= kRight && y >= kTop && y <= kBottom ? band : outside(x, y); },
        [&](int, int) { return letters; }, 24);
    return true;
}

TEST(ColourBlocks, TheDarkBandGivesOneBlockAroundItJudgedReversed) {
    const testkit::PaperFn papers[] = {
        [](int, int) { return Rgb{250, 250, 245}; },
        [](int x, int) { return Rgb{static_cast<uint8_t>(250 - x / 20), 235, 205}; },
    };
    for (const auto& paper : papers) {
        // A placeholder of one dot, replaced by BandPage when it succeeds.
        testkit::DibBlock dib(1, 1, 24, 0);
        if (!BandPage(paper, Rgb{30, 35, 70}, Rgb{250, 250, 220}, &dib)) GTEST_SKIP() << "no Japanese font installed";
        int status = -1;
        const Blocks blocks = Segment(dib, &status);
        ASSERT_EQ(status, 0);
        // Fatal on purpose, since the next line reads the first element.
        ASSERT_EQ(blocks.boxes.size(), 1u);
        const ReserveBox& b = blocks.boxes[0];
        EXPECT_EQ(b.value1, 1);
        EXPECT_EQ(b.value2, 1);
        // Around the band, within a few dots of its edges.
        constexpr int kSlack = 6;
        EXPECT_NEAR(b.left, kLeft, kSlack);
        EXPECT_NEAR(b.right, kRight, kSlack);
        EXPECT_NEAR(b.top, kTop, kSlack);
        EXPECT_NEAR(b.bottom, kBottom, kSlack);
        int binarised = -1;
        const testkit::Bitmap bits = pagetest::Binarise(dib.header(), pagetest::WordRow(kWidth), &binarised);
        ASSERT_EQ(binarised, 0);
        // The verdict comes from the 1-bit page within the box, so it ties the two results
        // together: the box found in colour must also suit the binarised page.
        EXPECT_NE(JudgeReverse(&bits.image(), &b), 0);
    }
}

// The segmentation counts the black dots of its cells itself when the
// threshold it finds kept is not of a binarised page, and takes the counts
// of the page's binarisation when it is.
TEST(ColourBlocks, TheBinarisationsCountsGiveTheBlocksOfTheSegmentationsOwn) {
    // The third paper is a checkerboard of 40-dot cells in dark and light grey, so there are dark
    // dots outside the band as well.
    const testkit::PaperFn papers[] = {
        [](int, int) { return Rgb{250, 250, 245}; },
        [](int x, int) { return Rgb{static_cast<uint8_t>(250 - x / 20), 235, 205}; },
        [](int x, int y) { return (x / 40 + y / 40) % 2 ? Rgb{60, 60, 60} : Rgb{245, 245, 240}; },
    };
    // A page of the same size but with other greys, used only to leave a foreign threshold behind
    // in the library.
    testkit::DibBlock other(1, 1, 24, 0);
    if (!BandPage([](int, int) { return Rgb{200, 200, 200}; }, Rgb{90, 90, 90}, Rgb{20, 20, 20}, &other))
        GTEST_SKIP() << "no Japanese font installed";
    for (const auto& paper : papers) {
        testkit::DibBlock dib(1, 1, 24, 0);
        if (!BandPage(paper, Rgb{30, 35, 70}, Rgb{250, 250, 220}, &dib)) GTEST_SKIP() << "no Japanese font installed";
        int binarised = -1;
        // Called for its side effect; the bitmap is dropped. It must come before the first
        // Segment, or state kept from an earlier round could already match this page.
        pagetest::Binarise(other.header(), pagetest::WordRow(kWidth), &binarised);  // another page kept
        ASSERT_EQ(binarised, 0);
        int own = -1;
        const Blocks counted = Segment(dib, &own);  // measured and counted here
        // Now the kept state belongs to this very page, so the next Segment can take its counts.
        // Swapping the two halves would leave the segmentation's own counting untested.
        pagetest::Binarise(dib.header(), pagetest::WordRow(kWidth), &binarised);
        ASSERT_EQ(binarised, 0);
        int shared = -1;
        const Blocks taken = Segment(dib, &shared);  // the binarisation's counts
        ASSERT_EQ(own, 0);
        ASSERT_EQ(shared, 0);
        // Checked before the loop, which uses one index for both lists; the blocks must therefore
        // also come in the same order.
        ASSERT_EQ(taken.boxes.size(), counted.boxes.size());
        for (size_t i = 0; i < taken.boxes.size(); ++i) {
            EXPECT_EQ(taken.boxes[i].left, counted.boxes[i].left);
            EXPECT_EQ(taken.boxes[i].top, counted.boxes[i].top);
            EXPECT_EQ(taken.boxes[i].right, counted.boxes[i].right);
            EXPECT_EQ(taken.boxes[i].bottom, counted.boxes[i].bottom);
        }
    }
}

TEST(ColourBlocks, PagesWithoutDarkAreasAddNone) {
    testkit::CoveragePage cover;
    if (!testkit::CoverageOfText(kText, 120, 100, 100, kWidth, kHeight, &cover)) GTEST_SKIP() << "no Japanese font installed";
    struct Case {
        const char* name;
        testkit::PaperFn paper;
        Rgb ink;
    };
    // In the last case the ink has the band's own colour, so letters vanish where they lie on the
    // band (rows 151 to 419) and it holds nothing light.
    const Case cases[] = {
        {"black text on white", [](int, int) { return Rgb{255, 255, 255}; }, Rgb{0, 0, 0}},
        {"blue text on a gradient", [](int x, int) { return Rgb{static_cast<uint8_t>(250 - x / 10), 240, 210}; },
         Rgb{20, 30, 130}},
        {"a dark band with no letters", [](int, int y) { return y > 150 && y < 420 ? Rgb{30, 30, 30} : Rgb{255, 255, 255}; },
         Rgb{30, 30, 30}},
    };
    for (const Case& c : cases) {
        testkit::DibBlock dib = testkit::ComposePage(cover, c.paper, [&](int, int) { return c.ink; }, 24);
        int status = -1;
        // Segment fills status inside this statement, so it can be read only in the next one.
        EXPECT_TRUE(Segment(dib, &status).boxes.empty()) << c.name;
        EXPECT_EQ(status, 0);
    }
}

TEST(ColourBlocks, APageDarkAllOverGivesTheWholePage) {
    testkit::CoveragePage cover;
    if (!testkit::CoverageOfText(kText, 90, 150, 170, kWidth, kHeight, &cover)) GTEST_SKIP() << "no Japanese font installed";
    for (const int bits : {8, 24}) {
        testkit::DibBlock page = testkit::ComposePage(cover, [](int, int) { return Rgb{25, 25, 40}; },
                                                      [](int, int) { return Rgb{240, 240, 240}; }, bits);
        int status = -1;
        const Blocks blocks = Segment(page, &status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(blocks.boxes.size(), 1u) << bits << " bits";
        EXPECT_EQ(blocks.boxes[0].left, 0);
        EXPECT_EQ(blocks.boxes[0].top, 0);
        // Inclusive edges again: the whole 1300 x 500 page ends at 1299 and 499.
        EXPECT_EQ(blocks.boxes[0].right, kWidth - 1);
        EXPECT_EQ(blocks.boxes[0].bottom, kHeight - 1);
    }
}

TEST(ColourBlocks, MemoryFailureAddsNothingAndLeavesNoBlock) {
    testkit::DibBlock dib(1, 1, 24, 0);
    if (!BandPage([](int, int) { return Rgb{250, 250, 245}; }, Rgb{30, 35, 70}, Rgb{250, 250, 220}, &dib))
        GTEST_SKIP() << "no Japanese font installed";
    // Fails the first allocation in one round and the second in the other.
    for (const int n : {1, 2}) {
        BASIS_RemoveAll();
        // Counted after the list is cleared, so that blocks from before cannot hide a leak or look
        // like one.
        const long live = ZOKBasisLiveBlocks();
        ZOKBasisFailAllocation(n);
        const int status = BASIS_ColorSegmentation(dib.header(), nullptr, 400, 400);
        // Turned off before the checks, so the failure cannot reach a later allocation.
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(status, 1) << "allocation " << n;
        EXPECT_EQ(GetBlockPtr(), nullptr);
        EXPECT_EQ(ZOKBasisLiveBlocks(), live);
    }
    // A null page is told apart from lack of memory: 2 here, 1 above.
    EXPECT_EQ(BASIS_ColorSegmentation(nullptr, nullptr, 400, 400), 2);
}
}  // namespace
