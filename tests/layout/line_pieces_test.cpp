// A two-line paragraph at 200 dpi whose lines both have a stop or comma at
// the same place, set in real Japanese faces. The blank after the mark is
// wider than the reach of line building at that resolution, so each line
// is built as two pieces, and the pieces stack into two blocks side by
// side; the paragraph must still come back as one text region, or its
// lines would be read half by half.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "tests/kit/page_builder.h"
#include "tests/layout/layout_fixture.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {
constexpr int kDpi = 200;
constexpr int kPageWidth = 1300, kPageHeight = 300;  // dots at 200 dpi
constexpr int kLeft = 100, kTop = 100;               // dots
// The eleventh character of both lines is a comma or a stop.
const char kParagraph[] =
    "\u3000文書の読み取りでは、まず頁の中の文字の並びを見つける\n"
    "行は文字の並びである。見出しは本文より大きな文字で書く";
}  // namespace

TEST(LinePieces, ParagraphBrokenAtOnePlaceIsOneRegion) {
    layouttest::PageSettingsGuard guard;
    bool any = false;
    for (const char* design : {"ipa-gothic", "noto-serif"}) {
        const auto faces = zokglyphs::FontsOf({design});
        if (faces.empty()) continue;
        any = true;
        zokglyphs::Renderer renderer;
        ASSERT_TRUE(renderer.Open(faces[0])) << design;
        zokglyphs::PageLayout layout;
        layout.dpi = kDpi;
        layout.margin = 0;
        const zokglyphs::SetPage set = zokglyphs::SetText(renderer, kParagraph, layout);
        ASSERT_TRUE(set.ok) << design;
        testkit::Bitmap page(kPageWidth, kPageHeight);
        int x1 = kPageWidth, y1 = kPageHeight, x2 = -1, y2 = -1;  // the paragraph's ink
        for (int y = 0; y < set.Height(); ++y)
            for (int x = 0; x < set.Width(); ++x)
                if (set.Ink(x, y) && kLeft + x < kPageWidth && kTop + y < kPageHeight) {
                    page.Set(kLeft + x, kTop + y);
                    x1 = std::min(x1, kLeft + x), x2 = std::max(x2, kLeft + x);
                    y1 = std::min(y1, kTop + y), y2 = std::max(y2, kTop + y);
                }
        imgResolution = kDpi;
        g_layoutMode = 0;
        g_reverseMode = 0;
        ZOK_RECT rect{0, 0, kPageWidth, kPageHeight};
        _ZOK_REGN* tree = nullptr;
        ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &tree), 0) << design;
        int text = 0;
        bool whole = false;
        for (const _ZOK_REGN* r = tree; r; r = r->next) {
            if (r->type != kBlockHorizontalText) continue;
            ++text;
            const ZOK_RECT& b = r->rects[0];
            whole = whole || (b.x <= x1 && b.y <= y1 && b.x + b.width > x2 && b.y + b.height > y2);
        }
        EXPECT_EQ(text, 1) << design;
        EXPECT_TRUE(whole) << design;
        ZOK2FreeRegionInf(tree);
    }
    if (!any) GTEST_SKIP() << "no Japanese font installed";
}
