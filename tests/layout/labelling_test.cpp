// Labelling and filing of components on ASCII pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kanji/layout/components.h"
#include "tests/layout/layout_fixture.h"

using layouttest::Count;
using layouttest::WorkScope;

namespace {
enum class Into { Noise, Chars, Large, HRules, VRules };

LayoutBox* ListOf(LayoutLists* l, Into into) {
    switch (into) {
        case Into::Noise: return l->noise;
        case Into::Chars: return l->chars;
        case Into::Large: return l->large;
        case Into::HRules: return l->hRules;
        default: return l->vRules;
    }
}

// Labels the whole page. The callers open a WorkScope of the page's size first, and the result is
// null when the box pool runs out.
LayoutLists* Label(testkit::Bitmap& page) {
    ZOK_IMAGE& im = page.image();
    return LabelComponents(im.data, im.bytesPerRow, 0, 0, im.width, im.height);
}

// One solid rectangle of w x h dots on a page with a margin of 3.
struct FilingCase {
    // Serves both as the generated test name and as the failure message, so it has to stay unique
    // after the characters are replaced.
    const char* name;
    int w, h;
    Into into;
};

class Filing : public ::testing::TestWithParam<FilingCase> {};
}  // namespace

TEST_P(Filing, SolidRectangle) {
    const FilingCase& c = GetParam();
    // Three white dots on each side make the page 6 larger in both directions, so the rectangle
    // never touches the page edge and starts at 3.
    testkit::Bitmap page(c.w + 6, c.h + 6);
    page.FillRect(3, 3, c.w, c.h);
    WorkScope scope(c.w + 6, c.h + 6);
    LayoutLists* lists = Label(page);
    ASSERT_NE(lists, nullptr);
    LayoutBox* list = ListOf(lists, c.into);
    ASSERT_EQ(Count(list), 1) << c.name;
    // The five lists together hold one box, so the component was filed once and in no second list.
    EXPECT_EQ(Count(lists->chars) + Count(lists->large) + Count(lists->hRules) + Count(lists->vRules) +
                  Count(lists->noise),
              1);
    EXPECT_EQ(list->dots, c.w * c.h);
    EXPECT_EQ(list->x1, 3);
    EXPECT_EQ(list->y2, 3 + c.h - 1);
    // For a solid rectangle the thickness is the shorter side, whichever way it lies: 2 for both
    // 48 x 2 and 2 x 48.
    EXPECT_EQ(list->thickness, std::min(c.w, c.h));
    EXPECT_EQ(list->kind, kBoxUndecided);
}

