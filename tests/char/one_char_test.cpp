// One-character recognition on a rendered page: the host rectangle is
// clipped and shrunk to its ink, the status rules with the colour callback,
// a fatal exit inside comes back restored; the size-bucket searches and the
// digit modes on real glyphs; the ink box; the reverse-area count; the
// all-categories re-read of kanji.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/char/dict/builtin_tables.h"
#include "kanji/char/entry/circum_rect.h"
#include "kanji/char/classifier/classifier.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/features/features.h"
#include "kanji/char/entry/one_char.h"
#include "kanji/char/features/page_facts.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/entry/reverse_area.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/host_callbacks.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"
#include "tools/glyphs/glyphs.h"

namespace {

constexpr int kSize = 40;

// A page with one line of text drawn by RenderText, and the em square of
// each character on it (full-width characters advance by one em).
struct TextPage {
    testkit::Bitmap page;
    std::vector<ZOK_RECT> ems;
    std::vector<zokglyphs::Glyph> alone;  // each character drawn by itself
};

TextPage RenderPage(const std::u32string& text, int size) {
    zokglyphs::Renderer r;
    EXPECT_TRUE(r.Open(zokglyphs::TrainingFonts().at(0)));
    zokglyphs::RenderOptions opt;
    opt.pixelSize = size;
    const zokglyphs::Glyph line = r.RenderText(text, opt);
    TextPage out;
    const int originX = 30, originY = 20;  // em square of the first character
    out.page = testkit::Bitmap(originX + static_cast<int>(text.size()) * size + 30, originY + size + 30);
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x)
            if (line.At(x, y)) out.page.Set(originX + line.left + x, originY + line.top + y);
    for (size_t k = 0; k < text.size(); ++k) {
        out.ems.push_back(ZOK_RECT{static_cast<int16_t>(originX + k * size), static_cast<int16_t>(originY),
                                   static_cast<int16_t>(size), static_cast<int16_t>(size)});
        zokglyphs::Glyph g = r.Render(text[k], opt);
        g.left += out.ems.back().x;
        g.top += originY;
        out.alone.push_back(g);
    }
    return out;
}

class OneChar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZOKInitKanjiData(), 0);
        ZOK2SetCharClass0(0xFF00);
        savedWord_ = recogParameters;
        recogParameters = kDefaultRecogParameters;
        hostCallbacks = HostCallbacks{};
        blocks_ = ZOKBasisLiveBlocks();
    }
    void TearDown() override {
        ZOK2JSetReverseRect(nullptr);
        EXPECT_EQ(ZOKBasisLiveBlocks(), blocks_);  // the work data is gone again
        hostCallbacks = HostCallbacks{};
        recogParameters = savedWord_;
        EXPECT_EQ(ZOKFreeKanjiData(), 0);
    }
    uint32_t savedWord_ = 0;
    long blocks_ = 0;
};

int g_colourCalls = 0, g_colourLight = -1, g_colourResult = 0;
int ColourCallback(_ZOK_CandInf*, int light) {
    ++g_colourCalls;
    g_colourLight = light;
    return g_colourResult;
}

TEST_F(OneChar, HostRectangleOfARenderedPageIsShrunkAndRead) {
    TextPage p = RenderPage(U"日本語文字", kSize);
    for (size_t k = 0; k < p.ems.size(); ++k) {
        ZOK_RECT rect = p.ems[k];
        _ZOK_CandInf out{};
        out.nominee[5].extra = 9;
        const uint16_t group = ZOKCategoryGroup;
        ASSERT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0), 0) << k;
        EXPECT_EQ(ZOKCategoryGroup, group);
        const zokglyphs::Glyph& g = p.alone[k];
        EXPECT_EQ(rect.x, g.left);
        EXPECT_EQ(rect.y, g.top);
        EXPECT_EQ(rect.width, g.width);
        EXPECT_EQ(rect.height, g.height);
        EXPECT_EQ(out.rect.x, rect.x);
        EXPECT_EQ(out.rect.width, rect.width);
        const uint16_t want[] = {0x93FA, 0x967B, 0x8CEA, 0x95B6, 0x8E9A};  // 日 本 語 文 字
        EXPECT_EQ(out.nominee[0].code, want[k]) << k;
        EXPECT_NE(out.nominee[9].code, 0);  // mode 0: every category, ten results
        EXPECT_EQ(out.nominee[5].extra, 0);
        EXPECT_EQ(out.alt, nullptr);
    }
    // The wrapper passes mode 0; the ENGNUM form keeps the class's groups.
    ZOK_RECT rect = p.ems[2];
    _ZOK_CandInf out{};
    EXPECT_EQ(ZOK2RecogOneCharENGNUM(&p.page.image(), &rect, &out), 0);
    EXPECT_EQ(out.nominee[0].code, 0x8CEA);
}

