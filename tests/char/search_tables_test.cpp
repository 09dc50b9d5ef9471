// The shortlist rules as tables of cases (StageIsFinal, LimitShortlistSize),
// the bucket boundaries, the generated tables of the build's dictionaries
// (CategoryBuckets rows, broad lists, clusters, common categories,
// companions), the loader's refusal of tables made for another dictionary,
// and the numeric-mode lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kanji/char/dict/builtin_tables.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/char/dict/dict_tables.h"
#include "kanji/char/classifier/full_mode_exclusions.h"
#include "kanji/char/classifier/shortlist_search.h"
#include "kanji/char/classifier/size_buckets.h"
#include "kanji/char/classifier/suji_mode.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "platform/basis/process/dict_dir.h"
#include "platform/basis/process/memory.h"
#include "tests/char/dict_test_support.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

// One input of StageIsFinal with its expected answer; the text is printed when the row fails, as
// the numbers alone would not tell which rule broke.
struct StageCase {
    const char* what;
    StageInput in;
    bool final;
};

// Builds an input in which only the named values matter. The fields not set stay zero, so probe
// mode is off and there is no earlier first code, and both best codes equal the first candidate,
// so the rule about differing best codes stays out of play.
StageInput Stage(int s, int aA, int hP, uint16_t c1, uint16_t d1, uint16_t d2) {
    StageInput in{};
    in.stage = s;
    in.adjustedAspect = aA;
    in.heightPercent = hP;
    in.c1 = c1;
    in.d1 = d1;
    in.d2 = d2;
    in.meshBestCode = in.periBestCode = c1;
    return in;
}

TEST(ShortlistRules, StageIsFinalTable) {
    constexpr uint16_t kKanji = 0x88A4, kKana = 0x82A0, kLevel2 = 0x98A6, kDot = 0x8145;
    // The first five rows use distances 900 and 910, which fail both distance rules: 900 is not
    // below 830, and the gap of 10 is less than 900 / 20 = 45. A true there can only come from the
    // shape or kana rule under test. At a first distance of 500 the needed gap is 25, so 524 is
    // too close and 525 is enough.
    std::vector<StageCase> cases = {
        {"later stage, not square: final", Stage(1, 130, 90, kKanji, 900, 910), true},
        {"later stage, short: final", Stage(2, 100, 84, kKanji, 900, 910), true},
        {"stage 0, flat: final", Stage(0, 59, 90, kKanji, 900, 910), true},
        {"stage 0, low: final", Stage(0, 100, 79, kKanji, 900, 910), true},
        {"stage 1, kana first: final", Stage(1, 100, 90, kKana, 900, 910), true},
        {"stage 1, middle dot first: not final", Stage(1, 100, 90, kDot, 500, 900), false},
        {"stage 1, very square kana goes on, clear gap", Stage(1, 100, 96, kKana, 500, 900), true},
        {"stage 0, far first distance: not final (square)", Stage(0, 100, 90, kKanji, 981, 2000), false},
        {"stage 0, far first, outside 71..119: final", Stage(0, 130, 90, kKanji, 981, 2000), true},
        {"stage 0, far middle dot: not final", Stage(0, 130, 90, kDot, 981, 2000), false},
        {"stage 0, 980 is not far", Stage(0, 100, 90, kKanji, 980, 2000), false},
        {"distance 0: final", Stage(0, 100, 90, kDot, 0, 0), true},
        {"stage 0, し first: not final", Stage(0, 100, 90, 0x82B5, 500, 900), false},
        {"close second (20 gap < 1/20): not final", Stage(0, 100, 90, kKanji, 500, 524), false},
        {"gap of exactly 1/20: final", Stage(0, 100, 90, kKanji, 500, 525), true},
        {"first distance 830: not final", Stage(0, 100, 90, kKanji, 830, 2000), false},
        {"829: final", Stage(0, 100, 90, kKanji, 829, 2000), true},
        {"level-2 kanji: not final", Stage(0, 100, 90, kLevel2, 500, 900), false},
        {"common pass, clear: final", Stage(-1, 100, 50, kKana, 500, 900), true},
        {"common pass: the middle-dot rule is for the cluster stages", Stage(-1, 100, 50, kDot, 500, 900), true},
    };
    // The same values as the clear common pass above, which is final; only the second best code
    // differs, so the false must come from that.
    StageInput split = Stage(-1, 100, 50, kKana, 500, 900);
    split.periBestCode = 0x82A2;
    cases.push_back({"common pass, best codes differ: not final", split, false});
    // Distances 990 and 991 would keep the search going at this stage; the code of the record's
    // first candidate alone turns the answer to final. The probe case below uses the same
    // distances for the same reason.
    StageInput merged = Stage(1, 100, 90, kKanji, 990, 991);
    merged.recordFirstCode = 0x309;
    cases.push_back({"merged box after a digit: final", merged, true});
    StageInput probe = Stage(0, 100, 90, kKanji, 990, 991);
    probe.probeMode = true;
    cases.push_back({"probe mode: every stage final", probe, true});
    for (const StageCase& c : cases) EXPECT_EQ(StageIsFinal(c.in), c.final) << c.what;
}

