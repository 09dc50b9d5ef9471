// Layout of a page set in a real Japanese font: two columns of horizontal
// text, a rule under them and a figure under the rule. The region tree must
// hold two horizontal text regions (left column first), the figure and the
// separator, in that order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/layout/layout_fixture.h"
#include "tools/glyphs/glyphs.h"

namespace {
constexpr int kPageWidth = 1600, kPageHeight = 1100;
constexpr int kGlyphSize = 40;    // dots at 300 dpi
constexpr int kLinePitch = 70;
constexpr int kColumnLeft[2] = {100, 860};
constexpr int kTextTop = 100;
constexpr int kRuleY = 600;
constexpr int kRuleThickness = 20;
constexpr int kFigureTop = 680;

void Blit(testkit::Bitmap& page, const zokglyphs::Glyph& g, int x, int y) {
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c)
            if (g.At(c, r) && x + c < page.width() && y + r < page.height()) page.Set(x + c, y + r);
}

// The page, or an empty bitmap when no font is installed.
testkit::Bitmap MakePage() {
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty()) return testkit::Bitmap();
    zokglyphs::Renderer renderer;
    if (!renderer.Open(fonts[0])) return testkit::Bitmap();
    const std::vector<std::u32string> lines[2] = {
        {U"日本語の文書を読み取る", U"文字認識の試験である", U"段組みの左側の段落で", U"行は上から下へ読む",
         U"この段が先に来ること", U"最後の行がここにある"},
        {U"右側の段はその次に", U"読まれなければならない", U"図と罫線は文章の後に", U"並ぶことが期待される",
         U"縦書きではない横書き", U"右の段の最後の行です"}};
    testkit::Bitmap page(kPageWidth, kPageHeight);
    zokglyphs::RenderOptions options;
    options.pixelSize = kGlyphSize;
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < lines[c].size(); ++i) {
            const zokglyphs::Glyph g = renderer.RenderText(lines[c][i], options);
            if (!g.hasInk) return testkit::Bitmap();
            Blit(page, g, kColumnLeft[c], kTextTop + static_cast<int>(i) * kLinePitch + g.top);
        }
    // The rule under both columns, 20 dots (1/15 inch) thick: thinner rules
    // count as figure or sparse blocks.
    page.FillRect(100, kRuleY, 1400, kRuleThickness);
    // The figure: a filled ellipse with round white holes.
    const int cx = 800, cy = kFigureTop + 180, rx = 260, ry = 170;
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            const double dx = static_cast<double>(x - cx) / rx, dy = static_cast<double>(y - cy) / ry;
            bool hole = false;
            for (int k = -2; k <= 2; ++k) {
                const int hx = cx + k * 90, hy = cy + (k % 2) * 60;
                if ((x - hx) * (x - hx) + (y - hy) * (y - hy) < 30 * 30) hole = true;
            }
            if (dx * dx + dy * dy <= 1.0 && !hole) page.Set(x, y);
        }
    return page;
}

std::vector<const _ZOK_REGN*> Regions(const _ZOK_REGN* tree, bool skipReverse) {
    std::vector<const _ZOK_REGN*> v;
    for (const _ZOK_REGN* r = tree; r; r = r->next)
        if (!skipReverse || (r->type & kReversePassMark) == 0) v.push_back(r);
    return v;
}
}  // namespace

TEST(GlyphPage, ColumnsFigureAndRule) {
    layouttest::PageSettingsGuard guard;
    testkit::Bitmap page = MakePage();
    if (page.width() == 0) GTEST_SKIP() << "no Japanese font installed";
    imgResolution = 300;
    g_layoutMode = 0;
    for (int reverse : {0, 1}) {
        g_reverseMode = reverse;
        ZOK_RECT rect{0, 0, kPageWidth, kPageHeight};
        _ZOK_REGN* tree = nullptr;
        const long before = ZOKBasisLiveBlocks();
        ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &tree), 0) << reverse;
        const auto regions = Regions(tree, reverse != 0);
        ASSERT_EQ(regions.size(), 4u) << reverse;
        // Reading order: the left column, the right column, then the figure,
        // then the separator.
        EXPECT_EQ(regions[0]->type, kBlockHorizontalText);
        EXPECT_EQ(regions[1]->type, kBlockHorizontalText);
        EXPECT_LT(regions[0]->bound->x, 300);
        EXPECT_GT(regions[1]->bound->x, 800);
        for (int i = 0; i < 2; ++i) {
            const ZOK_RECT& b = *regions[i]->bound;
            EXPECT_LE(b.y, kTextTop + 10);
            EXPECT_GE(b.y + b.height, kTextTop + 5 * kLinePitch + 20);
            EXPECT_LT(b.y + b.height, kRuleY);
            EXPECT_EQ(regions[i]->parent, nullptr);
        }
        EXPECT_EQ(regions[2]->type, kBlockFigure);
        EXPECT_GE(regions[2]->bound->y, kRuleY);
        EXPECT_EQ(regions[3]->type, kBlockSeparator);
        EXPECT_GE(regions[3]->bound->width, 1300);
        ZOK2FreeRegionInf(tree);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    }
}