TEST_F(OneChar, ModeBecomesTheCategoryGroupOfTheCall) {
    TextPage p = RenderPage(U"語", kSize);
    ZOK_RECT rect = p.ems[0];
    _ZOK_CandInf out{};
    // Mode 0 compares every category (the full mode's current list is the
    // vertical broad list); mode 0x40 has no all-categories bit, so the
    // square box goes to the staged search over the horizontal broad list.
    ASSERT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0), 0);
    EXPECT_EQ(CurrentCategoryList, VerticalLists[14]);
    rect = p.ems[0];
    ASSERT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0x40), 0);
    EXPECT_EQ(CurrentCategoryList, HorizontalLists[14]);
    EXPECT_EQ(out.nominee[0].code, 0x8CEA);
}

TEST_F(OneChar, RectanglesAreClippedToTheImage) {
    TextPage p = RenderPage(U"日本", kSize);
    const int w = p.page.width(), h = p.page.height();
    struct Case {
        ZOK_RECT rect;
        int want;
    };
    const Case cases[] = {
        {{static_cast<int16_t>(w), 0, 10, 10}, 2},          // wholly right of the image
        {{0, static_cast<int16_t>(h + 5), 10, 10}, 2},      // below it
        {{-50, -50, 40, 40}, 2},                            // above and left of it
        {{0, 0, 0, 10}, 2},                                 // empty
        {{-10, -10, static_cast<int16_t>(w + 20), static_cast<int16_t>(h + 20)}, 0},  // the whole page and beyond
    };
    for (const Case& c : cases) {
        ZOK_RECT rect = c.rect;
        _ZOK_CandInf out{};
        EXPECT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0), c.want) << c.rect.x << "," << c.rect.y;
        if (c.want == 0) {
            EXPECT_GE(rect.x, 0);
            EXPECT_LE(rect.x + rect.width, w);
            EXPECT_EQ(rect.x, p.alone[0].left);  // shrunk to the ink of both characters
        }
    }
    _ZOK_CandInf out{};
    ZOK_RECT rect = p.ems[0];
    EXPECT_EQ(ZOK2RecogOneChar(nullptr, &rect, &out, 0), 2);
    EXPECT_EQ(ZOK2RecogOneChar(&p.page.image(), nullptr, &out, 0), 2);
    EXPECT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, nullptr, 0), 2);
    ZOK_IMAGE narrow = p.page.image();
    narrow.bytesPerRow = 2;  // rows shorter than the width
    EXPECT_EQ(ZOK2RecogOneChar(&narrow, &rect, &out, 0), 2);
}

// A rectangle without a black dot is not read as a character: it keeps its
// place and size and gets the blank answer, by either export.
TEST_F(OneChar, BlankRectangleGivesTheBlankAnswer) {
    testkit::Bitmap white(60, 60);
    for (bool engnum : {false, true}) {
        ZOK_RECT rect{5, 5, 50, 50};
        _ZOK_CandInf out{};
        out.nominee[3].code = 0x889F;
        EXPECT_EQ(engnum ? ZOK2RecogOneCharENGNUM(&white.image(), &rect, &out)
                         : ZOK2RecogOneChar(&white.image(), &rect, &out, 0),
                  0);
        EXPECT_EQ(rect.x, 5);
        EXPECT_EQ(rect.y, 5);
        EXPECT_EQ(rect.width, 50);
        EXPECT_EQ(rect.height, 50);
        EXPECT_EQ(out.rect.width, 50);
        EXPECT_EQ(out.nominee[0].code, 0x8140) << engnum;
        for (int i = 1; i < 10; ++i) {
            EXPECT_EQ(out.nominee[i].code, 0) << i;
            EXPECT_EQ(out.nominee[i].score, 0) << i;
        }
    }
}

