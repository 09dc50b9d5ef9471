// Mesh and peripheral features: hand-worked cases, an independent
// floating-point reference of the dot/cell overlap for boxes of every small
// size (narrower than the grid included), and the exports' failure policy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "kanji/char/features/feature_core.h"
#include "kanji/char/features/features.h"
#include "kanji/char/dict/recog_work.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/setup/engine_const_object.h"
#include "platform/basis/process/memory.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

// A 7 x 7 grid stored row by row: the cell in row i and column j is v[i * 7 + j], 0 for white and
// 255 for fully black.
struct Mesh {
    uint8_t v[49];
};
// Eight bands for each side. Entries 0-31 hold the depth to the first black run and 32-63 the
// depth to the second; within each half the left side comes first, then the right, and the top
// starts at offset 16.
struct Peri {
    uint8_t v[64];
};

// The status is checked here, so the tests can go straight to the values. Returning a struct lets
// two results stand side by side.
Mesh MeshOf(const testkit::Bitmap& b, int x, int y, int w, int h) {
    Mesh m;
    EXPECT_EQ(ZOK2GetMeshFeat49(&b.image(), x, y, w, h, m.v), 0);
    return m;
}
Peri PeriOf(const testkit::Bitmap& b, int x, int y, int w, int h) {
    Peri p;
    EXPECT_EQ(ZOK2GetPeriFeat49(&b.image(), x, y, w, h, p.v), 0);
    return p;
}

// Reference: area of each dot's unit square in each cell, by plain
// floating-point interval overlap.
Mesh ReferenceMesh(const testkit::Bitmap& b, int x1, int y1, int w, int h) {
    double area[49] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!b.Get(x1 + x, y1 + y)) continue;
            for (int i = 0; i < 7; ++i)
                for (int j = 0; j < 7; ++j) {
                    // The dot covers x to x + 1 and the cell j * w / 7 to (j + 1) * w / 7; a
                    // negative difference means they do not meet and counts as 0. With w = 10 and
                    // x = 1, cell 0 gets 10/7 - 1 = 3/7 and cell 1 gets 2 - 10/7 = 4/7.
                    const double ox = std::max(0.0, std::min(x + 1.0, (j + 1) * w / 7.0) - std::max<double>(x, j * w / 7.0));
                    const double oy = std::max(0.0, std::min(y + 1.0, (i + 1) * h / 7.0) - std::max<double>(y, i * h / 7.0));
                    area[i * 7 + j] += ox * oy;
                }
        }
    Mesh m;
    // Dividing by the cell's own area makes a fully black cell 255 whatever the box size, also
    // when the box is narrower than 7 dots and one dot spreads over several cells. The minimum
    // guards the cast against a sum slightly too large.
    for (int k = 0; k < 49; ++k)
        m.v[k] = static_cast<uint8_t>(std::min(255.0, std::floor(0.5 + 255.0 * area[k] / ((w / 7.0) * (h / 7.0)))));
    return m;
}

TEST(MeshFeature, AllWhiteAndAllBlack) {
    testkit::Bitmap white(20, 20), black(20, 20);
    black.FillRect(0, 0, 20, 20);
    // Neither 15 nor 11 is a multiple of 7, so cells share dots at their borders; the shares must
    // still add up to exactly 255.
    const Mesh w = MeshOf(white, 2, 3, 15, 11), b = MeshOf(black, 2, 3, 15, 11);
    for (int k = 0; k < 49; ++k) {
        EXPECT_EQ(w.v[k], 0);
        EXPECT_EQ(b.v[k], 255);
    }
}

// With a 7 x 7 box each cell is exactly one dot, so any mix-up of rows, columns or the box offset
// moves the 255 to another cell.
TEST(MeshFeature, OneDotInASevenBySevenBox) {
    for (int dot = 0; dot < 49; ++dot) {
        testkit::Bitmap b(16, 9);
        b.Set(3 + dot % 7, 1 + dot / 7);
        const Mesh m = MeshOf(b, 3, 1, 7, 7);
        for (int k = 0; k < 49; ++k) EXPECT_EQ(m.v[k], k == dot ? 255 : 0) << dot << " " << k;
    }
}

TEST(MeshFeature, TenDotBoxSplitsABorderColumn) {
    testkit::Bitmap b(12, 12);
    b.FillRect(2, 1, 1, 10);  // the column x1 + 1 of the box at x1 = 1
    const Mesh m = MeshOf(b, 1, 1, 10, 10);
    for (int i = 0; i < 7; ++i) {
        // A cell is 10/7 dots wide, so the share is (3/7) / (10/7) = 0.3. That gives 76.5, which
        // also fixes that halves round up.
        EXPECT_EQ(m.v[i * 7 + 0], 77);   // 3/7 of the column: 255 * 0.3
        EXPECT_EQ(m.v[i * 7 + 1], 102);  // 4/7: 255 * 0.4
        for (int j = 2; j < 7; ++j) EXPECT_EQ(m.v[i * 7 + j], 0);
    }
}

