// The line driver of the size revision: category group 1, the neighbour
// choice and its abort on a disabled code, broken box indices, the height
// thresholds with their fallbacks, case and kana choices by size, and the
// small/large partner left as second candidate.
#include <gtest/gtest.h>

#include "kanji/common/records/box_index.h"
#include "kanji/common/objects/zok_line.h"
#include "kanji/smart/code_type.h"
#include "kanji/smart/size_revision.h"
#include "kanji/smart/size_split.h"
#include "size_fixture.h"

using namespace sizetest;

namespace {
int Revise(Line& line, bool horizontal = true) {
    line.Install();
    return ReviseCharSize(0, line.Size(), horizontal);
}
}  // namespace

TEST(CodeType, TableOfTypes) {
    struct Case { uint16_t code; int type; int index; } cases[] = {
        {0x8262, 16, 2}, {0x8260, -1, 0}, {0x829A, 16, 25}, {0x8281, -2, 0}, {0x829F, 8, 0}, {0x82A0, 7, 1},
        {0x82A9, 5, 10}, {0x8340, 10, 0}, {0x834A, 9, 10}, {0x8352, 6, 18}, {0x8383, 10, 0x42},
        {0x8395, 3, 0x8395}, {0x824F, 3, 0x824F}, {0x8250, 3, 0x8250}, {0x8252, 15, 0x8252}, {0x889F, 11, 0x889F},
    };
    for (const Case& c : cases) {
        int index = -99;
        EXPECT_EQ(ClassifyCodeType(c.code, &index), c.type) << std::hex << c.code;
        EXPECT_EQ(index, c.index) << std::hex << c.code;
    }
    EXPECT_EQ(SizeGroupOf(0x889F), SizeGroup::Japanese);
    EXPECT_EQ(SizeGroupOf(0x8352), SizeGroup::Katakana);
    EXPECT_EQ(SizeGroupOf(0x8260), SizeGroup::Latin);
    EXPECT_EQ(SizeGroupOf(0x8144), SizeGroup::Other);
}

TEST(SizeSplit, TwoGroupsAndDegenerateInput) {
    const int twoGroups[] = {10, 11, 10, 20, 21, 20};
    EXPECT_EQ(SplitThreshold(twoGroups, 6, 20), 15);
    const int oneGroup[] = {20, 21, 20, 22};  // means closer than 20 percent
    EXPECT_EQ(SplitThreshold(oneGroup, 4, 20), 21);
    const int same[] = {7, 7, 7};
    EXPECT_EQ(SplitThreshold(same, 3, 20), 7);
    EXPECT_EQ(SplitThreshold(nullptr, 3, 20), 0);
    EXPECT_EQ(SplitThreshold(twoGroups, 0, 20), 0);
}

TEST(ReviseCharSize, CategoryGroupOneLeavesLine) {
    EngineState state;
    ZOKCategoryGroup = 1;
    Line line({{{"ｃ"}, 20, 30}, {{"ｃ"}, 20, 30}});
    EXPECT_EQ(Revise(line), 3);
    EXPECT_EQ(line.First(0), Sjis("ｃ"));
}

TEST(ReviseCharSize, BrokenIndicesGiveUpUnchanged) {
    EngineState state;
    Line line({{{"ｏ"}}, {{"ｏ"}}, {{"ｏ"}}});
    SetBoxNextIndex(&line[1], 1);  // points at itself
    EXPECT_EQ(Revise(line), -1);
    SetBoxNextIndex(&line[1], 99);  // past the table, below last
    line.Install();
    EXPECT_EQ(ReviseCharSize(0, 200, true), -1);
    charBox = nullptr;
    EXPECT_EQ(ReviseCharSize(0, 3, true), -1);
    EXPECT_EQ(line.First(0), Sjis("ｏ"));
}

TEST(ReviseCharSize, NeighbourChoiceSelectsSharedGroup) {
    EngineState state;
    // Ｌ between two kanji with し close behind: し shares both neighbours'
    // group, is selected and then put first; 17 behind it is not examined.
    struct Case { int second; const char* expect; } cases[] = {{516, "し"}, {484, "し"}, {517, "Ｌ"}};
    for (const Case& c : cases) {
        Line line({{{"漢"}}, {{"Ｌ", "し"}, 20, 20, 0, false, {500, c.second}}, {{"字"}}});
        EXPECT_EQ(Revise(line), 4);
        EXPECT_EQ(line.First(1), Sjis(c.expect)) << c.second;
    }
}