TEST_F(OneChar, ColourCallbackDoesNotHideARefusal) {
    // A 420-dot black block is larger than recognition accepts.
    testkit::Bitmap page(460, 460);
    page.FillRect(10, 10, 420, 420);
    hostCallbacks.setCharColor = ColourCallback;
    g_colourCalls = 0;
    g_colourResult = 0;
    ZOK_RECT rect{0, 0, 460, 460};
    _ZOK_CandInf out{};
    EXPECT_EQ(ZOK2RecogOneChar(&page.image(), &rect, &out, 0), -1);
    EXPECT_EQ(g_colourCalls, 1);
    EXPECT_EQ(out.nominee[0].code, 0);
    EXPECT_EQ(rect.width, 420);
    // An accepted box returns the callback's result, told whether it is
    // in white-on-black print (inside one reverse rectangle: 1; two: 0).
    TextPage p = RenderPage(U"語", kSize);
    ZOK_BOX_LIST outer{0, 0, 200, 200, nullptr};
    ZOK_BOX_LIST inner{5, 5, 150, 150, nullptr};
    ASSERT_EQ(ZOK2JSetReverseRect(&outer), 1);
    g_colourResult = 77;
    rect = p.ems[0];
    EXPECT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0), 77);
    EXPECT_EQ(g_colourLight, 1);
    outer.next = &inner;
    ASSERT_EQ(ZOK2JSetReverseRect(&outer), 1);
    rect = p.ems[0];
    EXPECT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0), 77);
    EXPECT_EQ(g_colourLight, 0);
    // While automatic rotation suppresses the colour step the status stands.
    suppressColourCallback = 1;
    rect = p.ems[0];
    EXPECT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0), 0);
    suppressColourCallback = 0;
}

TEST_F(OneChar, FatalExitInsideComesBackRestored) {
    TextPage p = RenderPage(U"語", kSize);
    const uint16_t group = ZOKCategoryGroup;
    const int16_t kind = ZOKCs_kind;
    SetRunListFaultForTest(1);
    ZOK_RECT rect = p.ems[0];
    _ZOK_CandInf out{};
    EXPECT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0), 516);
    SetRunListFaultForTest(0);
    EXPECT_EQ(ZOKCategoryGroup, group);
    EXPECT_EQ(ZOKCs_kind, kind);
    EXPECT_EQ(out.nominee[0].code, 0);
    EXPECT_EQ(MeshBuffer, nullptr);  // the work data is freed
}

TEST_F(OneChar, SlotOverflowLeavesThroughTheFatalExit) {
    // Empty clusters and no common categories: the staged search reaches
    // its last stage with no slot and takes every enabled category; the
    // hundred detailed-check categories then push the slots past 4,000.
    TextPage p = RenderPage(U"語", kSize);
    const uint32_t* offsets = ClusterOffsets;
    const int common = CommonCategoryCount;
    static const uint32_t kEmpty[101] = {};
    ClusterOffsets = kEmpty;
    CommonCategoryCount = 0;
    uint16_t codes[100];
    for (int i = 0; i < 100; ++i) {
        const uint16_t code = CategoryCode(1000 + i);
        codes[i] = static_cast<uint16_t>((code << 8) | (code >> 8));
    }
    ASSERT_EQ(ZOKSetSyosaiChar(codes, 100), 0);
    const uint16_t group = ZOKCategoryGroup;
    ZOK_RECT rect = p.ems[0];
    _ZOK_CandInf out{};
    EXPECT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0x40), 516);
    EXPECT_EQ(ZOKCategoryGroup, group);
    EXPECT_EQ(out.nominee[0].code, 0);
    EXPECT_EQ(MeshBuffer, nullptr);
    // Without the detailed-check categories the same search completes.
    ZOKSetSyosaiChar(nullptr, 0);
    rect = p.ems[0];
    EXPECT_EQ(ZOK2RecogOneChar(&p.page.image(), &rect, &out, 0x40), 0);
    EXPECT_EQ(out.nominee[0].code, 0x8CEA);
    ClusterOffsets = offsets;
    CommonCategoryCount = common;
}

