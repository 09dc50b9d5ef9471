// The recognition entry: the box checks in their order, the extra codes,
// the chain-distance rescaling, one direction switch per change, and real
// boxes read on both roads.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/char/chain/chain_dic_recog.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/process/engine_const.h"
#include "tests/kit/env_scope.h"
#include "tests/kit/glyph_image.h"

namespace {

// One call of CheckRecogBox and the status it must return. The three numbers are int so that a row
// can pass values wider than 16 bits.
struct CheckCase {
    int line, size, offset;
    _OTBOX box;
    int want;
};

TEST(RecogEntry, CheckRecogBoxInOrder) {
    std::vector<uint8_t> data(static_cast<size_t>(128) * 500, 0);
    // 1000 pixels at one bit each need 125 bytes; 128 is that rounded up to a multiple of four,
    // and the buffer holds 128 bytes for each of the 500 rows.
    ZOK_IMAGE image{data.data(), 1000, 500, 128};
    // Box corners are inclusive, so 0 to 404 is 405 pixels and 0 to 405 is one too many. 0x10000
    // cut to 16 bits is 0, and 0x18000 becomes 0x8000, which is negative. The row with x2 below x1
    // also has a bad offset; its -1 instead of -2 fixes the order of the two checks.
    const CheckCase cases[] = {
        {40, 40, 0, {0, 0, 404, 404}, 0},      // 405 x 405 accepted
        {40, 40, 0, {0, 0, 405, 10}, -1},      // 406 wide
        {40, 40, 0, {0, 0, 10, 405}, -1},      // 406 high
        {0, 40, 0, {0, 0, 10, 10}, -1},        // line size
        {40, 0x10000, 0, {0, 0, 10, 10}, -1},  // character size 0 as i16
        {40, 40, -5, {9, 0, 8, 10}, -1},       // x2 < x1 before the offset test
        {40, 40, -5, {0, 0, 10, 10}, -2},      // negative centre offset
        {40, 40, 0x18000, {0, 0, 10, 10}, -2}, // negative as i16
        {40, 40, 0, {-1, 0, 10, 10}, 3},       // outside the image
        {40, 40, 0, {0, -3, 10, 10}, 3},
        {40, 40, 0, {990, 0, 1000, 10}, 3},
        {40, 40, 0, {0, 490, 10, 500}, 3},
    };
    for (const CheckCase& c : cases) {
        EXPECT_EQ(CheckRecogBox(c.line, c.size, c.offset, &c.box, &image), c.want)
            << c.box.x1 << "," << c.box.y1 << "," << c.box.x2 << "," << c.box.y2;
    }
    // The coordinate limit comes before the image edge.
    const int32_t saved = g_pConst->maxCoordinate;
    // With the limit at 100 a right edge of 100 still passes and 101 gives 3, although the image
    // is 1000 pixels wide. The value sits behind a process-wide pointer, so it has to be put back
    // for the tests that follow.
    g_pConst->maxCoordinate = 100;
    const _OTBOX edge{90, 0, 100, 10}, past{90, 0, 101, 10};
    EXPECT_EQ(CheckRecogBox(40, 40, 0, &edge, &image), 0);
    EXPECT_EQ(CheckRecogBox(40, 40, 0, &past, &image), 3);
    g_pConst->maxCoordinate = saved;
}

TEST(RecogEntry, ChainDistanceRescaling) {
    struct Case {
        uint16_t d1, d2, d3;
        uint16_t w2, w3;
        bool settled;
    };
    // Each distance becomes d * 750 / d1, rounded down: 430 * 750 / 400 = 806.25 gives 806. A
    // second score of 918 leaves the result open and 920 settles it, as does a missing second
    // candidate. 1000 * 750 / 10 = 75000 does not fit in 16 bits and is held at 0xFFFF.
    const Case cases[] = {{400, 430, 0, 806, 0, false},   {400, 490, 0, 918, 0, false},
                          {400, 491, 0, 920, 0, true},    {400, 0, 0, 0, 0, true},
                          {10, 1000, 900, 0xFFFF, 0xFFFF, true}};
    for (const Case& c : cases) {
        _ZOK_CandInf chain{}, rec{};
        chain.nominee[0] = {0x88A4, c.d1, 0};
        chain.nominee[1] = {0x88A5, c.d2, 0};
        chain.nominee[2] = {static_cast<uint16_t>(c.d3 ? 0x88A6 : 0), c.d3, 0};
        // A value put into the record beforehand must survive, since rescaling replaces the code
        // and the score but not this field.
        rec.nominee[0].extra = 7;
        ASSERT_TRUE(RescaleChainDistances(chain, &rec));
        EXPECT_EQ(rec.nominee[0].score, 750);
        EXPECT_EQ(rec.nominee[1].score, c.w2) << c.d2;
        EXPECT_EQ(rec.nominee[2].score, c.w3);
        EXPECT_EQ(rec.nominee[0].extra, 7);
        EXPECT_EQ((rec.flags & 0x8000) != 0, c.settled) << c.d2;
    }
    // A first distance of 0 cannot serve as the divisor: the call returns false and the candidate
    // already in the record stays.
    _ZOK_CandInf zero{}, rec{};
    zero.nominee[0] = {0x88A4, 0, 0};
    rec.nominee[0] = {0x8141, 123, 0};
    EXPECT_FALSE(RescaleChainDistances(zero, &rec));
    EXPECT_EQ(rec.nominee[0].code, 0x8141);
}

TEST(RecogEntry, ExtraCodesFollowTheEnabledCategories) {
    ASSERT_EQ(ZOKInitKanjiData(), 0);
    ZOK2SetCharClass0(0xFF00);
    _ZOK_CandInf r{};
    const uint16_t in[] = {0x859F, 0x85B2, 0x8640, 0x866C, 0x86AA, 0x87A7, 0x88EA, 0x8673};
    for (int i = 0; i < 8; ++i) r.nominee[i].code = in[i];
    MapExtCodes(&r);
    // Results stand in the order of the inputs. 0x88EA is an ordinary kanji code and comes out
    // unchanged, which shows that codes without a mapping pass through.
    const uint16_t want[] = {0x8740, 0x8753, 0x8250, 0x8E91, 0x828D, 0x875C, 0x88EA, 0x8DE0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.nominee[i].code, want[i]) << i;
    // Kanji disabled: the bracketed 資 stays, the digit variant follows the digits.
    ZOK2SetCharClass0(0x2000);
    _ZOK_CandInf s{};
    s.nominee[0].code = 0x866C;
    s.nominee[1].code = 0x8640;
    s.nominee[3].code = 0x859F;  // after the first empty slot: untouched
    MapExtCodes(&s);
    EXPECT_EQ(s.nominee[0].code, 0x866C);
    EXPECT_EQ(s.nominee[1].code, 0x8640);
    EXPECT_EQ(s.nominee[3].code, 0x859F);
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
}

using testkit::GlyphImage;

GlyphImage Draw(char32_t cp, int size) { return testkit::DrawGlyph(cp, size); }

TEST(RecogEntry, MainRoadReadsABoxAndSwitchesFormsOncePerDirection) {
    ASSERT_EQ(ZOKInitKanjiData(), 0);
    ZOK2SetCharClass0(0xFF00);
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    // The parameter word is global to the process; it is saved here and restored at the end so
    // that later tests see their own setting.
    const uint32_t savedWord = recogParameters;
    recogParameters = kDefaultRecogParameters;
    GlyphImage g = Draw(U'社', 32);
    _OTBOX* box = &g.box;
    _ZOK_CandInf rec{};
    rec.rect = ZOK_RECT{3, 3, static_cast<int16_t>(g.box.x2 - 2), static_cast<int16_t>(g.box.y2 - 2)};
    // Starting second at -1 makes the later check for 0 prove that the call wrote it.
    int confidence = 0, second = -1;
    ZOKTateYokoFlag = 0;
    ASSERT_EQ(ZOKRecogKanji(&rec, &g.image, &box, 32, 32, CentreOffsetInEm(32, g.top), &confidence, &second), 0);
    EXPECT_EQ(rec.nominee[0].code, 0x8ED0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(RecogBox.width, g.box.x2 - g.box.x1 + 1);
    EXPECT_EQ(RecogBox.paddedHeight, RecogBox.height + 2);

    // The table holds pointers, so comparing the pointer in one slot is enough to tell which
    // direction's form is live.
    const uint16_t* horizontal = CategoryTable[26];
    ZOKTateYokoFlag = 1;
    ZOKRecogKanji(&rec, &g.image, &box, 32, 32, 10, &confidence, &second);
    EXPECT_NE(CategoryTable[26], horizontal);
    EXPECT_EQ(lastDirection, 1);
    // A later switch back by hand is not undone while the direction stays.
    SwitchDirectionForms(0);
    ZOKRecogKanji(&rec, &g.image, &box, 32, 32, 10, &confidence, &second);
    EXPECT_EQ(CategoryTable[26], horizontal);
    ZOKTateYokoFlag = 0;
    ZOKRecogKanji(&rec, &g.image, &box, 32, 32, 10, &confidence, &second);
    EXPECT_EQ(CategoryTable[26], horizontal);
    EXPECT_EQ(lastDirection, 0);

    // A refused box leaves the record as it was.
    _ZOK_CandInf before = rec;
    // The right edge one left of the left edge gives a width of 0, so the box check refuses it
    // with -1 before a candidate is written.
    g.box.x2 = static_cast<int16_t>(g.box.x1 - 1);
    EXPECT_EQ(ZOKRecogKanji(&rec, &g.image, &box, 32, 32, 10, &confidence, &second), -1);
    EXPECT_EQ(rec.nominee[0].code, before.nominee[0].code);
    recogParameters = savedWord;
    ZOKFreeKanjiRcg();
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
}

TEST(RecogEntry, ChainRoadRescalesToSevenFifty) {
    if (!testkit::DictionaryFilesPresent({"jocr4.dic"})) GTEST_SKIP() << "no chain dictionary";
    ASSERT_EQ(InitFontChainDicRecog(), 0);
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    const uint32_t savedWord = recogParameters;
    // Clearing this one bit of the default word selects the chain road; the main road test runs
    // with the default word as it is.
    recogParameters = kDefaultRecogParameters & ~0x800000u;
    GlyphImage g = Draw(U'愛', 40);
    _OTBOX* box = &g.box;
    _ZOK_CandInf rec{};
    // The 5s are markers: finding them unchanged afterwards shows that this road leaves both
    // outputs alone.
    int confidence = 5, second = 5;
    ZOKTateYokoFlag = 0;
    ASSERT_EQ(ZOKRecogKanji(&rec, &g.image, &box, 40, 40, CentreOffsetInEm(40, g.top), &confidence, &second), 0);
    // A clean glyph of a training face: read right, rescaled, settled.
    EXPECT_EQ(rec.nominee[0].code, 0x88A4);  // 愛
    EXPECT_EQ(rec.nominee[0].score, 750);
    // Candidates come nearest first, so after scaling the second cannot be below the first one's
    // 750. An empty second slot would show 0 and fail here.
    EXPECT_GE(rec.nominee[1].score, 750);
    EXPECT_NE(rec.flags & kFlagSettled, 0);
    EXPECT_EQ(confidence, 5);  // not written on this road
    EXPECT_EQ(second, 5);
    recogParameters = savedWord;
    ZOKFreeKanjiRcg();
    TermChainDicRecogs();
}

}  // namespace
