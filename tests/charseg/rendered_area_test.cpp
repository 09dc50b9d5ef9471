// Line cells of rendered areas: pages set by the glyph page setter (real
// Japanese faces) are made into regions, so that the whole line-cell step
// runs, and the region's lines, pieces and boxes are checked against the
// setter's truth of every glyph: the pitch and size of a kana/kanji line
// and of its vertical twin, the class of a Latin line by its thickness, a
// page number split off a heading, fixed-pitch indents, dotted leaders,
// and stray dots and a small line that have to go.
//
// Pages made of parts of different type sizes are set part by part and
// pasted into one image at chosen offsets, the truth moved with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/page_setter.h"

namespace {

using testkit::Bitmap;
using zokglyphs::PageBox;

constexpr int kSizeSlackDots = 4;   // measured character size against the ink
constexpr int kPitchSlackDots = 4;  // measured pitch against the setting pitch
constexpr int kThickLatinEm = 100;  // digits about 72 dots high: not a thin line
constexpr int kThinLatinEm = 56;    // digits about 40 dots high: a thin line
constexpr int kLatinClassBits = 0x8000;
constexpr int kDotCategory = 3;     // one of the categories that mark dot runs
constexpr int kCategoryBytes = 64;

struct Area {
    Bitmap image;
    std::vector<PageBox> glyphs;  // ink box of every glyph, in setting order
};

zokglyphs::Renderer* OpenRenderer() {
    static zokglyphs::Renderer renderer;
    static const bool open = !zokglyphs::TrainingFonts().empty() && renderer.Open(zokglyphs::TrainingFonts().front());
    return open ? &renderer : nullptr;
}

zokglyphs::SetPage Set(const std::string& text, int em, bool vertical = false, int pitch = 0) {
    zokglyphs::PageLayout layout;
    layout.pixelSize = em;
    layout.vertical = vertical;
    layout.pitch = pitch;
    return zokglyphs::SetText(*OpenRenderer(), text, layout);
}

// Copies the page's ink into the area with its top left at (dx, dy).
void Paste(const zokglyphs::SetPage& page, int dx, int dy, Area* area) {
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            if (page.Ink(x, y)) area->image.Set(dx + x, dy + y);
    for (const auto& g : page.glyphs)
        area->glyphs.push_back({g.box.x1 + dx, g.box.y1 + dy, g.box.x2 + dx, g.box.y2 + dy});
}

Area Whole(const zokglyphs::SetPage& page) {
    Area area{Bitmap(page.Width(), page.Height()), {}};
    Paste(page, 0, 0, &area);
    return area;
}

PageBox Union(const std::vector<PageBox>& boxes) {
    PageBox u{1 << 20, 1 << 20, -1, -1};
    for (const PageBox& b : boxes)
        u = {std::min(u.x1, b.x1), std::min(u.y1, b.y1), std::max(u.x2, b.x2), std::max(u.y2, b.y2)};
    return u;
}

bool Inside(const _BSBOX* b, const PageBox& g) { return b->x1 >= g.x1 && b->x2 <= g.x2 && b->y1 >= g.y1 && b->y2 <= g.y2; }
bool Meets(const _BSBOX* b, const PageBox& g) { return b->x1 <= g.x2 && g.x1 <= b->x2 && b->y1 <= g.y2 && g.y1 <= b->y2; }

std::vector<const csLine*> Pieces(const _LNINF* region) {
    std::vector<const csLine*> pieces;
    for (const csLine* line = region->firstLine; line; line = line->nextLine)
        for (const csLine* p = line; p; p = p->nextPiece) pieces.push_back(p);
    return pieces;
}

std::vector<const _BSBOX*> Boxes(const csLine* piece) {
    std::vector<const _BSBOX*> boxes;
    for (const _BSBOX* b = piece->boxes; b; b = b->next) boxes.push_back(b);
    return boxes;
}

int Median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

class RenderedArea : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OpenRenderer()) GTEST_SKIP() << "no training font";
        CsResetCallTable();
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
    }
    void TearDown() override {
        CsFreeRegion(0);
        CsFreeWorkMemory();
        ZOK2CsLabelFree();
        FreeBSBOXPool();
    }
    // The region of the whole area; NULL when none was made.
    const _LNINF* Region(Area& area, bool vertical) {
        CsFreeRegion(0);
        ZOK_RECT rect{0, 0, static_cast<int16_t>(area.image.width()), static_cast<int16_t>(area.image.height())};
        if (CsCreateRegion(&rect, vertical ? kDirVertical : kDirHorizontal, 0, &area.image.image()) != 1) return nullptr;
        return regionInf[0];
    }
    // Every box lies inside one glyph's ink, and the boxes inside a glyph
    // cover its ink box exactly.
    static void ExpectBoxesCoverGlyphs(const std::vector<const _BSBOX*>& boxes, const std::vector<PageBox>& glyphs) {
        std::vector<std::vector<PageBox>> held(glyphs.size());
        for (const _BSBOX* b : boxes) {
            int owners = 0;
            for (size_t g = 0; g < glyphs.size(); ++g)
                if (Inside(b, glyphs[g])) ++owners, held[g].push_back({b->x1, b->y1, b->x2, b->y2});
            EXPECT_EQ(owners, 1) << "box " << b->x1 << "," << b->y1 << " " << b->x2 << "," << b->y2;
        }
        for (size_t g = 0; g < glyphs.size(); ++g) {
            const PageBox u = Union(held[g]);
            EXPECT_TRUE(u.x1 == glyphs[g].x1 && u.y1 == glyphs[g].y1 && u.x2 == glyphs[g].x2 && u.y2 == glyphs[g].y2)
                << "glyph " << g << " at " << glyphs[g].x1 << "," << glyphs[g].y1;
        }
    }
};