TEST_F(OneChar, RecheckReadsOnlyUnsettledSquareKanji) {
    TextPage p = RenderPage(U"語文", kSize);
    std::vector<_ZOK_CandInf> chain(4);
    for (int k = 0; k < 2; ++k) {
        ZOK_RECT r{static_cast<int16_t>(p.alone[k].left), static_cast<int16_t>(p.alone[k].top),
                   static_cast<int16_t>(p.alone[k].width), static_cast<int16_t>(p.alone[k].height)};
        chain[k].rect = r;
        chain[k].nominee[0] = {0x889F, 900, 5};  // a wrong kanji
        chain[k].next = &chain[k + 1];
    }
    chain[1].flags = kFlagSettled;  // settled: left alone
    chain[2].rect = ZOK_RECT{0, 0, 40, 50};  // aspect 125 %: left alone
    chain[2].nominee[0] = {0x889F, 900, 0};
    chain[2].next = &chain[3];
    chain[3].rect = ZOK_RECT{0, 0, 10, 10};
    chain[3].nominee[0] = {kLineEndCode, 0, 0};
    RecheckKanjiAllCategories(chain.data(), &p.page.image());
    EXPECT_EQ(chain[0].nominee[0].code, 0x8CEA);
    EXPECT_EQ(chain[0].nominee[0].extra, 5);  // the extras stay
    EXPECT_EQ(chain[1].nominee[0].code, 0x889F);
    EXPECT_EQ(chain[2].nominee[0].code, 0x889F);
    EXPECT_EQ(chain[3].nominee[0].code, kLineEndCode);
}

TEST(CircumRect, InkBoxInsideTheRectangleOnly) {
    testkit::Bitmap b = testkit::FromAscii({
        "................",
        "...#........#...",
        "....##..........",
        "......#.........",
        "................",
    });
    ZOK_RECT r{4, 0, 7, 5};  // the dots at x 3 and x 12 share bytes with its edges
    ASSERT_TRUE(GetCircumRect2(&b.image(), &r));
    EXPECT_EQ(r.x, 4);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 2);
    ZOK_RECT white{7, 0, 5, 5};
    EXPECT_FALSE(GetCircumRect2(&b.image(), &white));
    EXPECT_EQ(white.x, 7);
    EXPECT_EQ(white.width, 5);
    ZOK_RECT one{5, 2, 1, 1};  // within one byte
    ASSERT_TRUE(GetCircumRect2(&b.image(), &one));
    EXPECT_EQ(one.width, 1);
    ZOK_RECT outside{20, 0, 5, 5};
    EXPECT_FALSE(GetCircumRect2(&b.image(), &outside));
    EXPECT_FALSE(GetCircumRect2(nullptr, &one));
}

TEST(ReverseArea, NestedRectanglesCancel) {
    ZOK_BOX_LIST c{20, 20, 30, 30, nullptr};
    ZOK_BOX_LIST b{10, 10, 50, 50, &c};
    ZOK_BOX_LIST a{0, 0, 100, 100, &b};
    ASSERT_EQ(ZOK2JSetReverseRect(&a), 1);
    EXPECT_EQ(IsInReverseArea(60, 60, 10, 10), 1);  // in a only
    EXPECT_EQ(IsInReverseArea(12, 12, 5, 5), 0);    // in a and b
    EXPECT_EQ(IsInReverseArea(22, 22, 9, 9), 1);    // in a, b and c (right edge 30 inclusive)
    EXPECT_EQ(IsInReverseArea(22, 22, 10, 9), 0);   // one dot past c
    EXPECT_EQ(IsInReverseArea(95, 95, 10, 10), 0);  // past a
    ZOK2JSetReverseRect(nullptr);
    EXPECT_EQ(IsInReverseArea(60, 60, 10, 10), 0);
}

