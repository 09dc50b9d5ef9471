// Column and row profiles of boxes of a 1-bit image: a small ASCII-art
// fixture with partial bytes at both ends, and random images and boxes
// (fixed seed, boxes partly outside the image) counted dot by dot through
// the test kit's own pixel reader. The profiles add to what the caller
// left in them; dots outside the image count as white.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kanji/charseg/lattice/ink_profile.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

_BSBOX Box(int x1, int y1, int x2, int y2) {
    return _BSBOX{int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), 0, 0, nullptr, nullptr};
}

TEST(InkProfile, SmallFixture) {
    Bitmap image = testkit::FromAscii({
        "......#.##.#........",
        "..#####.....####....",
        "........#......#.#..",
    });
    const _BSBOX box = Box(5, 0, 17, 2);  // columns 5..17 cross the byte at 8
    std::vector<int16_t> columns(13, 0), rows(3, 1);
    CsColumnProfile(&box, &image.image(), columns.data());
    CsRowProfile(&box, &image.image(), rows.data());
    EXPECT_EQ(columns, (std::vector<int16_t>{1, 2, 0, 2, 1, 0, 1, 1, 1, 1, 2, 0, 1}));
    EXPECT_EQ(rows, (std::vector<int16_t>{1 + 4, 1 + 6, 1 + 3}));  // added to the 1 already there
}

TEST(InkProfile, RandomBoxesAgainstDotCounts) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + static_cast<int>(rng() % 70), h = 1 + static_cast<int>(rng() % 30);
        Bitmap image = testkit::RandomBitmap(w, h, rng, 1 + static_cast<int>(rng() % 4));
        for (int k = 0; k < 10; ++k) {
            const int x1 = static_cast<int>(rng() % (w + 10)) - 5, y1 = static_cast<int>(rng() % (h + 10)) - 5;
            const int x2 = x1 + static_cast<int>(rng() % 40), y2 = y1 + static_cast<int>(rng() % 20);
            const _BSBOX box = Box(x1, y1, x2, y2);
            std::vector<int16_t> columns(x2 - x1 + 1, 0), rows(y2 - y1 + 1, 0);
            CsColumnProfile(&box, &image.image(), columns.data());
            CsRowProfile(&box, &image.image(), rows.data());
            std::vector<int16_t> wantColumns(columns.size(), 0), wantRows(rows.size(), 0);
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x)
                    if (x >= 0 && y >= 0 && x < w && y < h && image.Get(x, y)) ++wantColumns[x - x1], ++wantRows[y - y1];
            ASSERT_EQ(columns, wantColumns) << round << " box " << x1 << "," << y1 << " " << x2 << "," << y2;
            ASSERT_EQ(rows, wantRows) << round << " box " << x1 << "," << y1 << " " << x2 << "," << y2;
        }
    }
}

TEST(InkProfile, NothingOutsideTheImage) {
    Bitmap image = testkit::FromAscii({"####", "####"});
    const _BSBOX box = Box(10, 10, 13, 12);
    std::vector<int16_t> columns(4, 7), rows(3, 7);
    CsColumnProfile(&box, &image.image(), columns.data());
    CsRowProfile(&box, &image.image(), rows.data());
    EXPECT_EQ(columns, std::vector<int16_t>(4, 7));
    EXPECT_EQ(rows, std::vector<int16_t>(3, 7));
}

}  // namespace
