// Valley splitting: the choice of valleys on hand-made profiles, the splits
// of small drawn boxes in both directions, the trim of a horizontal piece,
// and touching pairs of rendered glyphs, which must come apart where one
// glyph's ink ends and the other's begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/lattice/valley_split.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/page_setter.h"

namespace {

// Positions of a profile that CsMarkValleys zeroes.
struct ValleyCase {
    const char* name;
    int length;
    int size;
    std::vector<std::pair<int, int>> dips;  // (position, value) on a flat 40
    std::vector<int> marked;
};

class MarkValleys : public ::testing::TestWithParam<ValleyCase> {};

TEST_P(MarkValleys, MarksTheChosenValleys) {
    const ValleyCase& c = GetParam();
    std::vector<int16_t> p(static_cast<size_t>(c.length), 40);
    for (auto [k, v] : c.dips) p[static_cast<size_t>(k)] = static_cast<int16_t>(v);
    CsMarkValleys(p.data(), c.length, c.size, kValleyDepthTenths);
    std::vector<int> zeros;
    for (int k = 0; k < c.length; ++k)
        if (p[static_cast<size_t>(k)] == 0) zeros.push_back(k);
    EXPECT_EQ(zeros, c.marked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MarkValleys,
    ::testing::Values(
        // 60 dots, two cells (s = 20): threshold 24 of the peak 40.
        ValleyCase{"OneValley", 60, 20, {{31, 2}}, {31}},
        ValleyCase{"TooNearTheStart", 60, 20, {{31, 2}, {4, 1}}, {31}},
        ValleyCase{"WithinThreeTenthsOfASize", 60, 20, {{31, 2}, {5, 1}}, {31}},
        ValleyCase{"Shallow", 60, 20, {{31, 25}}, {}},
        ValleyCase{"Flat", 60, 20, {}, {}},
        // Equal minima: the later one wins while the two sum below the length.
        // With s = 20 both sides of the first cut are long enough to be cut
        // again; with s = 45 they are not, and only the chosen one is marked.
        ValleyCase{"EqualMinimaBothCut", 60, 20, {{20, 3}, {38, 3}}, {20, 38}},
        ValleyCase{"EqualMinimaNearerCentre", 60, 45, {{20, 3}, {38, 3}}, {38}},
        ValleyCase{"EqualMinimaEqualDistanceKeepsEarlier", 60, 45, {{20, 3}, {40, 3}}, {20}},
        ValleyCase{"LowestWins", 60, 45, {{20, 3}, {38, 5}}, {20}},
        ValleyCase{"ShortSegment", 10, 2, {{5, 1}}, {}},
        ValleyCase{"SegmentShorterThanSize", 60, 61, {{31, 2}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class ValleySplit : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
    }
    void TearDown() override {
        CsFreeWorkMemory();
        ZOK2CsLabelFree();
    }
    _BSBOX* Box(int x1, int y1, int x2, int y2, uint16_t flags) {
        _BSBOX* b = NewBSBOX(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                             static_cast<int16_t>(y2), nullptr);
        b->flags = flags;
        ZOKCs_box[0] = b;
        return b;
    }
};

// A 60-dot box of two cells whose column 31 holds two dots, peak 40.
void DrawSixtyWide(testkit::Bitmap* page, int x, int y) {
    page->FillRect(x, y, 31, 40);
    page->FillRect(x + 31, y + 19, 1, 2);
    page->FillRect(x + 32, y, 28, 40);
}

TEST_F(ValleySplit, SixtyWideBoxSplitsAtItsValley) {
    testkit::Bitmap page(100, 60);
    DrawSixtyWide(&page, 10, 10);
    Box(10, 10, 69, 49, kBoxUnitFirst | kBoxSizeMatchA | 2);
    ASSERT_EQ(CsSplitAtValleysH(nullptr, ZOKCs_box, 0, &page.image(), nullptr), 1);
    const _BSBOX* a = ZOKCs_box[0];
    const _BSBOX* b = ZOKCs_box[1];
    EXPECT_EQ(a->x1, 10);
    EXPECT_EQ(a->x2, 10 + 31);
    EXPECT_EQ(b->x1, 10 + 31);
    EXPECT_EQ(b->x2, 10 + 59);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(a->flags, kBoxValleyPiece);
    EXPECT_EQ(b->flags, kBoxValleyPiece);
    ASSERT_NE(a->members, nullptr);
    ASSERT_NE(b->members, nullptr);
}

// Boxes that stay whole: the box itself remains at its index.
struct WholeCase {
    const char* name;
    int cells;
    bool flat;
};

class ValleySplitWhole : public ValleySplit, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(ValleySplitWhole, BoxStaysWhole) {
    const WholeCase& c = GetParam();
    testkit::Bitmap page(100, 60);
    if (c.flat) page.FillRect(10, 10, 60, 40);
    else DrawSixtyWide(&page, 10, 10);
    _BSBOX* box = Box(10, 10, 69, 49, static_cast<uint16_t>(c.cells));
    EXPECT_EQ(CsSplitAtValleysH(nullptr, ZOKCs_box, 0, &page.image(), nullptr), 0);
    EXPECT_EQ(ZOKCs_box[0], box);
    // The same box read as a column: its rows.
    testkit::Bitmap turned(60, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x) turned.Set(x, y, page.Get(y, x));
    _BSBOX* column = Box(10, 10, 49, 69, static_cast<uint16_t>(c.cells));
    EXPECT_EQ(CsSplitAtValleysV(nullptr, ZOKCs_box, 0, &turned.image(), nullptr), 0);
    EXPECT_EQ(ZOKCs_box[0], column);
}

INSTANTIATE_TEST_SUITE_P(Table, ValleySplitWhole,
                         ::testing::Values(WholeCase{"OneCell", 1, false}, WholeCase{"FlatProfile", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A column of two blocks with three white rows between them: the white rows
// after the first cut make pieces without ink, which are dropped, and the
// second block's piece takes the next index.
TEST_F(ValleySplit, VerticalPieceWithoutInkIsDropped) {
    testkit::Bitmap page(60, 80);
    page.FillRect(20, 10, 20, 20);
    page.FillRect(15, 33, 30, 20);
    _BSBOX* sentinel = NewBSBOX(0, 0, 0, 0, nullptr);
    Box(15, 10, 44, 52, 2);
    ZOKCs_box[1] = sentinel;
    ZOKCs_box[2] = sentinel;
    ASSERT_EQ(CsSplitAtValleysV(nullptr, ZOKCs_box, 0, &page.image(), nullptr), 1);
    const _BSBOX* a = ZOKCs_box[0];
    const _BSBOX* b = ZOKCs_box[1];
    EXPECT_EQ(a->x1, 20);
    EXPECT_EQ(a->x2, 39);
    EXPECT_EQ(a->y1, 10);
    EXPECT_EQ(a->y2, 30);  // the white row that cut it closes it
    EXPECT_EQ(b->x1, 15);
    EXPECT_EQ(b->y1, 33);
    EXPECT_EQ(b->y2, 52);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(a->flags, kBoxValleyPiece);
    EXPECT_EQ(a->members, nullptr);
    EXPECT_EQ(ZOKCs_box[2], sentinel);
}

// When only the first piece holds ink, nothing was split: the box goes back.
TEST_F(ValleySplit, VerticalSplitWithOneInkedPieceKeepsTheBox) {
    testkit::Bitmap page(60, 80);
    page.FillRect(20, 10, 20, 20);
    _BSBOX* box = Box(20, 10, 39, 45, 2);  // taller than its ink
    EXPECT_EQ(CsSplitAtValleysV(nullptr, ZOKCs_box, 0, &page.image(), nullptr), 0);
    EXPECT_EQ(ZOKCs_box[0], box);
}

// A box that runs past the image's last row is read over the image only:
// the rows below count as white.
TEST_F(ValleySplit, BoxPastTheLastRowIsReadInsideTheImage) {
    testkit::Bitmap column(40, 40);
    column.FillRect(10, 0, 20, 15);
    column.FillRect(10, 20, 20, 20);
    Box(10, 0, 29, 70, 2);
    ASSERT_EQ(CsSplitAtValleysV(nullptr, ZOKCs_box, 0, &column.image(), nullptr), 1);
    EXPECT_EQ(ZOKCs_box[0]->y2, 15);
    EXPECT_EQ(ZOKCs_box[1]->y1, 20);

    testkit::Bitmap line(100, 30);
    DrawSixtyWide(&line, 10, 0);  // 40 rows drawn, 30 inside
    Box(10, 0, 69, 39, 2);
    ASSERT_EQ(CsSplitAtValleysH(nullptr, ZOKCs_box, 0, &line.image(), nullptr), 1);
    EXPECT_EQ(ZOKCs_box[0]->x2, 10 + 31);
    EXPECT_EQ(ZOKCs_box[1]->y2, 29);  // shrunk to its labelled rows
}

// Trim: small components at a cut edge are left out of the piece's box.
TEST_F(ValleySplit, TrimDropsFragmentsAtTheCuts) {
    testkit::Bitmap page(80, 40);
    page.FillRect(10, 10, 3, 3);    // fragment at the left cut
    page.FillRect(20, 5, 30, 30);   // the character
    page.FillRect(57, 30, 3, 4);    // fragment at the right cut
    _BSBOX* piece = NewBSBOX(10, 5, 59, 34, nullptr);
    ASSERT_EQ(Ocr2GetRect(page.image().data, static_cast<int16_t>(page.image().bytesPerRow / 2), 10, 5, 50, 30,
                          &piece->members),
              1);
    struct {
        int left, right, x1, x2;
    } cases[] = {{0, 0, 10, 59}, {1, 0, 20, 59}, {0, 1, 10, 49}, {1, 1, 20, 49}};
    for (const auto& c : cases) {
        piece->x1 = 10, piece->y1 = 5, piece->x2 = 59, piece->y2 = 34;
        CsTrimPiece(piece, 20, c.left, c.right);
        EXPECT_EQ(piece->x1, c.x1) << c.left << c.right;
        EXPECT_EQ(piece->x2, c.x2) << c.left << c.right;
        EXPECT_EQ(piece->y1, 5);
    }
    // Nothing left but fragments: the rectangle stays.
    _BSBOX* bits = NewBSBOX(10, 10, 12, 12, nullptr);
    ASSERT_EQ(Ocr2GetRect(page.image().data, static_cast<int16_t>(page.image().bytesPerRow / 2), 10, 10, 3, 3,
                          &bits->members),
              1);
    CsTrimPiece(bits, 20, 1, 1);
    EXPECT_EQ(bits->x1, 10);
    EXPECT_EQ(bits->x2, 12);
}

TEST(ValleySplitTable, CodesFollowTheirGeometry) {
    EXPECT_EQ(CsValleySplit(0), &CsSplitAtValleysH);
    EXPECT_EQ(CsValleySplit(1), &CsSplitAtValleysV);
    EXPECT_EQ(CsValleySplit(2), &CsSplitAtValleysV);
    EXPECT_EQ(CsValleySplit(3), &CsSplitAtValleysH);
    EXPECT_EQ(CsValleySplit(4), nullptr);
}

}  // namespace

namespace {

constexpr int kRenderEm = 50;  // 12 pt at 300 dpi

struct PairCase {
    const char* name;
    const char* text;  // two characters
    bool vertical;
};

class TouchingPair : public ValleySplit, public ::testing::WithParamInterface<PairCase> {};

int Along(const zokglyphs::PageBox& b, bool vertical, bool end) {
    return vertical ? (end ? b.y2 : b.y1) : (end ? b.x2 : b.x1);
}

// Components of black dots inside a page box.
int Components(const ZOK_IMAGE& image, int x1, int y1, int x2, int y2) {
    _OUTBOX* parts = nullptr;
    if (Ocr2GetRect(image.data, static_cast<int16_t>(image.bytesPerRow / 2), static_cast<int16_t>(x1),
                    static_cast<int16_t>(y1), static_cast<int16_t>(x2 - x1 + 1), static_cast<int16_t>(y2 - y1 + 1),
                    &parts) == 0)
        return -1;
    int n = 0;
    for (; parts; parts = parts->next) ++n;
    return n;
}

int Components(const zokglyphs::SetPage& page, const zokglyphs::PageBox& b) {
    return Components(page.image, b.x1, b.y1, b.x2, b.y2);
}

zokglyphs::PageBox Union(const zokglyphs::PageBox& a, const zokglyphs::PageBox& b) {
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

TEST_P(TouchingPair, CutFallsAtTheGlyphBoundary) {
    const PairCase& c = GetParam();
    const auto& fonts = zokglyphs::TrainingFonts();
    zokglyphs::Renderer renderer;
    if (fonts.empty() || !renderer.Open(fonts.front())) GTEST_SKIP() << "no training font";
    zokglyphs::PageLayout layout;
    layout.vertical = c.vertical;
    layout.pixelSize = kRenderEm;
    const zokglyphs::SetPage apart = zokglyphs::SetText(renderer, c.text, layout);
    ASSERT_TRUE(apart.ok) << apart.error;
    ASSERT_EQ(apart.glyphs.size(), 2u);
    const int alone = Components(apart, apart.glyphs[0].box) + Components(apart, apart.glyphs[1].box);
    // Close the gap until the two inks touch: one component fewer than apart.
    const int gap = Along(apart.glyphs[1].box, c.vertical, false) - Along(apart.glyphs[0].box, c.vertical, true) - 1;
    zokglyphs::SetPage page;
    for (layout.spacing = -gap; layout.spacing > -gap - kRenderEm / 4; --layout.spacing) {
        page = zokglyphs::SetText(renderer, c.text, layout);
        ASSERT_TRUE(page.ok) << page.error;
        if (Components(page, Union(page.glyphs[0].box, page.glyphs[1].box)) == alone - 1) break;
    }
    const zokglyphs::PageBox& a = page.glyphs[0].box;
    const zokglyphs::PageBox& b = page.glyphs[1].box;
    const zokglyphs::PageBox both = Union(a, b);
    ASSERT_EQ(Components(page, both), alone - 1) << "the glyphs never touch";
    Box(both.x1, both.y1, both.x2, both.y2, 2);

    const int last = CsValleySplit(c.vertical ? 1 : 0)(nullptr, ZOKCs_box, 0, &page.image, nullptr);
    ASSERT_GE(last, 1);
    // Pieces may cut a glyph further (the path search joins them again), but
    // one cut lies where the first glyph's ink ends and the second's begins
    // (the inks overlap there), so that no piece holds ink of both.
    const int aEnd = Along(a, c.vertical, true), bStart = Along(b, c.vertical, false);
    const int lo = std::min(aEnd, bStart) - 1, hi = std::max(aEnd, bStart) + 1;
    std::string pieces;
    bool boundary = false;
    for (int i = 0; i <= last; ++i) {
        const _BSBOX* p = ZOKCs_box[i];
        const int from = c.vertical ? p->y1 : p->x1, to = c.vertical ? p->y2 : p->x2;
        pieces += " " + std::to_string(from) + ".." + std::to_string(to);
        if (i < last) {
            const _BSBOX* n = ZOKCs_box[i + 1];
            const int next = c.vertical ? n->y1 : n->x1;
            // A vertical cut row closes the upper piece: the lower one starts a row later.
            boundary = boundary || (to >= lo && to <= hi && next >= lo && next <= hi + (c.vertical ? 1 : 0));
        }
    }
    EXPECT_TRUE(boundary) << "pieces" << pieces << ", inks meet at " << bStart << ".." << aEnd;
}

INSTANTIATE_TEST_SUITE_P(Table, TouchingPair,
                         ::testing::Values(PairCase{"HitoHito", "人人", false}, PairCase{"HeHe", "へへ", false},
                                           PairCase{"OO", "〇〇", false}, PairCase{"KuKuColumn", "くく", true},
                                           PairCase{"ToToColumn", "とと", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
