// Box geometry: gaps and spans, typical character sizes, skew offsets and
// extents, stray-dot removal, the small-mark tests and white-column trimming.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/common/records/box_geometry.h"
#include "tests/kit/page_builder.h"

namespace {

_BSBOX Box(int x1, int y1, int x2, int y2) {
    _BSBOX b{};
    b.x1 = static_cast<int16_t>(x1);
    b.y1 = static_cast<int16_t>(y1);
    b.x2 = static_cast<int16_t>(x2);
    b.y2 = static_cast<int16_t>(y2);
    return b;
}

// Boxes chained in order, owned by the vector.
void Link(std::vector<_BSBOX>& boxes) {
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i].next = i + 1 < boxes.size() ? &boxes[i + 1] : nullptr;
}

struct LineOf {
    explicit LineOf(const std::vector<int>& widths, int height = 20) {
        int x = 0;
        for (int w : widths) {
            boxes.push_back(Box(x, 0, x + w - 1, height - 1));
            x += w + 2;
        }
        Link(boxes);
        line.boxes = boxes.empty() ? nullptr : &boxes[0];
    }
    std::vector<_BSBOX> boxes;
    csLine line{};
};

TEST(Geometry, GapsAndSpans) {
    const _BSBOX a = Box(0, 0, 9, 9);
    const _BSBOX touching = Box(10, 10, 12, 12);
    const _BSBOX overlapping = Box(5, 5, 12, 12);
    const _BSBOX apart = Box(11, 11, 12, 12);
    EXPECT_EQ(GetGapH(&a, &touching), 0);
    EXPECT_EQ(GetGapH(&a, &overlapping), 0);
    EXPECT_EQ(GetGapH(&a, &apart), 1);
    EXPECT_EQ(GetGapH(&a, nullptr), -1);
    EXPECT_EQ(GetGapV(&a, &touching), 0);
    EXPECT_EQ(GetGapV(&a, &apart), 1);
    EXPECT_EQ(GetGapV(&a, nullptr), -1);
    EXPECT_EQ(GetSpanWidth(&a, &apart), 13);
    EXPECT_EQ(GetSpanHeight(&a, &overlapping), 13);
}

TEST(Geometry, MeanCharWidth) {
    struct Case {
        std::vector<int> widths;
        int mean;
    };
    const Case cases[] = {
        {{5, 8, 9}, 50},                 // no box of 11 dots or more
        {{}, 50},
        {{20, 22, 40}, 41},              // 82 x 150 / 3 / 100
        {{11, 40}, 40},                  // r = 38 < 40 < 57 with few boxes: the widest
        {{11, 11, 11, 11, 30}, 30},      // r = 22, five boxes
        {{11, 11, 11, 11, 11, 30}, 21},  // six boxes: r
        {{4, 11, 40}, 40},               // the narrow box does not count
    };
    for (const Case& c : cases) {
        LineOf l(c.widths);
        EXPECT_EQ(GetMeanCharWidth(&l.line), c.mean);
    }
    LineOf tall({30, 30}, 12);
    EXPECT_EQ(GetMeanCharHeight(&tall.line), 12 * 150 / 100);
    EXPECT_EQ(GetMeanCharWidth(nullptr), 50);
}

TEST(Geometry, LineCharSize) {
    LineOf l({20, 20, 20, 20, 20, 22, 60});  // mean width 182 x 150 / 7 / 100 = 39
    l.boxes[1].y2 = 30;                       // heights 20 and one 31: mean 32
    EXPECT_EQ(SetLineCharSize(&l.line), 22);
    EXPECT_EQ(l.line.charWidth, 22);
    EXPECT_EQ(l.line.charHeight, 31);
}

TEST(Geometry, SkewOffset) {
    EXPECT_EQ(SkewOffset(100, 0, 250), 3);    // (25000 + 5000) / 10000
    EXPECT_EQ(SkewOffset(-100, 0, 250), -2);  // (-25000 + 5000) / 10000 truncates toward zero
    EXPECT_EQ(SkewOffset(150, 50, 0), 0);
    EXPECT_EQ(SkewOffset(30000, 0, 10000), 30000);  // no overflow in the product
    int max = -10000, min = 10000;
    const _BSBOX b = Box(100, 20, 110, 40);
    UpdateSkewExtentH(&max, &min, &b, 0, 250);
    EXPECT_EQ(min, 17);
    EXPECT_EQ(max, 37);
    max = -10000, min = 10000;
    const _BSBOX v = Box(20, 100, 40, 110);
    UpdateSkewExtentV(&max, &min, &v, 0, -250);
    EXPECT_EQ(min, 22);  // offset (−25000 + 5000) / 10000 = −2
    EXPECT_EQ(max, 42);
}

