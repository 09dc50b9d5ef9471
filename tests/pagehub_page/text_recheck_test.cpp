// The text-region re-check after layout, with the real engine's labelling:
// hand-made regions over drawn components for the size and shape rules,
// and rendered pages whose text regions, as layout finds them, all stay.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/binding/kanji_binding.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/page_prepare.h"
#include "pagehub/src/pdf/pdf_parameters.h"
#include "pagehub/src/recognition/text_recheck.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/dib_builder.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"
#include "tools/glyphs/page_setter.h"

namespace {
using testkit::Bitmap;
using testkit::DibBlock;

// A top-level region node as layout makes them (the engine frees it).
_ZOK_REGN* Region(int16_t kind, int x, int y, int w, int h) {
    auto* node = static_cast<_ZOK_REGN*>(ZOK2MemCalloc(1, sizeof(_ZOK_REGN)));
    node->rects = static_cast<ZOK_RECT*>(ZOK2MemCalloc(1, sizeof(ZOK_RECT)));
    node->bound = static_cast<ZOK_RECT*>(ZOK2MemCalloc(1, sizeof(ZOK_RECT)));
    node->rectCount = 1;
    *node->rects = ZOK_RECT{int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
    *node->bound = *node->rects;
    node->type = kind;
    return node;
}

std::vector<int16_t> Kinds(const _ZOK_REGN* list) {
    std::vector<int16_t> kinds;
    for (; list != nullptr; list = list->next) kinds.push_back(list->type);
    return kinds;
}

class TextRecheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZOKSetOCRPath(ZOK_TEST_LIB_DIR), 0);
        ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
        SetPdfParameters();
    }
    void TearDown() override { ZOKTerminateKanjiRecog(); }
    // Makes the bitmap the page at the resolution and prepares its binary page.
    void UsePage(const Bitmap& bits, int dpi) {
        dib_ = testkit::OneBitDib(bits);
        ASSERT_EQ(ZOKSetOriginalImage(dib_.header(), dpi, dpi), 0);
        ASSERT_EQ(PrepareBinaryPage(&g_page.binaryPage), 0);
    }
    DibBlock dib_{1, 1, 1, 2};
};

// One region on a page of its own: whether it stays.
struct Case {
    const char* what;
    int16_t kind;
    int w, h;  // the region at (10, 10)
    // Components drawn inside the region: x, y, w, h relative to it.
    std::vector<std::vector<int>> ink;
    bool reversed;  // the region is black and the components white
    bool stays;
};

std::vector<std::vector<int>> Spots(int count, int size, int gap, int perRow) {
    std::vector<std::vector<int>> spots;
    for (int i = 0; i < count; ++i) spots.push_back({2 + (i % perRow) * gap, 2 + (i / perRow) * gap, size, size});
    return spots;
}