// ベ read ぺ first, ペ a hair behind, and the voicing test found the two
// strokes of its mark and selected べ: the neighbour choice must not put the
// katakana ペ in its place; the rule of the へ family then writes ベ.
TEST(ReviseCharSize, NeighbourChoiceKeepsALookAlikeSelection) {
    EngineState state;
    Box read{{"ぺ", "ペ", "べ", "ベ"}, 20, 20, 0, false, {644, 644, 652, 656}};
    read.selected = 2;
    Line line({{{"が"}}, {{"、"}}, read, {{"ク"}}, {{"ト"}}});
    EXPECT_EQ(Revise(line), 6);
    EXPECT_EQ(line.First(2), Sjis("ベ"));
}

TEST(ReviseCharSize, NeighbourChoiceStopsAtOtherGroup) {
    EngineState state;
    Line line({{{"漢"}}, {{"Ｌ", "・", "し"}, 20, 20, 0, false, {500, 501, 502}}, {{"字"}}});
    EXPECT_EQ(Revise(line), 4);
    EXPECT_EQ(line.First(1), Sjis("Ｌ"));
}

TEST(ReviseCharSize, DisabledNeighbourChoiceAbortsLine) {
    EngineState state;
    ZOKCharClass = 0;  // nothing enabled
    Line line({{{"漢"}}, {{"Ｌ", "し"}, 20, 20, 0, false, {500, 505}}, {{"字"}}, {{"ｏ"}, 20, 30}});
    const _ZOK_CandInf before = line[3];
    EXPECT_EQ(Revise(line), -1);
    EXPECT_EQ(line.First(1), Sjis("Ｌ"));
    EXPECT_EQ(line[3].nominee[1].code, before.nominee[1].code);
}

TEST(ReviseCharSize, LatinThresholdFallbackAndSmallO) {
    EngineState state;
    // Two Latin boxes only: TL = round(30 * 0.66) = 20, D = 18.
    struct Case { int w, h; const char* expect; } cases[] = {
        {10, 19, "０"},  // tall and thin
        {19, 19, "Ｏ"},  // as wide as tall
        {15, 17, "ｏ"},  // below 0.9 TL
    };
    for (const Case& c : cases) {
        Line line({{{"漢"}, 30, 30}, {{"ｏ"}, c.w, c.h, 11}, {{"\n"}, 0, 0}});
        EXPECT_EQ(Revise(line), 4);
        EXPECT_EQ(LastSizeThresholds().latin, 20);
        EXPECT_EQ(line.First(1), Sjis(c.expect)) << c.expect;
    }
}

TEST(ReviseCharSize, CaseBySizeWithSplitThreshold) {
    EngineState state;
    // Capitals 30 high, small letters 15: the split lies between them.
    Line line({{{"Ａ"}, 20, 30}, {{"Ｓ"}, 20, 15, 15}, {{"ａ"}, 20, 15, 15}, {{"ｓ"}, 20, 30}, {{"Ｂ"}, 20, 30}});
    EXPECT_EQ(Revise(line), 6);
    EXPECT_GT(LastSizeThresholds().latin, 15);
    EXPECT_LT(LastSizeThresholds().latin, 30);
    EXPECT_EQ(line.First(1), Sjis("ｓ"));
    EXPECT_EQ(line.First(3), Sjis("Ｓ"));
}

