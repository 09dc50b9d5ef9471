// Look-alike verification on rendered glyphs of the look-alike families
// (candidates set by hand, then read by the real classifier) and on small
// boxes for the rule groups' edge cases.
#include <gtest/gtest.h>

#include "kanji/char/classifier/classifier.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/lookalike/look_alike_gate.h"
#include "kanji/char/entry/recog_box.h"
#include "kanji/char/entry/centre_offset.h"
#include "kanji/char/entry/recog_entry.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/char/lookalike/shape_measures.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/setup/settings.h"
#include "tests/kit/glyph_image.h"
#include "tests/lookalike/box_fixture.h"
#include "tests/lookalike/scanned_kana.h"

namespace {

using namespace lookalike;

constexpr int kGlyphSize = 48;  // em square in dots
constexpr int kLineSize = 42;   // a text line of that face: the ink height of its tallest letters

// The centre offset of a box whose top is `top` on a line of `lineSize`
// rows centred in the em square.
int OffsetOnCentredLine(int lineSize, int top) {
    const int lineStart = (kGlyphSize - lineSize) / 2;
    return CentreOffset(lineStart + lineSize - 1, top);
}

// The glyph made the current box of a horizontal line, its position byte
// the box centre's height above the line bottom in percent.
struct Rendered {
    testkit::GlyphImage g;
    _ZOK_CandInf rec{};
};
Rendered Render(char32_t cp, int lineSize = kLineSize) {
    Rendered r{testkit::DrawGlyph(cp, kGlyphSize), {}};
    const int h = r.g.box.y2 - r.g.box.y1 + 1;
    r.rec.flags2 = static_cast<int16_t>((kGlyphSize - r.g.top - h / 2) * 100 / kGlyphSize);
    MakeCurrentBox(r.g.image, r.g.box.x1, r.g.box.y1, r.g.box.x2, r.g.box.y2, lineSize,
                   OffsetOnCentredLine(lineSize, r.g.top), &r.rec);
    return r;
}

struct FamilyCase {
    char32_t glyph;
    std::initializer_list<uint16_t> candidates;  // by hand, first the classifier's guess
    uint16_t selected;                           // the code the rule selects
    bool shapeMark;
};

using VerifyRules = LookAlikeTest;

TEST_F(VerifyRules, RenderedFamiliesSelectTheirOwnCode) {
    const FamilyCase cases[] = {
        // Voiced and semi-voiced kana, from the plain member's guess.
        {U'は', {0x82CD, 0x82CE, 0x82CF}, 0x82CD, false},
        {U'ば', {0x82CD, 0x82CE, 0x82CF}, 0x82CE, false},
        {U'ぱ', {0x82CD, 0x82CE, 0x82CF}, 0x82CF, false},
        {U'ホ', {0x837A}, 0x837A, false},
        {U'ボ', {0x837A, 0x837B}, 0x837B, false},
        {U'ポ', {0x837A, 0x837B}, 0x837C, false},  // written into the first empty slot
        {U'ヒ', {0x8371, 0x8372}, 0x8371, false},
        {U'ビ', {0x8371, 0x8372}, 0x8372, false},
        {U'ピ', {0x8371, 0x8372}, 0x8373, false},
        {U'へ', {0x82D6, 0x82D7}, 0x82D6, false},
        {U'べ', {0x82D6, 0x82D7}, 0x82D7, false},
        {U'ぺ', {0x82D6, 0x82D7}, 0x82D8, false},
        {U'か', {0x82A9, 0x82AA}, 0x82A9, false},
        {U'が', {0x82A9, 0x82AA}, 0x82AA, false},
        {U'し', {0x82B5, 0x82B6}, 0x82B5, false},
        {U'じ', {0x82B5, 0x82B6}, 0x82B6, false},
        {U'す', {0x82B7, 0x82B8}, 0x82B7, false},
        {U'ず', {0x82B7, 0x82B8}, 0x82B8, false},
        {U'ト', {0x8367, 0x8368}, 0x8367, false},
        {U'ド', {0x8367, 0x8368}, 0x8368, false},
        {U'カ', {0x834A, 0x834B, 0x97CD}, 0x834A, false},  // カ ガ 力: the voiced pair rule keeps カ
        // エ and 工 by size.
        {U'エ', {0x8347, 0x8D48}, 0x8347, false},
        {U'工', {0x8347, 0x8D48}, 0x8D48, false},
        // The circle family and the small punctuation.
        {U'。', {0x819B, 0x8142, 0x815A}, 0x8142, false},
        {U'○', {0x819B, 0x8142, 0x815A}, 0x819B, false},
        {U'〇', {0x815A, 0x819B}, 0x819B, false},  // 〇 and ○ are one shape: the size revision decides
        {U'、', {0x8142, 0x8141}, 0x8141, false},
        {U'．', {0x8142, 0x8144}, 0x8144, false},
        {U'・', {0x8142, 0x8145}, 0x8145, false},
        {U'・', {0x815B, 0x8145}, 0x8145, true},   // a dot among the bars
        // Flat bars: the dash family is marked for the size revision.
        {U'ー', {0x815B, 0x88EA, 0x817C}, 0x817C, true},
        {U'―', {0x815C, 0x815B}, 0x817C, true},
        {U'－', {0x817C, 0x815B}, 0x817C, true},
        {U'一', {0x88EA, 0x815B}, 0x817C, true},
        {U'‐', {0x815D, 0x817C}, 0x817C, true},
        // Slash, angle and corner bracket.
        {U'ノ', {0x836D, 0x815E}, 0x836D, false},
        {U'／', {0x836D, 0x815E}, 0x815E, false},
        {U'く', {0x82AD, 0x8183}, 0x82AD, false},
        {U'＜', {0x82AD, 0x8183}, 0x8183, false},
        {U'「', {0x8175, 0x8292}, 0x8175, false},
        {U'『', {0x8175, 0x8292}, 0x8177, false},
        // Tall bars guessed as １.
        {U'！', {0x8250, 0x8285}, 0x8149, false},
        {U'ｉ', {0x8250, 0x8285}, 0x8289, false},
        {U'１', {0x8250, 0x8285}, 0x8250, true},
        {U'｜', {0x8250, 0x8285}, 0x8162, true},
        // Brackets, angles and the rest of the small groups.
        {U'」', {0x8176, 0x8285}, 0x8176, false},
        {U'』', {0x8176, 0x8285}, 0x8178, false},
        {U'《', {0x8171, 0x8285}, 0x8173, false},
        {U'〉', {0x8172, 0x8285}, 0x8172, false},
        {U'》', {0x8172, 0x8285}, 0x8174, false},
        {U'＞', {0x8172, 0x8285}, 0x8184, false},
        {U'］', {0x816E, 0x8285}, 0x816E, false},
        {U'コ', {0x816E, 0x8285}, 0x8352, false},
        {U'∠', {0x81DA, 0x8285}, 0x81DA, false},
        {U'／', {0x81DA, 0x8285}, 0x815E, false},
        {U'♭', {0x81F3, 0x8285}, 0x81F3, false},
        {U'ｂ', {0x81F3, 0x8285}, 0x8282, false},
        {U'ｃ', {0x8283, 0x8285}, 0x8283, false},
        {U'ｅ', {0x8283, 0x8285}, 0x8285, false},
        {U'ヾ', {0x8153, 0x8285}, 0x8153, false},
        {U'ゞ', {0x8153, 0x8285}, 0x8155, false},
        {U'井', {0x8194, 0x8285}, 0x88E4, false},
        {U'ト', {0x966D, 0x8285}, 0x8367, false},
    };
    for (const FamilyCase& c : cases) {
        Rendered r = Render(c.glyph);
        SetCandidates(&r.rec, c.candidates);
        VerifyLookAlikes(&r.rec, kLineSize);
        EXPECT_EQ(SelectedCode(r.rec), c.selected) << "U+" << std::hex << static_cast<int>(c.glyph);
        EXPECT_EQ((r.rec.flags2 & 0x8000) != 0, c.shapeMark) << "U+" << std::hex << static_cast<int>(c.glyph);
        EXPECT_EQ(r.rec.nominee[0].code, *c.candidates.begin());  // selection never reorders
    }
}

// The pair rule's fall-back to ソ is for a close call the test could not
// settle; a classifier sure of ゾ (second distance far behind, so the test
// does not look at the box) keeps it.
TEST_F(VerifyRules, SureVoicedSoIsNotTurnedIntoSo) {
    Rendered r = Render(U'ゾ');
    SetCandidates(&r.rec, {0x835D, 0x835C}, 100);
    VerifyLookAlikes(&r.rec, kLineSize);
    EXPECT_EQ(SelectedCode(r.rec), 0x835D);
}

// か/が: a box read far from every sample (が 174 behind か) is looked at
// when the gap is within the voicing test's own slack; further behind, the
// classifier's choice stands.
TEST_F(VerifyRules, ScannedGaBehindKaIsLookedAt) {
    const struct {
        const char* name;
        const std::vector<std::string>& art;
        int gap;
        uint16_t selected;
    } cases[] = {
        {"が 174 behind", kScannedGa, 174, 0x82AA},
        {"が 400 behind", kScannedGa, 400, 0x82A9},
        {"か 174 behind", kScannedKa, 174, 0x82A9},
        {"blurred が 146 behind", kBlurredGa, 146, 0x82AA},
        {"blurred が 400 behind", kBlurredGa, 400, 0x82A9},
    };
    for (const auto& c : cases) {
        ArtBox b = MakeArtBox(c.art, kScannedLineSize, kScannedCentreOffset);
        SetCandidates(&b.record, {0x82A9, 0x82AA}, c.gap);
        VerifyLookAlikes(&b.record, kScannedLineSize);
        EXPECT_EQ(SelectedCode(b.record), c.selected) << c.name;
    }
}

TEST_F(VerifyRules, LambdaWithInkLowInTheMiddleBecomesA) {
    Rendered a = Render(U'Ａ');
    SetCandidates(&a.rec, {0x83A9, 0x8285});
    VerifyLookAlikes(&a.rec, kLineSize);
    EXPECT_EQ(a.rec.nominee[0].code, 0x8260);
    EXPECT_EQ(a.rec.nominee[1].code, 0x83A9);
    Rendered l = Render(U'Λ');
    SetCandidates(&l.rec, {0x83A9, 0x8285});
    VerifyLookAlikes(&l.rec, kLineSize);
    EXPECT_EQ(l.rec.nominee[0].code, 0x83A9);
}

TEST_F(VerifyRules, PunctuationIsSettled) {
    Rendered r = Render(U'。');
    SetCandidates(&r.rec, {0x8142});
    VerifyLookAlikes(&r.rec, kLineSize);
    EXPECT_NE(r.rec.flags & kFlagSettled, 0);
}

TEST_F(VerifyRules, UntouchedFirstCodes) {
    for (char32_t cp : {U'゜', U'ニ', U'二'}) {
        Rendered r = Render(cp);
        const uint16_t code = cp == U'゜' ? 0x814B : cp == U'ニ' ? 0x836A : 0x93F1;
        SetCandidates(&r.rec, {code, 0x836A, 0x93F1});
        const _ZOK_CandInf before = r.rec;
        VerifyLookAlikes(&r.rec, kLineSize);
        EXPECT_EQ(r.rec.flags2, before.flags2);
        EXPECT_EQ(r.rec.flags, before.flags);
        for (int i = 0; i < kCandidateCount; ++i) EXPECT_EQ(r.rec.nominee[i].code, before.nominee[i].code);
    }
}

TEST_F(VerifyRules, OpenSquareBecomesKoFirstAndTheVoicedPairRuleFollows) {
    // コ guessed as □: the square's left side is open, so コ goes first (the
    // square test is skipped); the voiced-pair rule then sees コ/ゴ and finds
    // the corner empty.
    Rendered r = Render(U'コ');
    SetCandidates(&r.rec, {0x81A0, 0x8CFB, 0x8353});
    VerifyLookAlikes(&r.rec, kLineSize);
    EXPECT_EQ(r.rec.nominee[0].code, 0x8352);
    EXPECT_EQ(r.rec.nominee[1].code, 0x81A0);
    EXPECT_EQ(r.rec.flags2 & 0x8000, 0);
    EXPECT_EQ(SelectedCode(r.rec), 0x8352);
}

TEST_F(VerifyRules, ClosedSquaresAreMarked) {
    for (char32_t cp : {U'ロ', U'口', U'□'}) {
        Rendered r = Render(cp);
        SetCandidates(&r.rec, {0x838D, 0x8CFB, 0x81A0});
        VerifyLookAlikes(&r.rec, kLineSize);
        EXPECT_NE(r.rec.flags2 & 0x8000, 0);
    }
    Rendered big = Render(U'□');
    SetCandidates(&big.rec, {0x838D, 0x8CFB, 0x81A0});
    VerifyLookAlikes(&big.rec, kLineSize);
    EXPECT_EQ(SelectedCode(big.rec), 0x81A0);
}

TEST_F(VerifyRules, SmallBoxGroups) {
    // ∨ in vertical writing with aspect 40 selects 〉.
    ArtBox v = MakeArtBox({"............", ".#........#.", "..#......#..", "...#....#...", "....####....",
                           "............"},
                          20, 10);
    ZOKTateYokoFlag = 1;
    aspectPercent = 40;
    SetCandidates(&v.record, {0x81C9, 0x8275});
    VerifyLookAlikes(&v.record, 20);
    EXPECT_EQ(SelectedCode(v.record), 0x8172);
    ZOKTateYokoFlag = 0;
    // A dot-sized ● selects ・; a full-sized one keeps ●.
    ArtBox dot = MakeArtBox({"......", ".####.", ".####.", ".####.", ".####.", "......"}, 20, 10);
    SetCandidates(&dot.record, {0x819C});
    VerifyLookAlikes(&dot.record, 20);
    EXPECT_EQ(SelectedCode(dot.record), 0x8145);
    SetCandidates(&dot.record, {0x819C, 0x8145});
    VerifyLookAlikes(&dot.record, 6);
    EXPECT_EQ(SelectedCode(dot.record), 0x819C);
    // ⊂ wider than tall is not moved; taller than wide it becomes Ｃ first.
    ArtBox c = MakeArtBox({"......", ".####.", ".#....", ".#....", ".#....", ".####.", "......"}, 20, 10);
    SetCandidates(&c.record, {0x81BC});
    VerifyLookAlikes(&c.record, 20);
    EXPECT_EQ(c.record.nominee[0].code, 0x8262);
    EXPECT_EQ(c.record.nominee[1].code, 0x81BC);
    // 姶 selects 始; ▽ by its aspect.
    SetCandidates(&c.record, {0x88A6});
    VerifyLookAlikes(&c.record, 20);
    EXPECT_EQ(SelectedCode(c.record), 0x8E6E);
    SetCandidates(&c.record, {0x81A4});
    VerifyLookAlikes(&c.record, 20);
    EXPECT_EQ(SelectedCode(c.record), 0x81DE);
}

TEST_F(VerifyRules, VerticalBars) {
    // A tall thin bar in vertical writing: after katakana it is the long
    // vowel mark, as ｜ it is the dash, short and thin it is the hyphen.
    std::vector<std::string> bar(22, "....");
    for (int y = 1; y <= 20; ++y) bar[y] = ".##.";
    struct Case {
        std::vector<std::string> art;
        uint16_t first, lastChar, want;
    };
    std::vector<std::string> shortBar(9, "....");
    for (int y = 1; y <= 7; ++y) shortBar[y] = ".##.";
    const Case cases[] = {
        {bar, 0x815B, 0x8341, 0x815B},  // ー after ア
        {bar, 0x8162, 0, 0x815C},       // ｜ -> ―
        {shortBar, 0x815B, 0, 0x815D},  // short and thin: ‐
    };
    ZOKTateYokoFlag = 1;
    for (const Case& c : cases) {
        ArtBox b = MakeArtBox(c.art, 20, 10);
        ZOKLastRecogChar = c.lastChar;
        SetCandidates(&b.record, {c.first, 0x815C});
        VerifyLookAlikes(&b.record, 20);
        EXPECT_EQ(SelectedCode(b.record), c.want) << std::hex << c.first;
        EXPECT_NE(b.record.flags2 & 0x8000, 0);
    }
    ZOKLastRecogChar = 0;
}

TEST_F(VerifyRules, SelectCandCodeSlots) {
    _ZOK_CandInf rec{};
    SetCandidates(&rec, {0x8141, 0x8142, 0x8143});
    rec.flags2 = 57;
    SelectCandCode(&rec, 0x8143);
    EXPECT_EQ(SelectedIndex(&rec), 2);
    EXPECT_EQ(rec.flags2 & 0xFF, 57);
    SelectCandCode(&rec, 0x8145);  // absent: written into the first empty slot
    EXPECT_EQ(SelectedIndex(&rec), 3);
    EXPECT_EQ(rec.nominee[3].code, 0x8145);
    EXPECT_EQ(rec.nominee[3].score, 0);
    SetCandidates(&rec, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x8141});
    SelectCandCode(&rec, 0x8145);  // all ten taken: over the tenth, its distance kept
    EXPECT_EQ(SelectedIndex(&rec), 9);
    EXPECT_EQ(rec.nominee[9].code, 0x8145);
    EXPECT_EQ(rec.nominee[9].score, 890);
}