TEST(ShortlistRules, LimitShortlistSizeTable) {
    struct Case {
        const char* what;
        ShortlistLimitInput in;
        int size, want;
    };
    // Each input holds the one-slot flag, the two best codes, the distances m and p and the count
    // c. In the third row c is 7 but the size is already 5, so 5 stays. For two slots both limits
    // must hold: 300 with 200 cuts the list to 10, while 301 with 200 or 300 with 201 leaves 35.
    // Equal kana codes cut it to 2 even at distances of 900.
    const Case cases[] = {
        {"one clear best slot: max(c, 3)", {true, 0x88A4, 0x88A4, 500, 200, 1}, 35, 3},
        {"one clear best slot, c above 3", {true, 0x88A4, 0x88A4, 500, 200, 7}, 35, 7},
        {"the size only shrinks", {true, 0x88A4, 0x88A4, 500, 200, 7}, 5, 5},
        {"m above 500", {true, 0x88A4, 0x88A4, 501, 200, 1}, 35, 35},
        {"Greek best code", {true, 0x83A0, 0x83A0, 200, 100, 1}, 35, 10},
        {"0x8273 best code", {true, 0x8273, 0x8273, 200, 100, 1}, 35, 10},
        {"two slots, same kana code: max(c, 2)", {false, 0x82A0, 0x82A0, 900, 900, 0}, 35, 2},
        {"two slots, different kana", {false, 0x82A0, 0x82A2, 900, 900, 0}, 35, 35},
        {"two slots, close: 10", {false, 0x88A4, 0x88A5, 300, 200, 0}, 35, 10},
        {"two slots, m 301", {false, 0x88A4, 0x88A5, 301, 200, 0}, 35, 35},
        {"two slots, p 201", {false, 0x88A4, 0x88A5, 300, 201, 0}, 35, 35},
    };
    for (const Case& c : cases) EXPECT_EQ(LimitShortlistSize(c.in, c.size), c.want) << c.what;
}