// Same-shape letters take their case from the heights the line's other
// letters show (x-height letters a e m n r, capitals and ascenders without
// a twin, digits): a word of small letters only comes back small though
// its heights make one group, a word of capitals stays capital.
TEST(ReviseCharSize, CaseAgainstTheLinesXHeightAndCapitals) {
    EngineState state;
    struct Case { std::vector<Box> boxes; const char* expect; } cases[] = {
        // "once" read ＯｎＣｅ, every letter 14 dots: Ｏ and Ｃ are small.
        {{{{"Ｏ"}, 14, 14, 6}, {{"ｎ"}, 14, 14, 6}, {{"Ｃ"}, 12, 14, 6}, {{"ｅ"}, 13, 14, 6}}, "once"},
        // "ONCE": capitals 20 high stay capital.
        {{{{"Ｏ"}, 20, 20}, {{"Ｎ"}, 18, 20}, {{"Ｃ"}, 18, 20}, {{"Ｅ"}, 16, 20}}, "ONCE"},
        // "sched" read ＳｃＨｅｄ: x-height 14, ascenders 20.
        {{{{"Ｓ"}, 11, 14, 6}, {{"ｃ"}, 12, 14, 6}, {{"ｈ"}, 13, 20}, {{"ｅ"}, 13, 14, 6}, {{"ｄ"}, 13, 20}}, "sched"},
        // Only capitals and a small letter read capital at x-height.
        {{{{"Ｂ"}, 16, 20}, {{"Ｚ"}, 12, 14, 6}, {{"Ｓ"}, 12, 20}}, "BzS"},
        // Only x-height letters: a capital as tall as 1.4 of them stays.
        {{{{"ａ"}, 12, 14, 6}, {{"Ｗ"}, 20, 20}, {{"ｍ"}, 18, 14, 6}}, "aWm"},
    };
    auto ascii = [](uint16_t code) {
        if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + code - 0x8260);
        if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('a' + code - 0x8281);
        return '?';
    };
    for (Case& c : cases) {
        Line line(c.boxes);
        EXPECT_EQ(Revise(line), static_cast<int>(c.boxes.size()) + 1);
        std::string read;
        for (size_t i = 0; i < c.boxes.size(); ++i) read += ascii(line.First(static_cast<int>(i)));
        EXPECT_EQ(read, c.expect);
    }
}

TEST(ReviseCharSize, KanaBySizeAndPartner) {
    EngineState state;
    // Hiragana heights 30, 30, 14, 30: TH splits them; っ/つ by 70 percent.
    struct Case { int h; const char* expect; const char* second; } cases[] = {
        {30, "つ", "っ"},
        {12, "っ", "つ"},
    };
    for (const Case& c : cases) {
        Line line({{{"あ"}, 30, 30}, {{"か"}, 30, 30}, {{"つ"}, 30, c.h, 30 - c.h}, {{"さ"}, 30, 30}, {{"ち"}, 30, 14}});
        EXPECT_EQ(Revise(line), 6);
        EXPECT_EQ(line.First(2), Sjis(c.expect)) << c.h;
        EXPECT_EQ(line[2].nominee[1].code, Sjis(c.second));
        EXPECT_EQ(line[2].nominee[1].score, line[2].nominee[0].score + 1);
    }
}

TEST(SizeSplit, UpperGroupMean) {
    const int twoGroups[] = {10, 11, 9, 20, 21, 19};
    EXPECT_EQ(UpperGroupMean(twoGroups, 6, 20), 20);
    const int oneGroup[] = {20, 21, 22, 21};  // means within 20 %: one group
    EXPECT_EQ(UpperGroupMean(oneGroup, 4, 20), 21);
    EXPECT_EQ(UpperGroupMean(nullptr, 3, 20), 0);
    EXPECT_EQ(UpperGroupMean(twoGroups, 0, 20), 0);
}

// Small kana are told from large ones by their height against the full
// height of the line's kana (ファイル in IPA Gothic at 200 dpi: フ 19, ァ 17,
// イ 23, ル 21 dots high, then a few more large katakana).
TEST(ReviseCharSize, SmallKanaAgainstTheLinesFullHeight) {
    EngineState state;
    struct Case { const char* read; int h; const char* expect; } cases[] = {
        {"ア", 17, "ァ"}, {"ア", 22, "ア"}, {"ツ", 17, "ッ"}, {"ツ", 21, "ツ"}, {"ョ", 16, "ョ"}, {"ヨ", 20, "ヨ"},
    };
    for (const Case& c : cases) {
        Line line({{{"フ"}, 19, 19}, {{c.read}, 17, c.h, 23 - c.h}, {{"イ"}, 18, 23}, {{"ル"}, 25, 21},
                   {{"ジ"}, 23, 24}, {{"ブ"}, 23, 24}, {{"ク"}, 18, 24}, {{"ト"}, 13, 24}});
        EXPECT_EQ(Revise(line), 9);
        EXPECT_EQ(line.First(1), Sjis(c.expect)) << c.read << " " << c.h;
    }
}

