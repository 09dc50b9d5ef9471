// The decision's own rules on small fixtures: the sideways-run character
// list, the fragment codes, the sideways mark of a vertical path, the loop
// guard of idle steps and dotted leaders taken without recognition.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kanji/char/entry/sideways_run.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/charseg/handover/handover.h"
#include "kanji/charseg/driver/area_steps.h"
#include "kanji/charseg/decision/char_decide.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/setup/category_services.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/common/setup/settings.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "tests/kit/category_fixture.h"

namespace {

_ZOK_CandInf Record(uint16_t code, uint16_t distance, int width = 40, int height = 40) {
    _ZOK_CandInf r{};
    r.nominee[0] = ZOK_NOMINEE{code, distance, 0};
    r.rect = ZOK_RECT{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
    return r;
}

TEST(SidewaysRunChar, ListCommaAndDistance) {
    struct Case {
        uint16_t code;
        uint16_t distance;
        int expected;
    } cases[] = {
        {0x828E, 700, 1},  // ｎ belongs to the list
        {0x8250, 600, 1},  // １
        {0x8388, 700, 1},  // ヨ
        {0x8141, 950, 0},  // the comma never does, however high its distance
        {0x8142, 950, 0},
        {0x82A0, 849, 0},  // あ below the distance limit
        {0x82A0, 850, 1},
    };
    for (const Case& c : cases) {
        const _ZOK_CandInf r = Record(c.code, c.distance);
        EXPECT_EQ(IsSidewaysRunChar(&r), c.expected) << std::hex << c.code << std::dec << " " << c.distance;
    }
}

TEST(FragmentCode, DirectionsAndShapes) {
    struct Case {
        uint16_t code;
        int width, height, dir, expected;
    } cases[] = {
        {0x8250, 10, 40, 1, 0},  // vertical １ as narrow as a stroke: no fragment
        {0x8250, 21, 40, 1, 1},  // wider than half its height
        {0x8250, 20, 40, 1, 0},  // exactly half
        {0x8250, 10, 40, 0, 1},  // horizontal: listed
        {0x82B5, 30, 40, 0, 1},  // し horizontal
        {0x82B5, 30, 40, 1, 0},  // し vertical
        {0x88EA, 40, 10, 1, 1},  // 一 vertical
        {0x8367, 41, 40, 0, 1},  // ト wider than high
        {0x8367, 30, 40, 0, 0},
        {0x814E, 28, 3, 0, 1},  // ¨ as wide as two dashes of an option
        {0x814E, 28, 3, 1, 0},  // not in vertical text
        {0x9ED2, 27, 40, 1, 1},  // a kanji narrower than 7/10 of its height
        {0x9ED2, 28, 40, 1, 0},
    };
    for (const Case& c : cases) {
        const _ZOK_CandInf r = Record(c.code, 700, c.width, c.height);
        EXPECT_EQ(CsIsFragmentCode(&r, c.dir), c.expected) << std::hex << c.code << std::dec << " " << c.width;
    }
}

TEST(ResultState, DistanceCodeAndSettledFlag) {
    constexpr int G = kResultGood, D = kResultDoubtful, P = kResultPoor;
    struct Case {
        uint16_t code;
        uint16_t distance;
        bool settled;
        int given, expected;
    } cases[] = {
        {0x82A0, 799, false, G, G},  // あ: good again below 800
        {0x82A0, 851, false, G, D},  // doubtful above 850
        {0x82A0, 820, true, G, G},   // settled and not above 850: stays good
        {0x82A0, 851, true, G, D},
        {0x82A0, 900, false, P, P},
        {0x82A0, 900, true, P, D},   // a settled poor result is doubtful
        {0x82A0, 700, false, P, G},
        {0x82B5, 700, false, G, D},  // し is a fragment code across: never good by distance
        {0x82B5, 900, false, P, D},  // ... and a poor fragment is doubtful
    };
    for (const Case& c : cases) {
        _ZOK_CandInf r = Record(c.code, c.distance);
        r.flags = c.settled ? kFlagSettled : 0;
        EXPECT_EQ(CsRefineResultState(&r, c.given, 0), c.expected)
            << std::hex << c.code << std::dec << " " << c.distance << " " << c.settled;
    }

    // Automatic rotation, Japanese locale: a large character with sides
    // closer than 3 : 2 is good whatever its distance.
    const bool rotate = autoRotateMode;
    const uint32_t locale = ZOKLocale;
    const int32_t dpi = imgResolution;
    autoRotateMode = true;
    ZOKLocale = 1041;
    imgResolution = 300;  // large: above 125 dots
    struct Large {
        int width, height, code, expected;
    } large[] = {
        {100, 130, 0, G},
        {100, 125, 0, P},  // not above 125 dots high
        {80, 130, 0, P},   // 130 / 80 is not below 1.5
        {130, 100, 1, G},  // vertical: the width counts
        {100, 130, 1, P},
        {130, 130, 2, P},  // codes 2 and 3 skip the rule
    };
    for (const Large& c : large) {
        _ZOK_CandInf r = Record(0x82A0, 950, c.width, c.height);
        EXPECT_EQ(CsRefineResultState(&r, P, c.code), c.expected) << c.width << "x" << c.height << " " << c.code;
    }
    autoRotateMode = rotate;
    ZOKLocale = locale;
    imgResolution = dpi;
}

TEST(SidewaysMark, MeanDistanceOfThePath) {
    struct Case {
        std::vector<uint16_t> distances;
        int latinReady;
        bool marked;
    } cases[] = {
        {{905, 905, 905}, 0, true},
        {{895, 895, 895}, 0, false},
        {{905, 905}, 0, false},                                   // too short
        {std::vector<uint16_t>(10, 865), 0, true},                // ten entries: 860
        {std::vector<uint16_t>(9, 865), 0, false},
        {std::vector<uint16_t>(10, 865), 1, false},               // Latin recognizer ready: 870
        {{875, 875, 875}, 1, true},
        {{600, 1000, 1000}, 0, false},                             // あ-like at 600 counts as 600
    };
    for (const Case& c : cases) {
        std::vector<_ZOK_CandInf> records;
        for (uint16_t d : c.distances) records.push_back(Record(0x82A0, d));
        std::vector<_ZOK_CandInf*> path;
        for (auto& r : records) path.push_back(&r);
        path.push_back(nullptr);
        g_westrecReady = c.latinReady;
        CsMarkSidewaysRun(path.data());
        g_westrecReady = 0;
        for (const auto& r : records) EXPECT_EQ(r.flags2 == kSidewaysMark, c.marked) << c.distances.size();
    }
    // A listed character below 850 counts as 850: ｎ at 600 with two at 935 is a mean of 906.
    std::vector<_ZOK_CandInf> records = {Record(0x828E, 600), Record(0x82A0, 935), Record(0x82A0, 935)};
    std::vector<_ZOK_CandInf*> path = {&records[0], &records[1], &records[2], nullptr};
    CsMarkSidewaysRun(path.data());
    EXPECT_EQ(records[0].flags2, kSidewaysMark);
}

TEST(LoopGuard, ForcesAtTheThousandAndFirstIdenticalStep) {
    const ZOK_RECT rect{0, 0, 100, 50};
    CsResetLoopGuard();
    EXPECT_FALSE(CsLoopGuardIdle(0, 4, 0, 0, &rect));  // remembered
    for (int i = 0; i < 999; ++i) ASSERT_FALSE(CsLoopGuardIdle(0, 4, 0, 0, &rect)) << i;
    EXPECT_TRUE(CsLoopGuardIdle(0, 4, 0, 0, &rect));  // the 1,001st

    // A different call in between starts again.
    CsResetLoopGuard();
    for (int i = 0; i < 600; ++i) ASSERT_FALSE(CsLoopGuardIdle(0, 4, 0, 0, &rect));
    EXPECT_FALSE(CsLoopGuardIdle(0, 5, 0, 0, &rect));
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(CsLoopGuardIdle(0, 4, 0, 0, &rect)) << i;
    EXPECT_TRUE(CsLoopGuardIdle(0, 4, 0, 0, &rect));
}

// Dotted leaders: six 6-dot square boxes on a line with the given pitch.
class DotRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        line_.pitch = 40;
        region_.curLine = &line_;
        regionInf[0] = &region_;
    }
    void TearDown() override {
        regionInf[0] = nullptr;
        CsEndArea();
    }
    void Enable(std::vector<int> entries) {
        for (int i : {3, 4, 34, 35}) CategoryEnable[i] = 0;
        for (int i : entries) CategoryEnable[i] = 1;
    }
    // n boxes spread evenly over `span` dots along the line (down the
    // column when vertical).
    void Boxes(int n, int span, bool vertical = false) {
        boxes_.assign(static_cast<size_t>(n), _BSBOX{});
        for (int i = 0; i < n; ++i) {
            const int16_t a = static_cast<int16_t>(10 + i * (span - 6) / (n - 1));
            const int16_t b = 20;
            boxes_[i] = vertical ? _BSBOX{b, a, static_cast<int16_t>(b + 5), static_cast<int16_t>(a + 5), 0, 0, nullptr, nullptr}
                                 : _BSBOX{a, b, static_cast<int16_t>(a + 5), static_cast<int16_t>(b + 5), 0, 0, nullptr, nullptr};
            ZOKCs_box[i] = &boxes_[i];
            range[i] = static_cast<int16_t>(i);
        }
        ZOKCs_box[n] = nullptr;
    }
    testkit::CategoryFixture categories_;
    csLine line_{};
    _LNINF region_{};
    std::vector<_BSBOX> boxes_;
};

