// The classifier's arithmetic and rules: eigen distance, per-code
// adjustments, penalties and bonuses with saturation, settling, confidence,
// close calls, size ratios, the detailed-check list, the empty full mode,
// and real glyphs read through the generated dictionaries.
#include <gtest/gtest.h>

#include <cstring>

#include "kanji/char/classifier/classifier.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/classifier/distances.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/char/features/features.h"
#include "kanji/char/entry/recog_box.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "tools/glyphs/glyphs.h"

namespace {

// Works the integer steps of EigenDistanceRaw by hand: a mesh part from the squared distance D,
// less the projection on the eigenvectors, doubled, plus the constant. The records and diff carry
// over from one expectation to the next, so the order of the steps matters.
TEST(EigenDistance, FixedPointSteps) {
    CategoryRecord c{};
    MeanRecord m{};
    int16_t diff[49] = {};
    m.meshWeight = 512;
    m.constant = 301;  // low bit cleared: 300
    m.projection = 8;
    // No eigen part: 2 * ((512 * (D >> 7)) >> 8) + 300.
    EXPECT_EQ(EigenDistanceRaw(c, m, 128 * 10, diff), 2 * 20 + 300);
    EXPECT_EQ(EigenDistanceRaw(c, m, 127, diff), 300);  // D >> 7 is 0
    // One eigenvector along cell 0: s = |100 * 64| >> 4 = 400;
    // ((v * s) >> 15) * s >> 2 with v = 32768: (400 * 400) >> 2 = 40000;
    // projection ((40000 >> 16) * 8) >> 3 = 0 -> scale S up with more cells.
    c.eigen[0][0] = 100;
    diff[0] = 64;
    // eigenWeight[0] is still 0, so the eigenvector takes nothing off: 4096 >> 7 = 32, (512 * 32)
    // >> 8 = 64, and 2 * 64 + 300 = 428.
    EXPECT_EQ(EigenDistanceRaw(c, m, 4096, diff), 2 * ((512 * 32) >> 8) + 300);
    m.eigenWeight[0] = 60000;
    // Every cell is filled alike, so the dot product is 49 times one product, and the D passed
    // below is the matching sum of squares, 49 * 255 * 255.
    for (int k = 0; k < 49; ++k) {
        c.eigen[0][k] = 127;
        diff[k] = 255;
    }
    // The products are unsigned 32-bit and wrap. dot = 49 * 127 * 255 =
    // 1586865, s = 99179; 60000 * s = 5950740000 wraps to 1655772704, >> 15
    // = 50530; 50530 * s = 5011514870 wraps to 716547574, >> 2 = 179136893;
    // >> 16 = 2733, (2733 * 8) >> 3 = 2733. D = 3186225, D >> 7 = 24892,
    // (512 * 24892) >> 8 = 49784. 2 * (49784 - 2733) + 300 = 94402.
    EXPECT_EQ(EigenDistanceRaw(c, m, 49 * 255 * 255, diff), 94402);
    // A negative component: e = -120, d = 200 in every cell, v = 60000, f = 5.
    // dot = -1176000, s = 73500; 60000 * s = 4410000000 wraps to 115032704,
    // >> 15 = 3510; 3510 * s = 257985000, >> 2 = 64496250; >> 16 = 984,
    // (984 * 5) >> 3 = 615. D = 1960000, D >> 7 = 15312, (512 * 15312) >> 8
    // = 30624. 2 * (30624 - 615) + 300 = 60318.
    for (int k = 0; k < 49; ++k) {
        c.eigen[0][k] = -120;
        diff[k] = 200;
    }
    // The projection factor counts in eighths: 8 above kept the whole eigen part, 5 keeps five
    // eighths of it, rounded down.
    m.projection = 5;
    EXPECT_EQ(EigenDistanceRaw(c, m, 49 * 200 * 200, diff), 60318);
    // Raw distances are signed and can leave the range of the 16-bit scores, so both ends are
    // clamped: 70000 becomes 65535 and -5 becomes 0.
    EXPECT_EQ(LimitDistance(70000), 0xFFFF);
    EXPECT_EQ(LimitDistance(-5), 0);
    EXPECT_EQ(LimitDistance(812), 812);
}

// MeshDistance returns the sum of squared differences and also leaves each difference, mesh minus
// mean, in diff, the array that EigenDistanceRaw takes. Here cell k differs by 2k - k = k, so the
// sum of squares up to 48 is 38024.
TEST(EigenDistance, MeshAndPreScreenDistances) {
    MeanRecord m{};
    uint8_t mesh[49] = {};
    for (int k = 0; k < 49; ++k) {
        m.mean[k] = static_cast<uint8_t>(k);
        mesh[k] = static_cast<uint8_t>(2 * k);
    }
    int16_t diff[49];
    int32_t want = 0;
    for (int k = 0; k < 49; ++k) want += k * k;
    EXPECT_EQ(MeshDistance(mesh, m, diff), want);
    EXPECT_EQ(diff[10], 10);
    uint8_t ref[20], pos[20];
    for (int k = 0; k < 20; ++k) {
        ref[k] = 50;
        pos[k] = static_cast<uint8_t>(k);
    }
    // The pre-screen compares only 20 cells, each chosen by pos, and adds absolute differences
    // instead of squares: 20 * 50 - 2 * 190 = 620.
    int screen = 0;
    for (int k = 0; k < 20; ++k) screen += std::abs(50 - 2 * k);
    EXPECT_EQ(PreScreenDistance(mesh, ref, pos), screen);
}

// One code with its box aspect, height in percent of width, and the change expected on a distance
// of 1000.
struct AdjustCase {
    uint16_t code;
    int aspect;
    int cell;  // a mesh cell set to 200 (-1: none)
    int delta;
};

TEST(EigenDistance, PerCodeAdjustments) {
    // Neighbouring rows pin the limits: 0x8149 is charged at aspect 99 but not at 100, and 0x8292
    // at 350 but not at 349. Ink in cell 42 spares 0x816E its charge, and ink in cell 24 spares
    // 0x8352.
    const AdjustCase cases[] = {
        {0x8152, 100, -1, 100}, {0x83D5, 100, -1, 100}, {0x87A7, 100, -1, 100}, {0x816B, 100, -1, 30},
        {0xE944, 100, -1, 30},  {0x8149, 99, -1, 100},  {0x8149, 100, -1, 0},   {0x8292, 350, -1, 100},
        {0x8292, 349, -1, 0},   {0x816E, 100, -1, 100}, {0x816E, 100, 42, 0},   {0x8352, 100, -1, 100},
        {0x8352, 100, 24, 0},   {0x82B1, 100, -1, -15}, {0x8363, 100, -1, -20}, {0x98A6, 100, -1, 200},
        {0x88EA, 100, -1, 0},
    };
    for (const AdjustCase& c : cases) {
        uint8_t mesh[49] = {};
        if (c.cell >= 0) mesh[c.cell] = 200;
        EXPECT_EQ(AdjustDistanceByCode(c.code, 1000, mesh, c.aspect), 1000 + c.delta) << std::hex << c.code;
    }
}

// Builds a record with the candidates in the order given. The scores are not sorted, the places
// left over keep code 0, and the list must fit the nominee array.
_ZOK_CandInf Record(std::initializer_list<std::pair<uint16_t, uint16_t>> cands) {
    _ZOK_CandInf r{};
    int i = 0;
    for (auto [code, score] : cands) {
        r.nominee[i].code = code;
        r.nominee[i].score = score;
        ++i;
    }
    return r;
}

TEST(Adjustments, PenaltySaturatesAndStopsAtTheMark) {
    uint8_t mesh[49] = {};
    _ZOK_CandInf r = Record({{0x814C, 500}, {0x8141, 0xFF00}, {0x8142, 700}});
    PenaliseUnlikely(&r, mesh, 100, 100, 0);
    // The penalty is 800. On 0xFF00 it would reach 66080, beyond 16 bits, so that score stops at
    // 0xFFFF instead of wrapping round to a good one.
    EXPECT_EQ(r.nominee[0].score, 1300);
    EXPECT_EQ(r.nominee[1].score, 0xFFFF);
    EXPECT_EQ(r.nominee[2].score, 1500);
    // A score of 0x7FFF ends the walk: it stays as it is, and 0x8141 behind it is spared the
    // penalty it took in the record above.
    _ZOK_CandInf stop = Record({{0x814C, 0x7FFF}, {0x8141, 10}});
    PenaliseUnlikely(&stop, mesh, 100, 100, 0);
    EXPECT_EQ(stop.nominee[0].score, 0x7FFF);
    EXPECT_EQ(stop.nominee[1].score, 10);
    // Conditions: 0x8161 only below adjusted aspect 200; 0x93F1 in vertical text by aspect.
    _ZOK_CandInf bar = Record({{0x8161, 500}});
    PenaliseUnlikely(&bar, mesh, 300, 200, 0);
    EXPECT_EQ(bar.nominee[0].score, 500);
    _ZOK_CandInf kanji = Record({{0x93F1, 500}});
    // In vertical text the limit lies between aspects 100 and 101. The same record serves both
    // calls, so the 1300 below also shows that the first call added nothing.
    PenaliseUnlikely(&kanji, mesh, 100, 100, 1);
    EXPECT_EQ(kanji.nominee[0].score, 500);
    PenaliseUnlikely(&kanji, mesh, 101, 101, 1);
    EXPECT_EQ(kanji.nominee[0].score, 1300);
    // Cells 42 and 48 are the two ends of the bottom row of the 7 x 7 mesh. Ink in both spares
    // 0x93F1 in horizontal text.
    mesh[42] = 5;
    mesh[48] = 5;
    _ZOK_CandInf horizontal = Record({{0x93F1, 500}});
    PenaliseUnlikely(&horizontal, mesh, 100, 100, 0);
    EXPECT_EQ(horizontal.nominee[0].score, 500);
}

TEST(Adjustments, BonusSaturatesAtZero) {
    _ZOK_CandInf r = Record({{0x8141, 350}, {0x8142, 660}, {0x8143, 40}});
    FavourPunctuation(&r, 100);  // gap 310 > 300
    // Each candidate gets 100 off, and 40 stops at 0 because an unsigned score would wrap to a
    // very large distance.
    EXPECT_EQ(r.nominee[0].score, 250);
    EXPECT_EQ(r.nominee[1].score, 560);
    EXPECT_EQ(r.nominee[2].score, 0);
    // A first score of 0 blocks the bonus, even though the gap of 900 is far above 300.
    _ZOK_CandInf zero = Record({{0x8141, 0}, {0x8142, 900}});
    FavourPunctuation(&zero, 100);
    EXPECT_EQ(zero.nominee[1].score, 900);
    // The gap is only 50, so the aspect decides here: 30 gives no bonus and 29 does.
    _ZOK_CandInf dash = Record({{0x815B, 600}, {0x8142, 650}});
    FavourPunctuation(&dash, 30);
    EXPECT_EQ(dash.nominee[0].score, 600);
    FavourPunctuation(&dash, 29);
    EXPECT_EQ(dash.nominee[0].score, 500);
}

TEST(Rules, SettleConfidenceAndCloseCall) {
    _ZOK_CandInf k = Record({{0x88EA, 400}, {0x8141, 420}});
    MarkSettled(&k);
    EXPECT_TRUE(k.flags & 0x8000);
    MarkCloseCall(&k);  // exactly 1/20 is not a close call
    EXPECT_TRUE(k.flags & 0x8000);
    EXPECT_FALSE(static_cast<uint16_t>(k.flags2) & 0x8000);
    // One twentieth of 400 is 20. A gap of 19 is below it, so the settled bit leaves flags and
    // appears in flags2 instead.
    k.nominee[1].score = 419;
    MarkCloseCall(&k);
    EXPECT_FALSE(k.flags & 0x8000);
    EXPECT_TRUE(static_cast<uint16_t>(k.flags2) & 0x8000);
    for (uint16_t code : {0x8D48, 0x82A0, 0x98A6, 0x0000}) {
        _ZOK_CandInf u = Record({{code, 400}});
        MarkSettled(&u);
        EXPECT_FALSE(u.flags & 0x8000) << std::hex << code;
    }
    // A first score of 880 is enough alone. At 881 the second must be at least 76 behind: 957
    // passes and 956 does not. At 901 even a gap of 1099 gives only 1.
    EXPECT_EQ(Confidence(880, 880), 2);
    EXPECT_EQ(Confidence(881, 957), 2);
    EXPECT_EQ(Confidence(881, 956), 1);
    EXPECT_EQ(Confidence(900, 100), 2);  // second below the first: a large unsigned gap
    EXPECT_EQ(Confidence(901, 2000), 1);
}

TEST(Rules, SizeRatios) {
    // Width 50, height 10, line size 100, offset 90: the aspect is 10 * 100 / 50 = 20, and the
    // centre is the offset less half the height, 90 - 5 = 85.
    const SizeRatios a = ComputeSizeRatios(50, 10, 100, 90, 0, 0);
    EXPECT_EQ(a.aspect, 20);
    EXPECT_EQ(a.height, 10);
    EXPECT_EQ(a.width, 50);
    EXPECT_EQ(a.centre, 85);
    // On a square box 0x4000 doubles the aspect and 0x6000 halves it, while 0x2000 alone changes
    // nothing.
    EXPECT_EQ(ComputeSizeRatios(10, 10, 10, 0, 0x4000, 0).adjusted, 200);
    EXPECT_EQ(ComputeSizeRatios(10, 10, 10, 0, 0x6000, 0).adjusted, 50);
    EXPECT_EQ(ComputeSizeRatios(10, 10, 10, 0, 0x2000, 0).adjusted, 100);
    EXPECT_EQ(ComputeSizeRatios(20, 10, 100, 5, 0, 1).centre, 0);  // offset below half the width
}

TEST(Syosai, CountLimitsAndSwappedCodes) {
    ASSERT_EQ(ZOKInitKanjiData(), 0);
    uint16_t codes[101];
    for (auto& c : codes) c = 0xEA88;  // 0x88EA with its bytes swapped
    // Both entries are the same code and the count is still 2, so duplicates are kept.
    EXPECT_EQ(ZOKSetSyosaiChar(codes, 2), 0);
    EXPECT_EQ(SyosaiCount, 2);
    EXPECT_EQ(SyosaiCategories[0], 520);
    // A refused call also empties the list set before it, so the earlier two entries are gone.
    EXPECT_EQ(ZOKSetSyosaiChar(codes, 101), -1);
    EXPECT_EQ(SyosaiCount, 0);
    // Both bytes are equal, so the code is the same in either order. A code without a category is
    // skipped and is not an error.
    uint16_t unknown = 0x4141;
    EXPECT_EQ(ZOKSetSyosaiChar(&unknown, 1), 0);
    EXPECT_EQ(SyosaiCount, 0);
    EXPECT_EQ(ZOKSetSyosaiChar(nullptr, 0), 0);
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
}

// Renders a character from IPAGothic and classifies it as an isolated box.
_ZOK_CandInf ReadGlyph(uint16_t code, int size, int* confidence) {
    zokglyphs::Renderer r;
    EXPECT_TRUE(r.Open(zokglyphs::TrainingFonts().at(0)));
    zokglyphs::RenderOptions opt;
    opt.pixelSize = size;
    const zokglyphs::Glyph g = r.Render(zokglyphs::SjisToUnicode(code), opt);
    // Leaves two blank pixels on every side and rounds each row up to whole 16-bit words: a glyph
    // 30 wide gives w = 34 and bpr = 6.
    const int w = g.width + 4, h = g.height + 4, bpr = ((w + 15) / 16) * 2;
    std::vector<uint8_t> bits(static_cast<size_t>(bpr) * h, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.At(x, y)) bits[(y + 2) * bpr + ((x + 2) >> 3)] |= static_cast<uint8_t>(0x80 >> ((x + 2) & 7));
    ZOK_IMAGE image{bits.data(), static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<int16_t>(bpr)};
    // The box holds inclusive corners, so the last column is 2 + width - 1, while rec.rect below
    // takes width and height.
    _OTBOX box{2, 2, static_cast<int16_t>(g.width + 1), static_cast<int16_t>(g.height + 1)};
    // ClassifyChar is not passed the box state or the features; they go through these globals, so
    // all three must be filled before the call.
    RecogBox = RecogBoxState{};
    RecogBox.width = static_cast<uint16_t>(g.width);
    RecogBox.height = static_cast<uint16_t>(g.height);
    GetMeshFeat(&image, &box, MeshBuffer);
    GetPeriFeat(&image, &box, PeriBuffer);
    _ZOK_CandInf rec{};
    rec.rect = ZOK_RECT{2, 2, static_cast<int16_t>(g.width), static_cast<int16_t>(g.height)};
    int second = -1;
    ClassifyChar(&rec, size, CentreOffsetInEm(size, g.top), confidence, &second);
    EXPECT_EQ(second, 0);
    return rec;
}

TEST(ClassifyChar, ReadsRealGlyphsWithTheGeneratedDictionaries) {
    // The dictionaries are loaded before the recognizer is set up, and both are released in the
    // opposite order at the end.
    ASSERT_EQ(ZOKInitKanjiData(), 0);
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    ZOK2SetCharClass0(0xFF00);
    // Full mode (every category compared) always has ten results; the
    // shortlist searches may stop with fewer.
    ZOKCategoryGroup = static_cast<uint16_t>(ZOKCategoryGroup | kCategoryGroupAll);
    ZOKTateYokoFlag = 0;
    for (uint16_t code : {0x88A4, 0x8ED0, 0x82A0, 0x8341, 0x8CEA, 0x93FA}) {  // 愛 社 あ ア 語 日
        int confidence = 0;
        const _ZOK_CandInf r = ReadGlyph(code, 32, &confidence);
        EXPECT_EQ(r.nominee[0].code, code) << std::hex << code;
        EXPECT_LT(r.nominee[0].score, r.nominee[1].score);
        EXPECT_NE(r.nominee[9].code, 0);  // ten candidates
        EXPECT_EQ(confidence, 2);
    }
    // With every category disabled nothing is compared: an empty result.
    std::memset(CategoryEnable, 0, kMaxCategories);
    int confidence = 0;
    const _ZOK_CandInf none = ReadGlyph(0x88A4, 32, &confidence);
    EXPECT_EQ(none.nominee[0].code, 0);
    EXPECT_FALSE(none.flags & 0x8000);
    ZOKFreeKanjiRcg();
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
}

}  // namespace
