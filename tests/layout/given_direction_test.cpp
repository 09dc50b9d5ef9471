// Layout with the writing direction given by the caller: a page of two
// columns of horizontal prose set in a real Japanese font. The plain row
// joining runs across any white gap of a line, but not across the gutter
// between the columns: every text region lies in one column, and the left
// column is read before the right one.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "tests/kit/turned_pages.h"
#include "tests/layout/layout_fixture.h"
#include "tools/glyphs/glyphs.h"

namespace {
constexpr int kPageWidth = 1700, kPageHeight = 900;  // dots at 300 dpi
constexpr int kMargin = 100;
}  // namespace

TEST(GivenDirection, TwoColumnsStayApart) {
    layouttest::PageSettingsGuard guard;
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty()) GTEST_SKIP() << "no Japanese font installed";
    testkit::TextPageLayout pageLayout;
    pageLayout.kind = testkit::TextPageKind::kTwoColumns;
    pageLayout.width = kPageWidth;
    pageLayout.height = kPageHeight;
    pageLayout.margin = kMargin;
    testkit::Bitmap page = testkit::TextPage(fonts[0], pageLayout);
    ASSERT_GT(page.width(), 0);
    const int middle = kPageWidth / 2;
    imgResolution = 300;
    const struct {
        uint16_t mode;
        const char* name;
    } cases[] = {{kModeDirectionGiven, "plain passes"}, {kModeDirectionGiven | kModeLimitedPasses, "limited passes"}};
    for (const auto& c : cases) {
        g_layoutMode = c.mode;
        ZOK_RECT rect{0, 0, kPageWidth, kPageHeight};
        _ZOK_REGN* tree = nullptr;
        ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &tree), 0) << c.name;
        std::vector<int> sides;  // 0 left column, 1 right column
        for (const _ZOK_REGN* r = tree; r; r = r->next) {
            if (r->type != kBlockHorizontalText) continue;
            const ZOK_RECT& b = r->rects[0];
            const bool left = b.x + b.width <= middle, right = b.x >= middle;
            EXPECT_TRUE(left || right) << c.name << ": a region from x " << b.x << " to " << b.x + b.width
                                       << " crosses the gutter";
            sides.push_back(left ? 0 : 1);
        }
        ASSERT_GE(sides.size(), 2u) << c.name;
        EXPECT_EQ(sides.front(), 0) << c.name;
        EXPECT_EQ(sides.back(), 1) << c.name;
        for (size_t i = 1; i < sides.size(); ++i) EXPECT_LE(sides[i - 1], sides[i]) << c.name << ": right before left";
        ZOK2FreeRegionInf(tree);
    }
}