TEST(SizeBuckets, BoundaryTable) {
    struct Case {
        int hP, aA, cP, want;
    };
    // The rows stand in pairs on either side of a limit. Height 39, 59 and 60 fall in three
    // different bands. In the lowest band an aspect of 29 or less gives buckets 0 to 2 and a
    // larger one 3 to 5, with the centre position choosing among the three: 84 gives 0, 83 and 17
    // give 1, and 16 gives 2.
    const Case horizontal[] = {
        {10, 20, 90, 0},  {39, 29, 84, 0},  {39, 29, 83, 1},  {39, 29, 17, 1},  {39, 29, 16, 2},
        {39, 30, 67, 3},  {39, 30, 66, 4},  {39, 30, 26, 4},  {39, 30, 25, 5},  {40, 231, 50, 6},
        {40, 230, 50, 9}, {59, 45, 50, 7},  {59, 46, 67, 8},  {59, 46, 66, 9},  {59, 46, 34, 9},
        {59, 46, 33, 10}, {60, 801, 50, 11}, {60, 800, 50, 12}, {60, 231, 50, 12}, {60, 230, 50, 14},
        {60, 59, 50, 13}, {60, 60, 50, 14}, {100, 100, 50, 14},
    };
    for (const Case& c : horizontal)
        EXPECT_EQ(HorizontalBucket(c.hP, c.aA, c.cP), c.want) << c.hP << " " << c.aA << " " << c.cP;
    // Vertical lines need a fourth measure, wP: at height 54, aspect 66 and centre 30, a value of
    // 55 gives bucket 9 and 56 gives bucket 10.
    struct VCase {
        int hP, aA, cP, wP, want;
    };
    // The limits are not those of horizontal lines: the top height band starts at 55 instead of
    // 60, and in it an aspect of 201 already gives bucket 12, where the horizontal table needs
    // 231.
    const VCase vertical[] = {
        {39, 24, 90, 10, 0},  {39, 25, 84, 10, 1},  {39, 25, 55, 10, 2},   {39, 25, 45, 10, 2},
        {39, 25, 30, 40, 3},  {39, 351, 30, 41, 4}, {39, 350, 30, 41, 5},  {39, 100, 44, 30, 5},
        {40, 231, 50, 50, 6}, {54, 65, 50, 50, 7},  {54, 66, 84, 50, 8},   {54, 66, 30, 55, 9},
        {54, 66, 30, 56, 10}, {55, 801, 50, 5, 11}, {55, 201, 50, 20, 12}, {55, 200, 50, 50, 14},
        {55, 59, 50, 90, 13}, {55, 60, 50, 90, 14},
    };
    for (const VCase& c : vertical)
        EXPECT_EQ(VerticalBucket(c.hP, c.aA, c.cP, c.wP), c.want) << c.hP << " " << c.aA << " " << c.cP << " " << c.wP;
    // There are 15 buckets but only 14 digit and Latin lists, so bucket 14 shares the list of
    // bucket 13.
    EXPECT_EQ(DigitLatinListOf(13), 13);
    EXPECT_EQ(DigitLatinListOf(14), 13);
    EXPECT_EQ(DigitLatinListOf(12), 12);
}

// Loads the dictionaries and their tables before each test and frees them after it, because the
// tables are globals that the tests read directly. If an assertion in SetUp fails the test body
// does not run, but TearDown still does.
class GeneratedTables : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZOKInitKanjiData(), 0);
        ASSERT_TRUE(BuiltinTablesLoaded());
    }
    void TearDown() override { EXPECT_EQ(ZOKFreeKanjiData(), 0); }
    // Searches row by row and gives 0xFFFF for a code without a row, a value that none of the
    // expected masks has, so a missing row shows as a failure.
    static uint16_t MaskOf(uint16_t code) {
        for (int i = 0; i < CategoryBucketCount; ++i)
            if (CategoryBuckets[i].code == code) return CategoryBuckets[i].mask;
        return 0xFFFF;
    }
    // Copies a list up to its closing 0xFFFF, which is left out; a null list comes back empty.
    static std::vector<uint16_t> List(const uint16_t* p) {
        std::vector<uint16_t> out;
        for (; p && *p != 0xFFFF; ++p) out.push_back(*p);
        return out;
    }
};