// Through the real classifier and dictionaries: the verification runs on
// the main road of the recognition entry.
class VerifyWithClassifier : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZOKInitKanjiData(), 0);
        ZOK2SetCharClass0(0xFF00);
        ASSERT_EQ(ZOKInitKanjiRcg(), 0);
        saved_ = recogParameters;
        recogParameters = kDefaultRecogParameters;
        ZOKTateYokoFlag = 0;
    }
    void TearDown() override {
        recogParameters = saved_;
        ZOKFreeKanjiRcg();
        ZOK2SetCharClass0(0xFF00);
        EXPECT_EQ(ZOKFreeKanjiData(), 0);
    }
    // Recognises the glyph; the code the verification settled on (the
    // selected candidate, the first when nothing was selected).
    uint16_t Read(char32_t cp, _ZOK_CandInf* rec) {
        testkit::GlyphImage g = testkit::DrawGlyph(cp, kGlyphSize);
        *rec = _ZOK_CandInf{};
        const int h = g.box.y2 - g.box.y1 + 1;
        rec->flags2 = static_cast<int16_t>((kGlyphSize - g.top - h / 2) * 100 / kGlyphSize);
        rec->rect = ZOK_RECT{g.box.x1, g.box.y1, static_cast<int16_t>(g.box.x2 - g.box.x1 + 1),
                             static_cast<int16_t>(h)};
        _OTBOX* box = &g.box;
        int confidence = 0, second = 0;
        EXPECT_EQ(ZOKRecogKanji(rec, &g.image, &box, kLineSize, kLineSize,
                                OffsetOnCentredLine(kLineSize, g.top), &confidence, &second),
                  0);
        return SelectedCode(*rec);
    }
    uint32_t saved_ = 0;
};