TEST(MeshFeature, MatchesTheOverlapReferenceForEverySmallSize) {
    std::mt19937 rng(7);
    for (int w = 1; w <= 23; ++w)
        for (int h = 1; h <= 23; h += 2) {
            testkit::Bitmap b(w + 13, h + 3);
            // The noise fills the whole bitmap, not just the box, so dots read from outside the
            // box would disturb the result.
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x) b.Set(x, y, rng() % 3 == 0);
            const int x1 = static_cast<int>(rng() % 9);
            const Mesh got = MeshOf(b, x1, 1, w, h), want = ReferenceMesh(b, x1, 1, w, h);
            // One step of tolerance leaves room for different rounding in the two calculations.
            for (int k = 0; k < 49; ++k) ASSERT_NEAR(got.v[k], want.v[k], 1) << w << "x" << h << " cell " << k;
        }
}

TEST(PeriFeature, AllWhiteAllBlackAndOneRun) {
    testkit::Bitmap white(30, 30), black(30, 30);
    black.FillRect(0, 0, 30, 30);
    const Peri w = PeriOf(white, 1, 2, 17, 13), b = PeriOf(black, 1, 2, 17, 13);
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(w.v[k], 255) << k;
        // A black box has its first run at depth 0 on every side. There is no second run, and that
        // counts as the full length, 255.
        EXPECT_EQ(b.v[k], k < 32 ? 0 : 255) << k;
    }
}

TEST(PeriFeature, DepthsOfRowsStartingBlackAndWithOneRun) {
    // 16 x 8 box: every row starts with a black dot and has one black run of
    // 4 dots; columns 4-15 are white.
    testkit::Bitmap b(16, 8);
    b.FillRect(0, 0, 4, 8);
    const Peri p = PeriOf(b, 0, 0, 16, 8);
    for (int band = 0; band < 8; ++band) {
        EXPECT_EQ(p.v[band], 0);                                       // first from the left
        // sqrt(0.75) * 255 is about 220.8, which rounds to 221.
        EXPECT_EQ(p.v[8 + band], static_cast<int>(std::sqrt(12.0 / 16) * 255 + 0.5));  // right depth 12 of 16
        EXPECT_EQ(p.v[32 + band], 255);                                // second from the left: full length
        EXPECT_EQ(p.v[40 + band], 255);                                // second from the right
    }
}

TEST(PeriFeature, TwoRunsGiveTheSecondDepth) {
    // One row of width 10: "##...#...." repeated on 8 rows.
    testkit::Bitmap b(10, 8);
    b.FillRect(0, 0, 2, 8);
    b.FillRect(5, 0, 1, 8);
    const Peri p = PeriOf(b, 0, 0, 10, 8);
    // The square root spreads out small depths: 4 of 10 gives 161, 5 gives 180 and 8 gives 228.
    auto byte = [](double depth, double length) { return static_cast<int>(std::sqrt(depth / length) * 255 + 0.5); };
    EXPECT_EQ(p.v[32], byte(5, 10));  // second black run starts at 5 from the left
    EXPECT_EQ(p.v[40], byte(8, 10));  // from the right: the run at 0-1 ends 8 from the right edge
    EXPECT_EQ(p.v[8], byte(4, 10));
}

TEST(PeriFeature, WideBoxHasNoPeripheralFeatureButAMesh) {
    testkit::Bitmap b(410, 12);
    b.FillRect(0, 0, 410, 12);
    // The call still succeeds at this width. Since the box is all black, the second half would be
    // 255 if depths were computed, so the zeros there prove that they were not.
    const Peri p = PeriOf(b, 0, 0, 405, 10);
    for (int k = 0; k < 64; ++k) EXPECT_EQ(p.v[k], 0);
    const Mesh m = MeshOf(b, 0, 0, 405, 10);
    EXPECT_EQ(m.v[24], 255);
}

// The expected values fit i * i / 255 rounded to the nearest: 11 gives 0.47 and so 0, 12 gives
// 0.56 and so 1, and 128 gives 64.25 and so 64.
TEST(PeriFeature, SquareTable) {
    EXPECT_EQ(charfeat::kSquareTable[11], 0);
    EXPECT_EQ(charfeat::kSquareTable[12], 1);
    EXPECT_EQ(charfeat::kSquareTable[19], 1);
    EXPECT_EQ(charfeat::kSquareTable[20], 2);
    EXPECT_EQ(charfeat::kSquareTable[255], 255);
    EXPECT_EQ(charfeat::kSquareTable[128], 64);
}