TEST_F(DotRunTest, PitchesAndEnabledCategories) {
    struct Case {
        const char* name;
        int span;  // dots from the first box's start to the last box's end
        std::vector<int> enabled;
        std::vector<std::vector<uint16_t>> codes;  // per character: first, second
        std::vector<int> positions;
    } cases[] = {
        {"two pitches: triples", 80, {3, 4, 34, 35}, {{0x8163, 0x8164}, {0x8163, 0x8164}}, {0, 3}},
        // Three and a half pitches round to three cells: 60 > 3 x 15, 60 <= 3 x 25.
        {"three cells: pairs", 140, {3, 4, 34, 35}, {{0x8164, 0x8163}, {0x8164, 0x8163}, {0x8164, 0x8163}}, {0, 2, 4}},
        // Four cells are the single-dot limit itself: 60 <= 4 x 15.
        {"four cells: single dots", 160, {3, 4, 34, 35},
         {{0x8145, 0x8144}, {0x8145, 0x8144}, {0x8145, 0x8144}, {0x8145, 0x8144}, {0x8145, 0x8144}, {0x8145, 0x8144}},
         {0, 1, 2, 3, 4, 5}},
        {"only the ellipsis", 160, {34}, {{0x8163, 0}, {0x8163, 0}, {0x8163, 0}}, {0, 2, 4}},
        {"only dots", 80, {4}, {{0x8145, 0}, {0x8145, 0}, {0x8145, 0}, {0x8145, 0}, {0x8145, 0}, {0x8145, 0}},
         {0, 1, 2, 3, 4, 5}},
        {"six pitches: single dots", 240, {3, 4, 34, 35},
         {{0x8145, 0x8144}, {0x8145, 0x8144}, {0x8145, 0x8144}, {0x8145, 0x8144}, {0x8145, 0x8144}, {0x8145, 0x8144}},
         {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CsResetCounters();
        Enable(c.enabled);
        Boxes(6, c.span);
        EXPECT_EQ(CsTakeDotRun(&region_, 0, ZOKCs_box, 0, 0), 6);
        EXPECT_EQ(csNextBox, 6);
        std::vector<int> positions;
        for (int i = 0; i < 6; ++i) {
            const _ZOK_CandInf* r = charBox[i];
            if (!r) continue;
            positions.push_back(i);
            const size_t n = positions.size() - 1;
            ASSERT_LT(n, c.codes.size());
            EXPECT_EQ(r->nominee[0].code, c.codes[n][0]);
            EXPECT_EQ(r->nominee[1].code, c.codes[n][1]);
            EXPECT_TRUE(r->flags & kFlagSettled);
            EXPECT_EQ(segcount[i], kBoxResolved);
            EXPECT_GT(GetBoxNextIndex(r), i);
        }
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(range[0], 5);
        EXPECT_EQ(range[5], 0);
    }
}

TEST_F(DotRunTest, LeftoverBoxAndShortRun) {
    CsResetCounters();
    Enable({3, 4, 34, 35});
    Boxes(7, 170);  // seven boxes over four cells: pairs, one left over
    EXPECT_EQ(CsTakeDotRun(&region_, 0, ZOKCs_box, 0, 0), 7);
    ASSERT_NE(charBox[6], nullptr);
    EXPECT_EQ(charBox[6]->rect.x, boxes_[5].x1);  // covers the last two boxes
    EXPECT_EQ(GetBoxNextIndex(charBox[6]), 7);

    CsResetCounters();
    Boxes(4, 120);
    EXPECT_EQ(CsTakeDotRun(&region_, 0, ZOKCs_box, 0, 0), -1);
}

// A piece without a pitch cannot count cells: the run is left to
// recognition instead of dividing by zero.
TEST_F(DotRunTest, NoPitchNoLeader) {
    CsResetCounters();
    Enable({3, 4, 34, 35});
    line_.pitch = 0;
    Boxes(6, 80);
    EXPECT_EQ(CsTakeDotRun(&region_, 0, ZOKCs_box, 0, 0), -1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(charBox[i], nullptr) << i;
}

// A leader down a column is measured along the column: six dots over six
// pitches are single dots there too (across the column the run is one dot
// wide, which would make every leader a row of triples).
TEST_F(DotRunTest, VerticalRunMeasuredDownTheColumn) {
    CsResetCounters();
    Enable({3, 4, 34, 35});
    Boxes(6, 240, true);
    EXPECT_EQ(CsTakeDotRun(&region_, 0, ZOKCs_box, 0, 1), 6);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(charBox[i], nullptr) << i;
        EXPECT_EQ(charBox[i]->nominee[0].code, 0x8145) << i;
    }
}

}  // namespace
