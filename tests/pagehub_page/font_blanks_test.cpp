// Blank lines and leading blanks inserted by the font-size callback, with
// records made by the recording engine double: how many go in for a blank
// of a given height, what an inserted record holds, a failed allocation,
// and the twofold page, where the callback works in page dots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/page/page_context.h"
#include "pagehub/src/page/scaling.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/dib_builder.h"
#include "tests/pagehub/front_fixture.h"
#include "tests/pagehub_page/font_chain.h"

namespace {
using fonttest::Chain;
using fonttest::kHiragana;
using fonttest::kKanji;

constexpr uint8_t kStaleByte = 0xAB;
int g_madeBeforeFailure = -1;  // records made before the allocator fails; -1 never

// An allocation that hands back stale bytes (as a reused block would hold),
// and fails after g_madeBeforeFailure records.
_ZOK_CandInf* StaleRecord() {
    if (g_madeBeforeFailure == 0) return nullptr;
    if (g_madeBeforeFailure > 0) --g_madeBeforeFailure;
    auto* r = static_cast<_ZOK_CandInf*>(ZOK2MemAlloc(sizeof(_ZOK_CandInf)));
    std::memset(r, kStaleByte, sizeof *r);
    r->stamp = kCandBlockStamp;
    return r;
}

class FontBlanks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fronttest::BindFullDouble(engine_));
        engine_.setHandler("ZOK2CreateCandInf", reinterpret_cast<void*>(&StaleRecord));
        g_madeBeforeFailure = -1;
    }
    void TearDown() override {
        EndPage();
        engine_.reset();
    }
    DoubleControls engine_;
};

// Line feeds between the first record after the first line feed and the
// next character.
int LineFeedsBeforeSecondLine(const _ZOK_CandInf* r) {
    while (r != nullptr && r->nominee[0].code != kLineEndCode) r = r->next;
    int n = 0;
    for (r = r != nullptr ? r->next : nullptr; r != nullptr && r->nominee[0].code == kLineEndCode; r = r->next) ++n;
    return n;
}

TEST_F(FontBlanks, ABlankOfLinePitchPlusSizeHoldsOneLine) {
    // Size 40 and line pitch 10: a blank of 50 dots is one missing line.
    const struct {
        int blank, lineFeeds;
    } cases[] = {{0, 0}, {25, 0}, {39, 0}, {41, 1}, {50, 1}, {89, 1}, {91, 2}, {100, 2}};
    for (const auto& c : cases) {
        for (bool vertical : {false, true}) {
            Chain chain;
            const ZOK_RECT area{0, 0, 500, 500};
            if (vertical) {
                chain.Line(kKanji, 3, 459, 0, 40, 40, true);  // right edge 498: no blank before it
                chain.LineEnd();
                chain.Line(kKanji, 3, 459 - 10 - 1 - c.blank - 39, 0, 40, 40, true);
            } else {
                chain.Line(kKanji, 3, 0, 1, 40, 40);  // top 1: no blank above it
                chain.LineEnd();
                chain.Line(kKanji, 3, 0, 40 + 1 + 10 + c.blank, 40, 40);
            }
            g_fontEstimate = FontEstimate{40.0, 10, 0, 0};
            const int r = vertical ? InsertBlanksVertical(&chain.head, area, 0)
                                   : InsertBlanksHorizontal(&chain.head, area, 0);
            ASSERT_EQ(r, 0);
            EXPECT_EQ(chain.Codes().front(), kKanji) << c.blank << " " << vertical;
            EXPECT_EQ(LineFeedsBeforeSecondLine(chain.head), c.lineFeeds) << c.blank << " " << vertical;
        }
    }
}

