// White-on-black bands on pages set in a real Japanese font: a title band
// and a heading band (white letters cut out of a black box) above
// paragraphs of ordinary text. With white-on-black mode on, the call over
// the whole page and the call over exactly one band must both give each
// band's letters back as a white-on-black text region; and a page of bold
// prose without any band must give no white-on-black region at all (the
// counters of its letters, black on the inverted page, are not text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/turned_pages.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"
#include "tests/layout/layout_fixture.h"

namespace {
constexpr double kBodyPoints = 10.5;
constexpr double kTitleScale = 1.4, kHeadingScale = 1.15;
constexpr int kPageWidth = 1800;   // dots at 300 dpi
constexpr int kPageHeight = 1500;
constexpr int kLeft = 200;         // dots at 300 dpi
constexpr int kTop = 150;
constexpr int kTextWidth = 1400;   // dots at 300 dpi

struct Box {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive page dots
};

struct BandPage {
    testkit::Bitmap page;
    std::vector<ZOK_RECT> bands;     // the black boxes
    std::vector<Box> bandText;       // the white letters' ink inside each
    std::vector<Box> paragraphs;     // ink of each ordinary paragraph
};

int16_t Dots(int v) { return static_cast<int16_t>(v); }

Box InkOf(const zokglyphs::SetPage& set, int x, int y) {
    Box b{1 << 30, 1 << 30, -1, -1};
    for (const zokglyphs::LineTruth& l : set.lines) {
        if (l.ink.Empty()) continue;
        b.x1 = std::min(b.x1, x + l.ink.x1), b.y1 = std::min(b.y1, y + l.ink.y1);
        b.x2 = std::max(b.x2, x + l.ink.x2), b.y2 = std::max(b.y2, y + l.ink.y2);
    }
    return b;
}

void Paste(const zokglyphs::SetPage& set, int x, int y, testkit::Bitmap* page) {
    for (int sy = 0; sy < set.Height(); ++sy)
        for (int sx = 0; sx < set.Width(); ++sx)
            if (set.Ink(sx, sy) && x + sx < page->width() && y + sy < page->height()) page->Set(x + sx, y + sy);
}

void Invert(const ZOK_RECT& r, testkit::Bitmap* page) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) page->Set(x, y, !page->Get(x, y));
}

// Title band, paragraph, heading band, paragraph (stacked: the two bands
// one above the other, then the paragraphs); sizes scaled from 300 dpi. An
// empty page when the face or a character cannot be set.
BandPage MakeBandPage(const zokglyphs::FontFace& face, int dpi, bool stacked = false) {
    BandPage out;
    zokglyphs::Renderer renderer;
    if (!renderer.Open(face)) return out;
    const auto scaled = [dpi](int dots) { return dots * dpi / 300; };
    out.page = testkit::Bitmap(scaled(kPageWidth), scaled(kPageHeight));
    zokglyphs::PageLayout body;
    body.pointSize = kBodyPoints;
    body.dpi = dpi;
    body.margin = 0;
    body.lineLength = scaled(kTextWidth);
    int y = scaled(kTop);
    const int x = scaled(kLeft);
    // The title band runs across the text width; the heading band over half
    // of it, a black box small beside the page.
    const auto band = [&](const char* text, double scale) {
        zokglyphs::PageLayout l = body;
        l.pointSize = kBodyPoints * scale;
        const zokglyphs::SetPage set = zokglyphs::SetText(renderer, text, l);
        if (!set.ok) return false;
        const int pad = set.emDots / 3;  // black around the letters
        Paste(set, x, y, &out.page);
        const int w = scale == kTitleScale ? body.lineLength : std::max(set.Width(), body.lineLength / 2);
        const ZOK_RECT r{Dots(x - pad), Dots(y - pad), Dots(w + 2 * pad), Dots(set.Height() + 2 * pad)};
        Invert(r, &out.page);
        out.bands.push_back(r);
        out.bandText.push_back(InkOf(set, x, y));
        y += set.Height() + 2 * pad + set.emDots;
        return true;
    };
    const auto paragraph = [&](const char* text) {
        const zokglyphs::SetPage set = zokglyphs::SetText(renderer, text, body);
        if (!set.ok) return false;
        Paste(set, x, y, &out.page);
        out.paragraphs.push_back(InkOf(set, x, y));
        y += set.Height() + set.emDots;
        return true;
    };
    const char* const first = "名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
                              "ニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。";
    const char* const second = "この書生というのは時々我々を捕えて煮て食うという話である。しかしその当時は何という"
                               "考もなかったから別段恐しいとも思わなかった。";
    const bool ok = stacked ? band("吾輩は猫である", kTitleScale) && band("書生という人間", kHeadingScale) &&
                                  paragraph(first) && paragraph(second)
                            : band("吾輩は猫である", kTitleScale) && paragraph(first) &&
                                  band("書生という人間", kHeadingScale) && paragraph(second);
    if (!ok) out.page = testkit::Bitmap();
    return out;
}

