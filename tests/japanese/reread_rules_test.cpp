// The rules of the re-reading passes on hand-built chains: the two
// acceptance tests (line ends inside and at the end, one record against
// two, a digit above 920), the extension of sideways runs (backward and
// forward, width-0 records passed over, the comma never and the digit one
// always a run character), the digit pass's choice of records, the turned
// rect mapped back to the page, and the same-shape code and size tests.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/reread/accept.h"
#include "kanji/charseg/reread/sideways.h"
#include "kanji/charseg/reread/vertical_digits.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/japanese/same_shape.h"
#include "tests/japanese/jp_chain.h"
#include "tests/japanese/jp_fixture.h"

using namespace jptest;

namespace {

// A chain from (code, first distance) pairs; boxes 20 x 20 along x.
std::vector<Rec> Scored(const std::vector<std::pair<uint16_t, uint16_t>>& items) {
    // The pen moves 22 dots for each 20-dot box, so neighbours stand 2 dots apart. A line end gets
    // an empty rect but still takes up its 22 dots.
    std::vector<Rec> recs;
    int x = 0;
    for (auto [code, d1] : items) {
        Rec r;
        r.codes = {code};
        r.scores = {d1};
        r.rect = code == kLineEndCode ? ZOK_RECT{0, 0, 0, 0} : ZOK_RECT{static_cast<int16_t>(x), 0, 20, 20};
        x += 22;
        recs.push_back(r);
    }
    return recs;
}

TEST(RereadAcceptance, TableOfCases) {
    constexpr uint16_t kA = 0x8260, kOne = 0x8250, kNl = kLineEndCode;
    // The two-record cases pin the rounding of the mean: 700 and 801 add up to 1501, which halves
    // to 750 in whole numbers and passes at 750, while 700 and 803 give 751 and fail. For digits,
    // 690 with 920 and 689 with 921 both average 805, so only the bound of 920 on a single digit
    // tells them apart. 800 with 812 gives 806 and fails on the mean alone.
    struct Case {
        const char* name;
        std::vector<Rec> recs;
        int limit;
        bool digits;
        int accepted;
        int records;  // left after the test
    } cases[] = {
        {"mean at the limit", Scored({{kA, 700}, {kA, 801}}), 750, false, 1, 2},
        {"mean above the limit", Scored({{kA, 700}, {kA, 803}}), 750, false, 0, 2},
        {"line end at the end is cut off", Scored({{kA, 700}, {kNl, 0}}), 750, false, 1, 1},
        {"line end in the middle refuses", Scored({{kA, 700}, {kNl, 0}, {kA, 700}}), 750, false, 0, 3},
        {"only a line end", Scored({{kNl, 0}}), 750, false, 0, 0},
        {"one record for the mean test", Scored({{kA, 700}}), 750, false, 1, 1},
        {"one digit is not enough", Scored({{kOne, 700}}), 805, true, 0, 1},
        {"two digits", Scored({{kOne, 700}, {kOne, 900}}), 805, true, 1, 2},
        {"two digits and a closing line end", Scored({{kOne, 700}, {kOne, 900}, {kNl, 0}}), 805, true, 1, 2},
        {"a digit at 920", Scored({{kOne, 690}, {kOne, 920}}), 805, true, 1, 2},
        {"a digit at 921", Scored({{kOne, 689}, {kOne, 921}}), 805, true, 0, 2},
        {"two digits above the old distance", Scored({{kOne, 800}, {kOne, 812}}), 805, true, 0, 2},
    };
    for (const Case& c : cases) {
        Chain built(c.recs);
        // The tests take the head pointer by address because they can shorten the chain: a closing
        // line end is cut off, and a lone one leaves holder null. The count below therefore starts
        // from holder, and Release is called only when nothing is left.
        _ZOK_CandInf* holder = built.Head();
        const int accepted = c.digits ? AcceptDigitResult(&holder, c.limit) : AcceptByMeanScore(&holder, c.limit);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        int n = 0;
        for (const _ZOK_CandInf* r = holder; r; r = r->next) ++n;
        EXPECT_EQ(n, c.records) << c.name;
        if (!holder) built.Release();
    }
}

TEST(SidewaysMarks, TableOfCases) {
    constexpr uint16_t kKanji = 0x88A0, kOne = 0x8250, kComma = 0x8141, kA = 0x8260;
    // Each run starts at a marked record and spreads until something stops it. In the first case
    // the mark on record 2 reaches 1 and 3 and halts at the kanji read at 700 on either side. The
    // comma stops a run even at 900, while the digit one joins even at 600. For the other codes
    // the border lies between 849, which ends the run, and 850, which belongs to it.
    struct Case {
        const char* name;
        std::vector<Rec> recs;
        std::vector<int> marked;  // records carrying 273 at entry
        std::vector<int> expected;
    } cases[] = {
        {"backward and forward", Scored({{kKanji, 700}, {kA, 860}, {kA, 900}, {kA, 870}, {kKanji, 700}}), {2},
         {1, 2, 3}},
        {"the comma ends the run", Scored({{kA, 900}, {kComma, 900}, {kA, 900}, {kA, 900}}), {2}, {2, 3}},
        {"the digit one always belongs", Scored({{kKanji, 700}, {kOne, 600}, {kA, 900}, {kOne, 600}}), {2},
         {1, 2, 3}},
        {"a well read kanji ends the run", Scored({{kA, 900}, {kKanji, 849}, {kA, 900}}), {2}, {2}},
        {"a poor kanji belongs", Scored({{kA, 900}, {kKanji, 850}, {kA, 900}}), {0}, {0, 1, 2}},
        {"nothing marked", Scored({{kA, 900}, {kA, 900}}), {}, {}},
    };
    for (const Case& c : cases) {
        Chain chain(c.recs);
        // The seeds are set by hand because MarkSidewaysRuns only extends marks it finds; in the
        // last case two records at 900 stay unmarked for want of one.
        for (int i : c.marked) chain.At(i)->flags2 = kSidewaysMark;
        MarkSidewaysRuns(chain.Head());
        std::vector<int> got;
        for (int i = 0; i < chain.Size(); ++i)
            if (chain.At(i)->flags2 == kSidewaysMark) got.push_back(i);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(SidewaysMarks, WidthZeroRecordsArePassedOver) {
    // A kanji of width 0 between run characters neither breaks the run nor
    // is marked.
    Chain chain(Scored({{0x8260, 900}, {0x88A0, 700}, {0x8260, 900}, {0x8260, 900}}));
    // At its normal width this kanji, read at 700, would stop the run coming from record 3. With
    // width 0 it is skipped, so the mark travels on through record 2 to record 0.
    chain.At(1)->rect.width = 0;
    chain.At(3)->flags2 = kSidewaysMark;
    MarkSidewaysRuns(chain.Head());
    EXPECT_EQ(chain.At(0)->flags2, kSidewaysMark);
    EXPECT_EQ(chain.At(1)->flags2, 0);
    EXPECT_EQ(chain.At(2)->flags2, kSidewaysMark);
}

TEST(DigitRereadChoice, TableOfCases) {
    // The value handed back in test is the first distance, raised by 30 for some codes: 775
    // becomes 805 for U, but stays 775 for the kanji, which is refused. The closeness of the
    // second candidate is measured from the distance as read, not from the raised one: 805 - 775 =
    // 30 passes and 806 - 775 = 31 does not. Height against width may reach 24 / 20 = 120 percent.
    // From 850 on a far second no longer matters, but a box of width 0 is refused even at 900.
    struct Case {
        const char* name;
        uint16_t code, d1, d2;
        int w, h;
        int expected;
        int test;
    } cases[] = {
        {"U at 775 counts 805", 0x8274, 775, 805, 20, 20, 1, 805},
        {"U at 775 with a far second", 0x8274, 775, 806, 20, 20, 0, 805},
        {"small o at 790 with a far second", 0x828E, 790, 900, 20, 20, 0, 820},
        {"kanji at 775", 0x88A0, 775, 780, 20, 20, 0, 775},
        {"aspect 120 percent", 0x88A0, 800, 830, 20, 24, 1, 800},
        {"aspect 121 percent", 0x88A0, 800, 830, 100, 121, 0, 800},
        {"second 30 above", 0x88A0, 800, 830, 20, 20, 1, 800},
        {"second 31 above", 0x88A0, 800, 831, 20, 20, 0, 800},
        {"850 needs no close second", 0x88A0, 850, 999, 20, 20, 1, 850},
        {"width 0", 0x88A0, 900, 900, 0, 20, 0, 900},
    };
    for (const Case& c : cases) {
        _ZOK_CandInf r{};
        r.nominee[0] = {c.code, c.d1, 0};
        r.nominee[1] = {0x88A1, c.d2, 0};
        r.rect = ZOK_RECT{0, 0, static_cast<int16_t>(c.w), static_cast<int16_t>(c.h)};
        // The value is checked in the refused cases too, so the function must write it before it
        // turns a record down.
        int t = 0;
        EXPECT_EQ(IsDigitRereadCandidate(&r, &t), c.expected) << c.name;
        EXPECT_EQ(t, c.test) << c.name;
    }
}

TEST(SidewaysMapping, TurnedRectBackToThePage) {
    // A box 40 wide at (100, 200): after the quarter turn the image is 40
    // dots high; a glyph at (5, 10) 8 x 12 in it lies at
    // x = 100 + 40 - (10 + 12) = 118, y = 200 + 5, 12 wide, 8 high.
    const ZOK_RECT box{100, 200, 40, 90};
    // The last argument is the height of the turned image, which equals the width of the box on
    // the page. Width and height change places, and the box height of 90 has no influence on the
    // result.
    const ZOK_RECT page = MapTurnedRect(ZOK_RECT{5, 10, 8, 12}, box, 40);
    EXPECT_EQ(page.x, 118);
    EXPECT_EQ(page.y, 205);
    EXPECT_EQ(page.width, 12);
    EXPECT_EQ(page.height, 8);
}

TEST(SameShape, CodeTest) {
    // Neither 0x9000 nor 0x88EA is a candidate of q, yet the first passes and the second does not.
    // Being a candidate thus matters only for certain codes, which must also read at less than 108
    // percent of the first distance: 863 is under 864 and passes, 864 is not.
    _ZOK_CandInf q{};
    q.nominee[0] = {0x88A0, 800, 0};
    q.nominee[1] = {0x906C, 863, 0};  // 800 x 108 / 100 = 864
    q.nominee[2] = {0x8B89, 864, 0};
    EXPECT_EQ(SameShapeCodeTest(&q, 0x88EA), 0);
    EXPECT_EQ(SameShapeCodeTest(&q, 0x9000), 1);  // any other code
    EXPECT_EQ(SameShapeCodeTest(&q, 0x906C), 1);  // below 108 %
    EXPECT_EQ(SameShapeCodeTest(&q, 0x8B89), 0);  // at 108 %
    EXPECT_EQ(SameShapeCodeTest(&q, 0x93FC), 0);  // not among the candidates
    EXPECT_EQ(SameShapeCodeTest(&q, 0x9581), 0);
}

TEST(SameShape, L1Distances) {
    uint8_t a[kPeriFeatureBytes] = {}, b[kPeriFeatureBytes] = {};
    // The second difference is negative (1 - 9), so a sum without absolute values would give -1
    // instead of 15. Byte 63 lies outside the part MeshL1 compares and adds its 5 only to PeriL1.
    a[0] = 10, b[0] = 3, a[48] = 1, b[48] = 9, a[63] = 5;
    EXPECT_EQ(MeshL1(a, b), 7 + 8);
    EXPECT_EQ(PeriL1(a, b), 7 + 8 + 5);
}

// With equal features everywhere, the outcome of these tests depends only on box sizes, flags and
// codes.
class SameShapePass : public ::testing::Test {
protected:
    RulesFixture rules;
    // A blank page: every box has the same (empty) features.
    std::vector<uint8_t> rows = std::vector<uint8_t>(400 * 50, 0);
    // The image points into rows, so rows must stay declared before page: members are initialised
    // in that order. A row of 400 dots at one bit each takes 50 bytes.
    ZOK_IMAGE page{rows.data(), 400, 400, 50};
};

TEST_F(SameShapePass, SizesFiveAndSixPercentApart) {
    // The second record is the one that hands over its code, and only if it carries
    // kFlagLangChanged; the first record takes it when the sizes agree. A difference of 5 dots in
    // 100 is still the same size, 6 is not, whether the box is wider or lower.
    struct Case {
        const char* name;
        int pw, ph;
        uint16_t pflags;
        uint16_t expected;
    } cases[] = {
        {"5 percent wider", 105, 100, kFlagLangChanged, 0x88B0},
        {"6 percent wider", 106, 100, kFlagLangChanged, 0x88A0},
        {"5 percent lower", 100, 95, kFlagLangChanged, 0x88B0},
        {"6 percent lower", 100, 94, kFlagLangChanged, 0x88A0},
        {"not changed by the language processor", 100, 100, 0, 0x88A0},
    };
    for (const Case& c : cases) {
        Chain chain({R("亜", 0, 0, 100, 100), R("以", 150, 0, c.pw, c.ph, c.pflags)});
        // Both codes are replaced by plain ones that differ, so a copied code can be told from a
        // kept one.
        chain.At(0)->nominee[0].code = 0x88A0;
        chain.At(1)->nominee[0].code = 0x88B0;
        UnifySameShapeKanji(chain.Head(), &page);
        EXPECT_EQ(chain.At(0)->nominee[0].code, c.expected) << c.name;
    }
}

TEST_F(SameShapePass, SettledAndSpecialRecords) {
    // Size and flag would allow the copy here, so only kFlagSettled on the first record holds it
    // back.
    Chain settled({R("亜", 0, 0, 100, 100, kFlagSettled), R("以", 150, 0, 100, 100, kFlagLangChanged)});
    UnifySameShapeKanji(settled.Head(), &page);
    EXPECT_EQ(settled.At(0)->nominee[0].code, jptest::Code("亜"));

    Chain special({R("亜", 0, 0, 100, 100), R("以", 150, 0, 100, 100, kFlagLangChanged)});
    // 0x88EA is one of the codes that SameShapeCodeTest refuses for a record without it among its
    // candidates, so the first record keeps its own code although size and flag fit.
    special.At(1)->nominee[0].code = 0x88EA;
    UnifySameShapeKanji(special.Head(), &page);
    EXPECT_EQ(special.At(0)->nominee[0].code, jptest::Code("亜"));
}

}  // namespace