TEST_F(VerifyWithClassifier, TheRightCodeIsChosen) {
    struct Case {
        char32_t glyph;
        uint16_t want;
    };
    const Case cases[] = {{U'ば', 0x82CE}, {U'ぱ', 0x82CF}, {U'は', 0x82CD}, {U'ビ', 0x8372},
                          {U'ピ', 0x8373}, {U'エ', 0x8347}, {U'工', 0x8D48}, {U'。', 0x8142}};
    for (const Case& c : cases) {
        _ZOK_CandInf rec{};
        EXPECT_EQ(Read(c.glyph, &rec), c.want)
            << "U+" << std::hex << static_cast<int>(c.glyph) << " first " << rec.nominee[0].code << " second "
            << rec.nominee[1].code;
    }
}

TEST_F(VerifyWithClassifier, DisabledCodeIsNeverSelected) {
    // Symbols only: ＃ may not become 井, and its selection bits stay.
    ZOK2SetCharClass0(0x2000);
    ArtBox b = MakeArtBox({"..........", "..#...#...", ".########.", "..#...#...", ".########.", "..#...#...",
                           ".........."},
                          6, 6);
    heightPercent = widthPercent = 100;
    SetCandidates(&b.record, {0x8194, 0x88E4});
    b.record.flags2 = static_cast<int16_t>(b.record.flags2 | (1 << 11));
    VerifyLookAlikes(&b.record, 6);
    EXPECT_EQ(SelectedIndex(&b.record), 1);
    EXPECT_EQ(b.record.nominee[0].code, 0x8194);
    ZOK2SetCharClass0(0xFF00);
    SetCandidates(&b.record, {0x8194, 0x88E4});
    VerifyLookAlikes(&b.record, 6);
    EXPECT_EQ(SelectedCode(b.record), 0x88E4);
}

