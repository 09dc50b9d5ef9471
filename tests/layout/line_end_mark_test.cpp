// A paragraph at 200 dpi whose longest line ends with a comma, set in real
// Japanese faces (two in which the comma stood outside). On the reduced page the comma has fewer dots than the
// character size and is filed as noise, so the line's box stops before it;
// the text region must still hold the comma, since recognition reads only
// what lies inside the region.
#include <gtest/gtest.h>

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
constexpr int kPageWidth = 1654, kPageHeight = 300;  // dots at 200 dpi
constexpr int kLeft = 60, kTop = 60;                 // dots before the set text's own margin
const char kParagraph[] =
    "\u3000文書の読み取りでは、まず頁の中の文字の並びを見つけなければならない。段落は行の集まりであり、\n"
    "行は文字の並びである。見出しは本文より大きな文字で書かれ、その下の段落の内容を短く示す。";
}  // namespace

TEST(LineEndMark, CommaEndingTheLongestLineIsInTheRegion) {
    layouttest::PageSettingsGuard guard;
    bool any = false;
    for (const char* design : {"ipa-mincho", "sawarabi-gothic"}) {
        const auto faces = zokglyphs::FontsOf({design});
        if (faces.empty()) continue;
        any = true;
        zokglyphs::Renderer renderer;
        ASSERT_TRUE(renderer.Open(faces[0])) << design;
        zokglyphs::PageLayout layout;
        layout.dpi = kDpi;
        const zokglyphs::SetPage set = zokglyphs::SetText(renderer, kParagraph, layout);
        ASSERT_TRUE(set.ok) << design << ": " << set.error;
        const zokglyphs::GlyphTruth* comma = nullptr;
        for (const zokglyphs::GlyphTruth& g : set.glyphs)  // the rightmost: the end of the first line
            if (g.codePoint == U'、' && (!comma || g.box.x2 > comma->box.x2)) comma = &g;
        ASSERT_NE(comma, nullptr) << design;
        // Both phases of the page against the halving of layout analysis.
        for (int shift = 0; shift < 2; ++shift) {
            const int left = kLeft + shift, top = kTop + shift;
            testkit::Bitmap page(kPageWidth, kPageHeight);
            for (int y = 0; y < set.Height(); ++y)
                for (int x = 0; x < set.Width(); ++x)
                    if (set.Ink(x, y) && left + x < kPageWidth && top + y < kPageHeight) page.Set(left + x, top + y);
            const int cx1 = left + comma->box.x1, cy1 = top + comma->box.y1;
            const int cx2 = left + comma->box.x2, cy2 = top + comma->box.y2;
            imgResolution = kDpi;
            g_layoutMode = 0;
            g_reverseMode = 0;
            ZOK_RECT rect{0, 0, kPageWidth, kPageHeight};
            _ZOK_REGN* tree = nullptr;
            ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &rect, &tree), 0) << design;
            bool held = false;
            for (const _ZOK_REGN* r = tree; r; r = r->next) {
                const ZOK_RECT& b = r->rects[0];
                held = held || (r->type == kBlockHorizontalText && b.x <= cx1 && b.y <= cy1 && b.x + b.width > cx2 &&
                                b.y + b.height > cy2);
            }
            EXPECT_TRUE(held) << design << ": comma at " << cx1 << "," << cy1 << "-" << cx2 << "," << cy2;
            ZOK2FreeRegionInf(tree);
        }
    }
    if (!any) GTEST_SKIP() << "no Japanese font installed";
}
