// The pieces of the coarse skew search on hand-built box lists: the box
// filter's bounds, the projection scores on profiles worked out by hand,
// the tiles of a whole-page region, the strict tie rule, and a search that
// measures nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kanji/imagelib/image/label.h"
#include "kanji/imagelib/image/rotate_image.h"
#include "kanji/skew/skew_measure.h"
#include "kanji/skew/skew_score.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

struct BoxSpec {
    int x1, y1, x2, y2;
};

// A linked list of boxes (inclusive corners) owned by the test.
class BoxList {
public:
    explicit BoxList(const std::vector<BoxSpec>& specs) : boxes_(specs.size()) {
        for (size_t i = 0; i < specs.size(); ++i) {
            _OUTBOX& b = boxes_[i];
            b = _OUTBOX{};
            b.x1 = static_cast<int16_t>(specs[i].x1), b.y1 = static_cast<int16_t>(specs[i].y1);
            b.x2 = static_cast<int16_t>(specs[i].x2), b.y2 = static_cast<int16_t>(specs[i].y2);
            b.next = i + 1 < specs.size() ? &boxes_[i + 1] : nullptr;
        }
        head_ = boxes_.empty() ? nullptr : &boxes_[0];
    }
    _OUTBOX** holder() { return &head_; }
    const _OUTBOX* head() const { return head_; }
    int Count() const {
        int n = 0;
        for (const _OUTBOX* b = head_; b; b = b->next) ++n;
        return n;
    }

private:
    std::vector<_OUTBOX> boxes_;
    _OUTBOX* head_ = nullptr;
};

// The same boxes with x and y exchanged.
std::vector<BoxSpec> Transposed(const std::vector<BoxSpec>& specs) {
    std::vector<BoxSpec> out;
    for (const BoxSpec& s : specs) out.push_back({s.y1, s.x1, s.y2, s.x2});
    return out;
}

TEST(FilterSkewBoxes, KeepsCharacterSizedBoxes) {
    struct Case {
        int width, height;
        bool kept;
    };
    const Case cases[] = {
        {5, 40, false},   {6, 40, true},   {40, 5, false},   {40, 6, true},    // 5/6 dots
        {199, 40, true},  {200, 40, false}, {40, 199, true}, {40, 200, false},  // 199/200 dots
        {6, 6, true},     {199, 199, true},
        // The side ratio: 6/199 is 3 %, so inside the size bounds a box is
        // never as thin as 1 %; the thinnest boxes the bounds let through stay.
        {6, 199, true},   {199, 6, true},
        {2, 199, false},  {4, 199, false},  // 1 % and 2 % by ratio, 5 dots or less by size
    };
    for (const Case& c : cases) {
        BoxList list({{100, 100, 100 + c.width - 1, 100 + c.height - 1}});
        FilterSkewBoxes(list.holder());
        EXPECT_EQ(list.Count(), c.kept ? 1 : 0) << c.width << " x " << c.height;
    }
}

TEST(FilterSkewBoxes, UnlinksOnlyTheUnsuitableOnes) {
    BoxList list({{0, 0, 3, 3}, {10, 10, 29, 29}, {40, 0, 300, 20}, {50, 50, 69, 69}, {80, 80, 81, 81}});
    FilterSkewBoxes(list.holder());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.head()->x1, 10);
    EXPECT_EQ(list.head()->next->x1, 50);
    FilterSkewBoxes(nullptr);  // no holder: nothing to do
}

// Profiles worked out by hand at 0 degrees (margin 400 bins):
// - three 10 x 10 boxes, two over bins 410-419, one over 412-421: peak 3 at
//   412, left edge 409 (value 0), right edge 422 (value 0), width 13, area
//   30: 3000 / 13 = 230; the window (2 x mean width 10 = 20) is not exceeded.
// - a 2 x 10 box over 410-419 and a 2 x 2 box over 412-413: peak 2 at 412,
//   window 4, left edge 409 (0), right edge 414 (1), width 5 > 4, area above
//   1 of 409-413 is -1 + 0 + 0 + 1 + 1 = 1: 100 / 5 = 20, halved to 10.
TEST(ScoreSkew, ProfilesWorkedOutByHand) {
    struct Case {
        const char* what;
        std::vector<BoxSpec> boxes;
        int score;
        bool squareBoxes;  // transposed, the boxes keep their widths
    };
    const Case cases[] = {
        {"peak and valleys", {{0, 10, 9, 19}, {20, 10, 29, 19}, {40, 12, 49, 21}}, 230, true},
        {"halved beyond the window", {{0, 10, 1, 19}, {10, 12, 11, 13}}, 10, false},
        {"empty list", {}, 0, true},
    };
    for (const Case& c : cases) {
        BoxList h(c.boxes);
        EXPECT_EQ(ScoreSkewH(0, 0, 100, 100, h.head(), 0), c.score) << c.what;
        // Across x the transposed list has the same profile, but the window
        // still comes from the box widths (the heights before transposing).
        if (c.squareBoxes) {
            BoxList v(Transposed(c.boxes));
            EXPECT_EQ(ScoreSkewV(0, 0, 100, 100, v.head(), 0), c.score) << c.what << " across";
        }
    }
}

