// Reading order of a two-column page under a title line: the chapter
// number flush left, just above the left column's first heading, and the
// title itself centred over both columns; each column holds two headings
// with a paragraph each, all set in a real Japanese font. The walk comes to
// the title from the left column; it must finish the left column before it
// goes on into the right one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"
#include "tests/layout/layout_fixture.h"

namespace {
constexpr int kDpi = 300;
constexpr int kPageWidth = 2480, kPageHeight = 1500;  // dots
constexpr int kMargin = 200, kGutter = 120;
constexpr double kBodyPoints = 10.5;
constexpr double kTitleScale = 1.4, kHeadingScale = 1.15;
constexpr int kChapterGap = 20, kTitleGap = 80, kHeadingGap = 30, kParagraphGap = 60;  // dots below each

const char* const kProse =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "ニャーニャー泣いていた事だけは記憶している。";

// Sets the text at the size and pastes it with its top left at (x, y);
// returns the height set, or -1 when the text cannot be set.
int Set(zokglyphs::Renderer& renderer, const char* text, double points, int lineLength, int x, int y,
        testkit::Bitmap* page) {
    zokglyphs::PageLayout layout;
    layout.pointSize = points;
    layout.dpi = kDpi;
    layout.margin = 0;
    layout.lineLength = lineLength;
    const zokglyphs::SetPage set = zokglyphs::SetText(renderer, text, layout);
    if (!set.ok) return -1;
    if (x < 0) x = (kPageWidth - set.Width()) / 2;
    for (int sy = 0; sy < set.Height(); ++sy)
        for (int sx = 0; sx < set.Width(); ++sx)
            if (set.Ink(sx, sy) && x + sx < page->width() && y + sy < page->height()) page->Set(x + sx, y + sy);
    return set.Height();
}

// The page, or an empty bitmap when no font is installed.
testkit::Bitmap MakePage() {
    const auto& fonts = zokglyphs::TrainingFonts();
    zokglyphs::Renderer renderer;
    if (fonts.empty() || !renderer.Open(fonts[0])) return testkit::Bitmap();
    testkit::Bitmap page(kPageWidth, kPageHeight);
    const int chapter = Set(renderer, "第１章", kBodyPoints * kHeadingScale, 0, kMargin, kMargin, &page);
    const int th = Set(renderer, "段組みのある文書の読み取り", kBodyPoints * kTitleScale, 0, -1, kMargin, &page);
    if (chapter < 0 || th < 0) return testkit::Bitmap();
    const int columnWidth = (kPageWidth - 2 * kMargin - kGutter) / 2;
    const char* const headings[2][2] = {{"第一節　はじめに", "第二節　方法"}, {"第三節　結果", "第四節　考察"}};
    for (int c = 0; c < 2; ++c) {
        int y = c == 0 ? kMargin + chapter + kChapterGap : kMargin + th + kTitleGap;
        const int x = kMargin + c * (columnWidth + kGutter);
        for (const char* heading : headings[c]) {
            const int hh = Set(renderer, heading, kBodyPoints * kHeadingScale, 0, x, y, &page);
            if (hh < 0) return testkit::Bitmap();
            y += hh + kHeadingGap;
            const int ph = Set(renderer, kProse, kBodyPoints, columnWidth, x, y, &page);
            if (ph < 0) return testkit::Bitmap();
            y += ph + kParagraphGap;
        }
    }
    return page;
}
}  // namespace

TEST(TitleColumns, LeftColumnReadBeforeRight) {
    layouttest::PageSettingsGuard guard;
    testkit::Bitmap page = MakePage();
    if (page.width() == 0) GTEST_SKIP() << "no Japanese font installed";
    imgResolution = kDpi;
    g_layoutMode = 0;
    ZOK_RECT rect{0, 0, kPageWidth, kPageHeight};
    _ZOK_REGN* tree = nullptr;
    ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &tree), 0);
    // Each text region's place: the title line, the left or the right column.
    const int middle = kPageWidth / 2, textTop = kMargin + 2 * kTitleGap;
    std::string places;
    for (const _ZOK_REGN* r = tree; r; r = r->next) {
        if (r->type != kBlockHorizontalText) continue;
        const ZOK_RECT& b = r->rects[0];
        places += b.y + b.height < textTop ? 'T' : b.x + b.width <= middle ? 'L' : b.x >= middle ? 'R' : '?';
    }
    ZOK2FreeRegionInf(tree);
    ASSERT_NE(places.find('L'), std::string::npos) << places;
    ASSERT_NE(places.find('R'), std::string::npos) << places;
    EXPECT_EQ(places.find('?'), std::string::npos) << places;
    // The title line first, then the left column, then the right one.
    const size_t lastTitle = places.rfind('T'), firstLeft = places.find('L'), lastLeft = places.rfind('L');
    if (lastTitle != std::string::npos) {
        EXPECT_LT(lastTitle, firstLeft) << places;
    }
    EXPECT_LT(lastLeft, places.find('R')) << places;
}
