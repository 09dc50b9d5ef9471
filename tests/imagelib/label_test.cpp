// Labelling against an independent flood fill, small hand-drawn cases, the
// run limit of a row and the label pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "kanji/imagelib/image/label.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

using testkit::Bitmap;

struct Box {
    int x1, y1, x2, y2;
    bool operator<(const Box& o) const { return std::tie(x1, y1, x2, y2) < std::tie(o.x1, o.y1, o.x2, o.y2); }
    bool operator==(const Box& o) const { return std::tie(x1, y1, x2, y2) == std::tie(o.x1, o.y1, o.x2, o.y2); }
};

std::vector<const _OUTBOX*> Label(const Bitmap& b, int x, int y, int w, int h) {
    _OUTBOX* list = reinterpret_cast<_OUTBOX*>(1);
    EXPECT_EQ(Ocr2GetRect(b.image().data, static_cast<int16_t>(b.image().bytesPerRow / 2), static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h), &list),
              1);
    std::vector<const _OUTBOX*> boxes;
    for (const _OUTBOX* o = list; o; o = o->next) boxes.push_back(o);
    return boxes;
}

// The 8-connected components of the black dots inside the rectangle, by an
// explicit-stack flood fill; `owner` gets the component index of each dot.
std::vector<Box> FloodFill(const Bitmap& b, int x, int y, int w, int h, std::vector<int>* owner) {
    owner->assign(static_cast<size_t>(w) * h, -1);
    std::vector<Box> boxes;
    std::vector<std::pair<int, int>> stack;
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            if (!b.Get(x + sx, y + sy) || (*owner)[sy * w + sx] >= 0) continue;
            const int id = static_cast<int>(boxes.size());
            Box box{x + sx, y + sy, x + sx, y + sy};
            stack.push_back({sx, sy});
            (*owner)[sy * w + sx] = id;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                box = {std::min(box.x1, x + cx), std::min(box.y1, y + cy), std::max(box.x2, x + cx),
                       std::max(box.y2, y + cy)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || (*owner)[ny * w + nx] >= 0) continue;
                        if (!b.Get(x + nx, y + ny)) continue;
                        (*owner)[ny * w + nx] = id;
                        stack.push_back({nx, ny});
                    }
            }
            boxes.push_back(box);
        }
    return boxes;
}

void ExpectMatchesFloodFill(const Bitmap& b, int x, int y, int w, int h) {
    std::vector<int> owner;
    std::vector<Box> want = FloodFill(b, x, y, w, h, &owner);
    const auto got = Label(b, x, y, w, h);
    std::vector<Box> gotBoxes;
    std::vector<int> seen(want.size(), 0);
    for (size_t i = 0; i < got.size(); ++i) {
        const _OUTBOX* o = got[i];
        gotBoxes.push_back({o->x1, o->y1, o->x2, o->y2});
        EXPECT_EQ(o->runs, nullptr);
        ASSERT_NE(o->state, kOutBoxDropped);
        // The seed is a black dot of this very component.
        ASSERT_TRUE(o->state >= x && o->state < x + w && o->seedY >= y && o->seedY < y + h);
        ASSERT_TRUE(b.Get(o->state, o->seedY));
        const int id = owner[(o->seedY - y) * w + (o->state - x)];
        EXPECT_EQ((Box{o->x1, o->y1, o->x2, o->y2}), want[id]);
        ++seen[id];
        // The seed starts a run (white or the rectangle's edge to its left).
        EXPECT_TRUE(o->state == x || !b.Get(o->state - 1, o->seedY));
        // Order of creation: by row, then by x of the first run.
        if (i) {
            EXPECT_LE(got[i - 1]->seedY, o->seedY);
        }
        if (i && got[i - 1]->seedY == o->seedY) {
            EXPECT_LT(got[i - 1]->state, o->state);
        }
    }
    for (int n : seen) EXPECT_EQ(n, 1);
    std::sort(want.begin(), want.end());
    std::sort(gotBoxes.begin(), gotBoxes.end());
    EXPECT_EQ(gotBoxes, want);
}

TEST(Label, RandomImagesAgainstFloodFill) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < 120; ++round) {
        const int W = 1 + static_cast<int>(rng() % 97), H = 1 + static_cast<int>(rng() % 40);
        const int density = 20 + static_cast<int>(rng() % 50);  // per cent black
        Bitmap b(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) b.Set(x, y, static_cast<int>(rng() % 100) < density);
        SCOPED_TRACE(testing::Message() << "round " << round << " " << W << "x" << H);
        ExpectMatchesFloodFill(b, 0, 0, W, H);
        // A rectangle inside, at an odd column; components cut by its edges.
        const int x = static_cast<int>(rng() % W), y = static_cast<int>(rng() % H);
        const int w = 1 + static_cast<int>(rng() % (W - x)), h = 1 + static_cast<int>(rng() % (H - y));
        ExpectMatchesFloodFill(b, x, y, w, h);
        ZOK2CsLabelFree();
    }
}

