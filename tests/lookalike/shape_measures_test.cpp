// Shape measures on small ASCII-art boxes: the run measures, the edge cases
// of empty or one-dot ranges, the fuzzy memberships at their break points,
// and the classes built on them.
#include <gtest/gtest.h>

#include <functional>

#include "kanji/char/classifier/classifier.h"
#include "kanji/char/entry/recog_box.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/char/lookalike/shape_measures.h"
#include "kanji/imagelib/image/label.h"
#include "tests/lookalike/box_fixture.h"
#include "tests/lookalike/scanned_kana.h"

namespace {

using namespace lookalike;
using namespace shape;

using ShapeMeasures = LookAlikeTest;

TEST_F(ShapeMeasures, RunMeasuresReadTheFrameAndItsMargin) {
    ArtBox b = MakeArtBox({"..........",
                           ".#.#.###..",
                           "..........",
                           "##########",
                           ".........."},
                          10, 5);
    // Frame row 1 is art row 1; x runs over the margin columns 0..9.
    EXPECT_EQ(RowRunCount(1), 3);
    EXPECT_EQ(RowRunCount(2), 0);
    EXPECT_EQ(FirstRunWidth(1), 1);
    EXPECT_EQ(FirstRunWidth(2), 0);  // no black dot
    EXPECT_EQ(FirstRunWidth(3), 10);  // ends in the white column right of the frame's end
    const EndRuns e1 = RowEndRuns(1);
    EXPECT_EQ(e1.found, 1);
    EXPECT_EQ(e1.first, 1);
    EXPECT_EQ(e1.last, 3);
    EXPECT_EQ(RowEndRuns(2).found, 0);
    EXPECT_EQ(RowEndRuns(3).found, 0);  // from the right the run reaches x = shiftX
    // A box one dot narrower: its frame ends on the run, which then does not
    // end inside the frame.
    MakeCurrentBox(b.bitmap.image(), 1, 1, 7, 3, 10, 5, &b.record);
    EXPECT_EQ(FirstRunWidth(3), 0);
    EXPECT_EQ(RowEndRuns(3).found, 0);
    EXPECT_EQ(RowRunCount(3), 1);
    EXPECT_EQ(ColumnRunCount(1), 2);
    const EndRuns c1 = ColumnEndRuns(1);
    EXPECT_EQ(c1.found, 1);
    EXPECT_EQ(c1.first, 1);
    EXPECT_EQ(c1.last, 1);
    // Dots outside the page read white.
    EXPECT_EQ(PixelInBox(-5, 1), 0);
    EXPECT_EQ(PixelInBox(1, 100), 0);
}

TEST_F(ShapeMeasures, OneDotHighBoxHasNoSampleRows) {
    ArtBox b = MakeArtBox({"............", ".##########.", "............"}, 20, 10);
    EXPECT_EQ(DoubleStrokeH(), 2);
    EXPECT_EQ(HasManyRowRuns(), 0);
    EXPECT_EQ(StrokeBalance(), 3);
    EXPECT_EQ(StrokeWidthTrend(), 0);
    EXPECT_EQ(DoubleStrokeV(), 2);
}

TEST_F(ShapeMeasures, DoubleStrokes) {
    const std::vector<std::string> two = {"............",
                                          ".##......##.", ".##......##.", ".##......##.", ".##......##.",
                                          ".##......##.", ".##......##.", ".##......##.", ".##......##.",
                                          ".##......##.", ".##......##.", ".##......##.", ".##......##.",
                                          "............"};
    {
        ArtBox b = MakeArtBox(two, 12, 12);
        EXPECT_EQ(DoubleStrokeH(), 1);  // every sampled row crosses two strokes
        EXPECT_EQ(DoubleStrokeV(), 0);
    }
    std::vector<std::string> one = two;
    for (auto& row : one) row.replace(9, 2, "..");
    ArtBox b = MakeArtBox(one, 12, 12);
    EXPECT_EQ(DoubleStrokeH(), 0);
}

TEST_F(ShapeMeasures, SquareClassNeedsRunsAtBothEnds) {
    ArtBox empty = MakeArtBox(std::vector<std::string>(14, std::string(14, '.')), 12, 12);
    EXPECT_EQ(SquareClass(heightPercent, widthPercent), 4);
    // A solid block: every sampled row's run reaches both ends of the frame? No:
    // the margin is white, so runs end inside; the strokes are as thick as the box.
    std::vector<std::string> ring(14, ".############.");
    ring[0] = ring[13] = std::string(14, '.');
    for (int y = 3; y <= 10; ++y) ring[y] = ".##........##.";
    ring[1] = ring[2] = ring[11] = ring[12] = ".############.";
    ArtBox square = MakeArtBox(ring, 12, 12);
    EXPECT_NE(SquareClass(heightPercent, widthPercent), 4);
}

TEST_F(ShapeMeasures, MembershipBreakPoints) {
    struct Case {
        Grades (*f)(int);
        int v;
        Grades want;
    };
    const Case cases[] = {
        {AreaMembership, 6500, {0, 0, 50}},    {AreaMembership, 7000, {50, 0, 0}},
        {AreaMembership, 4000, {0, 50, 33}},   {AreaMembership, 4800, {0, 100, 86}},
        {AreaMembership, 5500, {0, 50, 100}},  {AreaMembership, 9000, {100, 0, 0}},
        {StrokeMembership, 60, {0, 0, 100}},   {StrokeMembership, 65, {80, 80, 50}},
        {StrokeMembership, 85, {100, 100, 250}}, {StrokeMembership, 90, {100, 100, 0}},
        {ColumnRatioMembership, 70, {100, 0, 0}}, {ColumnRatioMembership, 88, {55, 60, 60}},
        {ColumnRatioMembership, 100, {25, 100, 100}}, {ColumnRatioMembership, 120, {-25, -25, -25}},
        {WidthMembership, 83, {30, 100, 0}},   {WidthMembership, 88, {80, 40, 0}},
        {WidthMembership, 93, {100, 0, 30}},   {WidthMembership, 98, {40, 0, 80}},
        {WidthMembership, 72, {0, 40, 0}},     {WidthMembership, 120, {0, 0, 100}},
    };
    for (const Case& c : cases) {
        const Grades g = c.f(c.v);
        EXPECT_EQ(g.g1, c.want.g1) << c.v;
        EXPECT_EQ(g.g2, c.want.g2) << c.v;
        EXPECT_EQ(g.g3, c.want.g3) << c.v;
    }
}

TEST_F(ShapeMeasures, AspectClassDependsOnTheAspectOnly) {
    struct Case {
        int aspect, want;
    };
    // a = 50: P = 25, Q = 50; a = 56: P = 40, Q = 20; a = 200: P = Q = 0.
    const Case cases[] = {{30, 2}, {50, 2}, {56, 1}, {70, 1}, {100, 1}, {150, 1}, {199, 1}, {200, 0}, {250, 0}};
    for (const Case& c : cases)
        for (int hp : {20, 35, 80})
            for (int wp : {10, 39, 90}) EXPECT_EQ(AspectClass(hp, wp, c.aspect), c.want) << c.aspect;
}

TEST_F(ShapeMeasures, SlashTestTellsStraightFromBent) {
    std::vector<std::string> straight(12, std::string(12, '.'));
    for (int i = 1; i <= 10; ++i) straight[i][11 - i] = '#';
    ArtBox s = MakeArtBox(straight, 12, 12);
    EXPECT_EQ(SlashTest(), 0x815E);  // ／
    std::vector<std::string> bent(12, std::string(12, '.'));
    for (int i = 1; i <= 10; ++i) bent[i][i <= 5 ? 9 : 14 - i] = '#';
    ArtBox b = MakeArtBox(bent, 12, 12);
    EXPECT_EQ(SlashTest(), 99);
    TopCodes[0] = 0x836D;  // the classifier's best code ノ: the bent stroke is ノ
    EXPECT_EQ(SlashTest(), 0x836D);
}

TEST_F(ShapeMeasures, TwoPartHeightsOfADotBelowAndAbove) {
    const std::vector<std::string> excl = {"......", ".##...", ".##...", ".##...", ".##...", ".##...",
                                           ".##...", "......", ".##...", "......"};
    ArtBox e = MakeArtBox(excl, 10, 10);
    EXPECT_EQ(TwoPartHeights(), 7);
    const std::vector<std::string> i = {"......", ".##...", "......", ".##...", ".##...", ".##...",
                                        ".##...", ".##...", ".##...", "......"};
    ArtBox s = MakeArtBox(i, 10, 10);
    EXPECT_EQ(TwoPartHeights(), 6);
    ArtBox one = MakeArtBox({"....", ".##.", ".##.", "...."}, 10, 10);
    EXPECT_EQ(TwoPartHeights(), 0);
}

TEST_F(ShapeMeasures, CircleClassWithoutALineDecidesNothing) {
    ArtBox b = MakeArtBox({".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}, 10, 8);
    b.record.flags2 = 30;
        EXPECT_EQ(CircleClass(100, 0, &b.record), 0);
    heightPercent = 50;
    EXPECT_EQ(CircleClass(150, 0, &b.record), 5);  // a tall ring needs no line
    EXPECT_EQ(CircleClass(120, 0, &b.record), 0);
}

TEST_F(ShapeMeasures, HoleTestFindsOneEnclosedPocket) {
    ArtBox b = MakeArtBox({".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}, 10, 8);
    EXPECT_EQ(SubBoxHoleClass(1, 1, 5, 4, &b.record), 9);
    EXPECT_EQ(SubBoxHoleClass(1, 1, 0, 4, &b.record), 99);
    // A pocket open only towards the top still counts; the rows above the
    // page are not part of it.
    testkit::Bitmap top = testkit::FromAscii({"#...#", "#...#", "#####", "....."});
    MakeCurrentBox(top.image(), 0, 0, 4, 2, 10, 8, &b.record);
    EXPECT_EQ(SubBoxHoleClass(1, 0, 5, 4, &b.record), 9);  // its first row lies above the page
    ArtBox open = MakeArtBox({".......", ".#####.", ".#....", ".#....", ".#####.", "......."}, 10, 8);
    EXPECT_EQ(SubBoxHoleClass(1, 1, 6, 4, &open.record), 99);
}

// The hole test and the two-part heights label their scratch boxes into
// the shared label pool. A box read on its own (or by a pass after the area
// has ended) leaves the pool as empty as it found it; inside an area, whose
// own boxes live in the pool, the pool is left to the area.
TEST_F(ShapeMeasures, ScratchLabellingsLeaveTheLabelPoolToItsOwner) {
    struct Case {
        const char* name;
        std::vector<std::string> art;
        std::function<int(ArtBox&)> measure;
        int expected;
    };
    const Case cases[] = {
        {"hole test", {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."},
         [](ArtBox& b) { return SubBoxHoleClass(1, 1, 5, 4, &b.record); }, 9},
        {"two-part heights",
         {"......", ".##...", ".##...", ".##...", ".##...", ".##...", ".##...", "......", ".##...", "......"},
         [](ArtBox&) { return TwoPartHeights(); }, 7},
    };
    for (const Case& c : cases) {
        ZOK2CsLabelFree();
        ArtBox b = MakeArtBox(c.art, 10, 10);
        EXPECT_EQ(c.measure(b), c.expected) << c.name;
        EXPECT_EQ(LabelPoolBlocks(), 0) << c.name;

        testkit::Bitmap area = testkit::FromAscii({"##..##", "##..##"});
        _OUTBOX* boxes = nullptr;
        const int16_t words = static_cast<int16_t>(area.image().bytesPerRow / 2);
        ASSERT_EQ(Ocr2GetRect(area.image().data, words, 0, 0, 6, 2, &boxes), 1);
        ASSERT_NE(boxes, nullptr);
        EXPECT_EQ(c.measure(b), c.expected) << c.name;
        EXPECT_EQ(LabelPoolBlocks(), 1) << c.name;
        EXPECT_EQ(boxes->x1, 0) << c.name;  // the area's boxes are still there
        ZOK2CsLabelFree();
    }
}

TEST_F(ShapeMeasures, VoicingMarkEarlyOuts) {
    // は ば apart by more than a quarter of the first distance (800): the
    // classifier's choice stands. Closer, the box is looked at: its corner
    // is empty.
    ArtBox plain = MakeArtBox({"..........", ".##.......", ".##.......", ".##.......", ".##.......", ".##.......",
                               ".########.", ".########.", ".##.......", ".........."},
                              10, 8);
    SetCandidates(&plain.record, {0x82CD, 0x82CE}, 201);
    EXPECT_EQ(VoicingMarkClass(0, 0, 0, 0, &plain.record), 99);
    SetCandidates(&plain.record, {0x82CD, 0x82CE}, 200);
    EXPECT_EQ(VoicingMarkClass(0, 0, 0, 0, &plain.record), 7);
    // Less than 4 dots each way: r = 0, nothing is scanned.
    ArtBox tiny = MakeArtBox({".....", ".#.#.", "..#..", ".#.#.", "....."}, 10, 8);
    SetCandidates(&tiny.record, {0x82CD, 0x82CE});
    EXPECT_EQ(VoicingMarkClass(0, 0, 0, 0, &tiny.record), 99);
    // Letters whose corner belongs to the letter: no decision.
    SetCandidates(&tiny.record, {0x82AB, 0x82AC});  // き ぎ
    EXPECT_EQ(VoicingMarkClass(0, 0, 0, 0, &tiny.record), 99);
}

// A 25-dot box (200 dpi): the empty corner keeps a floor of a few dots, so
// the narrow corner of the voiced-pair test (flag 0) does not call a
// scanned が plain, while か's corner stays white in both.
TEST_F(ShapeMeasures, VoicingMarkOfSmallScannedBoxes) {
    const struct {
        const char* name;
        const std::vector<std::string>& art;
        int flag, flag2, expected;
    } cases[] = {
        {"が, wide corner", kScannedGa, 1, 0, 8},
        {"が, narrow corner", kScannedGa, 0, 1, 99},
        {"か, wide corner", kScannedKa, 1, 0, 7},
        {"か, narrow corner", kScannedKa, 0, 1, 7},
    };
    for (const auto& c : cases) {
        ArtBox b = MakeArtBox(c.art, kScannedLineSize, kScannedCentreOffset);
        SetCandidates(&b.record, {0x82A9, 0x82AA});
        EXPECT_EQ(VoicingMarkClass(1, c.flag, 0, c.flag2, &b.record), c.expected) << c.name;
    }
}

// A mark blurred into one blob defeats the stroke tests, but it stands apart
// at the top right; か's own stroke there runs down past the top third.
TEST_F(ShapeMeasures, SeparateMarkAtTheTopRight) {
    const struct {
        const char* name;
        const std::vector<std::string>& art;
        int voicingClass;
        bool separate;
    } cases[] = {
        {"blurred が", kBlurredGa, 99, true},
        {"か", kScannedKa, 7, false},
    };
    for (const auto& c : cases) {
        ArtBox b = MakeArtBox(c.art, kScannedLineSize, kScannedCentreOffset);
        SetCandidates(&b.record, {0x82A9, 0x82AA});
        EXPECT_EQ(VoicingMarkClass(1, 1, 0, 0, &b.record), c.voicingClass) << c.name;
        EXPECT_EQ(SeparateTopRightMark(), c.separate) << c.name;
    }
    // A lone dot of noise in the corner is no mark.
    ArtBox speck = MakeArtBox({"..........", "........#.", "..........", ".###......", ".###......", ".###......",
                               ".###......", ".###......", ".###......", ".........."},
                              10, 9);
    EXPECT_FALSE(SeparateTopRightMark());
}

TEST_F(ShapeMeasures, QuadrantsAndSingleRuns) {
    ArtBox dot = MakeArtBox({"........", ".######.", ".######.", ".######.", ".######.", "........"}, 20, 10);
    const QuadrantMeans q = MeshQuadrantMeans();
    EXPECT_EQ(q.main, q.cross);
    EXPECT_GT(q.top, 0);
    EXPECT_EQ(SingleRunRows(), 1);
    ArtBox two = MakeArtBox({"........", ".##..##.", ".##..##.", "........"}, 20, 10);
    EXPECT_EQ(SingleRunRows(), 0);
}

}  // namespace