class KanaKanjiLine : public RenderedArea, public ::testing::WithParamInterface<bool> {};

TEST_P(KanaKanjiLine, OnePieceAtTheSetPitchAndSize) {
    // Full-width kana and kanji 48 dots wide at a pitch of 58: the gaps are
    // clear, so every glyph is its own box or boxes.
    const bool vertical = GetParam();
    constexpr int kEm = 48, kPitch = 58;
    zokglyphs::SetPage page = Set("漢字と仮名の行を読み取る試験", kEm, vertical, kPitch);
    ASSERT_TRUE(page.ok) << page.error;
    Area area = Whole(page);
    const _LNINF* region = Region(area, vertical);
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->lineCount, 1);
    const std::vector<const csLine*> pieces = Pieces(region);
    ASSERT_EQ(pieces.size(), 1u);
    const csLine* line = pieces[0];
    ExpectBoxesCoverGlyphs(Boxes(line), area.glyphs);

    std::vector<int> across, along;
    for (const PageBox& g : area.glyphs) {
        across.push_back(vertical ? g.x2 - g.x1 + 1 : g.y2 - g.y1 + 1);
        along.push_back(vertical ? g.y2 - g.y1 + 1 : g.x2 - g.x1 + 1);
    }
    const int size = Median(across);
    EXPECT_NEAR(vertical ? line->charWidth : line->charHeight, size, kSizeSlackDots);
    EXPECT_LE(vertical ? line->charHeight : line->charWidth, kPitch);
    EXPECT_GE(vertical ? line->charHeight : line->charWidth, Median(along) - kSizeSlackDots);
    EXPECT_NEAR(line->pitch, kPitch, kPitchSlackDots);
    EXPECT_EQ(line->lineFlags & kLineClassMask, 0) << "a square line";
    EXPECT_EQ(line->lineFlags & kLineSplitPiece, 0);
}