TEST_F(TextRecheck, SizeAndShapeRules) {
    constexpr int kDpi = 400;
    const std::vector<std::vector<int>> threeCharacters = {{2, 2, 10, 10}, {14, 2, 10, 10}, {26, 2, 10, 10}};
    std::vector<std::vector<int>> oneNormalAmong33 = Spots(33, 2, 4, 40);
    oneNormalAmong33.push_back({170, 2, 30, 30});
    std::vector<std::vector<int>> oneNormalAmong32 = Spots(32, 2, 4, 40);
    oneNormalAmong32.push_back({170, 2, 30, 30});
    const std::vector<std::vector<int>> reversedCharacters = {{10, 10, 20, 20}, {40, 10, 20, 20}, {70, 10, 20, 20}};
    // A title of kanji broken into strokes beside whole kana: each kanji is
    // two small pieces stacked in one column of the line, each kana one
    // block. Piece by piece the pieces are small and the kana large (none
    // normal); gathered into characters, all are normal.
    std::vector<std::vector<int>> strokesAndKana;
    for (int i = 0; i < 8; ++i) {
        const int x = 10 + 40 * i;
        if (i % 3 == 0) {
            strokesAndKana.push_back({x, 10, 8, 8});
            strokesAndKana.push_back({x, 22, 8, 8});
        } else {
            strokesAndKana.push_back({x, 10, 30, 30});
        }
    }
    // Specks in a row overlap nothing along the line: each stays a
    // character of its own, far below the mean of the blocks.
    std::vector<std::vector<int>> specksAndBlocks = {{10, 10, 20, 20}, {40, 10, 20, 20}};
    for (int i = 0; i < 8; ++i) specksAndBlocks.push_back({70 + 6 * i, 18, 3, 3});
    const Case cases[] = {
        {"40 x 16 dots at 400 dpi: 7 pt, examined, kept", kKindHorizontalText, 40, 16, threeCharacters, false, true},
        {"40 x 16 dots without ink: examined, removed", kKindHorizontalText, 40, 16, {}, false, false},
        {"16 x 16 dots: 2.7 pt, removed unexamined", kKindVerticalText, 16, 16, {{2, 2, 10, 10}}, false, false},
        {"components all of 5 or 6 dots", kKindHorizontalText, 200, 40, Spots(20, 5, 9, 20), false, false},
        {"components of 6 dots", kKindHorizontalText, 200, 40, Spots(20, 6, 9, 20), false, false},
        {"components all below 5 dots: mean 0", kKindHorizontalText, 200, 40, Spots(30, 4, 6, 30), false, false},
        {"one 200-dot and three 30-dot components: 75 % normal", kKindHorizontalText, 240, 80,
         {{2, 2, 200, 4}, {2, 20, 30, 30}, {40, 20, 30, 30}, {80, 20, 30, 30}}, false, true},
        {"1 normal of 34: 2.9 %", kKindHorizontalText, 220, 40, oneNormalAmong33, false, false},
        {"1 normal of 33: 3.03 %", kKindHorizontalText, 220, 40, oneNormalAmong32, false, true},
        {"reversed text of 20 pt with good characters", kKindReversedHorizontal, 112, 40, reversedCharacters, true,
         false},
        {"reversed text of 25 pt with good characters", kKindReversedHorizontal, 141, 40, reversedCharacters, true,
         true},
        {"reversed vertical text of 25 pt without characters", kKindReversedVertical, 40, 141, {}, true, false},
        {"reversed kanji of strokes beside whole kana: strokes make characters", kKindReversedHorizontal, 360, 50,
         strokesAndKana, true, true},
        {"reversed specks beside blocks: 20 % normal", kKindReversedHorizontal, 200, 40, specksAndBlocks, true,
         false},
        {"a figure without ink", kKindFigure, 16, 16, {}, false, true},
        {"a table without ink", kKindTable, 16, 16, {}, false, true},
    };
    for (const Case& c : cases) {
        Bitmap bits(c.w + 20, c.h + 20);
        if (c.reversed) bits.FillRect(10, 10, c.w, c.h);
        for (const auto& r : c.ink) bits.FillRect(10 + r[0], 10 + r[1], r[2], r[3], !c.reversed);
        UsePage(bits, kDpi);
        _ZOK_REGN* list = Region(c.kind, 10, 10, c.w, c.h);
        RecheckTextRegions(&list);
        EXPECT_EQ(list != nullptr, c.stays) << c.what;
        if (list != nullptr) g_kanji.ZOK2FreeRegionInf(list);
    }
}