// The shapes sit in pairs on either side of a limit. Two dots are noise, three are not. 48 x 2 and
// 144 x 6 both have a ratio of 24, yet only the thin one is a rule, while 75 x 3 reaches 25 and is
// one. A longer side of 100 stays with the characters and 101 goes to the large boxes, lying or
// standing.
INSTANTIATE_TEST_SUITE_P(Shapes, Filing,
                         ::testing::Values(FilingCase{"two dots", 2, 1, Into::Noise},
                                           FilingCase{"three dots", 3, 1, Into::Chars},
                                           FilingCase{"thin rule 48x2", 48, 2, Into::HRules},
                                           FilingCase{"thin rule 2x48", 2, 48, Into::VRules},
                                           FilingCase{"thick 144x6 not a rule", 144, 6, Into::Large},
                                           FilingCase{"ratio 25", 75, 3, Into::HRules},
                                           FilingCase{"100 long stays", 100, 20, Into::Chars},
                                           FilingCase{"101 long is large", 101, 20, Into::Large},
                                           FilingCase{"tall 20x101", 20, 101, Into::Large}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // Test names may hold only letters, digits and underscores, so "ratio
                             // 25" becomes "ratio_25". The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(Labelling, EightConnectedShapesAndOrder) {
    testkit::Bitmap page = testkit::FromAscii({
        "..........................",
        ".#...#......###...........",
        "..#.#.......#.#....##.....",
        "...#........###...........",
        "..#.#.............#..#....",
        ".#...#.............##.....",
        "..........................",
        "..................#######.",
        "..........................",
    });
    WorkScope scope(26, 9);
    LayoutLists* lists = Label(page);
    ASSERT_NE(lists, nullptr);
    // The cross, the ring, the lower arc (its dots join by corners) and the
    // bar; the upper "##" of 2 dots is noise.
    std::vector<LayoutBox*> boxes;
    // Copied in list order, so that the order itself can be checked by index below.
    for (LayoutBox* b = lists->chars; b; b = b->next) boxes.push_back(b);
    ASSERT_EQ(boxes.size(), 4u);
    ASSERT_EQ(Count(lists->noise), 1);
    EXPECT_EQ(lists->noiseCount, 1);
    // Column 19 is where the upper pair starts; the lower arc starts at 18, so this tells which of
    // the two was filed as noise.
    EXPECT_EQ(lists->noise->x1, 19);
    // Ascending top edges.
    for (size_t i = 1; i < boxes.size(); ++i) EXPECT_LE(boxes[i - 1]->y1, boxes[i]->y1);
    // The cross and the ring both have their top edge in row 1, so ascending order leaves open
    // which comes first.
    const LayoutBox* cross = boxes[0]->x1 == 1 ? boxes[0] : boxes[1];
    EXPECT_EQ(cross->x1, 1);
    EXPECT_EQ(cross->x2, 5);
    EXPECT_EQ(cross->y1, 1);
    EXPECT_EQ(cross->y2, 5);
    EXPECT_EQ(cross->dots, 9);
    EXPECT_EQ(cross->count, 1);
    // The bar in row 7 has the lowest top edge of all, so it must be last, with its 7 dots.
    EXPECT_EQ(boxes.back()->dots, 7);
}

TEST(Labelling, UShapeMergesTwoBoxesFromBelow) {
    // Scanned from the bottom, the two legs start two boxes that the top bar
    // merges.
    testkit::Bitmap page = testkit::FromAscii({
        "#######",
        "#.....#",
        "#.....#",
        "#.....#",
    });
    WorkScope scope(7, 4);
    LayoutLists* lists = Label(page);
    ASSERT_EQ(Count(lists->chars), 1);
    // 7 dots of the bar plus 3 rows of 2 leg dots make 13. A merge that dropped the dots of one
    // leg would give 10.
    EXPECT_EQ(lists->chars->dots, 13);
    EXPECT_EQ(lists->chars->x2, 6);
}

TEST(Labelling, RectangleAndByteBoundaries) {
    // A run across a byte boundary is one run; columns outside the rectangle
    // are not seen.
    testkit::Bitmap page(40, 3);
    // Covers columns 5 to 24. The searched rectangle covers 6 to 27, so the run loses its first
    // dot and 19 remain, while the block at columns 30 to 34 lies outside.
    page.FillRect(5, 1, 20, 1);
    page.FillRect(30, 0, 5, 3);
    WorkScope scope(40, 3);
    LayoutLists* lists = LabelComponents(page.image().data, page.image().bytesPerRow, 6, 0, 22, 3);
    ASSERT_EQ(Count(lists->chars), 1);
    // Coordinates count from the page's left edge, not the rectangle's, so the clipped run starts
    // at 6 and not at 0.
    EXPECT_EQ(lists->chars->x1, 6);
    EXPECT_EQ(lists->chars->x2, 24);
    EXPECT_EQ(lists->chars->dots, 19);
}

TEST(Labelling, FullPoolFails) {
    // Isolated dots two apart: 400 x 250 components, more than the pool holds.
    const int w = 800, h = 500;
    testkit::Bitmap page(w, h);
    // Steps of two leave a white dot between neighbours along rows, columns and diagonals, so no
    // two dots join even by corners.
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) page.Set(x, y);
    WorkScope scope(w, h);
    // Running out of boxes fails the whole labelling: the result is null, not the lists filled so
    // far.
    EXPECT_EQ(Label(page), nullptr);
}

TEST(RunLists, PushUnlinkReplace) {
    WorkScope scope;
    // The runs live on the stack and are zeroed, so their next pointers start as null; the box
    // only links them.
    LayoutRun a{}, b{}, c{}, d{};
    LayoutBox* box = NewLayoutBox(0, 1, 0, 1, nullptr);
    PushRun(box, &a);
    PushRun(box, &b);
    PushRun(box, &c);  // c b a
    UnlinkRun(box, &b);
    EXPECT_EQ(box->members, &c);
    EXPECT_EQ(c.next, &a);
    // The first run takes the place of the second: d stands where a stood, behind c, and ends the
    // list as a did.
    ReplaceOpenRun(box, &d, &a);
    EXPECT_EQ(c.next, &d);
    EXPECT_EQ(d.next, nullptr);
    LayoutRun e{};
    ReplaceOpenRun(box, &e, &b);  // b is not in the list: nothing happens
    EXPECT_EQ(c.next, &d);
}

TEST(BoxPool, LimitOfNewBoxes) {
    WorkScope scope;
    // In a fresh scope exactly kMaxLayoutBoxes boxes can be had. The assertion stops at the first
    // early failure, and the request after the loop must return null.
    for (int i = 0; i < kMaxLayoutBoxes; ++i) ASSERT_NE(NewLayoutBox(0, 0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(NewLayoutBox(0, 0, 0, 0, nullptr), nullptr);
}
