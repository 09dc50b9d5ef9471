// The steps of the font-size estimate on hand-built chains: the size of one
// character by its kind, the measurement walk with its outliers and its
// fallback, the fits, the exports, and the sizes the host reads.
#include <gtest/gtest.h>

#include <cmath>

#include "pagehub/include/pagehub.h"
#include "pagehub/src/fonts/font_size.h"
#include "pagehub/src/page/page_context.h"
#include "tests/pagehub_page/font_chain.h"

namespace {
using fonttest::Chain;
using fonttest::kHiragana;
using fonttest::kKanji;

// Runs the font-size estimate on small hand-made chains, from the size of one character up to the
// figures a host reads. The measuring calls leave their result in the shared g_fontEstimate, and
// ZOKGetFontSize turns that into tenths of a point and capped pitches. Tests that call a single
// stage therefore fill g_fontEstimate first. The expected sizes hold with no page set, when 400
// dpi is assumed: 40 dots are 40 / 400 x 72 = 7.2 points, read as 72.
constexpr int kVertical = 1;
constexpr int kHorizontal = 0;

struct CharCase {
    const char* what;
    uint16_t code;
    // A limit of 0 sets no bound, a positive one leaves out sizes that reach it, and -1 selects
    // the fallback walk, which takes punctuation too.
    int w, h, limit;
    int counted;  // 0: not counted
};

TEST(FontSteps, EachKindOfCharacterIsSizedByItsOwnFactor) {
    // Fractions of a dot are dropped, not rounded: the i of height 20 gives 1.33 x 20 = 26.6 and
    // counts as 26.
    const CharCase cases[] = {
        {"kanji: the larger side", kKanji, 20, 22, 0, 22},
        {"hiragana: 1.1 x the larger side", kHiragana, 20, 18, 0, 22},
        {"katakana: 1.1 x the larger side", 0x8341, 15, 21, 0, 23},
        {"small hiragana: 1.7 x the height", 0x829F, 12, 10, 0, 17},
        {"small katakana: 1.7 x the height", 0x8383, 12, 10, 0, 17},
        {"x-height letter a: 1.7 x the height", 0x61, 8, 10, 0, 17},
        {"full-width x-height letter: 1.7", 0x8281, 8, 10, 0, 17},
        {"half-width small katakana: 1.7", 0xA7, 8, 10, 0, 17},
        {"i: 1.33 x the height", 0x69, 4, 20, 0, 26},
        {"j: 1.15 x the height", 0x6A, 4, 20, 0, 23},
        {"long vowel mark: 1.3 x the height", 0x8158, 20, 10, 0, 13},
        {"capital: 1.2 x the height", 0x41, 14, 20, 0, 24},
        {"full-width digit: 1.2 x the height", 0x8250, 14, 20, 0, 24},
        {"small letter b: 1.3 x the height", 0x62, 10, 20, 0, 26},
        {"full stop, normal walk: not counted", 0x8142, 8, 8, 0, 0},
        {"full stop, fallback walk: larger side", 0x8142, 8, 9, -1, 9},
        {"comma, ASCII, fallback walk", 0x2C, 3, 7, -1, 7},
        {"below the limit: counted", kKanji, 29, 29, 30, 29},
        {"at the limit: left out", kKanji, 30, 30, 30, 0},
        {"empty box: not counted", kKanji, 0, 0, 0, 0},
    };
    for (const CharCase& c : cases) {
        Chain chain;
        chain.Add(c.code, 0, 0, c.w, c.h);
        int count = 0;
        int64_t sum = 0;
        EstimateCharSize(chain.head, &count, &sum, c.limit);
        // The chain has one record, so the count is 0 or 1 and the sum is that character's own
        // size.
        EXPECT_EQ(count, c.counted != 0 ? 1 : 0) << c.what;
        EXPECT_EQ(sum, c.counted) << c.what;
    }
}

struct MeasureCase {
    const char* what;
    uint16_t code;
    int heights[4];  // boxes of one line, w = h; 0 ends
    double size;
};

TEST(FontSteps, TheMeanSizeLeavesOutLargeRecordsAndFallsBackOnPunctuation) {
    // With heights 20, 20, 20 and 60 the mean is 30 and the bound 45, so the 60 drops out and 20
    // remains. With 30 as the last height the mean of 22.5 is cut to 22 and the bound is 33, so
    // the 30 stays and the result is 22.
    const MeasureCase cases[] = {
        {"small kana: 1.7 x their height", 0x829F, {10, 10, 10, 0}, 17.0},
        {"only punctuation: the fallback walk", 0x8141, {12, 12, 0, 0}, 12.0},
        {"a record 1.5 x the mean is left out", kKanji, {20, 20, 20, 60}, 20.0},
        {"one below 1.5 x the (whole-dot) mean stays", kKanji, {20, 20, 20, 30}, 22.0},
    };
    for (const MeasureCase& c : cases) {
        Chain chain;
        for (int i = 0; i < 4 && c.heights[i] != 0; ++i) chain.Add(c.code, 100 * i, 10, c.heights[i], c.heights[i]);
        // Cleared for each case, so a size left by the case before cannot pass for a new one.
        g_fontEstimate = FontEstimate{0.0, kPitchUnset, kPitchUnset, 0};
        int e1 = -1, e2 = -1;
        MeasureLines(chain.head, ZOK_RECT{0, 0, 500, 100}, kHorizontal, &e1, &e2, 0);
        EXPECT_EQ(g_fontEstimate.fontSize, c.size) << c.what;
    }
}

TEST(FontSteps, AnEmptyChainGivesTheDefaultSizeAtFourHundredDpi) {
    // The figures below depend on the resolution, so a page left set by another test has to stop
    // this one here.
    ASSERT_EQ(g_page.xDpi, 0);  // no page: 400 dpi
    _ZOK_CandInf* empty = nullptr;
    ZOK_RECT area{0, 0, 100, 100};
    for (int direction : {kHorizontal, kVertical}) {
        // None of these values is an expected one, so the checks pass on what the call itself
        // writes.
        g_fontEstimate = FontEstimate{1.0, 1, 1, 1};
        ASSERT_EQ(CalcLineFontSize(&empty, &area, static_cast<short>(direction), 0, 0, 0), 0);
        // The default is 10.5 points: 10.5 x 400 / 72 = 58.33 dots. The line pitch is 7.5 / 10.5
        // of that, 41.67, cut to 41.
        EXPECT_EQ(g_fontEstimate.fontSize, 58.333333333333336);
        EXPECT_EQ(g_fontEstimate.linePitch, 41);
        EXPECT_EQ(g_fontEstimate.charPitch, 0);
        int size = 0, charPitch = -1, linePitch = -1;
        ZOKGetFontSize(&size, &charPitch, &linePitch);
        EXPECT_EQ(size, 105);
        EXPECT_EQ(charPitch, 0);
        EXPECT_EQ(linePitch, 41);
    }
    ResetFontSize();
    EXPECT_EQ(g_fontEstimate.fontSize, 58.333333333333336);
    EXPECT_EQ(g_fontEstimate.linePitch, 41);
}

TEST(FontSteps, PitchesAboveFourHundredDotsAreReportedAsFourHundred) {
    // The cap applies from 401 up, and a pitch still marked unset is also reported as 400.
    const struct {
        int pitch, reported;
    } cases[] = {{399, 399}, {400, 400}, {401, 400}, {kPitchUnset, 400}};
    for (const auto& c : cases) {
        g_fontEstimate = FontEstimate{40.0, c.pitch, c.pitch, 0};
        int size = 0, charPitch = 0, linePitch = 0;
        ZOKGetFontSize(&size, &charPitch, &linePitch);
        EXPECT_EQ(charPitch, c.reported);
        EXPECT_EQ(linePitch, c.reported);
        EXPECT_EQ(size, 72);  // 40 dots at 400 dpi
    }
    // Two lines 700 dots apart: the estimate keeps the pitch, the host reads 400.
    Chain chain;
    chain.Line(kKanji, 5, 0, 0, 40, 40);
    chain.LineEnd();
    // The first line ends at 40, so a top of 740 leaves the gap of 700 dots.
    chain.Line(kKanji, 5, 0, 740, 40, 40);
    ZOK_RECT area{0, 0, 400, 800};
    ASSERT_EQ(ZOKCalcFontSize(&chain.head, &area, kHorizontal), 0);
    // The cap belongs to the reading side; the stored estimate keeps the larger value.
    EXPECT_GT(g_fontEstimate.linePitch, 400);
    int size = 0, charPitch = 0, linePitch = 0;
    ZOKGetFontSize(&size, &charPitch, &linePitch);
    EXPECT_EQ(linePitch, 400);
}

TEST(FontSteps, SolidSetLinesGiveTheirEmSizeAndLinePitch) {
    // Ten 40-dot kanji side by side, three lines 20 dots apart: the fit
    // brings the scaled size back to what the line holds.
    for (int direction : {kHorizontal, kVertical}) {
        const bool vertical = direction == kVertical;
        Chain chain;
        for (int line = 0; line < 3; ++line) {
            const int across = line * 60;
            // Vertical lines run from right to left: the columns start at x 460, 400 and 340, and
            // the first one touches the area's right edge at 500.
            if (vertical)
                chain.Line(kKanji, 10, 460 - across, 0, 40, 40, true);
            else
                chain.Line(kKanji, 10, 0, across, 40, 40);
            chain.LineEnd();
        }
        // The area is exactly as long as a line, ten characters of 40 dots, so a size above 40
        // would not fit. The sides are swapped for horizontal text.
        ZOK_RECT area{0, 0, 500, 400};
        if (!vertical) area = ZOK_RECT{0, 0, 400, 500};
        ASSERT_EQ(ZOKCalcFontSize(&chain.head, &area, direction), 0);
        EXPECT_EQ(g_fontEstimate.fontSize, 40.0) << direction;
        EXPECT_EQ(g_fontEstimate.charPitch, 0) << direction;
        EXPECT_EQ(g_fontEstimate.linePitch, 20) << direction;
        int size = 0;
        // Either pitch pointer may be null when the caller wants just the size.
        ZOKGetFontSize(&size, nullptr, nullptr);
        EXPECT_EQ(size, 72);
    }
}

TEST(FontSteps, TheCalcExportsLeaveTheChainAsItWas) {
    Chain chain;
    chain.Line(kKanji, 4, 100, 300, 40, 40, false, 10);  // far from the area's corner
    chain.LineEnd();
    chain.Line(kKanji, 4, 100, 500, 40, 40, false, 10);
    // The snapshot leaves out the links, but an inserted record would still show, as it makes the
    // byte string longer.
    const std::vector<uint8_t> before = chain.Bytes();
    ZOK_RECT area{0, 0, 600, 600};
    EXPECT_EQ(ZOKCalcFontSize(&chain.head, &area, kHorizontal), 0);
    EXPECT_EQ(ZOKCalcCellFontSize(&chain.head, &area, kHorizontal), 0);
    EXPECT_EQ(ZOKCalcOldFontSize(&chain.head, &area, kHorizontal), 0);
    EXPECT_EQ(chain.Bytes(), before);
    // The characters stand 10 dots apart, yet the gap is not reported as a pitch.
    EXPECT_EQ(g_fontEstimate.charPitch, 0);  // no blanks asked for: no character pitch
}

TEST(FontSteps, TheOldFitEndsALineWhereARecordGoesBack) {
    // Two rows without a line feed between them: one line for the area's
    // fit, two for the old one, whose line pitch is then measured.
    Chain chain;
    chain.Line(kKanji, 5, 0, 0, 40, 40);
    // The x position falls from 160 back to 0 here, and that step is what the old fit takes as a
    // new line.
    chain.Line(kKanji, 5, 0, 100, 40, 40);
    ZOK_RECT area{0, 0, 200, 140};
    ASSERT_EQ(ZOKCalcOldFontSize(&chain.head, &area, kHorizontal), 0);
    EXPECT_EQ(g_fontEstimate.fontSize, 40.0);
    EXPECT_EQ(g_fontEstimate.linePitch, 60);  // 140 dots, two lines of 40
    // The same chain can be measured again because the exports do not change it. The pitch must
    // move from 60 to 28, so a value left by the first call would fail.
    ASSERT_EQ(ZOKCalcFontSize(&chain.head, &area, kHorizontal), 0);
    EXPECT_EQ(g_fontEstimate.linePitch, 28);  // the measured default: (int)(40 x 7.5 / 10.5)
}

TEST(FontSteps, AHorizontalCellThatStartsWithLineFeedsKeepsAFiniteSize) {
    Chain chain;
    chain.LineEnd();
    chain.LineEnd();
    // The 30-dot boxes are smaller than the 6-point minimum, 6 x 400 / 72 = 33 whole dots, so the
    // minimum decides the size.
    chain.Line(kKanji, 6, 5, 100, 30, 30);
    chain.LineEnd();
    ZOK_RECT cell{0, 0, 200, 140};
    ASSERT_EQ(ZOKCalcCellFontSize(&chain.head, &cell, kHorizontal), 0);
    EXPECT_TRUE(std::isfinite(g_fontEstimate.fontSize));
    // The 6-point minimum (33 dots) x 1.05 does not fit the line: 33 dots.
    EXPECT_EQ(g_fontEstimate.fontSize, 33.0);
}

TEST(FontSteps, NullArgumentsAreRefusedAndAWildChainIsCaught) {
    Chain chain;
    chain.Line(kKanji, 2, 0, 0, 40, 40);
    ZOK_RECT area{0, 0, 100, 100};
    EXPECT_EQ(ZOKCalcFontSize(nullptr, &area, 0), ZOK_BAD_ARGUMENT);
    EXPECT_EQ(ZOKCalcCellFontSize(&chain.head, nullptr, 0), ZOK_BAD_ARGUMENT);
    EXPECT_EQ(CalcLineFontSize(nullptr, &area, 0, 0, 0, 0), ZOK_BAD_ARGUMENT);
    ZOKGetFontSize(nullptr, nullptr, nullptr);  // nothing written, nothing read
    // A chain whose link points nowhere: the guard's value.
    chain.head->next->next = reinterpret_cast<_ZOK_CandInf*>(uintptr_t{16});
    // The bad link is met inside the guarded call, which returns this value instead of ending the
    // test program.
    EXPECT_EQ(ZOKCalcOldFontSize(&chain.head, &area, 0), ZOK_CRASH);
    // The link must be null again before the test ends, as the Chain destructor follows it to free
    // the records.
    chain.head->next->next = nullptr;
}

}  // namespace