TEST(Geometry, LineExtentSkipsOversizedBoxes) {
    LineOf l({20, 20, 20, 80});  // the 80-wide box is above the mean width 52
    for (int i = 0; i < 3; ++i) l.boxes[i].y1 = 5;
    l.boxes[3].y1 = -30;
    EXPECT_EQ(CalcLineExtentH(&l.line, 0, 0), 19);
    EXPECT_EQ(l.line.extStart, 5);
    EXPECT_EQ(l.line.curStart, 5);
    EXPECT_EQ(l.line.extEnd, 19);
    EXPECT_EQ(l.line.curEnd, 19);
    // With a skew the boxes further along are shifted back.
    LineOf s({20, 20});  // x1 = 0 and 22
    EXPECT_EQ(CalcLineExtentH(&s.line, 0, 2500), 19);  // offsets 0 and 6
    EXPECT_EQ(s.line.extStart, -6);
    EXPECT_EQ(CalcLineExtentAndSizeH(&s.line, 0, 0), 20);
    EXPECT_EQ(CalcLineExtentV(&s.line, 0, 0), 41);  // x2 of the second box
    EXPECT_EQ(s.line.extStart, 0);
    EXPECT_EQ(CalcLineExtentAndSizeV(&s.line, 0, 0), 20);
}

TEST(Geometry, StrayDotsOutsideTheLineAreUnlinked) {
    std::vector<_OUTBOX> outs(5);
    auto set = [](_OUTBOX& o, int x1, int y1, int x2, int y2) {
        o.x1 = static_cast<int16_t>(x1), o.y1 = static_cast<int16_t>(y1);
        o.x2 = static_cast<int16_t>(x2), o.y2 = static_cast<int16_t>(y2);
    };
    set(outs[0], 0, 10, 9, 19);   // character
    set(outs[1], 12, 30, 13, 31); // dot below the line: removed
    set(outs[2], 15, 15, 17, 17); // dot inside: kept
    set(outs[3], 20, 12, 29, 21); // character
    set(outs[4], 31, 2, 33, 4);   // dot above: removed
    for (size_t i = 0; i < outs.size(); ++i) outs[i].next = i + 1 < outs.size() ? &outs[i + 1] : nullptr;
    csLine line{};
    line.outBoxes = &outs[0];
    RemoveStrayDotsH(&line, 0, 0);
    std::vector<const _OUTBOX*> kept;
    for (const _OUTBOX* o = line.outBoxes; o; o = o->next) kept.push_back(o);
    EXPECT_EQ(kept, (std::vector<const _OUTBOX*>{&outs[0], &outs[2], &outs[3]}));
    EXPECT_EQ(line.extStart, 10);
    EXPECT_EQ(line.extEnd, 21);
    // The vertical twin measures across x.
    for (size_t i = 0; i < outs.size(); ++i) outs[i].next = i + 1 < outs.size() ? &outs[i + 1] : nullptr;
    std::swap(outs[1].x1, outs[1].y1), std::swap(outs[1].x2, outs[1].y2);
    csLine vertical{};
    vertical.outBoxes = &outs[1];  // a dot alone: nothing large, every dot is outside
    outs[1].next = nullptr;
    RemoveStrayDotsV(&vertical, 0, 0);
    EXPECT_EQ(vertical.outBoxes, nullptr);
}

TEST(SmallMarks, GroupTestH) {
    const CsMarkLimits limits{10, 20, 10};
    std::vector<_BSBOX> one{Box(0, 10, 4, 14)};
    Link(one);
    EXPECT_EQ(TestSmallMarkGroupH(&one[0], &limits), 1);  // a single mark, nothing after it
    one[0].flags = kBoxSkipOnce;
    EXPECT_EQ(TestSmallMarkGroupH(&one[0], &limits), 0);  // skipped once
    EXPECT_EQ(one[0].flags, 0);
    std::vector<_BSBOX> above{Box(0, 5, 4, 14)};
    Link(above);
    EXPECT_EQ(TestSmallMarkGroupH(&above[0], &limits), 0);
    // A piece across pos followed by one below it: the third is marked to be skipped.
    std::vector<_BSBOX> pair{Box(0, 10, 4, 14), Box(6, 2, 8, 9), Box(10, 11, 12, 13)};
    Link(pair);
    EXPECT_EQ(TestSmallMarkGroupH(&pair[0], &limits), 0);
    EXPECT_EQ(pair[2].flags, kBoxSkipOnce);
    // Two specks and a character far after them: a group mark (the character,
    // where the walk stopped, is marked with it).
    std::vector<_BSBOX> group{Box(0, 12, 0, 12), Box(2, 12, 2, 12), Box(50, 0, 60, 20)};
    Link(group);
    EXPECT_EQ(TestSmallMarkGroupH(&group[0], &limits), 1);
    EXPECT_EQ(group[1].flags, kBoxGroupMark);
    EXPECT_EQ(group[2].flags, kBoxGroupMark);
    EXPECT_EQ(group[0].flags, 0);
    // The same with the character close after: no mark; the walked boxes are skipped once.
    std::vector<_BSBOX> close{Box(0, 12, 0, 12), Box(2, 12, 2, 12), Box(4, 0, 10, 20)};
    Link(close);
    EXPECT_EQ(TestSmallMarkGroupH(&close[0], &limits), 0);
    EXPECT_EQ(close[1].flags, kBoxSkipOnce);
    EXPECT_EQ(close[2].flags, kBoxSkipOnce);
}