// Reads a glyph drawn on a line of size kSize through ZOKRecogKanji.
uint16_t ReadOnLine(char32_t cp, bool full, uint16_t groups) {
    zokglyphs::Renderer r;
    EXPECT_TRUE(r.Open(zokglyphs::TrainingFonts().at(0)));
    zokglyphs::RenderOptions opt;
    opt.pixelSize = kSize;
    const zokglyphs::Glyph g = r.Render(cp, opt);
    testkit::Bitmap page(kSize * 3, kSize * 3);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.At(x, y)) page.Set(kSize + g.left + x, kSize + g.top + y);
    _OTBOX box{static_cast<int16_t>(kSize + g.left), static_cast<int16_t>(kSize + g.top),
               static_cast<int16_t>(kSize + g.left + g.width - 1), static_cast<int16_t>(kSize + g.top + g.height - 1)};
    _OTBOX* pbox = &box;
    _ZOK_CandInf rec{};
    rec.rect = ZOK_RECT{box.x1, box.y1, static_cast<int16_t>(g.width), static_cast<int16_t>(g.height)};
    ZOKCategoryGroup = full ? static_cast<uint16_t>(groups | kCategoryGroupAll) : static_cast<uint16_t>(groups & ~kCategoryGroupAll);
    int confidence = 0, second = 0;
    ZOKTateYokoFlag = 0;
    EXPECT_EQ(ZOKRecogKanji(&rec, &page.image(), &pbox, kSize, g.height, kSize - g.top, &confidence, &second), 0);
    ZOKCategoryGroup = groups;
    return rec.nominee[0].code;
}

TEST_F(OneChar, BucketSearchesReadRealGlyphs) {
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    const uint16_t groups = ZOKCategoryGroup;
    // Kanji (staged search) agree with the full search.
    for (char32_t cp : {U'愛', U'語', U'社', U'漢', U'字'}) {
        const uint16_t full = ReadOnLine(cp, true, groups);
        EXPECT_EQ(ReadOnLine(cp, false, groups), full) << zokglyphs::Utf8Of(cp);
    }
    // Kana, marks, Latin and digits by their bucket lists; the marks of the
    // broad list are out of the full mode's reach.
    const std::pair<char32_t, uint16_t> listed[] = {{U'あ', 0x82A0}, {U'ア', 0x8341}, {U'、', 0x8141}, {U'。', 0x8142},
                                                    {U'Ａ', 0x8260}, {U'ｇ', 0x8287}, {U'７', 0x8256},
                                                    {U'（', 0x8169}, {U'「', 0x8175}};
    for (const auto& [cp, code] : listed) EXPECT_EQ(ReadOnLine(cp, false, groups), code) << zokglyphs::Utf8Of(cp);
    // A bar is one of the dash family (look-alike verification picks among them).
    const uint16_t bar = ReadOnLine(U'ー', false, groups);
    EXPECT_TRUE(bar == 0x815B || bar == 0x815C || bar == 0x815D || bar == 0x817C || bar == 0x88EA) << std::hex << bar;
    // Digits only and digits with Latin: the restricted modes.
    ZOK2SetCharClass0(2);
    EXPECT_EQ(ReadOnLine(U'７', false, ZOKCategoryGroup), 0x8256);
    EXPECT_EQ(ReadOnLine(U'０', false, ZOKCategoryGroup), 0x824F);
    ZOK2SetCharClass0(1);
    EXPECT_EQ(ReadOnLine(U'Ａ', false, ZOKCategoryGroup), 0x8260);
    EXPECT_EQ(ReadOnLine(U'ｇ', false, ZOKCategoryGroup), 0x8287);
    ZOK2SetCharClass0(0xFF00);
    ZOKFreeKanjiRcg();
}

// The katakana ha is the one letter of the broad list: the staged search
// leaves it out of square full-height boxes, but the full search, which
// knows no bucket, must still read it, and its look-alikes stay apart.
TEST_F(OneChar, FullSearchReadsTheKatakanaHaAndItsLookAlikes) {
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    const uint16_t groups = ZOKCategoryGroup;
    const std::pair<char32_t, uint16_t> cases[] = {{U'ハ', 0x836E}, {U'バ', 0x836F}, {U'パ', 0x8370}, {U'八', 0x94AA}};
    for (const auto& [cp, code] : cases) {
        EXPECT_EQ(ReadOnLine(cp, true, groups), code) << zokglyphs::Utf8Of(cp) << " full";
        EXPECT_EQ(ReadOnLine(cp, false, groups), code) << zokglyphs::Utf8Of(cp) << " staged";
    }
    ZOKFreeKanjiRcg();
}

}  // namespace
