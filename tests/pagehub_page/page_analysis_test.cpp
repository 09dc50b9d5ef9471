// A page with light text on a dark band, through the front end and the real
// engine: colour segmentation finds the band, image preparation judges it
// reversed and inverts it in the copy (black letters on white), layout
// reports the band's text as a text region, and the background of the band
// comes back without its letters, freed by ZOKFreeImage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/page/page_context.h"
#include "platform/basis/page/box_list.h"
#include "platform/basis/images/dib_access.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/dib_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {
using testkit::Rgb;
// Draws one line of rendered text light on a dark band and keeps the glyph page as the truth that
// every later check is measured against. The colour bitmap goes in through ZOKSetOriginalImage,
// and the layout call then leaves its results in three places: the block list, the copy image and
// the region list. The background is asked for last, once the region list has been freed. Block
// list and copy belong to the page, so they are read before EndPage closes it.
constexpr const char* kText = "白抜きの文字を読む";
constexpr int kDpi = 400;
constexpr int kBandPadding = 70;  // dots of band around the text's ink
constexpr Rgb kBand{30, 35, 80};
constexpr Rgb kLetters{245, 245, 225};
constexpr Rgb kPaper{250, 248, 240};
// Largest difference accepted in a colour channel. Letters and band lie at least 145 levels apart
// (225 - 80 in blue), so a single letter dot left behind goes far over this limit.
constexpr int kLevelsOff = 8;

// True only for an ink dot whose eight neighbours are ink too, which leaves out the edges of
// strokes, where segmentation may differ by a dot. A dot on the page's border is never eroded,
// since some neighbours lie off the page.
bool Eroded(const zokglyphs::SetPage& set, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= set.Width() || py >= set.Height() || !set.Ink(px, py)) return false;
        }
    return true;
}

// Searches the square of 2d + 1 dots around (x, y), cut to the page. With d = 1, the dots that are
// neither eroded nor free of nearby ink form a ring along each stroke, and the copy is not judged
// there.
bool NearInk(const zokglyphs::SetPage& set, int x, int y, int d) {
    for (int py = std::max(0, y - d); py <= std::min(set.Height() - 1, y + d); ++py)
        for (int px = std::max(0, x - d); px <= std::min(set.Width() - 1, x + d); ++px)
            if (set.Ink(px, py)) return true;
    return false;
}

