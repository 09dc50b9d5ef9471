// The user dictionary inside classification: the nearest-pattern match with
// its limit, ties and enabled codes, the bar rules, and real font glyphs
// read through the generated character dictionaries with a registered
// pattern taking first place (and refused where the rules say so).
#include <gtest/gtest.h>

#include <cstring>

#include "kanji/common/setup/category_services.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/userdict/user_define_chars.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "tests/kit/page_builder.h"
#include "tests/udict/udict_support.h"
#include "tests/kit/glyph_image.h"

namespace {

void UseScratchDictionary(const std::string& name) {
    const std::string dir = testkit::ScratchDir("udict-" + name);
    ZOKTerminateUserDict(0);
    ASSERT_EQ(udtest::Use(dir + "/user.rcg"), 0);
}

void AddMesh(uint16_t code, const uint8_t* mesh) {
    ASSERT_EQ(udict::GrowForOneMore(), 0);
    udict::AddPattern(code, mesh, nullptr, 0, 0, 1, nullptr, 0, 0);
}

TEST(UserMatch, NearestEnabledPatternUnderTheLimit) {
    UseScratchDictionary("match");
    const int16_t savedClass = ZOKCharClass;
    ZOKCharClass = 0x3F00;  // every code in range may be output
    uint8_t zero[49] = {}, box[49] = {};
    uint16_t code = 0xFFFF;
    EXPECT_EQ(JcUD_Match(box, &code), 0);
    EXPECT_EQ(code, 0);  // nothing registered

    AddMesh(0x8800, zero);
    box[10] = 173;  // 173^2 = 29929: a hit
    EXPECT_EQ(JcUD_Match(box, &code), 1);
    EXPECT_EQ(code, 0x8800);
    box[10] = 174;  // 30276: the nearest code, but no hit
    EXPECT_EQ(JcUD_Match(box, &code), 0);
    EXPECT_EQ(code, 0x8800);
    box[10] = 0;
    box[3] = 100;
    box[4] = 122;  // 10000 + 14884 = 24884
    EXPECT_EQ(JcUD_Match(box, &code), 1);

    // Equal distances: the later pattern wins; a nearer one wins anyway.
    AddMesh(0x8900, zero);
    EXPECT_EQ(JcUD_Match(box, &code), 1);
    EXPECT_EQ(code, 0x8900);
    AddMesh(0x8A00, box);
    AddMesh(0x8B00, zero);
    EXPECT_EQ(JcUD_Match(box, &code), 1);
    EXPECT_EQ(code, 0x8A00);

    // Codes that may not be output are skipped.
    ZOK2CharUserALLDEL();
    AddMesh(0x8140, box);  // outside the checked range
    EXPECT_EQ(JcUD_Match(box, &code), 0);
    EXPECT_EQ(code, 0);
    ZOKCharClass = savedClass;
    ZOKTerminateUserDict(0);
    EXPECT_EQ(JcUD_Match(box, &code), 0);
}

TEST(UserMatch, BarRules) {
    struct Case {
        uint16_t hit, first;
        bool accept;
    } cases[] = {
        {0x8250, 0x8149, true},  {0x8250, 0x88A4, false}, {0x88A4, 0x8250, false}, {0x88EA, 0x815B, true},
        {0x88EA, 0x88A4, false}, {0x88A4, 0x817C, false}, {0x88A4, 0x88A5, true},  {0x8151, 0x8162, false},
        {0x8162, 0x815C, false}, {0x88A4, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(udict::AcceptUserDictHit(c.hit, c.first), c.accept) << std::hex << c.hit << " " << c.first;
}

using GlyphPage = testkit::GlyphImage;

GlyphPage Draw(char32_t cp, int size) { return testkit::DrawGlyph(cp, size); }

_ZOK_CandInf Read(GlyphPage& g) {
    _ZOK_CandInf rec{};
    rec.rect = ZOK_RECT{3, 3, static_cast<int16_t>(g.box.x2 - 2), static_cast<int16_t>(g.box.y2 - 2)};
    _OTBOX* box = &g.box;
    int confidence = 0, second = -1;
    EXPECT_EQ(ZOKRecogKanji(&rec, &g.image, &box, 32, 32, CentreOffsetInEm(32, g.top), &confidence, &second), 0);
    return rec;
}

int Register(GlyphPage& g, uint16_t code) {
    ZOK_RECT rect = g.rect;
    return ZOK2CharUserADD(&g.image, &rect, code, 1, nullptr);
}

TEST(UserMatch, ARegisteredGlyphTakesFirstPlaceInRecognition) {
    ASSERT_EQ(ZOKInitKanjiData(), 0);
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    ZOK2SetCharClass0(0xFF00);
    ZOKTateYokoFlag = 0;
    const uint32_t savedWord = recogParameters;
    recogParameters = kDefaultRecogParameters;
    UseScratchDictionary("classify");
    GlyphPage ai = Draw(U'愛', 32);

    _ZOK_CandInf plain = Read(ai);
    ASSERT_EQ(plain.nominee[0].code, 0x88A4);
    EXPECT_GT(plain.nominee[0].score, 10);

    // Registered under あ: あ first, settled, distance 10; 愛 moves down.
    ASSERT_EQ(Register(ai, 0x82A0), 0);
    _ZOK_CandInf user = Read(ai);
    EXPECT_EQ(user.nominee[0].code, 0x82A0);
    EXPECT_EQ(user.nominee[0].score, 10);
    EXPECT_EQ(user.nominee[1].code, 0x88A4);
    EXPECT_TRUE(user.flags & kFlagSettled);
    // Another glyph is not taken for it.
    GlyphPage sha = Draw(U'社', 32);
    EXPECT_EQ(Read(sha).nominee[0].code, 0x8ED0);

    // Under a horizontal bar code: refused, the first code is no bar.
    ASSERT_EQ(ZOK2CharUserALLDEL(), 0);
    ASSERT_EQ(Register(ai, 0x88EA), 0);
    EXPECT_EQ(Read(ai).nominee[0].code, 0x88A4);

    // Under a code the class setting does not allow: no hit.
    ASSERT_EQ(ZOK2CharUserALLDEL(), 0);
    ASSERT_EQ(Register(ai, 0x8341), 0);  // katakana, with kanji only enabled
    ZOK2SetCharClass0(0x0100);
    EXPECT_EQ(Read(ai).nominee[0].code, 0x88A4);

    // A user-defined character the dictionary does not know may be output.
    ASSERT_EQ(ZOK2CharUserALLDEL(), 0);
    ASSERT_EQ(Register(ai, 0xF9F0), 0);
    ZOK2SetCharClass0(0x4100);
    EXPECT_NE(Read(ai).nominee[0].code, 0xF9F0);
    uint16_t codes[1];
    const uint8_t bytes[2] = {0xF9, 0xF0};
    std::memcpy(codes, bytes, 2);
    ASSERT_EQ(ZOK2SetUserDefineChar(codes, 1), 0);
    EXPECT_TRUE(IsUserDefineChar(0xF9F0));
    _ZOK_CandInf defined = Read(ai);
    EXPECT_EQ(defined.nominee[0].code, 0xF9F0);
    EXPECT_EQ(defined.nominee[0].score, 10);

    recogParameters = savedWord;
    ZOKTerminateUserDict(0);
    ZOKFreeKanjiRcg();
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
    EXPECT_EQ(UserDefineCodeCount, 0);  // freed at shut-down
}

}  // namespace