TEST_F(FontBlanks, InsertedRecordsAreClearedAndMarked) {
    Chain chain;
    chain.Line(kKanji, 2, 101, 121, 40, 40);  // 120 dots of indent and of blank above
    g_fontEstimate = FontEstimate{40.0, 10, 0, 0};
    ASSERT_EQ(InsertBlanksHorizontal(&chain.head, ZOK_RECT{0, 0, 500, 500}, 1), 0);
    // Two line feeds (120 / 50 + 0.2), then five blanks (100 / 20 + 0.2).
    const std::vector<uint16_t> expected = {10, 10, 0x20, 0x20, 0x20, 0x20, 0x20, kKanji, kKanji};
    ASSERT_EQ(chain.Codes(), expected);
    _ZOK_CandInf cleared{};
    int index = 0;
    for (const _ZOK_CandInf* r = chain.head; r != nullptr && index < 7; r = r->next, ++index) {
        const bool lineFeed = r->nominee[0].code == kLineEndCode;
        EXPECT_EQ(r->scoreLevel, -1);
        EXPECT_EQ(r->flags, lineFeed ? 0x8000 : 0xA000);
        EXPECT_EQ(r->color, 0);
        EXPECT_EQ(std::memcmp(&r->rect, &cleared.rect, sizeof r->rect), 0);
        EXPECT_EQ(std::memcmp(&r->lineRect, &cleared.lineRect, sizeof r->lineRect), 0);
        EXPECT_EQ(r->nominee[1].code, 0);
        EXPECT_EQ(r->nominee[0].score, 0);
        EXPECT_EQ(r->alt, nullptr);
        EXPECT_EQ(r->stamp, kCandBlockStamp);  // the block mark stays
    }
}

TEST_F(FontBlanks, AFailedRecordStopsTheInsertionAndSkipsTheFit) {
    Chain chain;
    chain.Line(kKanji, 2, 0, 301, 40, 40);  // room for four line feeds above
    ZOK_RECT area{0, 0, 500, 500};
    g_madeBeforeFailure = 2;
    EXPECT_EQ(CalcLineFontSize(&chain.head, &area, 0, 0, 0, 0), 1);
    const std::vector<uint16_t> expected = {10, 10, kKanji, kKanji};  // what was made stays
    EXPECT_EQ(chain.Codes(), expected);
    EXPECT_EQ(g_fontEstimate.fontSize, 40.0);  // measured, not fitted (the fit scales it first)
}

TEST_F(FontBlanks, TheCallbackInsertsLineFeedsAndBlanksTheExportsDoNot) {
    Chain chain;
    chain.Line(kHiragana, 4, 50, 200, 40, 40, false, 12);
    ZOK_RECT area{0, 0, 600, 600};
    const std::vector<uint8_t> before = chain.Bytes();
    ASSERT_EQ(ZOKCalcFontSize(&chain.head, &area, 0), 0);
    EXPECT_EQ(chain.Bytes(), before);
    ASSERT_EQ(CalcLineFontSize(&chain.head, &area, 0, 0, 1, 0), 0);
    const std::vector<uint16_t> codes = chain.Codes();
    EXPECT_EQ(codes.front(), kLineEndCode);
    int lineFeeds = 0, blanks = 0;
    for (uint16_t code : codes) {
        lineFeeds += code == kLineEndCode;
        blanks += code == 0x20;
    }
    EXPECT_GT(lineFeeds, 0);
    EXPECT_GT(blanks, 0);
    EXPECT_EQ(g_fontEstimate.charPitch, 12);  // the gaps, measured with blanks asked for
}

