// Layout of a two-column page under a title centred across both columns,
// set in real Japanese faces at 300 dpi: the title (1.4 times the body) is
// one line over the column gap, and each column opens one em below it with
// a heading (1.15 times the body) and its text. The title must come back
// as a text region of its own, and the right column's heading must stay in
// a region of the right column, read after the left column, not be joined
// to the title and read first. The same page turned by ImageMagick keeps
// the heading out of the title's region: the title's slanted box reaches
// down towards the heading at one end, but their ink stays an em apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/layout/layout_recog.h"
#include "kanji/layout/layout_settings.h"
#include "kanji/layout/region_tree.h"
#include "tests/kit/page_builder.h"
#include "tests/kit/turned_pages.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"
#include "tests/layout/layout_fixture.h"

namespace {
constexpr int kDpi = 300;
constexpr double kBodyPoints = 10.5;
constexpr double kTitleScale = 1.4, kHeadingScale = 1.15;
constexpr int kPageWidth = 2480, kPageHeight = 1700;  // dots at 300 dpi
constexpr int kMargin = 200;                           // dots
constexpr int kColumnGapEms = 3;

const char kTitle[] = "文書画像の配置解析に関する試験";
const char* const kHeadings[2] = {"頁の構成について", "段と行の読み方"};
const char kBody[] =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "ニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。";

struct Box {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive page dots
};

struct TitlePage {
    testkit::Bitmap page;
    Box title, headings[2];
    int columnLeft[2] = {0, 0};
};

// Copies the set text onto the page at (x, y) and returns its ink box.
Box Paste(const zokglyphs::SetPage& set, int x, int y, testkit::Bitmap* page) {
    Box ink;
    bool any = false;
    for (int sy = 0; sy < set.Height(); ++sy)
        for (int sx = 0; sx < set.Width(); ++sx) {
            if (!set.Ink(sx, sy) || x + sx >= page->width() || y + sy >= page->height()) continue;
            page->Set(x + sx, y + sy);
            if (!any) ink = {x + sx, y + sy, x + sx, y + sy};
            any = true;
            ink.x1 = std::min(ink.x1, x + sx);
            ink.x2 = std::max(ink.x2, x + sx);
            ink.y1 = std::min(ink.y1, y + sy);
            ink.y2 = std::max(ink.y2, y + sy);
        }
    return ink;
}

// False when a piece cannot be set in the face.
bool MakePage(const zokglyphs::FontFace& face, TitlePage* out) {
    zokglyphs::Renderer renderer;
    if (!renderer.Open(face)) return false;
    out->page = testkit::Bitmap(kPageWidth, kPageHeight);
    zokglyphs::PageLayout body;
    body.dpi = kDpi;
    body.pointSize = kBodyPoints;
    body.margin = 0;
    const int em = zokglyphs::EmDots(body);
    const int textWidth = kPageWidth - 2 * kMargin, gap = kColumnGapEms * em;
    const int columnWidth = (textWidth - gap) / 2;
    zokglyphs::PageLayout title = body;
    title.pointSize = kBodyPoints * kTitleScale;
    const zokglyphs::SetPage t = zokglyphs::SetText(renderer, kTitle, title);
    if (!t.ok) return false;
    out->title = Paste(t, kMargin + (textWidth - t.Width()) / 2, kMargin, &out->page);
    for (int c = 0; c < 2; ++c) {
        const int x = kMargin + c * (columnWidth + gap);
        out->columnLeft[c] = x;
        zokglyphs::PageLayout heading = body, text = body;
        heading.pointSize = kBodyPoints * kHeadingScale;
        heading.lineLength = text.lineLength = columnWidth;
        int y = kMargin + t.Height() + em;
        const zokglyphs::SetPage h = zokglyphs::SetText(renderer, kHeadings[c], heading);
        const zokglyphs::SetPage p = zokglyphs::SetText(renderer, kBody, text);
        if (!h.ok || !p.ok) return false;
        out->headings[c] = Paste(h, x, y, &out->page);
        y += h.Height() + em / 2;
        Paste(p, x, y, &out->page);
    }
    return true;
}

bool Holds(const ZOK_RECT& r, const Box& b) {
    return b.x1 >= r.x && b.y1 >= r.y && b.x2 < r.x + r.width && b.y2 < r.y + r.height;
}
}  // namespace