bool Contains(const ZOK_RECT& r, const Box& b) {
    return r.x <= b.x1 && r.y <= b.y1 && r.x + r.width > b.x2 && r.y + r.height > b.y2;
}

// Whether some region of the sibling list (not its children) of `kind`
// has a rectangle holding `ink`.
bool HeldByRegionOfKind(const _ZOK_REGN* list, int kind, const Box& ink) {
    for (const _ZOK_REGN* r = list; r; r = r->next)
        if (r->type == kind && r->rectCount > 0 && Contains(r->rects[0], ink)) return true;
    return false;
}

// Index in the sibling list of the first region of `kind` holding `ink`; -1 when none.
int IndexOfRegion(const _ZOK_REGN* list, int kind, const Box& ink) {
    int i = 0;
    for (const _ZOK_REGN* r = list; r; r = r->next, ++i)
        if (r->type == kind && r->rectCount > 0 && Contains(r->rects[0], ink)) return i;
    return -1;
}

int CountMarked(const _ZOK_REGN* list) {
    int n = 0;
    for (const _ZOK_REGN* r = list; r; r = r->next) n += ((r->type & kReversePassMark) != 0) + CountMarked(r->child);
    return n;
}

int CountRegions(const _ZOK_REGN* list) {
    int n = 0;
    for (const _ZOK_REGN* r = list; r; r = r->next) n += 1 + CountRegions(r->child);
    return n;
}

constexpr int kWhiteOnBlackHorizontal = kBlockHorizontalText + kReversePassMark;
}  // namespace

TEST(BandPage, WholePageCallGivesEveryBandAsText) {
    layouttest::PageSettingsGuard guard;
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty()) GTEST_SKIP() << "no Japanese font installed";
    g_layoutMode = 0;
    g_reverseMode = 1;
    for (int dpi : {300, 200}) {
        BandPage set = MakeBandPage(fonts[0], dpi);
        ASSERT_GT(set.page.width(), 0);
        imgResolution = dpi;
        ZOK_RECT all{0, 0, Dots(set.page.width()), Dots(set.page.height())};
        _ZOK_REGN* tree = nullptr;
        const long before = ZOKBasisLiveBlocks();
        ASSERT_EQ(ZOK2LayoutRecog(&set.page.image(), &all, &tree), 0) << dpi;
        for (size_t i = 0; i < set.bandText.size(); ++i)
            EXPECT_TRUE(HeldByRegionOfKind(tree, kWhiteOnBlackHorizontal, set.bandText[i])) << dpi << " band " << i;
        for (size_t i = 0; i < set.paragraphs.size(); ++i)
            EXPECT_TRUE(HeldByRegionOfKind(tree, kBlockHorizontalText, set.paragraphs[i])) << dpi << " paragraph " << i;
        EXPECT_EQ(CountMarked(tree), static_cast<int>(set.bands.size())) << dpi;
        ZOK2FreeRegionInf(tree);
        EXPECT_EQ(ZOKBasisLiveBlocks(), before);
    }
}

TEST(BandPage, BandAsSearchedRectangleGivesItsText) {
    layouttest::PageSettingsGuard guard;
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty()) GTEST_SKIP() << "no Japanese font installed";
    g_layoutMode = 0;
    g_reverseMode = 1;
    for (int dpi : {300, 200}) {
        BandPage set = MakeBandPage(fonts[0], dpi);
        ASSERT_GT(set.page.width(), 0);
        imgResolution = dpi;
        for (size_t i = 0; i < set.bands.size(); ++i) {
            ZOK_RECT r = set.bands[i];
            _ZOK_REGN* tree = nullptr;
            ASSERT_EQ(ZOK2LayoutRecog(&set.page.image(), &r, &tree), 0) << dpi << " band " << i;
            EXPECT_TRUE(HeldByRegionOfKind(tree, kWhiteOnBlackHorizontal, set.bandText[i])) << dpi << " band " << i;
            ZOK2FreeRegionInf(tree);
        }
    }
}