TEST(SmallMarks, GroupTestV) {
    const CsMarkLimits limits{10, 20, 20};
    std::vector<_BSBOX> group{Box(12, 0, 12, 0), Box(12, 2, 12, 2), Box(0, 50, 20, 60)};
    Link(group);
    EXPECT_EQ(TestSmallMarkGroupV(&group[0], &limits), 1);
    EXPECT_EQ(group[1].flags, kBoxGroupMark);
    // The vertical group compares the gap with the group's width (1 dot): a
    // one-dot gap is enough, where the horizontal twin needs the length.
    std::vector<_BSBOX> close{Box(12, 0, 12, 0), Box(12, 2, 12, 2), Box(0, 4, 20, 10)};
    Link(close);
    EXPECT_EQ(TestSmallMarkGroupV(&close[0], &limits), 1);
    std::vector<_BSBOX> left{Box(5, 0, 8, 3)};
    Link(left);
    EXPECT_EQ(TestSmallMarkGroupV(&left[0], &limits), 0);  // not right of pos
}

TEST(SmallMarks, AloneTests) {
    const CsMarkLimits limits{10, 20, 10};
    const _BSBOX before = Box(0, 0, 9, 20);  // gap 10 before the mark
    std::vector<_BSBOX> far{Box(20, 2, 22, 5), Box(30, 0, 40, 20)};
    Link(far);
    EXPECT_EQ(TestSmallMarkAloneH(&far[0], &before, &limits), 1);  // 2 x 7 >= 10
    std::vector<_BSBOX> pieces{Box(20, 2, 22, 5), Box(24, 3, 26, 6)};
    Link(pieces);
    EXPECT_EQ(TestSmallMarkAloneH(&pieces[0], &before, &limits), 1);  // two pieces as one mark
    std::vector<_BSBOX> crowded{Box(20, 2, 22, 5), Box(24, 3, 26, 6), Box(27, 0, 40, 20)};
    Link(crowded);
    EXPECT_EQ(TestSmallMarkAloneH(&crowded[0], &before, &limits), 0);
    std::vector<_BSBOX> low{Box(20, 8, 22, 12)};
    Link(low);
    EXPECT_EQ(TestSmallMarkAloneH(&low[0], &before, &limits), 0);  // not wholly above pos
    EXPECT_EQ(TestSmallMarkAloneH(&far[0], nullptr, &limits), 1);

    const CsMarkLimits vlimits{10, 20, 20};
    const _BSBOX above = Box(0, 0, 20, 9);
    std::vector<_BSBOX> v{Box(12, 20, 15, 22), Box(12, 24, 15, 26)};
    Link(v);
    EXPECT_EQ(TestSmallMarkAloneV(&v[0], &above, &vlimits), 1);  // 2 x 10 >= 1
    const _BSBOX touching = Box(0, 0, 20, 19);
    std::vector<_BSBOX> v2{Box(12, 20, 15, 22), Box(12, 30, 15, 32)};
    Link(v2);
    EXPECT_EQ(TestSmallMarkAloneV(&v2[0], &touching, &vlimits), 1);  // the two as one mark
    v2[1].x1 = 5;
    EXPECT_EQ(TestSmallMarkAloneV(&v2[0], &touching, &vlimits), 0);
}

TEST(Geometry, TrimWhiteColumns) {
    testkit::Bitmap image = testkit::FromAscii({
        "................",
        "....#...........",
        "......##........",
        "................",
    });
    const ZOK_IMAGE& img = image.image();
    _BSBOX b = Box(1, 0, 14, 3);
    EXPECT_EQ(TrimWhiteColumns(&b, img.data, img.bytesPerRow, 0, 0), 1);
    EXPECT_EQ(b.x1, 4);
    EXPECT_EQ(b.x2, 7);
    // With offsets the box keeps its own coordinates.
    _BSBOX shifted = Box(0, 0, 10, 1);
    EXPECT_EQ(TrimWhiteColumns(&shifted, img.data, img.bytesPerRow, 2, 1), 1);
    EXPECT_EQ(shifted.x1, 2);
    EXPECT_EQ(shifted.x2, 5);
    _BSBOX white = Box(8, 0, 15, 3);
    EXPECT_EQ(TrimWhiteColumns(&white, img.data, img.bytesPerRow, 0, 0), 0);
    EXPECT_EQ(white.x1, 8);
    EXPECT_EQ(white.x2, 15);
    _BSBOX outside = Box(0, 0, 20, 3);
    EXPECT_EQ(TrimWhiteColumns(&outside, img.data, img.bytesPerRow, 0, 0), 0);  // past the row
}

}  // namespace