// Bit b of a mask stands for bucket b. 0x7708 is buckets 3, 8, 9, 10, 12, 13 and 14; １ has 0x7F08,
// which adds bucket 11 for its narrow form. The numeric-mode lists are built from these masks, so
// a change here also moves the list lengths tested further down.
TEST_F(GeneratedTables, CategoryBucketsReproduceTheTellingRows) {
    EXPECT_EQ(CategoryBucketCount, 3961);
    EXPECT_EQ(CategoryBuckets[0].code, 0x8141);
    EXPECT_EQ(CategoryBuckets[3960].code, 0xEA74);
    for (uint16_t digit : {0x824F, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258})
        EXPECT_EQ(MaskOf(digit), 0x7708) << std::hex << digit;
    EXPECT_EQ(MaskOf(0x8250), 0x7F08);
    for (uint16_t mark : {0x8141, 0x8142, 0x8143, 0x8144}) EXPECT_EQ(MaskOf(mark), 0x0430);
    for (uint16_t mark : {0x8146, 0x8147}) EXPECT_EQ(MaskOf(mark), 0x1040);
    for (uint16_t dash : {0x815B, 0x815C, 0x817C, 0x88EA}) EXPECT_EQ(MaskOf(dash), 0x0012);
    EXPECT_EQ(MaskOf(0x815D), 0x00B7);
    int kanji = 0, bucket14 = 0;
    for (int i = 0; i < CategoryBucketCount; ++i) {
        if (CategoryBuckets[i].code < 0x889F) continue;
        ++kanji;
        // The comparison adds 1 only when the mask is exactly 0x4000, so a kanji that has bucket
        // 14 along with others does not count.
        bucket14 += CategoryBuckets[i].mask == 0x4000;
    }
    EXPECT_GT(bucket14, kanji * 99 / 100);
}

TEST_F(GeneratedTables, BroadListsAndClusters) {
    const std::vector<uint16_t> broad = List(HorizontalLists[14]);
    // The generator writes the full search's exclusion list as the broad list.
    const std::vector<uint16_t> expected(std::begin(kFullModeExcluded), std::end(kFullModeExcluded));
    ASSERT_EQ(expected.size(), 53u);
    EXPECT_EQ(broad, expected);
    const std::vector<uint16_t> vbroad = List(VerticalLists[14]);
    EXPECT_GE(vbroad.size(), 50u);
    EXPECT_LE(vbroad.size(), 75u);
    // 、 and 。 never stand square in a vertical line; 愛 does.
    EXPECT_TRUE(std::count(vbroad.begin(), vbroad.end(), 0) && std::count(vbroad.begin(), vbroad.end(), 1));
    EXPECT_FALSE(std::count(vbroad.begin(), vbroad.end(), FindCategoryByCode(0x88A4)));
    // Every listed bucket of either direction holds categories of the dictionary only.
    for (int b = 0; b < 14; ++b)
        for (uint16_t c : List(HorizontalLists[b])) ASSERT_LT(c, CategoryCount - kVerticalFormCategories);
    // Clusters: 100, rising offsets, every drawable kanji a member somewhere.
    EXPECT_EQ(ClusterOffsets[0], 0u);
    // Cluster c owns the members from ClusterOffsets[c] up to but not including ClusterOffsets[c +
    // 1], so 100 clusters need 101 offsets. Two equal offsets are allowed and mean an empty
    // cluster. A category may belong to several clusters, which is why the members are gathered in
    // a set.
    std::set<uint16_t> members;
    for (int c = 0; c < 100; ++c) {
        EXPECT_LE(ClusterOffsets[c], ClusterOffsets[c + 1]);
        for (uint32_t k = ClusterOffsets[c]; k < ClusterOffsets[c + 1]; ++k) members.insert(ClusterMembers[k]);
    }
    for (uint16_t code : {0x88A4, 0x8ED0, 0x93FA, 0x8CEA}) EXPECT_TRUE(members.count(FindCategoryByCode(code)));
}

// The broad-list marks made at load name exactly the categories of the two
// broad lists.
TEST_F(GeneratedTables, BroadListMarksFollowTheLists) {
    ASSERT_NE(BroadListMarks, nullptr);
    const std::vector<uint16_t> h = List(HorizontalLists[14]), v = List(VerticalLists[14]);
    // Going through every category, and not just the listed ones, also catches a mark set on a
    // category that neither list holds.
    for (int c = 0; c < CategoryCount; ++c) {
        const bool inH = std::count(h.begin(), h.end(), c) > 0, inV = std::count(v.begin(), v.end(), c) > 0;
        ASSERT_EQ((BroadListMarks[c] & kHorizontalBroadMark) != 0, inH) << c;
        ASSERT_EQ((BroadListMarks[c] & kVerticalBroadMark) != 0, inV) << c;
    }
}