TEST(TitleOverColumns, TitleAloneAndHeadingsInTheirColumns) {
    layouttest::PageSettingsGuard guard;
    std::vector<zokglyphs::FontFace> faces;
    for (const char* design : {"ipa-gothic", "noto-serif"}) {
        const auto of = zokglyphs::FontsOf({design});
        if (!of.empty()) faces.push_back(of[0]);
    }
    if (faces.empty()) GTEST_SKIP() << "no Japanese font installed";
    imgResolution = kDpi;
    g_layoutMode = 0;
    g_reverseMode = 0;
    for (const zokglyphs::FontFace& face : faces) {
        TitlePage page;
        ASSERT_TRUE(MakePage(face, &page)) << face.design;
        ZOK_RECT rect{0, 0, kPageWidth, kPageHeight};
        _ZOK_REGN* tree = nullptr;
        ASSERT_EQ(ZOK2LayoutRecog(&page.page.image(), &rect, &tree), 0) << face.design;
        std::vector<const _ZOK_REGN*> regions;
        for (const _ZOK_REGN* r = tree; r; r = r->next) regions.push_back(r);
        ASSERT_GE(regions.size(), 3u) << face.design;
        // The title first, alone: its region ends above both headings.
        const ZOK_RECT& first = regions[0]->rects[0];
        EXPECT_EQ(regions[0]->type, kBlockHorizontalText) << face.design;
        EXPECT_TRUE(Holds(first, page.title)) << face.design;
        EXPECT_LT(first.y + first.height - 1, std::min(page.headings[0].y1, page.headings[1].y1)) << face.design;
        // Each heading in a text region of its own column, the left one read
        // first.
        int holder[2] = {-1, -1};
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < regions.size(); ++i)
                if (regions[i]->type == kBlockHorizontalText && Holds(regions[i]->rects[0], page.headings[c]))
                    holder[c] = static_cast<int>(i);
        ASSERT_GE(holder[0], 1) << face.design;
        ASSERT_GE(holder[1], 1) << face.design;
        EXPECT_LT(holder[0], holder[1]) << face.design;
        for (int c = 0; c < 2; ++c)
            EXPECT_GE(regions[holder[c]]->rects[0].x, page.columnLeft[c] - kMargin / 4) << face.design << " " << c;
        ZOK2FreeRegionInf(tree);
    }
}

namespace {
struct Point {
    double x = 0, y = 0;
};

// The top of the page, down to the first lines of both columns: enough for
// the title and the headings, and quicker to turn.
constexpr int kTopHeight = 800;  // dots

// Where ImageMagick's turn by `degrees` (clockwise, about the centre of
// the page's top) takes the centre of b.
Point TurnedCentre(const Box& b, double degrees) {
    const double cx = kPageWidth / 2.0, cy = kTopHeight / 2.0;
    const double dx = (b.x1 + b.x2) / 2.0 - cx, dy = (b.y1 + b.y2) / 2.0 - cy;
    const double a = degrees * M_PI / 180.0;
    return {cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a)};
}

// The first top-level text region, in reading order, holding p; -1 if none.
int HolderOf(const std::vector<const _ZOK_REGN*>& regions, const Point& p) {
    for (size_t i = 0; i < regions.size(); ++i) {
        const ZOK_RECT& r = regions[i]->rects[0];
        if (regions[i]->type == kBlockHorizontalText && p.x >= r.x && p.y >= r.y && p.x < r.x + r.width &&
            p.y < r.y + r.height)
            return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

TEST(TitleOverColumns, TurnedPageKeepsTheRightHeadingOutOfTheTitle) {
    layouttest::PageSettingsGuard guard;
    const auto faces = zokglyphs::FontsOf({"ipa-gothic"});
    if (faces.empty()) GTEST_SKIP() << "no Japanese font installed";
    if (!testkit::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    imgResolution = kDpi;
    g_layoutMode = 0;
    g_reverseMode = 0;
    TitlePage page;
    ASSERT_TRUE(MakePage(faces[0], &page));
    const std::string dir = testkit::ScratchDir("turned-title-" + std::to_string(getpid()));
    // Anticlockwise, the title's low end is its left one, and the right
    // column's heading rises towards it.
    constexpr double kTurn = -1.5;  // degrees
    testkit::Bitmap top(kPageWidth, kTopHeight), turned;
    for (int y = 0; y < kTopHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
            if (page.page.Get(x, y)) top.Set(x, y);
    ASSERT_TRUE(testkit::TurnWithMagick(top, kTurn, dir, &turned));
    testkit::RunCommand("rm -rf '" + dir + "'");
    ZOK_RECT rect{0, 0, kPageWidth, kTopHeight};
    _ZOK_REGN* tree = nullptr;
    ASSERT_EQ(ZOK2LayoutRecog(&turned.image(), &rect, &tree), 0);
    std::vector<const _ZOK_REGN*> regions;
    for (const _ZOK_REGN* r = tree; r; r = r->next) regions.push_back(r);
    const int title = HolderOf(regions, TurnedCentre(page.title, kTurn));
    const int left = HolderOf(regions, TurnedCentre(page.headings[0], kTurn));
    const int right = HolderOf(regions, TurnedCentre(page.headings[1], kTurn));
    ASSERT_GE(title, 0);
    ASSERT_GE(left, 0);
    ASSERT_GE(right, 0);
    EXPECT_NE(right, title);
    EXPECT_LT(left, right);
    ZOK2FreeRegionInf(tree);
}
