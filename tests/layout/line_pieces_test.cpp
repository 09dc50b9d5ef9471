// A two-line paragraph at 200 dpi whose lines both have a stop or comma at
// the same place, set in real Japanese faces. The blank after the mark is
// wider than the reach of line building at that resolution, so each line
// is built as two pieces, and the pieces stack into two blocks side by
// side; the paragraph must still come back as one text region, or its
// lines would be read half by half. So too under a heading at 1.15 times
// the body size half an em above it, which line building joins to the
// pieces under it only.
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
const char kHeading[] = "頁の構成について";
constexpr double kBodyPoints = 10.5;
constexpr double kHeadingScale = 1.15;

struct Ink {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
};

// The text set at 200 dpi without a margin in the design's first face, of
// the size given in points; false when the design has no face installed.
bool SetIn(const char* design, double points, const char* text, zokglyphs::SetPage* set) {
    const auto faces = zokglyphs::FontsOf({design});
    if (faces.empty()) return false;
    zokglyphs::Renderer renderer;
    if (!renderer.Open(faces[0])) {
        set->error = "cannot open the face";
        return true;
    }
    zokglyphs::PageLayout layout;
    layout.dpi = kDpi;
    layout.margin = 0;
    layout.pointSize = points;
    *set = zokglyphs::SetText(renderer, text, layout);
    return true;
}

// Copies the set text onto the page at (left, top); its ink's extent.
Ink Stamp(const zokglyphs::SetPage& set, int left, int top, testkit::Bitmap* page) {
    Ink ink;
    for (int y = 0; y < set.Height(); ++y)
        for (int x = 0; x < set.Width(); ++x)
            if (set.Ink(x, y) && left + x < kPageWidth && top + y < kPageHeight) {
                page->Set(left + x, top + y);
                ink.x1 = std::min(ink.x1, left + x), ink.x2 = std::max(ink.x2, left + x);
                ink.y1 = std::min(ink.y1, top + y), ink.y2 = std::max(ink.y2, top + y);
            }
    return ink;
}

// The text regions of the page's layout, and whether one holds the ink.
int TextRegions(testkit::Bitmap& page, const Ink& ink, bool* whole) {
    imgResolution = kDpi;
    g_layoutMode = 0;
    g_reverseMode = 0;
    ZOK_RECT rect{0, 0, kPageWidth, kPageHeight};
    _ZOK_REGN* tree = nullptr;
    *whole = false;
    if (ZOK2LayoutRecog(&page.image(), &rect, &tree) != 0) return -1;
    int text = 0;
    for (const _ZOK_REGN* r = tree; r; r = r->next) {
        if (r->type != kBlockHorizontalText) continue;
        ++text;
        const ZOK_RECT& b = r->rects[0];
        *whole = *whole || (b.x <= ink.x1 && b.y <= ink.y1 && b.x + b.width > ink.x2 && b.y + b.height > ink.y2);
    }
    ZOK2FreeRegionInf(tree);
    return text;
}
}  // namespace

TEST(LinePieces, ParagraphBrokenAtOnePlaceIsOneRegion) {
    layouttest::PageSettingsGuard guard;
    bool any = false;
    for (const char* design : {"ipa-gothic", "noto-serif"}) {
        zokglyphs::SetPage set;
        if (!SetIn(design, kBodyPoints, kParagraph, &set)) continue;
        any = true;
        ASSERT_TRUE(set.ok) << design << ": " << set.error;
        testkit::Bitmap page(kPageWidth, kPageHeight);
        const Ink ink = Stamp(set, kLeft, kTop, &page);
        bool whole = false;
        EXPECT_EQ(TextRegions(page, ink, &whole), 1) << design;
        EXPECT_TRUE(whole) << design;
    }
    if (!any) GTEST_SKIP() << "no Japanese font installed";
}

TEST(LinePieces, ParagraphBrokenAtOnePlaceUnderAHeadingIsInOneRegion) {
    layouttest::PageSettingsGuard guard;
    bool any = false;
    for (const char* design : {"ipa-gothic", "noto-sans", "noto-serif"}) {
        zokglyphs::SetPage heading, set;
        if (!SetIn(design, kBodyPoints * kHeadingScale, kHeading, &heading)) continue;
        any = true;
        SetIn(design, kBodyPoints, kParagraph, &set);
        ASSERT_TRUE(heading.ok && set.ok) << design << ": " << heading.error << set.error;
        testkit::Bitmap page(kPageWidth, kPageHeight);
        Stamp(heading, kLeft, kTop, &page);
        const int em = static_cast<int>(kBodyPoints * kDpi / 72);
        const Ink ink = Stamp(set, kLeft, kTop + heading.Height() + em / 2, &page);
        bool whole = false;
        TextRegions(page, ink, &whole);
        EXPECT_TRUE(whole) << design;
    }
    if (!any) GTEST_SKIP() << "no Japanese font installed";
}