TEST(ScoreSkew, OriginOfTheRectangleIsTakenOff) {
    BoxList atOrigin({{0, 10, 9, 19}, {20, 10, 29, 19}, {40, 12, 49, 21}});
    BoxList moved({{300, 210, 309, 219}, {320, 210, 329, 219}, {340, 212, 349, 221}});
    EXPECT_EQ(ScoreSkewH(300, 200, 100, 100, moved.head(), 0), ScoreSkewH(0, 0, 100, 100, atOrigin.head(), 0));
}

// Boxes along a line that rises by 6 degrees to the right: the projection
// at +6 degrees puts them all into one narrow peak, so that candidate
// scores best, in both directions of the line (columns leaning the same
// way score best across x).
TEST(ScoreSkew, TiltedLineScoresBestAtItsAngle) {
    const double t = 6.0 * M_PI / 180.0;
    std::vector<BoxSpec> line;
    for (int i = 0; i < 20; ++i) {
        const int x = 20 + i * 40, y = 200 - static_cast<int>(std::lround(i * 40 * std::tan(t)));
        line.push_back({x, y, x + 29, y + 29});
    }
    BoxList h(line);
    int best = 0, bestScore = -1;
    for (int d = -44; d <= 42; d += 2) {
        const int s = ScoreSkewH(0, 0, 900, 300, h.head(), d);
        if (s > bestScore) bestScore = s, best = d;
    }
    EXPECT_EQ(best, 6);
    // A column whose boxes drift right going down leans the same way.
    std::vector<BoxSpec> column;
    for (int i = 0; i < 20; ++i) {
        const int y = 20 + i * 40, x = 100 + static_cast<int>(std::lround(i * 40 * std::tan(t)));
        column.push_back({x, y, x + 29, y + 29});
    }
    BoxList v(column);
    best = 0, bestScore = -1;
    for (int d = -44; d <= 42; d += 2) {
        const int s = ScoreSkewV(0, 0, 300, 900, v.head(), d);
        if (s > bestScore) bestScore = s, best = d;
    }
    EXPECT_EQ(best, 6);
}

TEST(ScoreSkew, ProfileThatCannotBeAllocatedScoresMinusOne) {
    BoxList h({{0, 10, 9, 19}});
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ScoreSkewH(0, 0, 100, 100, h.head(), 0), kSkewScoreNoMemory);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(ScoreSkewV(0, 0, 100, 100, h.head(), 0), kSkewScoreNoMemory);
    ZOKBasisFailAllocation(0);
}

// A region node over one rectangle (the test owns it).
struct Region {
    ZOK_RECT rect;
    _ZOK_REGN node{};
    Region(int16_t type, ZOK_RECT r) : rect(r) {
        node.rectCount = 1;
        node.rects = &rect;
        node.bound = &rect;
        node.type = type;
    }
};

std::vector<ZOK_RECT> g_pieces;
void RecordPiece(int x, int y, int w, int h) {
    g_pieces.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                        static_cast<int16_t>(h)});
}

class SkewSearch : public ::testing::Test {
protected:
    void SetUp() override {
        g_pieces.clear();
        g_skewPieceHook = RecordPiece;
    }
    void TearDown() override { g_skewPieceHook = nullptr; }
};

TEST_F(SkewSearch, TilesOfAWholePageRegion) {
    testkit::Bitmap page(1300, 700);
    Region whole(3, {10, 10, 1210, 620});  // 3 columns of 403 dots, 2 rows of 310
    int64_t scores[kSkewCandidates] = {};
    EXPECT_EQ(ScoreSkewCandidates(&page.image(), &whole.node, scores), 6);
    const std::vector<ZOK_RECT> expected = {{10, 10, 403, 310},  {10, 320, 403, 310},  {413, 10, 403, 310},
                                            {413, 320, 403, 310}, {816, 10, 403, 310}, {816, 320, 403, 310}};
    ASSERT_EQ(g_pieces.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g_pieces[i].x, expected[i].x) << i;
        EXPECT_EQ(g_pieces[i].y, expected[i].y) << i;
        EXPECT_EQ(g_pieces[i].width, expected[i].width) << i;
        EXPECT_EQ(g_pieces[i].height, expected[i].height) << i;
    }
    EXPECT_EQ(LabelPoolBlocks(), 0);
}