// The packed pre-screens of every category are those of its live records,
// the vertical forms' too while the vertical set is live.
TEST_F(GeneratedTables, ScreenPacksFollowTheLiveRecords) {
    // Direction 1 comes first and 0 last, so the horizontal forms are live again when the test
    // ends. The packs are copies of record data; a switch that replaced the records but not the
    // packs would fail in one of the two rounds.
    for (int direction : {1, 0}) {
        SwitchDirectionForms(direction);
        for (int c = 0; c < CategoryCount; ++c) {
            const ScreenPack* mesh = MeshScreenPackOf(c);
            const ScreenPack* peri = PeriScreenPackOf(c);
            ASSERT_NE(mesh, nullptr) << c;
            ASSERT_NE(peri, nullptr) << c;
            for (int k = 0; k < jocrdic::kScreenPositions; ++k) {
                ASSERT_EQ(mesh->pos[k], MeanTable[c]->screenPos[k]) << c;
                // The reference byte is the record's mean at the screened position, not at index
                // k: a pack whose position k is 12 must hold mean[12] there.
                ASSERT_EQ(mesh->ref[k], MeanTable[c]->mean[MeanTable[c]->screenPos[k]]) << c;
                ASSERT_EQ(peri->pos[k], PeriMeanTable[c]->screenPos[k]) << c;
                ASSERT_EQ(peri->ref[k], PeriMeanTable[c]->mean[PeriMeanTable[c]->screenPos[k]]) << c;
            }
            // The lanes after the used positions must be zero in both packs; joining the four
            // bytes with | gives 0 only if each of them is 0.
            for (int k = jocrdic::kScreenPositions; k < kScreenPackLanes; ++k)
                ASSERT_EQ(mesh->pos[k] | mesh->ref[k] | peri->pos[k] | peri->ref[k], 0) << c;
        }
    }
    EXPECT_EQ(MeshScreenPackOf(-1), nullptr);
    EXPECT_EQ(MeshScreenPackOf(CategoryCount), nullptr) << "no record past the dictionary";
}

TEST_F(GeneratedTables, CommonCategoriesAndCompanions) {
    ASSERT_EQ(CommonCategoryCount, 225);
    // The expected indices fix the runs: entry 130 is 272 = 142 + 130, as in an unbroken run from
    // 142, and the next entry jumps to 275. The last 21 entries start at index 204 and must be
    // kanji, whose categories begin at 445.
    const std::vector<uint16_t> common(CommonCategories, CommonCategories + CommonCategoryCount);
    EXPECT_EQ(common.front(), 142);
    EXPECT_EQ(common[130], 272);
    EXPECT_EQ(common[131], 275);
    EXPECT_EQ(common[203], 349);
    for (int k = 204; k < 225; ++k) EXPECT_GE(common[k], 445) << k;  // 21 kanji
    for (uint16_t code : {0x93F1, 0x8CFB, 0x8D48, 0x97CD}) {         // 二 口 工 力
        EXPECT_TRUE(std::count(common.begin(), common.end(), FindCategoryByCode(code))) << std::hex << code;
    }
    // Looks for the pair in the given order only. The list has no count and ends at the first
    // negative category.
    auto companion = [](int a, int b) {
        for (const CompanionPair* p = CompanionPairs; p->category >= 0; ++p)
            if (p->category == a && p->companion == b) return true;
        return false;
    };
    const int ka = FindCategoryByCode(0x834A), chikara = FindCategoryByCode(0x97CD);
    // カ and 力 look alike, so the pair has to be stored both ways: whichever of the two is found
    // first must bring in the other.
    EXPECT_TRUE(companion(ka, chikara));
    EXPECT_TRUE(companion(chikara, ka));
    EXPECT_TRUE(companion(FindCategoryByCode(0x8250), FindCategoryByCode(0x8162)));  // １ ｜
    int previous = -1;
    // Categories may repeat but not fall, so all companions of one category stand next to each
    // other.
    for (const CompanionPair* p = CompanionPairs; p->category >= 0; ++p) {
        EXPECT_GE(p->category, previous);
        previous = p->category;
    }
}

