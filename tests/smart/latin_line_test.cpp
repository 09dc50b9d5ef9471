// The Latin typography of a line measured from its letters, and its three
// position tests in units of the line: a hand-built line of "bag xy" with
// a stem, its letters 14 dots high at x-height, 20 at capital height, on
// the baseline at y 20, descenders 5 dots below it.
#include <gtest/gtest.h>

#include <memory>

#include "kanji/smart/latin_line.h"
#include "size_fixture.h"

using namespace sizetest;

namespace {

struct ListDeleter {
    void operator()(ZOKChar* c) const { DeleteIListChain(c); }
};

Box Letter(const char* code, int w, int h, int y) {
    Box b{{code}};
    b.w = w, b.h = h, b.y = y;
    b.gapAfter = 2;
    return b;
}

TEST(LatinLine, MeasuresTheLineFromItsLetters) {
    EngineState state;
    Line line({Letter("ｂ", 12, 20, 0), Letter("ａ", 12, 14, 6), Letter("ｇ", 12, 19, 6), Letter("ｎ", 12, 14, 6),
               Letter("ｌ", 4, 20, 0), Letter("ｅ", 12, 14, 6), Letter("ｙ", 12, 19, 6)});
    std::unique_ptr<ZOKChar, ListDeleter> head(line.Chars(true));
    const LatinLine latin = MeasureLatinLine(head.get());
    EXPECT_EQ(latin.xHeight, 14);
    EXPECT_EQ(latin.capHeight, 20);
    EXPECT_EQ(latin.baseline, 20);
    EXPECT_EQ(latin.descender, 25);
    EXPECT_EQ(latin.stroke, 4);
    EXPECT_GT(latin.pitch, 0);
    EXPECT_EQ(latin.Unit(), 14);
}

TEST(LatinLine, PositionTestsInUnitsOfTheLine) {
    LatinLine latin;
    latin.baseline = 200, latin.xHeight = 40, latin.capHeight = 56;  // unit 40: slack 5 dots
    struct Case { const char* name; bool got; bool expected; } cases[] = {
        {"a bottom on the baseline", latin.OnBaseline(204), true},
        {"a bottom an eighth of the x-height off", latin.OnBaseline(206), false},
        {"a bottom above the baseline", latin.OnBaseline(190), false},
        {"an underscore's top under the baseline", latin.UnderBaseline(201), true},
        {"an underscore's top just above it", latin.UnderBaseline(196), true},
        {"a letter's top", latin.UnderBaseline(160), false},
        {"a tick's bottom above the middle", latin.InUpperHalf(170), true},
        {"a bottom under the middle", latin.InUpperHalf(175), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
    // Without x-height letters the unit is two thirds of the capitals; a
    // line without letters has no baseline and every test says no.
    LatinLine capitals;
    capitals.baseline = 100, capitals.capHeight = 30;
    EXPECT_EQ(capitals.Unit(), 20);
    EXPECT_TRUE(capitals.OnBaseline(102));
    const LatinLine none;
    EXPECT_FALSE(none.HasBaseline());
    EXPECT_FALSE(none.OnBaseline(0));
    EXPECT_FALSE(none.UnderBaseline(0));
    EXPECT_FALSE(none.InUpperHalf(0));
}

}  // namespace