TEST(ReviseCharSize, AKanaHeightNearTheThresholdIsReadByItsPlaceAndLeftOpen) {
    // ア 18 dots high, a dot above its threshold: sitting low in the line
    // it is ァ, standing centred it is ア; either way the record is no
    // longer settled, so that the language pass sees the partner too.
    EngineState state;
    struct Case { int y; const char* expect; } cases[] = {{5, "ァ"}, {2, "ア"}};
    for (const Case& c : cases) {
        Line line({{{"フ"}, 19, 21, 1}, {{"ア"}, 17, 18, c.y, false, {}, 0, true}, {{"イ"}, 18, 23}, {{"ル"}, 25, 21, 1},
                   {{"ジ"}, 23, 24}, {{"ブ"}, 23, 24}, {{"ク"}, 18, 24}, {{"ト"}, 13, 24}});
        EXPECT_EQ(Revise(line), 9);
        EXPECT_EQ(line.First(1), Sjis(c.expect)) << c.y;
        EXPECT_EQ(line[1].flags & kFlagSettled, 0) << c.y;
    }
}

TEST(ReviseCharSize, LargeKanaGetsSmallPartnerSecond) {
    EngineState state;
    Line line({{{"あ", "お"}, 20, 20, 0, false, {600, 700}}});
    EXPECT_EQ(Revise(line), 2);
    EXPECT_EQ(line.First(0), Sjis("あ"));
    EXPECT_EQ(line[0].nominee[1].code, Sjis("ぁ"));
    EXPECT_EQ(line[0].nominee[1].score, 601);
    EXPECT_EQ(line[0].nominee[2].code, Sjis("お"));
}

TEST(ReviseCharSize, WriteBackClearsExtras) {
    EngineState state;
    Line line({{{"あ", "お"}}});
    line[0].nominee[0].extra = 7;
    line[0].nominee[1].extra = 9;
    EXPECT_EQ(Revise(line), 2);
    for (const ZOK_NOMINEE& n : line[0].nominee) EXPECT_EQ(n.extra, 0);
}

TEST(ReviseCharSize, PartnerScoreDoesNotWrap) {
    EngineState state;
    Line line({{{"カ"}, 20, 20, 0, false, {0xFFFF}}});
    EXPECT_EQ(Revise(line), 2);
    EXPECT_EQ(line[0].nominee[1].code, Sjis("ヵ"));
    EXPECT_EQ(line[0].nominee[1].score, 0xFFFF);
}

TEST(ReviseCharSize, WritesBackThroughIndices) {
    EngineState state;
    // Boxes 0, 2 and 4 form the line; 1 and 3 belong to no line and stay.
    Line line({{{"Ｉ"}}, {{"｜"}}, {{"｜"}}, {{"｜"}}, {{"Ｉ"}}});
    for (int i : {0, 2}) SetBoxNextIndex(&line[i], i + 2);
    SetBoxNextIndex(&line[4], 5);
    line.Install();
    EXPECT_EQ(ReviseCharSize(0, 5, true), 6);
    EXPECT_EQ(line.First(1), Sjis("｜"));
    EXPECT_EQ(line.First(3), Sjis("｜"));
    EXPECT_EQ(line.First(2), Sjis("Ｉ"));  // between two capitals
}

TEST(ReviseCharSize, VerticalLineUsesVerticalRules) {
    EngineState state;
    Box bar{{"｜"}};
    bar.shape = true;
    Line line({{{"ア"}}, bar, {{"イ"}}});
    EXPECT_EQ(Revise(line, false), 4);
    EXPECT_EQ(line.First(1), Sjis("ー"));
    Line flat({{{"ア"}}, bar, {{"イ"}}});
    EXPECT_EQ(Revise(flat, true), 4);
    EXPECT_EQ(flat.First(1), Sjis("｜"));  // horizontal: no rule changes it
}

TEST(ReviseCharSize, EmptyRangeReturnsLastPlusOne) {
    EngineState state;
    Line line({{{"あ"}}});
    line.Install();
    EXPECT_EQ(ReviseCharSize(0, 0, true), 1);
    EXPECT_EQ(ReviseCharSize(-1, 1, true), -1);
}