TEST_F(TextRecheck, FailingRegionsAreUnlinkedInOrderAndTheRestKeepTheirOrder) {
    Bitmap bits(400, 100);
    bits.FillRect(12, 12, 10, 10);
    bits.FillRect(26, 12, 10, 10);
    UsePage(bits, 400);
    const int16_t kinds[] = {kKindHorizontalText, kKindFigure, 5, kKindHorizontalText, kKindTable, 77,
                             kKindVerticalText};
    // Only the first text region holds characters; the others are empty.
    const int xs[] = {10, 100, 150, 200, 250, 300, 350};
    _ZOK_REGN* list = nullptr;
    _ZOK_REGN** tail = &list;
    for (int i = 0; i < 7; ++i) {
        *tail = Region(kinds[i], xs[i], 10, 40, 40);
        tail = &(*tail)->next;
    }
    RecheckTextRegions(&list);
    EXPECT_EQ(Kinds(list), (std::vector<int16_t>{kKindHorizontalText, kKindFigure, 5, kKindTable, 77}));
    g_kanji.ZOK2FreeRegionInf(list);

    _ZOK_REGN* empty = nullptr;
    RecheckTextRegions(&empty);
    RecheckTextRegions(nullptr);
    EXPECT_EQ(empty, nullptr);
}

TEST_F(TextRecheck, ARegionOfSpecksIsRemovedAndTheHeadMoves) {
    Bitmap bits(300, 120);
    std::mt19937 rng(7);
    for (int i = 0; i < 150; ++i) bits.FillRect(10 + rng() % 270, 10 + rng() % 90, 2, 2);
    UsePage(bits, 300);
    _ZOK_REGN* list = Region(kKindHorizontalText, 5, 5, 290, 110);
    list->next = Region(kKindFigure, 0, 0, 10, 10);
    RecheckTextRegions(&list);
    EXPECT_EQ(Kinds(list), (std::vector<int16_t>{kKindFigure}));
    g_kanji.ZOK2FreeRegionInf(list);
}

// Layout's own text regions on rendered pages at several sizes and
// resolutions, both directions: the re-check keeps every one.
TEST_F(TextRecheck, TextRegionsThatLayoutFindsOnRenderedPagesStay) {
    if (zokglyphs::TrainingFonts().empty()) GTEST_SKIP() << "no Japanese face installed";
    zokglyphs::Renderer renderer;
    ASSERT_TRUE(renderer.Open(zokglyphs::TrainingFonts()[0]));
    const std::string text =
        "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で泣いていた事だけは記憶している。";
    struct Setting {
        double points;
        int dpi;
        bool vertical;
    };
    const Setting settings[] = {{9, 200, false}, {10.5, 300, true}, {12, 400, false},
                                {14, 200, true}, {9, 400, true},   {14, 300, false}};
    for (const Setting& s : settings) {
        zokglyphs::PageLayout layout;
        layout.vertical = s.vertical;
        layout.dpi = s.dpi;
        layout.pointSize = s.points;
        layout.lineLength = s.dpi * 2;
        const zokglyphs::SetPage set = zokglyphs::SetText(renderer, text, layout);
        ASSERT_TRUE(set.ok);
        Bitmap bits(set.Width(), set.Height());
        for (int y = 0; y < set.Height(); ++y)
            for (int x = 0; x < set.Width(); ++x) bits.Set(x, y, set.Ink(x, y));
        UsePage(bits, s.dpi);
        ZOK_RECT whole{0, 0, int16_t(bits.width()), int16_t(bits.height())};
        _ZOK_REGN* tree = nullptr;
        ASSERT_EQ(g_kanji.ZOK2LayoutRecog(&g_page.binaryPage, &whole, &tree), 0) << s.points << " pt " << s.dpi;
        const std::vector<int16_t> before = Kinds(tree);
        int textRegions = 0;
        for (int16_t k : before) textRegions += (k == 0 || k == 1) ? 1 : 0;
        EXPECT_GT(textRegions, 0) << s.points << " pt " << s.dpi;
        RecheckTextRegions(&tree);
        EXPECT_EQ(Kinds(tree), before) << s.points << " pt at " << s.dpi << " dpi, vertical " << s.vertical;
        g_kanji.ZOK2FreeRegionInf(tree);
    }
}

}  // namespace