TEST_F(VerifyWithClassifier, MarkPartsAreComparedWithTheMarkCategories) {
    ASSERT_EQ(CategoryTable[9][0], 0x814A);   // ゛
    ASSERT_EQ(CategoryTable[10][0], 0x814B);  // ゜
    struct Case {
        char32_t glyph;
        int want;
    };
    // ゛ has two strokes (step 3); ゜ a pocket (step 1).
    for (const Case& c : {Case{U'゛', 8}, Case{U'゜', 9}}) {
        testkit::GlyphImage g = testkit::DrawGlyph(c.glyph, kGlyphSize);
        _ZOK_CandInf rec{};
        SetCandidates(&rec, {0x82CE});
        MakeCurrentBox(g.image, g.box.x1, g.box.y1, g.box.x2, g.box.y2, kLineSize, kLineSize, &rec);
        EXPECT_EQ(shape::SubBoxHoleClass(1, 1, RecogBox.width, RecogBox.height, &rec), c.want)
            << std::hex << static_cast<int>(c.glyph);
    }
}

// バ/パ: one stroke of the mark alone in the corner reads like neither mark
// (both about 4000 away); the ring's margin would make it パ, so the
// classifier's reading stands.
TEST_F(VerifyWithClassifier, OneStrokeOfTheMarkLeavesTheClassifiersReading) {
    const struct {
        const char* name;
        std::initializer_list<uint16_t> candidates;
        uint16_t selected;
    } cases[] = {
        {"バ read first", {0x836F, 0x8370}, 0x836F},
        {"パ read first", {0x8370, 0x836F}, 0x8370},
    };
    for (const auto& c : cases) {
        ArtBox b = MakeArtBox(kScannedBa, kScannedBaLineSize, kScannedBaCentreOffset);
        SetCandidates(&b.record, c.candidates, 36);
        VerifyLookAlikes(&b.record, kScannedBaLineSize);
        EXPECT_EQ(SelectedCode(b.record), c.selected) << c.name;
    }
}

TEST_F(VerifyRules, MarkPartsUndecidedWithoutTheDictionary) {
    testkit::GlyphImage g = testkit::DrawGlyph(U'゛', kGlyphSize);
    _ZOK_CandInf rec{};
    SetCandidates(&rec, {0x82CE});
    MakeCurrentBox(g.image, g.box.x1, g.box.y1, g.box.x2, g.box.y2, kLineSize, kLineSize, &rec);
    EXPECT_EQ(shape::SubBoxHoleClass(1, 1, RecogBox.width, RecogBox.height, &rec), 99);
}

}  // namespace