TEST(BandPage, BandsAreReadWhereTheyStand) {
    layouttest::PageSettingsGuard guard;
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty()) GTEST_SKIP() << "no Japanese font installed";
    g_layoutMode = 0;
    g_reverseMode = 1;
    constexpr int kDpi = 300;
    BandPage set = MakeBandPage(fonts[0], kDpi);
    ASSERT_GT(set.page.width(), 0);
    imgResolution = kDpi;
    ZOK_RECT all{0, 0, Dots(set.page.width()), Dots(set.page.height())};
    _ZOK_REGN* tree = nullptr;
    ASSERT_EQ(ZOK2LayoutRecog(&set.page.image(), &all, &tree), 0);
    // Title band, first paragraph, heading band, second paragraph.
    const int order[4] = {IndexOfRegion(tree, kWhiteOnBlackHorizontal, set.bandText[0]),
                          IndexOfRegion(tree, kBlockHorizontalText, set.paragraphs[0]),
                          IndexOfRegion(tree, kWhiteOnBlackHorizontal, set.bandText[1]),
                          IndexOfRegion(tree, kBlockHorizontalText, set.paragraphs[1])};
    for (int i = 0; i < 4; ++i) EXPECT_GE(order[i], 0) << i;
    for (int i = 1; i < 4; ++i) EXPECT_LT(order[i - 1], order[i]) << i;
    ZOK2FreeRegionInf(tree);
}

// Two bands one above the other: the inverted page shows their texts an em
// or so apart with black paper between, which no block may be merged across.
TEST(BandPage, StackedBandsStayApart) {
    layouttest::PageSettingsGuard guard;
    const auto& fonts = zokglyphs::TrainingFonts();
    if (fonts.empty()) GTEST_SKIP() << "no Japanese font installed";
    g_layoutMode = 0;
    g_reverseMode = 1;
    for (int dpi : {300, 200}) {
        BandPage set = MakeBandPage(fonts[0], dpi, true);
        ASSERT_GT(set.page.width(), 0);
        imgResolution = dpi;
        ZOK_RECT all{0, 0, Dots(set.page.width()), Dots(set.page.height())};
        _ZOK_REGN* tree = nullptr;
        ASSERT_EQ(ZOK2LayoutRecog(&set.page.image(), &all, &tree), 0) << dpi;
        const int title = IndexOfRegion(tree, kWhiteOnBlackHorizontal, set.bandText[0]);
        const int heading = IndexOfRegion(tree, kWhiteOnBlackHorizontal, set.bandText[1]);
        EXPECT_GE(title, 0) << dpi;
        EXPECT_GT(heading, title) << dpi;
        ZOK2FreeRegionInf(tree);
    }
}

// Bold type at 200 dpi has counters large enough to outlive the noise
// erasure of the inverted pass.
TEST(BandPage, BoldProseHasNoWhiteOnBlackText) {
    layouttest::PageSettingsGuard guard;
    const std::vector<zokglyphs::FontFace> faces = zokglyphs::FontsOf({"noto-sans"});
    const zokglyphs::FontFace* bold = nullptr;
    for (const zokglyphs::FontFace& f : faces)
        if (f.bold) bold = &f;
    if (!bold) GTEST_SKIP() << "no bold Noto Sans CJK JP installed";
    constexpr int kDpi = 200;
    testkit::TextPageLayout layout;
    layout.kind = testkit::TextPageKind::kOneColumn;
    layout.pointSize = kBodyPoints * kTitleScale * kDpi / 300;  // set at 300 dpi, read as 200
    testkit::Bitmap page = testkit::TextPage(*bold, layout);
    ASSERT_GT(page.width(), 0);
    imgResolution = kDpi;
    g_layoutMode = 0;
    int regions[2] = {};
    for (int reverse : {0, 1}) {
        g_reverseMode = reverse;
        ZOK_RECT all{0, 0, Dots(page.width()), Dots(page.height())};
        _ZOK_REGN* tree = nullptr;
        ASSERT_EQ(ZOK2LayoutRecog(&page.image(), &all, &tree), 0) << reverse;
        EXPECT_EQ(CountMarked(tree), 0) << reverse;
        regions[reverse] = CountRegions(tree);
        ZOK2FreeRegionInf(tree);
    }
    EXPECT_EQ(regions[1], regions[0]);
}
