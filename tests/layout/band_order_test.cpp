// Reading order of a page with white-on-black bands: a title band, a
// paragraph, a heading band and a paragraph, set in a real Japanese font
// (the bands' letters cut white out of a black box). The bands' text,
// found by the inverted pass, must be read where it stands, each band
// before the paragraph under it, not after all the ordinary text.
#include <gtest/gtest.h>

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
constexpr int kPageWidth = 1800, kPageHeight = 1400;  // dots
constexpr int kLeft = 200, kTop = 150, kTextWidth = 1400;
constexpr double kBodyPoints = 10.5;
constexpr double kTitleScale = 1.4, kHeadingScale = 1.15;

// Sets the text at (kLeft, *y) and moves *y below it; a band is the text's
// box grown by a third of an em, inverted. False when it cannot be set.
bool Set(zokglyphs::Renderer& renderer, const char* text, double points, bool band, int* y, testkit::Bitmap* page) {
    zokglyphs::PageLayout layout;
    layout.pointSize = points;
    layout.dpi = kDpi;
    layout.margin = 0;
    layout.lineLength = kTextWidth;
    const zokglyphs::SetPage set = zokglyphs::SetText(renderer, text, layout);
    if (!set.ok) return false;
    for (int sy = 0; sy < set.Height(); ++sy)
        for (int sx = 0; sx < set.Width(); ++sx)
            if (set.Ink(sx, sy)) page->Set(kLeft + sx, *y + sy);
    const int pad = band ? set.emDots / 3 : 0;
    if (band)
        for (int py = *y - pad; py < *y + set.Height() + pad; ++py)
            for (int px = kLeft - pad; px < kLeft + kTextWidth + pad; ++px) page->Set(px, py, !page->Get(px, py));
    *y += set.Height() + 2 * pad + set.emDots;
    return true;
}

// The page and the top of each of its four parts, or an empty page when
// no font is installed.
testkit::Bitmap MakePage(std::vector<int>* tops) {
    const auto& fonts = zokglyphs::TrainingFonts();
    zokglyphs::Renderer renderer;
    if (fonts.empty() || !renderer.Open(fonts[0])) return testkit::Bitmap();
    testkit::Bitmap page(kPageWidth, kPageHeight);
    const struct {
        const char* text;
        double points;
        bool band;
    } parts[] = {{"吾輩は猫である", kBodyPoints * kTitleScale, true},
                 {"名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所でニャーニャー泣い"
                  "ていた事だけは記憶している。",
                  kBodyPoints, false},
                 {"書生という人間", kBodyPoints * kHeadingScale, true},
                 {"この書生というのは時々我々を捕えて煮て食うという話である。しかしその当時は何という考もなかった"
                  "から別段恐しいとも思わなかった。",
                  kBodyPoints, false}};
    int y = kTop;
    for (const auto& p : parts) {
        tops->push_back(y);
        if (!Set(renderer, p.text, p.points, p.band, &y, &page)) return testkit::Bitmap();
    }
    return page;
}
}  // namespace

TEST(BandOrder, BandsReadWhereTheyStand) {
    layouttest::PageSettingsGuard guard;
    std::vector<int> tops;
    testkit::Bitmap page = MakePage(&tops);
    if (page.width() == 0) GTEST_SKIP() << "no Japanese font installed";
    imgResolution = kDpi;
    g_layoutMode = 0;
    g_reverseMode = 1;
    ZOK_RECT rect{0, 0, kPageWidth, kPageHeight};
    _ZOK_REGN* tree = nullptr;
    ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &tree), 0);
    // The part each text region starts in, in list order.
    std::vector<int> parts;
    bool band = false;
    for (const _ZOK_REGN* r = tree; r; r = r->next) {
        const int base = r->type & ~kReversePassMark;
        if (base != kBlockHorizontalText) continue;
        band = band || (r->type & kReversePassMark) != 0;
        int part = 0;
        while (part + 1 < static_cast<int>(tops.size()) && r->rects[0].y + r->rects[0].height / 2 >= tops[part + 1])
            ++part;
        parts.push_back(part);
    }
    ZOK2FreeRegionInf(tree);
    ASSERT_TRUE(band) << "no white-on-black text found";
    for (size_t i = 1; i < parts.size(); ++i) EXPECT_LE(parts[i - 1], parts[i]) << "region " << i;
}