INSTANTIATE_TEST_SUITE_P(LineAndColumn, KanaKanjiLine, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Column" : "Line"); });

TEST_F(RenderedArea, LatinLineClassByThickness) {
    // Half-width digits and capitals: a line at least 67 dots thick is
    // classed with the strict Latin test and is Latin; a thinner one is a
    // thin line, which is never classed Latin.
    const struct {
        int em;
        bool thin;
        bool latin;
    } cases[] = {{kThickLatinEm, false, true}, {kThinLatinEm, true, false}};
    for (const auto& c : cases) {
        zokglyphs::SetPage page = Set("2024 0358 6790 HEBP", c.em);
        ASSERT_TRUE(page.ok) << page.error;
        Area area = Whole(page);
        const _LNINF* region = Region(area, false);
        ASSERT_NE(region, nullptr) << c.em;
        ASSERT_EQ(region->lineCount, 1) << c.em;
        const csLine* line = region->firstLine;
        const PageBox ink = Union(area.glyphs);
        EXPECT_EQ(ink.y2 - ink.y1 + 1 < 67, c.thin) << c.em;
        EXPECT_EQ((line->lineFlags & kLineThin) != 0, c.thin) << c.em;
        for (const csLine* p : Pieces(region))
            EXPECT_EQ((p->lineFlags & kLineClassMask) == kLatinClassBits, c.latin) << c.em;
    }
}

TEST_F(RenderedArea, PageNumberBesideAHeading) {
    // A heading of four kanji 60 dots high and a two-digit page number a
    // third of its height, centred across it, set far to its right. The
    // number goes to a piece of its own when the gap before it is at least
    // the line's thickness (verdict 1), or under it but at least 2.5 times
    // the number's height (verdict 2, the piece marked 0x0400); a narrower
    // gap keeps it in the line.
    zokglyphs::SetPage heading = Set("国語辞典", 60);
    zokglyphs::SetPage number = Set("12", 24);
    ASSERT_TRUE(heading.ok && number.ok);
    const PageBox h = Union([&] {
        std::vector<PageBox> v;
        for (const auto& g : heading.glyphs) v.push_back(g.box);
        return v;
    }());
    const PageBox n = Union([&] {
        std::vector<PageBox> v;
        for (const auto& g : number.glyphs) v.push_back(g.box);
        return v;
    }());
    const int thickness = h.y2 - h.y1 + 1, height = n.y2 - n.y1 + 1;
    const int narrowLimit = (250 * height + 50) / 100;
    ASSERT_GE(height * 100, 30 * thickness) << "the number must not be tiny";
    ASSERT_LE(height * 100, 60 * thickness) << "the number must be small";
    ASSERT_LT(narrowLimit + 4, thickness);

    const struct {
        const char* name;
        int gap;     // white dots between the heading's last ink and the number's
        int pieces;  // of the line
        bool marked;
    } cases[] = {
        {"gap of the thickness: verdict 1", thickness + 2, 2, false},
        {"under the thickness, over 2.5 heights: verdict 2", (narrowLimit + thickness) / 2, 2, true},
        {"under 2.5 heights: no split", narrowLimit - 6, 1, false},
    };
    for (const auto& c : cases) {
        const int dx = h.x2 + 1 + c.gap - n.x1;
        const int dy = (h.y1 + h.y2) / 2 - (n.y1 + n.y2) / 2;
        Area area{Bitmap(std::max(heading.Width(), dx + number.Width()) + 40, heading.Height()), {}};
        Paste(heading, 0, 0, &area);
        Paste(number, dx, dy, &area);
        const _LNINF* region = Region(area, false);
        ASSERT_NE(region, nullptr) << c.name;
        ASSERT_EQ(region->lineCount, 1) << c.name;
        const std::vector<const csLine*> pieces = Pieces(region);
        ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces) << c.name;
        if (c.pieces == 2) {
            const std::vector<const _BSBOX*> digits = Boxes(pieces[1]);
            ExpectBoxesCoverGlyphs(digits, {area.glyphs.end() - 2, area.glyphs.end()});
            EXPECT_EQ((pieces[1]->lineFlags & kLineSplitPiece) != 0, c.marked) << c.name;
            ExpectBoxesCoverGlyphs(Boxes(pieces[0]), {area.glyphs.begin(), area.glyphs.end() - 2});
        }
        EXPECT_EQ(pieces[0]->lineFlags & kLineSplitPiece, 0) << c.name;
    }
}

TEST_F(RenderedArea, FixedPitchIndentsInWholeCells) {
    // Lines set at a fixed pitch of 50, some indented by ideographic spaces:
    // each line's start cell is its number of leading spaces.
    const std::vector<std::pair<std::string, int>> lines = {
        {"本日は晴天なり風も穏やか", 0}, {"　今日も良い天気です", 1},     {"明日は雨が降るでしょう", 0},
        {"　　週末は晴れるでしょう", 2}, {"春の日差しが暖かい日々", 0}, {"　　　桜の花が咲いた", 3},
    };
    std::string text;
    for (const auto& l : lines) text += l.first + "\n";
    zokglyphs::SetPage page = Set(text, 44, false, 50);
    ASSERT_TRUE(page.ok) << page.error;
    Area area = Whole(page);
    const _LNINF* region = Region(area, false);
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->lineCount, static_cast<int>(lines.size()));
    int k = 0;
    for (const csLine* line = region->firstLine; line; line = line->nextLine, ++k)
        EXPECT_EQ(line->lineFlags & kLineBlanksMask, lines[k].second) << "line " << k;
}