TEST(ReversedBand, IsFoundInvertedLaidOutAndItsBackgroundRecovered) {
    if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no Japanese font installed";
    zokglyphs::Renderer renderer;
    ASSERT_TRUE(renderer.Open(zokglyphs::TrainingFonts()[0]));
    zokglyphs::PageLayout layout;
    layout.dpi = kDpi;
    layout.pointSize = 16;
    layout.margin = 200;
    const zokglyphs::SetPage set = zokglyphs::SetText(renderer, kText, layout);
    ASSERT_TRUE(set.ok) << set.error;
    ASSERT_FALSE(set.lines.empty());
    const zokglyphs::PageBox ink = set.lines[0].ink;
    // Both corners are inclusive, as inBand tests them with <=, so the band's width is x2 - x1 +
    // 1.
    const zokglyphs::PageBox band{ink.x1 - kBandPadding, ink.y1 - kBandPadding, ink.x2 + kBandPadding,
                                  ink.y2 + kBandPadding};
    // The band needs paper to its left and above it; without that margin it would touch the page
    // edge or start at a negative coordinate.
    ASSERT_GE(band.x1, 20);
    ASSERT_GE(band.y1, 20);
    auto inBand = [&](int x, int y) { return x >= band.x1 && x <= band.x2 && y >= band.y1 && y <= band.y2; };
    testkit::DibBlock dib = testkit::ColourDib(set.Width(), set.Height(), [&](int x, int y) {
        if (!inBand(x, y)) return kPaper;
        return set.Ink(x, y) ? kLetters : kBand;
    });

    ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    ASSERT_EQ(ZOKInitJPostProc(), 0);
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), kDpi, kDpi), 0);
    _ZOK_REGN* regions = nullptr;
    // The rectangle holds 16-bit fields, so the rendered page has to stay within 32767 dots each
    // way.
    ZOK_RECT whole{0, 0, static_cast<int16_t>(set.Width()), static_cast<int16_t>(set.Height())};
    ASSERT_EQ(ZOKColorLayoutRecog(&whole, &regions), 0);

    // One block, around the band, judged reversed.
    const ReserveBox* block = GetBlockPtr();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->next, nullptr);
    EXPECT_EQ(block->reversed, 1);
    // The limit is on the sum of both edges: 6 dots off on the left and 6 on the right pass, 7 and
    // 6 fail.
    EXPECT_LE(std::abs(block->left - band.x1) + std::abs(block->right - band.x2), 12);
    EXPECT_LE(std::abs(block->top - band.y1) + std::abs(block->bottom - band.y2), 12);
    // The copy shows black letters on white there.
    ZOK_IMAGE* copy = nullptr;
    ASSERT_NE(ZOKGetCopyImagePtr(&copy), nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->data, nullptr);
    // Rows of the copy run top down with the leftmost dot in the highest bit: x = 10 is byte 1,
    // shifted right by 5. A set bit is black.
    auto copyBlack = [&](int x, int y) {
        return ((copy->data[static_cast<int64_t>(y) * copy->bytesPerRow + x / 8] >> (7 - x % 8)) & 1) != 0;
    };
    long wrong = 0;
    // Two dots along each edge of the block are skipped, because the block may differ from the
    // drawn band by a few dots and paper or band edge could show there.
    for (int y = block->top + 2; y <= block->bottom - 2; ++y)
        for (int x = block->left + 2; x <= block->right - 2; ++x) {
            // Stroke interiors must be black and dots without ink around them white. A copy that
            // was not inverted would fail on both counts.
            if (Eroded(set, x, y)) wrong += copyBlack(x, y) ? 0 : 1;
            else if (!NearInk(set, x, y, 1)) wrong += copyBlack(x, y) ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);

    // Layout reports the band's text as a text region.
    bool found = false;
    for (const _ZOK_REGN* r = regions; r != nullptr; r = r->next) {
        const ZOK_RECT& b = *r->bound;
        // The last column covered is x + width - 1: a region at 100 with width 50 reaches 149. The
        // region has to enclose all the ink, not merely overlap it.
        if ((r->type == 0 || r->type == 1) && b.x <= ink.x1 && b.y <= ink.y1 && b.x + b.width - 1 >= ink.x2 &&
            b.y + b.height - 1 >= ink.y2)
            found = true;
    }
    EXPECT_TRUE(found) << "no text region around the band's text";
    ZOKFreeRegionInf(regions);

    // The band's background: the letters are gone.
    ZOK_RECT bandRect{static_cast<int16_t>(band.x1), static_cast<int16_t>(band.y1),
                      static_cast<int16_t>(band.x2 - band.x1 + 1), static_cast<int16_t>(band.y2 - band.y1 + 1)};
    // This first result is thrown away, so that whatever the page keeps from preparing a
    // background is already in the live count below. The second call must then leave the count
    // unchanged.
    BITMAPINFOHEADER* first = ZOKGetBgndImage(&bandRect);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ZOKFreeImage(first), 1);
    const long live = ZOKBasisLiveBlocks();
    BITMAPINFOHEADER* background = ZOKGetBgndImage(&bandRect);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->biBitCount, 24);
    EXPECT_EQ(background->biWidth, bandRect.width);
    EXPECT_EQ(background->biHeight, bandRect.height);
    EXPECT_EQ(background->biXPelsPerMeter, DpiToPelsPerMeter(kDpi));
    int worst = 0;
    const uint64_t rowBytes = GetDIBRowBytes(background->biWidth, 24);
    for (int y = 0; y < bandRect.height; ++y) {
        // DIB rows are stored bottom up: in a band 200 dots high, y = 0 is stored row 199. The row
        // length comes from GetDIBRowBytes because rows are padded to four bytes.
        const uint8_t* row = GetDIBBits(background) + rowBytes * (bandRect.height - 1 - y);
        // The three bytes of a dot are blue, green and red in that order. One maximum is kept over
        // all dots and channels, so a single bad dot is enough to fail.
        for (int x = 0; x < bandRect.width; ++x)
            worst = std::max({worst, std::abs(row[x * 3] - kBand.blue), std::abs(row[x * 3 + 1] - kBand.green),
                              std::abs(row[x * 3 + 2] - kBand.red)});
    }
    EXPECT_LE(worst, kLevelsOff);
    EXPECT_EQ(ZOKFreeImage(background), 1);
    EXPECT_EQ(ZOKBasisLiveBlocks(), live);
    EndPage();
}
}  // namespace
