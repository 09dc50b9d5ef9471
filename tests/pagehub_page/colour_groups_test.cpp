// Snapping of measured ink colours and the grouping of a line's colours:
// the clean inks that snapping gives, and which characters end up sharing a
// colour at the join distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pagehub/src/colours/colour_groups.h"
#include "pagehub/src/colours/colour_pixels.h"
#include "tests/kit/allocation_failure.h"

namespace {

struct SnapCase {
    int red, green, blue, reversed;
    int32_t expected;
};

TEST(SnapColor, CleanInksFromMeasuredColours) {
    const SnapCase cases[] = {
        {200, 40, 30, 0, ColourValue(255, 0, 0)},      // dark red ink
        {100, 120, 110, 0, ColourValue(100, 120, 110)},  // a grey of mean 110 keeps its channels
        {90, 95, 100, 0, kColourBlack},                 // a grey of mean 95 is black
        {250, 250, 240, 1, kColourWhite},               // light grey in a reversed block is white
        {130, 100, 100, 1, ColourValue(130, 100, 100)},  // 130 is not above 1.3 x 100
        {131, 100, 100, 1, ColourValue(255, 100, 100)},
        {40, 40, 200, 1, ColourValue(0, 0, 255)},       // faint channels of light ink go to 0
        {0, 128, 0, 0, ColourValue(0, 128, 0)},
        {0x1C8, 0x100, 0x100, 0, ColourValue(255, 0, 0)},  // only the low 8 bits count: (200, 0, 0)
    };
    for (const SnapCase& c : cases) {
        int32_t out = -1;
        SnapColor(c.red, c.green, c.blue, &out, c.reversed);
        EXPECT_EQ(out, c.expected) << c.red << "," << c.green << "," << c.blue << " reversed " << c.reversed;
    }
}

// Each rule reads the channels as measured: with red rewritten to 255
// first, green and blue (150) would be judged against 255 and go to 0.
TEST(SnapColor, ChannelsAreJudgedOnTheMeasuredValues) {
    int32_t out = 0;
    SnapColor(193, 150, 150, &out, 0);
    EXPECT_EQ(out, ColourValue(255, 150, 150));
}

struct Members {
    std::vector<int32_t> colours;
    std::vector<int32_t*> pointers;
    explicit Members(std::vector<int32_t> c) : colours(std::move(c)) {
        for (int32_t& v : colours) pointers.push_back(&v);
    }
    int Group(int32_t seed, int reversed) { return GroupColours(pointers.data(), pointers.size(), seed, reversed); }
};

TEST(GroupColours, AllWhiteCharactersShareTheWhiteGroupAndTheBlackSeedColoursNobody) {
    Members m({kColourWhite, kColourWhite, kColourWhite});
    ASSERT_EQ(m.Group(kColourBlack, 0), 0);
    for (int32_t c : m.colours) EXPECT_EQ(c, kColourWhite);
}

TEST(GroupColours, InksSixtyApartShareTheMeanAndSixtyOneApartStaySeparate) {
    struct Case {
        int32_t other;
        int32_t expectFirst, expectOther;
    };
    const int32_t grey = ColourValue(140, 140, 140);
    const Case cases[] = {
        {ColourValue(160, 160, 160), ColourValue(145, 145, 145), ColourValue(145, 145, 145)},
        {ColourValue(161, 160, 160), grey, ColourValue(161, 160, 160)},
    };
    for (const Case& c : cases) {
        Members m({grey, grey, grey, c.other});
        ASSERT_EQ(m.Group(c.other, 0), 0);
        EXPECT_EQ(m.colours[0], c.expectFirst) << std::hex << c.other;
        EXPECT_EQ(m.colours[2], c.expectFirst);
        EXPECT_EQ(m.colours[3], c.expectOther);
    }
}

TEST(GroupColours, MoreThanEightInksShareEightRepresentatives) {
    std::vector<int32_t> inks;
    for (int i = 0; i < 12; ++i) inks.push_back(ColourValue(20 * i, 255 - 20 * i, 128));
    Members m(inks);
    ASSERT_EQ(m.Group(inks.back(), 0), 0);
    std::vector<int32_t> distinct;
    for (int32_t c : m.colours) {
        if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
    }
    EXPECT_LE(distinct.size(), size_t(kMaxColourGroups));
    EXPECT_GE(distinct.size(), 2u);
}

// Member counts do not wrap at 65,536: one ink of 65,536 characters and
// one of another character stay at their mean.
TEST(GroupColours, CountsBeyondSixteenBitsKeepTheMean) {
    std::vector<int32_t> inks(65536, ColourValue(140, 140, 140));
    inks.push_back(ColourValue(160, 160, 160));
    Members m(inks);
    ASSERT_EQ(m.Group(inks.back(), 0), 0);
    EXPECT_EQ(m.colours.front(), ColourValue(140, 140, 140));
    EXPECT_EQ(m.colours.back(), ColourValue(140, 140, 140));
}

TEST(GroupColours, OutOfMemoryLeavesTheMeasuredColours) {
    Members m({ColourValue(200, 40, 30), kColourBlack});
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(m.Group(kColourBlack, 0), 1);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(m.colours[0], ColourValue(200, 40, 30));
    EXPECT_EQ(m.colours[1], kColourBlack);
}

}  // namespace