TEST_F(RenderedArea, DottedLeaderUnits) {
    // A table-of-contents line: the dots of the leader are small boxes in a
    // long row, cut into units of two or three within the line size; the
    // first box of a unit also carries the dot-run mark when a dot category
    // is enabled.
    zokglyphs::SetPage page = Set("目次……………本文", 48);
    ASSERT_TRUE(page.ok) << page.error;
    std::vector<uint8_t> enable(kCategoryBytes, 0);
    uint8_t* const saved = CategoryEnable;
    for (const bool dots : {false, true}) {
        enable[kDotCategory] = dots ? 1 : 0;
        CategoryEnable = enable.data();
        Area area = Whole(page);
        const _LNINF* region = Region(area, false);
        CategoryEnable = saved;
        ASSERT_NE(region, nullptr);
        ASSERT_EQ(region->lineCount, 1);
        const std::vector<const csLine*> pieces = Pieces(region);
        ASSERT_EQ(pieces.size(), 1u);
        const std::vector<const _BSBOX*> boxes = Boxes(pieces[0]);
        const int q = pieces[0]->lineSize / 4;
        int dotsSeen = 0, units = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const _BSBOX* b = boxes[i];
            const bool small = b->x2 - b->x1 < q && b->y2 - b->y1 < q;
            if (!small) continue;
            ASSERT_TRUE(b->flags & kBoxUnitFirst) << "dot " << i << " starts no unit";
            EXPECT_EQ((b->flags & kBoxDotRun) != 0, dots) << "dot " << i;
            size_t last = i;
            while (last < boxes.size() && !(boxes[last]->flags & kBoxUnitLast)) ++last;
            ASSERT_LT(last, boxes.size());
            const size_t unit = last - i + 1;
            EXPECT_TRUE(unit == 2 || unit == 3) << "unit at " << i << " of " << unit;
            EXPECT_LE(boxes[last]->x2 - b->x1 + 1, pieces[0]->lineSize);
            dotsSeen += static_cast<int>(unit);
            ++units;
            i = last;
        }
        EXPECT_EQ(dotsSeen, 15) << "five leader glyphs of three dots";
        EXPECT_GE(units, 5);
    }
}

TEST_F(RenderedArea, StrayDotsAndASmallLineGo) {
    // A heading, a short line of small print under it and three body lines,
    // with dots of 2 x 2 between the lines, before a body line and after
    // one: the region keeps the heading and the body lines, and no box holds
    // a dot or a glyph of the small line.
    zokglyphs::SetPage heading = Set("序章概要", 64);
    zokglyphs::SetPage small = Set("注記", 18);
    zokglyphs::SetPage body = Set("吾輩は猫である名前はまだ無い\nどこで生れたかとんと見当がつかぬ\n何でも薄暗いじめじめした所で", 40);
    ASSERT_TRUE(heading.ok && small.ok && body.ok);
    const int bodyTop = heading.Height() + small.Height();
    Area area{Bitmap(std::max(heading.Width(), body.Width()) + 200, bodyTop + body.Height()), {}};
    Paste(heading, 0, 0, &area);
    const size_t headingGlyphs = area.glyphs.size();
    Paste(small, 0, heading.Height() - 8, &area);
    std::vector<PageBox> kept(area.glyphs.begin(), area.glyphs.begin() + headingGlyphs);
    std::vector<PageBox> gone(area.glyphs.begin() + headingGlyphs, area.glyphs.end());
    const size_t bodyStart = area.glyphs.size();
    Paste(body, 100, bodyTop, &area);
    kept.insert(kept.end(), area.glyphs.begin() + bodyStart, area.glyphs.end());

    const PageBox first = body.lines[0].ink, second = body.lines[1].ink;
    const int mid = bodyTop + (second.y1 + second.y2) / 2;
    const std::vector<PageBox> dots = {
        {150, bodyTop + first.y2 + 8, 151, bodyTop + first.y2 + 9},        // between two lines
        {100 + second.x1 - 60, mid, 100 + second.x1 - 59, mid + 1},        // before a line
        {100 + second.x2 + 70, mid, 100 + second.x2 + 71, mid + 1},        // after a line
    };
    for (const PageBox& d : dots) area.image.FillRect(d.x1, d.y1, 2, 2);
    gone.insert(gone.end(), dots.begin(), dots.end());

    const _LNINF* region = Region(area, false);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->lineCount, 4);
    std::vector<const _BSBOX*> boxes;
    for (const csLine* p : Pieces(region))
        for (const _BSBOX* b : Boxes(p)) boxes.push_back(b);
    for (const _BSBOX* b : boxes)
        for (const PageBox& g : gone)
            EXPECT_FALSE(Meets(b, g)) << "box " << b->x1 << "," << b->y1 << " holds " << g.x1 << "," << g.y1;
    ExpectBoxesCoverGlyphs(boxes, kept);
}

}  // namespace