TEST(Label, SmallHandDrawnCases) {
    // The centre dot of a 3 x 3 image.
    auto boxes = Label(testkit::FromAscii({"...", ".#.", "..."}), 0, 0, 3, 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ((Box{boxes[0]->x1, boxes[0]->y1, boxes[0]->x2, boxes[0]->y2}), (Box{1, 1, 1, 1}));
    EXPECT_EQ(boxes[0]->state, 1);
    EXPECT_EQ(boxes[0]->seedY, 1);
    // Diagonal neighbours are one component; one white column makes two.
    EXPECT_EQ(Label(testkit::FromAscii({"#.", ".#"}), 0, 0, 2, 2).size(), 1u);
    EXPECT_EQ(Label(testkit::FromAscii({"#.#"}), 0, 0, 3, 1).size(), 2u);
    // A U whose arms meet in the bottom row: the right arm's component is
    // merged away.
    boxes = Label(testkit::FromAscii({"#...#", "#...#", "#####"}), 0, 0, 5, 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ((Box{boxes[0]->x1, boxes[0]->y1, boxes[0]->x2, boxes[0]->y2}), (Box{0, 0, 4, 2}));
    EXPECT_EQ(boxes[0]->state, 0);
    // Columns 5..10 only, though the dots outside touch the area.
    boxes = Label(testkit::FromAscii({"############", "....##......"}), 5, 0, 6, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ((Box{boxes[0]->x1, boxes[0]->y1, boxes[0]->x2, boxes[0]->y2}), (Box{5, 0, 10, 1}));
    EXPECT_EQ(boxes[0]->state, 5);
    // Runs that cross byte boundaries stay one run.
    Bitmap wide(40, 1);
    wide.FillRect(6, 0, 20, 1);
    boxes = Label(wide, 0, 0, 40, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->x1, 6);
    EXPECT_EQ(boxes[0]->x2, 25);
    ZOK2CsLabelFree();
}

TEST(Label, MergedComponentKeepsTheFirstTouchingRunsSeed) {
    // The component started at (0, 1) is the one reached first from the
    // bottom row, so it survives and keeps its seed.
    auto boxes = Label(testkit::FromAscii({"....#", "#...#", "#####"}), 0, 0, 5, 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->state, 0);
    EXPECT_EQ(boxes[0]->seedY, 1);
    EXPECT_EQ((Box{boxes[0]->x1, boxes[0]->y1, boxes[0]->x2, boxes[0]->y2}), (Box{0, 0, 4, 2}));
    ZOK2CsLabelFree();
}

TEST(Label, OnlyTheFirstRunsOfARowTakePart) {
    constexpr int kRuns = 5000;
    Bitmap b(2 * kRuns, 1);
    for (int i = 0; i < kRuns; ++i) b.Set(2 * i, 0);
    const auto boxes = Label(b, 0, 0, 2 * kRuns, 1);
    ASSERT_EQ(boxes.size(), static_cast<size_t>(kLabelRunsPerRow));
    EXPECT_EQ(boxes.back()->x1, 2 * (kLabelRunsPerRow - 1));
    ZOK2CsLabelFree();
}

TEST(Label, ArgumentsAndClipping) {
    Bitmap b = testkit::FromAscii({"#.#", "###"});
    _OUTBOX* list = reinterpret_cast<_OUTBOX*>(1);
    EXPECT_EQ(Ocr2GetRect(nullptr, 1, 0, 0, 3, 2, &list), 0);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(Ocr2GetRect(b.image().data, 1, 0, 0, 3, 2, nullptr), 0);
    EXPECT_EQ(Ocr2GetRect(b.image().data, 0, 0, 0, 3, 2, &list), 0);
    EXPECT_EQ(Ocr2GetRect(b.image().data, 1, 0, 0, 0, 2, &list), 1);
    EXPECT_EQ(list, nullptr);
    // Left of column 0 and right of the row's 16 dots are not labelled.
    ASSERT_EQ(Ocr2GetRect(b.image().data, 1, -4, -1, 100, 3, &list), 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ((Box{list->x1, list->y1, list->x2, list->y2}), (Box{0, 0, 2, 1}));
    EXPECT_EQ(list->next, nullptr);
    OcrFreeOutBox(list);  // no effect
    EXPECT_EQ(list->x2, 2);
    ZOK2CsLabelFree();
}

TEST(LabelPool, GrowsByBlocksAndFailsCleanly) {
    ZOK2CsLabelFree();
    // 1001 separate dots: two blocks of 1000 boxes.
    Bitmap b(2 * 1001, 1);
    for (int i = 0; i < 1001; ++i) b.Set(2 * i, 0);
    EXPECT_EQ(Label(b, 0, 0, b.width(), 1).size(), 1001u);
    EXPECT_EQ(LabelPoolBlocks(), 2);
    EXPECT_EQ(LabelPoolUsedInBlock(), 1);
    ZOK2CsLabelFree();
    EXPECT_EQ(LabelPoolBlocks(), 0);

    const long live = ZOKBasisLiveBlocks();
    // The first block, its node, the second block: each failure gives 0 and
    // a NULL list; a failed node takes its block with it.
    for (int failing = 1; failing <= 4; ++failing) {
        _OUTBOX* list = reinterpret_cast<_OUTBOX*>(1);
        ZOKBasisFailAllocation(failing);
        const int result = Ocr2GetRect(b.image().data, static_cast<int16_t>(b.image().bytesPerRow / 2), 0, 0,
                                       static_cast<int16_t>(b.width()), 1, &list);
        ZOKBasisFailAllocation(0);
        EXPECT_EQ(result, 0) << failing;
        EXPECT_EQ(list, nullptr) << failing;
        EXPECT_EQ(ZOKBasisLiveBlocks(), live + 2 * LabelPoolBlocks()) << failing;
        EXPECT_EQ(LabelPoolBlocks(), failing <= 2 ? 0 : 1) << failing;
        ZOK2CsLabelFree();
        EXPECT_EQ(ZOKBasisLiveBlocks(), live);
    }
    // The pool stays usable after a failure.
    EXPECT_EQ(Label(b, 0, 0, 10, 1).size(), 5u);
    ZOK2CsLabelFree();
}

}  // namespace