TEST_F(FontBlanks, OnTheTwofoldPageTheCallbackMeasuresInPageDots) {
    testkit::DibBlock dib = testkit::ColourDib(400, 300, [](int, int) { return testkit::Rgb{255, 255, 255}; });
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 150, 150), 0);
    ASSERT_EQ(g_page.enlargementOn, 1);
    ASSERT_EQ(g_page.enlargementFactor, 2);
    // One paragraph of two lines, in page dots and as the engine sees it.
    auto build = [](Chain& chain, int f) {
        for (int line = 0; line < 2; ++line) {
            for (int i = 0; i < 6; ++i) chain.Add(kHiragana, f * (20 + 23 * i), f * (90 + 35 * line), f * 21, f * 23);
            chain.LineEnd();
        }
    };
    Chain page, enlarged;
    build(page, 1);
    build(enlarged, 2);
    ZOK_RECT pageArea{10, 10, 200, 200};
    ZOK_RECT enlargedArea{20, 20, 400, 400};
    ASSERT_EQ(CalcLineFontSize(&page.head, &pageArea, 0, 0, 0, 0), 0);
    const FontEstimate onPage = g_fontEstimate;
    g_page.scaleCallbacks = 1;
    ASSERT_EQ(CalcLineFontSize(&enlarged.head, &enlargedArea, 0, 0, 0, 0), 0);
    g_page.scaleCallbacks = 0;
    EXPECT_EQ(g_fontEstimate.fontSize, onPage.fontSize);
    EXPECT_EQ(g_fontEstimate.linePitch, onPage.linePitch);
    EXPECT_EQ(g_fontEstimate.charPitch, onPage.charPitch);
    EXPECT_EQ(enlarged.Codes(), page.Codes());  // the same blank lines
    // The chain comes back in the engine's dots: after the front end's own
    // shrink, each box is where the shrink alone puts it.
    const _ZOK_CandInf* a = page.head;
    for (const _ZOK_CandInf* b = enlarged.head; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        ZOK_RECT shrunk{};
        ShrinkRect(&shrunk, &b->rect, 2);
        EXPECT_EQ(shrunk.x, a->rect.x);
        EXPECT_EQ(shrunk.y, a->rect.y);
        EXPECT_EQ(shrunk.width, a->rect.width);
        EXPECT_EQ(shrunk.height, a->rect.height);
    }
}

TEST_F(FontBlanks, AnAreaComesBackFromTheEngineWithItsLineFeedsAndItsSize) {
    testkit::DibBlock dib = testkit::ColourDib(400, 300, [](int, int) { return testkit::Rgb{255, 255, 255}; });
    ASSERT_EQ(ZOKSetOriginalImage(dib.header(), 300, 300), 0);
    engine_.setHandler("ZOK2CreateCandInf", nullptr);  // the double's own records
    engine_.reset();

    // Three hiragana 200 dots below the area's top: two lines are missing there.
    ZokDoubleStep step{0, -1, 3, kHiragana, ZOK_RECT{10, 200, 40, 40}};
    engine_.scriptSteps(&step, 1);
    ZOK_RECT rect{0, 0, 400, 300};
    int cursor = 0;
    _ZOK_CandInf* chain = nullptr;
    ASSERT_EQ(ZOK2ColorPartCharRecog(0, &rect, 0, &cursor, &chain), 0);
    std::vector<uint16_t> codes;
    for (const _ZOK_CandInf* r = chain; r != nullptr; r = r->next) codes.push_back(r->nominee[0].code);
    const std::vector<uint16_t> expected = {10, 10, kHiragana, kHiragana + 1, kHiragana + 2};
    EXPECT_EQ(codes, expected);
    int size = 0, charPitch = -1, linePitch = -1;
    ZOKGetFontSize(&size, &charPitch, &linePitch);
    // Measured (44 + 68 + 44) / 3 = 52 dots (the small one by 1.7 x its
    // height), x 1.25 = 65 dots at 300 dpi; three lines in 240 dots.
    EXPECT_EQ(size, 156);
    EXPECT_EQ(charPitch, 0);
    EXPECT_EQ(linePitch, 22);
    EXPECT_EQ(ZOKFreeCandInf(chain), 0);
}

TEST(FontSlots, TheEngineIsHandedTheFontSizeCallbacks) {
    DoubleControls engine;
    ASSERT_EQ(ZOKSetOCRPath(fronttest::DoubleDir("full").c_str()), 0);
    ASSERT_TRUE(engine.Load(fronttest::DoubleDir("full") + "/libkanji.so"));
    ASSERT_EQ(ZOKInitKanjiRecog(1), 0);
    const ZokDoubleCall* handed = engine.LastOf("ZOK2JSetFuncPtr");
    ASSERT_NE(handed, nullptr);
    ASSERT_EQ(handed->argCount, 9);
    EXPECT_EQ(handed->args[0].value, reinterpret_cast<int64_t>(&CalcLineFontSize));
    EXPECT_EQ(handed->args[1].value, reinterpret_cast<int64_t>(&ResetFontSize));
    engine.reset();
}

}  // namespace