struct BadRect {
    int x, y, w, h;
};

TEST(FeatureExports, RefuseRectanglesOutsideTheImageAndClearTheOutput) {
    testkit::Bitmap b(20, 10);
    // The last cases overshoot by one dot where they can: x = 16 with width 5 ends at 21 in an
    // image 20 wide, and y = 6 with height 5 ends at 11 of 10.
    const BadRect cases[] = {{0, 0, 0, 5}, {0, 0, 5, 0}, {-1, 0, 5, 5}, {0, -1, 5, 5}, {16, 0, 5, 5},
                             {0, 6, 5, 5}, {0, 0, 21, 10}, {0, 0, 20, 11}, {30000, 0, 5, 5}};
    for (const BadRect& c : cases) {
        uint8_t out[64];
        // A non-zero fill beforehand, so zeros afterwards prove that the refused call cleared the
        // output itself.
        std::memset(out, 0xAB, sizeof out);
        EXPECT_EQ(ZOK2GetMeshFeat49(&b.image(), c.x, c.y, c.w, c.h, out), 2);
        for (int k = 0; k < 49; ++k) EXPECT_EQ(out[k], 0);
        std::memset(out, 0xAB, sizeof out);
        EXPECT_EQ(ZOK2GetPeriFeat49(&b.image(), c.x, c.y, c.w, c.h, out), 2);
        for (int k = 0; k < 64; ++k) EXPECT_EQ(out[k], 0);
    }
    uint8_t out[64];
    EXPECT_EQ(ZOK2GetMeshFeat49(nullptr, 0, 0, 1, 1, out), 2);
    EXPECT_EQ(ZOK2GetPeriFeat49(&b.image(), 0, 0, 1, 1, nullptr), 2);
}

TEST(FeatureExports, MemoryFailureAndFatalExitReturnOneWithClearedOutput) {
    testkit::Bitmap b(20, 20);
    b.FillRect(3, 3, 10, 10);
    // Saved so that the fatal exit below can be shown to leave the engine's kind and jump depth as
    // it found them.
    const int16_t kindBefore = ZOKCs_kind;
    const int depthBefore = GetEngineConst().jumpDepth;
    for (int failing = 1; failing <= 2; ++failing) {
        uint8_t out[64];
        std::memset(out, 0xAB, sizeof out);
        ZOKBasisFailAllocation(failing);
        EXPECT_EQ(ZOK2GetPeriFeat49(&b.image(), 0, 0, 20, 20, out), 1);
        ZOKBasisFailAllocation(0);
        for (int k = 0; k < 64; ++k) EXPECT_EQ(out[k], 0);
    }
    const long liveBefore = ZOKBasisLiveBlocks();
    {
        uint8_t out[64];
        // Forces the fatal exit while the run list is being built. The block count afterwards
        // shows that memory taken before the exit was released.
        SetRunListFaultForTest(1);
        EXPECT_EQ(ZOK2GetPeriFeat49(&b.image(), 0, 0, 20, 20, out), 1);
        SetRunListFaultForTest(0);
        for (int k = 0; k < 64; ++k) EXPECT_EQ(out[k], 0);
    }
    EXPECT_EQ(ZOKBasisLiveBlocks(), liveBefore);
    EXPECT_EQ(ZOKCs_kind, kindBefore);
    EXPECT_EQ(GetEngineConst().jumpDepth, depthBefore);
    EXPECT_EQ(RunRows, nullptr);  // the recognizer's slots are as they were
    // And the export still works afterwards.
    uint8_t out[64];
    EXPECT_EQ(ZOK2GetPeriFeat49(&b.image(), 0, 0, 20, 20, out), 0);
    EXPECT_EQ(out[32 + 8 + 8], 255);  // second depth from the top, band 0: one run only
}

// Needs a started recognizer: with RunRows null beforehand, the comparison could not show that a
// live buffer survives.
TEST(FeatureExports, RecognizerRunBufferSurvivesThePeripheralExport) {
    ASSERT_EQ(ZOKInitKanjiRcg(), 0);
    int16_t** rows = RunRows;
    testkit::Bitmap b(10, 10);
    uint8_t out[64];
    EXPECT_EQ(ZOK2GetPeriFeat49(&b.image(), 0, 0, 10, 10, out), 0);
    EXPECT_EQ(RunRows, rows);
    // Released at the end because the failure test above expects RunRows to be null, whatever
    // order the tests run in.
    ZOKFreeKanjiRcg();
}

}  // namespace
