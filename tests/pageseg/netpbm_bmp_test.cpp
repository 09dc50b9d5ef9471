// Binarisation of black-and-white pages written as 4-, 8- and 24-bit BMPs by
// netpbm, against ImageMagick's PBM of the same files: palette, nibbles,
// row padding and bottom-up rows read alike, at each caller's row size, and
// exactly the given row size written.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tests/pageseg/binarised.h"

namespace {
using pagetest::Binarise;

class NetpbmBmp : public ::testing::TestWithParam<int> {};

TEST_P(NetpbmBmp, EachCallersRowsMatchImageMagicksPbm) {
    for (const char* tool : {"pbmtext", "ppmtobmp", "convert"})
        if (!testkit::HaveProgram(tool)) GTEST_SKIP() << tool << " not installed";
    const int bits = GetParam();
    const std::string dir = testkit::ScratchDir("netpbm_bmp_" + std::to_string(bits));
    // A text page with stray dots scattered over it, its width a multiple of
    // neither 8 nor 32 dots.
    ASSERT_EQ(testkit::RunCommand("pbmtext -builtin fixed 'Binary pages 0123 ABC' 2>/dev/null | pnmpad -white -right 3 "
                                  "> '" + dir + "/text.pbm'"),
              0);
    testkit::Bitmap page;
    ASSERT_TRUE(testkit::ReadPbm(dir + "/text.pbm", &page));
    std::mt19937 rng(16);
    for (int i = 0; i < 40; ++i) page.Set(static_cast<int>(rng() % page.width()), static_cast<int>(rng() % page.height()));
    ASSERT_NE(page.width() % 8, 0);
    ASSERT_TRUE(testkit::WritePbm(dir + "/page.pbm", page));
    ASSERT_EQ(testkit::RunCommand("ppmtobmp -bpp=" + std::to_string(bits) + " '" + dir + "/page.pbm' > '" + dir +
                                  "/page.bmp' 2>/dev/null"),
              0);
    ASSERT_EQ(testkit::RunCommand("convert '" + dir + "/page.bmp' '" + dir + "/magick.pbm'"), 0);
    testkit::Bitmap expected;
    ASSERT_TRUE(testkit::ReadPbm(dir + "/magick.pbm", &expected));
    ASSERT_EQ(testkit::CountDifferences(expected, page), 0) << "the tools disagree on the page";

    std::vector<uint64_t> dib = pagetest::DibOfBmpFile(dir + "/page.bmp");
    ASSERT_FALSE(dib.empty());
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    ASSERT_EQ(header->biBitCount, bits);
    const int w = header->biWidth, h = header->biHeight;
    for (const bool local : {false, true}) {
        for (const int bytesPerRow : {pagetest::WordRow(w), pagetest::DoubleWordRow(w), pagetest::DoubleWordRow(w) + 6}) {
            // Rows with a guard after them: exactly h x bytesPerRow bytes are written.
            std::vector<uint8_t> rows(static_cast<size_t>(bytesPerRow) * h + 16, 0xA5);
            const int status = local ? BASIS_LocalTextSegmentation(header, rows.data(), bytesPerRow, nullptr, 400, 400)
                                     : BASIS_TextSegmentation(header, rows.data(), bytesPerRow, nullptr, 400, 400);
            ASSERT_EQ(status, 0);
            for (size_t i = static_cast<size_t>(bytesPerRow) * h; i < rows.size(); ++i) ASSERT_EQ(rows[i], 0xA5);
            long wrong = 0, padding = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < bytesPerRow * 8; ++x) {
                    const bool black = ((rows[static_cast<size_t>(y) * bytesPerRow + x / 8] >> (7 - x % 8)) & 1) != 0;
                    if (x >= w) padding += black ? 1 : 0;
                    else wrong += black != expected.Get(x, y) ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0) << "row size " << bytesPerRow << (local ? " (local)" : "");
            EXPECT_EQ(padding, 0) << "row size " << bytesPerRow;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, NetpbmBmp, ::testing::Values(4, 8, 24));

TEST(Binarisation, RefusesWhatItCannotRead) {
    testkit::Bitmap one(20, 4);
    testkit::DibBlock dib = testkit::OneBitDib(one);
    std::vector<uint8_t> rows(64);
    dib.header()->biBitCount = 16;
    EXPECT_EQ(BASIS_TextSegmentation(dib.header(), rows.data(), 4, nullptr, 400, 400), 2);
    dib.header()->biBitCount = 1;
    EXPECT_EQ(BASIS_TextSegmentation(nullptr, rows.data(), 4, nullptr, 400, 400), 2);
    EXPECT_EQ(BASIS_TextSegmentation(dib.header(), nullptr, 4, nullptr, 400, 400), 2);
    EXPECT_EQ(BASIS_TextSegmentation(dib.header(), rows.data(), 2, nullptr, 400, 400), 2) << "rows narrower than the page";
    // No resolution (a host bitmap's call) counts as 400 dpi.
    EXPECT_EQ(BASIS_LocalTextSegmentation(dib.header(), rows.data(), 4, nullptr, 0, -5), 0);
}
}  // namespace
