// Background recovery: on text rendered over tinted and gradient paper the
// result is the paper, within a few levels per channel, and pixels away
// from the ink keep the page's values; the engine's dilation entry and the
// library's own give the same result; failures leave nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "kanji/imagelib/image/morphology.h"
#include "platform/basis/images/dib_access.h"
#include "platform/basis/process/memory.h"
#include "platform/basis/page/page_state.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/coverage_page.h"
#include "tests/pageseg/binarised.h"

namespace {
using testkit::Rgb;

// Checks recovered paper against a page whose true background is known, because each page is
// composed twice from the same paper function, once with text and once without. The text page is
// binarised, and that 1-bit copy goes into BASIS_BackgroundRecovery together with the colour page
// and a rectangle. The result is a new DIB that the caller frees, compared dot by dot with both
// composed pages. The second test makes the allocations fail one after another and passes bad
// arguments, expecting a cleared result pointer and an unchanged count of live blocks.
constexpr const char* kText = "背景の色を戻す";
constexpr int kWidth = 900, kHeight = 200;
constexpr int kLevelsOff = 8;  // per channel, against the paper at that place

// The colour of a dot of a test DIB (8 bits through its table, or 24 bits).
Rgb ColourAt(const BITMAPINFOHEADER* dib, int x, int y) {
    // Rows are stored bottom-up, so in a page 200 high, y = 0 is stored row 199. Dots and table
    // entries hold blue first, hence the reversed indexes below.
    const uint8_t* row = GetDIBBits(dib) + GetDIBRowBytes(dib->biWidth, dib->biBitCount) * (dib->biHeight - 1 - y);
    if (dib->biBitCount == 24) return Rgb{row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
    // The colour table follows the header directly, four bytes to an entry.
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(dib) + dib->biSize + 4 * row[x];
    return Rgb{entry[2], entry[1], entry[0]};
}

int Off(Rgb a, Rgb b) {
    // The largest difference of the three channels, not their sum: (236,222,190) against
    // (230,225,190) gives 6.
    return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

struct Paper {
    const char* name;
    testkit::PaperFn colour;
};
const Paper kPapers[] = {
    {"tinted", [](int, int) { return Rgb{236, 222, 190}; }},
    {"gradient",
     [](int x, int y) {
         // Stays within a byte over the whole 900 x 200 page: red falls from 250 to 176, green
         // from 240 to 216, and blue rises from 200 to 229.
         return Rgb{static_cast<uint8_t>(250 - x / 12), static_cast<uint8_t>(240 - y / 8), static_cast<uint8_t>(200 + x / 30)};
     }},
};

TEST(Background, IsThePaperWithTheTextTakenAway) {
    testkit::CoveragePage cover;
    if (!testkit::CoverageOfText(kText, 72, 40, 40, kWidth, kHeight, &cover)) GTEST_SKIP() << "no Japanese font installed";
    testkit::CoveragePage blank = cover;
    // Same size but no ink anywhere, so the page composed from it is pure paper and its ink colour
    // never matters.
    std::fill(blank.cover.begin(), blank.cover.end(), 0);
    // The second rectangle starts at x = 55, inside a byte of the 1-bit copy (55 % 8 = 7), so an
    // offset that works only on byte borders would show.
    const ZOK_RECT rects[] = {{0, 0, kWidth, kHeight}, {55, 30, 500, 120}};
    for (const Paper& paper : kPapers) {
        for (const int bits : {8, 24}) {
            testkit::DibBlock page = testkit::ComposePage(cover, paper.colour, [](int, int) { return Rgb{20, 30, 110}; }, bits);
            testkit::DibBlock bare = testkit::ComposePage(blank, paper.colour, [](int, int) { return Rgb{}; }, bits);
            int status = -1;
            const testkit::Bitmap copy = pagetest::Binarise(page.header(), pagetest::WordRow(kWidth), &status);
            ASSERT_EQ(status, 0);
            for (const ZOK_RECT& rect : rects) {
                BITMAPINFOHEADER* own = nullptr;
                BITMAPINFOHEADER* engine = nullptr;
                // The last argument chooses the dilation: null takes the library's own, and the
                // call after this one passes the engine's entry with everything else equal.
                ASSERT_EQ(BASIS_BackgroundRecovery(&copy.image(), &copy.image(), &own, &rect, page.header(), nullptr, 400,
                                                   400, nullptr),
                          0);
                ASSERT_EQ(BASIS_BackgroundRecovery(&copy.image(), &copy.image(), &engine, &rect, page.header(), nullptr,
                                                   400, 400, &ZOK2ImageExpansion),
                          0);
                ASSERT_NE(own, nullptr);
                ASSERT_NE(engine, nullptr);
                EXPECT_EQ(own->biBitCount, 24);
                EXPECT_EQ(own->biWidth, rect.width);
                EXPECT_EQ(own->biHeight, rect.height);
                EXPECT_EQ(own->biXPelsPerMeter, DpiToPelsPerMeter(400));
                EXPECT_EQ(own->biYPelsPerMeter, DpiToPelsPerMeter(400));
                // A 24-bit DIB has no colour table here, so header plus image size covers the
                // whole block, row padding included.
                const size_t bytes = own->biSize + own->biSizeImage;
                EXPECT_EQ(std::memcmp(own, engine, bytes), 0) << "the two dilations differ";
                int worst = 0;
                long moved = 0;
                for (int y = 0; y < rect.height; ++y)
                    for (int x = 0; x < rect.width; ++x) {
                        // The result starts at the rectangle's corner, so its dots are shifted
                        // back to page positions before comparing.
                        const int px = rect.x + x, py = rect.y + y;
                        const Rgb got = ColourAt(own, x, y);
                        worst = std::max(worst, Off(got, ColourAt(bare.header(), px, py)));
                        // Measured against the page with text, not the bare one: dots clear of the
                        // ink by more than this margin must be kept exactly, with no tolerance.
                        if (!cover.NearAnyCoverage(px, py, 2) && Off(got, ColourAt(page.header(), px, py)) != 0) ++moved;
                    }
                EXPECT_LE(worst, kLevelsOff) << paper.name << " paper at " << bits << " bits";
                EXPECT_EQ(moved, 0) << paper.name << " paper at " << bits << " bits";
                ZOK2MemFree(own);
                ZOK2MemFree(engine);
            }
        }
    }
}

TEST(Background, EveryFailureGives65543WithNoResultAndNothingAllocated) {
    testkit::DibBlock page = testkit::ColourDib(120, 60, [](int x, int y) {
        return (x / 9 + y / 7) % 4 == 0 ? Rgb{10, 10, 10} : Rgb{230, 220, 200};
    });
    int status = -1;
    const testkit::Bitmap copy = pagetest::Binarise(page.header(), pagetest::WordRow(120), &status);
    ASSERT_EQ(status, 0);
    const ZOK_RECT rect{10, 5, 100, 50};
    // Each allocation of the work in turn, through the library's own dilation.
    int failures = 0;
    // Fails allocation n for n = 1, 2, 3 and so on. The first run that succeeds made fewer than n
    // allocations, so each one has then been tried.
    for (int n = 1;; ++n) {
        const long live = ZOKBasisLiveBlocks();
        // Starts as a non-null pointer, so finding null afterwards proves that the function
        // cleared it.
        BITMAPINFOHEADER* out = reinterpret_cast<BITMAPINFOHEADER*>(&status);  // must be cleared
        ZOKBasisFailAllocation(n);
        const int result = BASIS_BackgroundRecovery(&copy.image(), &copy.image(), &out, &rect, page.header(), nullptr,
                                                    400, 400, nullptr);
        // Switched off before the checks, so that a failure still pending cannot hit a later
        // allocation.
        ZOKBasisFailAllocation(0);
        if (result == 0) {
            ASSERT_NE(out, nullptr);
            ZOK2MemFree(out);
            break;
        }
        EXPECT_EQ(result, kBasisFailure) << "allocation " << n;
        EXPECT_EQ(out, nullptr) << "allocation " << n;
        EXPECT_EQ(ZOKBasisLiveBlocks(), live) << "allocation " << n;
        ++failures;
        // Stops the loop if the function never succeeds.
        ASSERT_LT(n, 50);
    }
    // Guards against an empty pass: if the injected failures had no effect, the loop would end at
    // n = 1 with nothing tested.
    EXPECT_GE(failures, 4);
    // Bad arguments: the same answer, never a partial result.
    struct Case {
        const char* name;
        ZOK_RECT rect;
        bool nullPage;
    };
    // Measured against the 120 x 60 page: 30 + 100 passes the right edge by 10, and 50 + 11 passes
    // the bottom by a single row.
    const Case cases[] = {
        {"past the right edge", {30, 0, 100, 10}, false},
        {"past the bottom", {0, 50, 10, 11}, false},
        {"negative corner", {-1, 0, 10, 10}, false},
        {"empty", {0, 0, 0, 10}, false},
        {"no page", {0, 0, 10, 10}, true},
    };
    for (const Case& c : cases) {
        // Again non-null beforehand, here to show that refused arguments clear the result too.
        BITMAPINFOHEADER* out = page.header();
        EXPECT_EQ(BASIS_BackgroundRecovery(&copy.image(), &copy.image(), &out, &c.rect, c.nullPage ? nullptr : page.header(),
                                           nullptr, 400, 400, nullptr),
                  kBasisFailure)
            << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
    }
    // With nowhere to put a result, the call must still answer with the failure code.
    EXPECT_EQ(BASIS_BackgroundRecovery(&copy.image(), &copy.image(), nullptr, &rect, page.header(), nullptr, 400, 400,
                                       nullptr),
              kBasisFailure);
}
}  // namespace