TEST(GeneratedTablesLoader, TablesOfAnotherDictionaryAreRefused) {
    // The build's tables beside a synthetic dictionary: another category set.
    const std::string dir = testkit::ScratchDir("char_tables_foreign");
    chartest::SyntheticDict d;
    d.Write(dir);
    const std::string source = basis::DictionaryDirUtf8() + "/jocrtab.dic";
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << source;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    {
        // While the scope lives, the dictionaries are read from the scratch directory; the inner
        // block ends it before the second half sets its own.
        chartest::DictDirScope scope(dir);
        EXPECT_EQ(ZOKInitKanjiData(), 0);  // no tables: the full comparison serves
        EXPECT_FALSE(BuiltinTablesLoaded());
        // The unnamed stream is destroyed at the end of the statement, which writes out and closes
        // the file before the next start reads it.
        std::ofstream(dir + "/jocrtab.dic", std::ios::binary) << bytes;
        EXPECT_EQ(ZOKInitKanjiData(), 512);
        EXPECT_FALSE(BuiltinTablesLoaded());
        // A refused table file fails the whole start, so no category record may be left behind,
        // and the free that follows must still return 0.
        EXPECT_EQ(CategoryTable[0], nullptr);
        EXPECT_EQ(ZOKFreeKanjiData(), 0);
    }
    // The right dictionary with a cut or lengthened table file.
    const std::string real = testkit::ScratchDir("char_tables_cut");
    for (const char* name : {"jocr1.dic", "jocr2.dic", "jocr3.dic"}) {
        std::ifstream f(basis::DictionaryDirUtf8() + "/" + name, std::ios::binary);
        std::ofstream(real + "/" + name, std::ios::binary) << f.rdbuf();
    }
    chartest::DictDirScope scope(real);
    // One byte short, one byte long, and cut off soon after the header. The added byte is built as
    // a string of length 1 because a plain "\0" literal would append nothing.
    for (const std::string& broken : {bytes.substr(0, bytes.size() - 1), bytes + std::string(1, '\0'),
                                      bytes.substr(0, 20)}) {
        std::ofstream(real + "/jocrtab.dic", std::ios::binary | std::ios::trunc) << broken;
        const long before = ZOKBasisLiveBlocks();
        EXPECT_EQ(ZOKInitKanjiData(), 512) << broken.size();
        EXPECT_EQ(ZOKFreeKanjiData(), 0);
        EXPECT_LE(ZOKBasisLiveBlocks(), before);
    }
    // The intact bytes load from the same directory, which shows that the three refusals came from
    // the changed length and not from the copied dictionaries.
    std::ofstream(real + "/jocrtab.dic", std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(ZOKInitKanjiData(), 0);
    EXPECT_TRUE(BuiltinTablesLoaded());
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
}

// Offset of the bucket row of `code` in the bytes of a jocrtab.dic, or npos:
// past the magic, count, fingerprint and the 44 category lists.
size_t BucketRowOffset(const std::string& tab, uint16_t code) {
    constexpr size_t kListsStart = 8 + 2 + 4;
    constexpr int kLists = 15 + 15 + 14;
    // Numbers are stored high byte first: the bytes 0x82 0x4F read as 0x824F. A read past the end
    // gives 0, so a short file ends the walk without touching memory outside the string.
    auto u16 = [&tab](size_t at) {
        return at + 2 <= tab.size() ? static_cast<size_t>(static_cast<uint8_t>(tab[at]) << 8 | static_cast<uint8_t>(tab[at + 1]))
                                    : 0;
    };
    size_t at = kListsStart;
    // Each list is a 2-byte count followed by that many 2-byte entries; a list of 53 entries moves
    // the position on by 2 + 106 = 108 bytes.
    for (int k = 0; k < kLists; ++k) at += 2 + 2 * u16(at);
    const size_t rows = u16(at);
    // A row is four bytes, the code and then the mask, so a caller finds the mask at the returned
    // offset plus 2.
    for (size_t r = 0, row = at + 2; r < rows && row + 4 <= tab.size(); ++r, row += 4)
        if (u16(row) == code) return row;
    return std::string::npos;
}

// The build's dictionaries with the bucket mask of ０ cleared: no bucket can
// take it, so the default numeric set cannot be made and the start fails.
TEST(GeneratedTablesLoader, NumericModeThatCannotBeSetFailsTheStart) {
    const std::string dir = testkit::ScratchDir("char_tables_no_digit_bucket");
    for (const char* name : {"jocr1.dic", "jocr2.dic", "jocr3.dic"}) {
        std::ifstream f(basis::DictionaryDirUtf8() + "/" + name, std::ios::binary);
        ASSERT_TRUE(f) << name;
        std::ofstream(dir + "/" + name, std::ios::binary) << f.rdbuf();
    }
    std::ifstream in(basis::DictionaryDirUtf8() + "/jocrtab.dic", std::ios::binary);
    std::string tab((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t row = BucketRowOffset(tab, 0x824F);
    ASSERT_NE(row, std::string::npos);
    // Only the two mask bytes change and the length stays the same, so the file passes the
    // loader's checks and the start fails later, with 513 instead of the 512 of a refused file.
    tab[row + 2] = tab[row + 3] = '\0';
    std::ofstream(dir + "/jocrtab.dic", std::ios::binary) << tab;
    chartest::DictDirScope scope(dir);
    EXPECT_EQ(ZOKInitKanjiData(), 513);
    EXPECT_EQ(ZOKFreeKanjiData(), 0);
}

TEST(GeneratedTablesLoader, MemoryFailuresGiveOneAndLeakNothing) {
    const long before = ZOKBasisLiveBlocks();
    int failures = 0;
    // Each round makes a different allocation fail, from the first to the 24th. A start that needs
    // fewer blocks than the chosen number succeeds, so both statuses are allowed.
    for (int failing = 1; failing <= 24; ++failing) {
        ZOKBasisFailAllocation(failing);
        const int status = ZOKInitKanjiData();
        // The failure is switched off before the checks, so that a later allocation is not hit by
        // a setting left over from this round.
        ZOKBasisFailAllocation(0);
        EXPECT_TRUE(status == 0 || status == 1) << failing;
        failures += status == 1;
        if (status == 0) {
            EXPECT_TRUE(BuiltinTablesLoaded());
        }
        EXPECT_EQ(ZOKFreeKanjiData(), 0);
        // The count is compared in every round, so a leak is reported with the number of the
        // allocation that caused it.
        EXPECT_EQ(ZOKBasisLiveBlocks(), before) << failing;
    }
    EXPECT_GT(failures, 16);  // every block up to and including the tables'
}

TEST_F(GeneratedTables, CodeLookupCoversTheFirst3961Categories) {
    // [0, min(N - 21, 3961)): the last kanji is found, the vertical forms are not.
    EXPECT_EQ(FindCategoryByCode(0xEA74), 3960);
    // The vertical form lies past the searched range and is reported as -1, although its record is
    // in the dictionary.
    EXPECT_EQ(FindCategoryByCode(0xF040), -1);
    ZOK2SetCharClass0(0xFF00);
    EXPECT_EQ(IsCodeEnabled(0xEA74), 1);
    EXPECT_EQ(IsCodeEnabled(0xF040), 1);  // every class on: any code in range
    ZOK2SetCharClass0(0x0100);            // kanji only
    EXPECT_EQ(IsCodeEnabled(0xEA74), 1);
    EXPECT_EQ(IsCodeEnabled(0xF040), 0);
    EXPECT_EQ(IsCodeEnabled(0x82A0), 0);
    ZOK2SetCharClass0(0x0200);  // hiragana: small kana through their large forms
    EXPECT_EQ(IsCodeEnabled(0x829F), 1);
    EXPECT_EQ(IsCodeEnabled(0x8140), 0);
    ZOK2SetCharClass0(0xFF00);
}

TEST_F(GeneratedTables, NumericModeListsFollowTheBucketMasks) {
    int count = -1;
    uint16_t codes[100];
    ASSERT_EQ(ZOKGetCharInfo(&count, codes), 0);
    ASSERT_EQ(count, 14);
    const uint16_t defaults[] = {0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255,
                                 0x8256, 0x8257, 0x8258, 0x8143, 0x8144, 0x8146, 0x815D};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(codes[i], defaults[i]);
    // The default set is closed by a 0 after its 14 codes, so a reader can stop there without the
    // count.
    EXPECT_EQ(codes[14], 0);
    // Bucket 3 (0x7708 has bit 3): the ten digits; bucket 11 only １ (0x7F08).
    EXPECT_EQ(SujiListLength(3), 10);
    EXPECT_EQ(SujiListLength(11), 1);
    EXPECT_EQ(SujiBucketLists[11][0], FindCategoryByCode(0x8250));
    // ‐ (0x00B7) is in buckets 0, 1, 2, 4, 5 and 7.
    EXPECT_EQ(SujiListLength(0), 1);
    // Each refusal has its own status: 524 for a code already in the set, 521 for one that cannot
    // be taken, and 522 for removing a code that is no longer there.
    EXPECT_EQ(ZOKAddCharInSujiMode(0x8250), 524);
    EXPECT_EQ(ZOKAddCharInSujiMode(0x4141), 521);
    EXPECT_EQ(ZOKDelCharInSujiMode(0x8250), 0);
    // １ was the only entry of bucket 11, so removing it empties that list: a deletion must reach
    // the bucket lists as well as the set.
    EXPECT_EQ(SujiListLength(11), 0);
    EXPECT_EQ(ZOKDelCharInSujiMode(0x8250), 522);
    // Fill the set with kanji (bucket 14 only) up to 100; the 101st is refused.
    int added = 13;
    for (int i = 445; added < 100; ++i)
        if (ZOKAddCharInSujiMode(CategoryCode(i)) == 0) ++added;
    EXPECT_EQ(ZOKAddCharInSujiMode(CategoryCode(1000)), 520);
    // Bucket 14: the nine digits left and 86 of the 87 kanji (categories 445
    // to 531); 一 (category 520, mask 0x0012) goes to buckets 1 and 4 instead.
    EXPECT_EQ(SujiListLength(14), 9 + 86);
    // The reset drops the added kanji and brings back the removed １, which is seen in bucket 11
    // having one entry again.
    EXPECT_EQ(ZOKResetAddChar(), 0);
    ASSERT_EQ(ZOKGetCharInfo(&count, codes), 0);
    EXPECT_EQ(count, 14);
    EXPECT_EQ(SujiListLength(11), 1);
}

TEST(NumericMode, AHundredEntryListIsBoundedAtAHundred) {
    // Without a closing 0xFFFF anywhere, the length must stop at the 100 entries of the row and
    // not run on into the next bucket's list. Once entry 40 is the end mark, entries 0 to 39
    // count.
    for (auto& list : SujiBucketLists) std::fill(std::begin(list), std::end(list), 7);
    EXPECT_EQ(SujiListLength(0), 100);
    SujiBucketLists[0][40] = 0xFFFF;
    EXPECT_EQ(SujiListLength(0), 40);
    // Buckets run from 0 to 14, so 15 has no list and must give 0 without reading past the array.
    EXPECT_EQ(SujiListLength(15), 0);
    // The lists are global, so the filler is replaced by end marks, which leaves every list empty
    // for the tests that follow.
    for (auto& list : SujiBucketLists) std::fill(std::begin(list), std::end(list), 0xFFFF);
}

}  // namespace
