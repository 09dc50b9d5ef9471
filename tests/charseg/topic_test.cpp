// The topic-area inversion: specks, the margin band and the letters' box.
#include <gtest/gtest.h>

#include "kanji/imagelib/image/label.h"
#include "kanji/imagelib/image/reverse.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

struct Hole {
    int x, y, w, h;  // relative to the rectangle
};

// A page with a black rectangle (x 8, y 8) in which the holes are white:
// reversed print whose letters are the holes.
Bitmap ReversedPage(int w, int h, std::initializer_list<Hole> holes, ZOK_RECT* rect) {
    Bitmap b(w + 16, h + 16);
    b.FillRect(8, 8, w, h);
    for (const Hole& o : holes) b.FillRect(8 + o.x, 8 + o.y, o.w, o.h, false);
    *rect = {8, 8, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    return b;
}

// The same page size with only the given holes black.
Bitmap Expected(int w, int h, std::initializer_list<Hole> kept) {
    Bitmap b(w + 16, h + 16);
    for (const Hole& o : kept) b.FillRect(8 + o.x, 8 + o.y, o.w, o.h);
    return b;
}

class Topic : public ::testing::Test {
protected:
    void TearDown() override {
        ZOKBasisFailAllocation(0);
        ZOK2CsLabelFree();
    }
};

TEST_F(Topic, SpecksGoLargerPiecesStay) {
    // 400 x 200: margin 10 dots. A 3 x 3 speck is removed, a 4 x 3 kept.
    const Hole letter{100, 80, 20, 30}, speck{300, 50, 3, 3}, kept{300, 120, 4, 3};
    ZOK_RECT rect;
    Bitmap page = ReversedPage(400, 200, {letter, speck, kept}, &rect);
    ASSERT_EQ(ZOK2ImageReverseForTopic(&page.image(), &rect), 0);
    EXPECT_EQ(testkit::CountDifferences(page, Expected(400, 200, {letter, kept})), 0);
}

TEST_F(Topic, MarginBandAndOutsideTheLettersBox) {
    // A bar lying wholly within 10 dots of the left edge does not count and
    // is cleared with the band left of the letters' box; one reaching past
    // the band counts and widens the box.
    const Hole bar{2, 20, 5, 40}, letter{100, 80, 20, 30}, wide{300, 2, 12, 4};
    ZOK_RECT rect;
    Bitmap page = ReversedPage(400, 200, {bar, letter, wide}, &rect);
    ASSERT_EQ(ZOK2ImageReverseForTopic(&page.image(), &rect), 0);
    // `wide` ends 5 dots below the top edge: wholly in the top band as well.
    EXPECT_EQ(testkit::CountDifferences(page, Expected(400, 200, {letter})), 0);

    const Hole tall{300, 2, 12, 30};  // bottom at 31: reaches past the band
    page = ReversedPage(400, 200, {bar, letter, tall}, &rect);
    ASSERT_EQ(ZOK2ImageReverseForTopic(&page.image(), &rect), 0);
    EXPECT_EQ(testkit::CountDifferences(page, Expected(400, 200, {letter, tall})), 0);
}

TEST_F(Topic, OnlySpecksClearTheWholeRectangle) {
    ZOK_RECT rect;
    Bitmap page = ReversedPage(120, 60, {{20, 20, 2, 2}, {60, 30, 3, 3}, {90, 10, 1, 1}}, &rect);
    ASSERT_EQ(ZOK2ImageReverseForTopic(&page.image(), &rect), 0);
    EXPECT_EQ(testkit::CountDifferences(page, Expected(120, 60, {})), 0);
}

TEST_F(Topic, LabellingFailureStopsAfterTheInversion) {
    const Hole letter{30, 20, 10, 12}, speck{80, 10, 2, 2};
    ZOK_RECT rect;
    Bitmap reference = ReversedPage(120, 60, {letter, speck}, &rect);
    ASSERT_EQ(ZOK2ImageReverseForSironuki(&reference.image(), &rect), 0);
    const Bitmap full = Expected(120, 60, {letter});
    int sawPlain = 0, sawFull = 0;
    for (int failing = 1; failing <= 12; ++failing) {
        ZOK2CsLabelFree();  // so that labelling needs a new block
        Bitmap page = ReversedPage(120, 60, {letter, speck}, &rect);
        const Bitmap before = ReversedPage(120, 60, {letter, speck}, &rect);
        ZOKBasisFailAllocation(failing);
        const int result = ZOK2ImageReverseForTopic(&page.image(), &rect);
        ZOKBasisFailAllocation(0);
        if (result == 1) {
            EXPECT_EQ(testkit::CountDifferences(page, before), 0) << failing;
            continue;
        }
        ASSERT_EQ(result, 0) << failing;
        if (testkit::CountDifferences(page, reference) == 0) ++sawPlain;
        else if (testkit::CountDifferences(page, full) == 0) ++sawFull;
        else ADD_FAILURE() << "unexpected image with allocation " << failing << " failing";
    }
    EXPECT_GE(sawPlain, 1);
    EXPECT_GE(sawFull, 1);
}

}  // namespace