TEST_F(SkewSearch, WhichRegionsTakePart) {
    testkit::Bitmap page(600, 600);
    Region small(0, {0, 0, 99, 99});      // under 100 both ways: left out
    Region wide(0, {0, 100, 100, 20});    // 100 wide: a line region, whole
    Region tall(1, {200, 0, 30, 499});    // 499 high: a column region, whole
    Region figure(2, {300, 300, 99, 99}); // small again: left out whatever its kind
    small.node.next = &wide.node;
    wide.node.next = &tall.node;
    tall.node.next = &figure.node;
    int64_t scores[kSkewCandidates] = {};
    EXPECT_EQ(ScoreSkewCandidates(&page.image(), &small.node, scores), 2);
    ASSERT_EQ(g_pieces.size(), 2u);
    EXPECT_EQ(g_pieces[0].y, 100);
    EXPECT_EQ(g_pieces[1].x, 200);
}

// The profile of the first candidate cannot be allocated: that candidate's
// score takes -1, the others are scored as usual (0 on a blank line).
TEST_F(SkewSearch, FailedProfileCountsMinusOne) {
    testkit::Bitmap page(300, 300);
    Region line(0, {0, 0, 200, 100});
    // The allocations the labelling of the piece asks for come first.
    const long before = ZOKBasisAllocationRequests();
    _OUTBOX* boxes = nullptr;
    Ocr2GetRect(page.image().data, static_cast<int16_t>(page.image().bytesPerRow / 2), 0, 0, 200, 100, &boxes);
    ZOK2CsLabelFree();
    const long labelling = ZOKBasisAllocationRequests() - before;
    int64_t scores[kSkewCandidates] = {};
    ZOKBasisFailAllocation(static_cast<int>(labelling + 1));
    EXPECT_EQ(ScoreSkewCandidates(&page.image(), &line.node, scores), 1);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(scores[0], -1);
    for (int i = 1; i < kSkewCandidates; ++i) EXPECT_EQ(scores[i], 0) << i;
    EXPECT_EQ(LabelPoolBlocks(), 0);
}

TEST(ChooseSkewCandidate, StrictTieRule) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int64_t>> set;  // index, score; the rest 0
        int chosen;
    };
    const Case cases[] = {
        {"all zero", {}, -1},
        {"all negative", {{0, -1}, {10, -5}}, -1},
        {"tie keeps the earlier", {{3, 50}, {7, 50}}, 3},
        {"strictly more wins", {{3, 50}, {7, 51}}, 7},
        {"last candidate", {{43, 1}}, 43},
        {"first candidate", {{0, 9}, {1, 9}}, 0},
    };
    for (const Case& c : cases) {
        int64_t scores[kSkewCandidates] = {};
        for (const auto& [i, s] : c.set) scores[i] = s;
        EXPECT_EQ(ChooseSkewCandidate(scores), c.chosen) << c.what;
    }
}

TEST_F(SkewSearch, NothingMeasuredChangesNothing) {
    testkit::Bitmap page(400, 400);
    page.FillRect(50, 50, 30, 30);
    testkit::Bitmap copy = testkit::CopyOf(page);
    Region small(0, {0, 0, 99, 99});
    double coarse = 0.25;
    EXPECT_EQ(SearchSkewAngle(&page.image(), &copy.image(), &small.node, &coarse), 1);
    EXPECT_EQ(coarse, 0.25);
    EXPECT_EQ(testkit::CountDifferences(copy, page), 0);
    EXPECT_TRUE(g_pieces.empty());
}

// A page of boxes in lines tilted by 4 degrees (drawn directly): the copy
// comes back as the page rotated by the best candidate.
TEST_F(SkewSearch, BestCandidateRotatesTheCopy) {
    testkit::Bitmap page(800, 600);
    const double t = 4.0 * M_PI / 180.0;
    for (int line = 0; line < 8; ++line)
        for (int i = 0; i < 16; ++i) {
            const int x = 40 + i * 44;
            const int y = 60 + line * 60 - static_cast<int>(std::lround(x * std::tan(t))) + 50;
            page.FillRect(x, y, 32, 32);
        }
    testkit::Bitmap copy = testkit::CopyOf(page);
    Region whole(3, {10, 10, 780, 580});
    double coarse = 0.0;
    SearchSkewAngle(&page.image(), &copy.image(), &whole.node, &coarse);
    EXPECT_NEAR(coarse, t, 1e-12);
    testkit::Bitmap expected(800, 600);
    RotateImage(&page.image(), &expected.image(), std::sin(t), std::cos(t));
    EXPECT_EQ(testkit::CountDifferences(copy, expected), 0);
    EXPECT_EQ(LabelPoolBlocks(), 0);
}

}  // namespace
