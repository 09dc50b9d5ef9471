// Pitch and gap estimates of runs of boxes, the cell count of a wide box,
// and the prediction of the next box across the line, on hand-built boxes
// of one piece.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/cells/pitch_estimate.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/candidates/cand_inf.h"

namespace {

_BSBOX Box(int x1, int y1, int x2, int y2, uint16_t flags = 0) {
    _BSBOX b{};
    b.x1 = int16_t(x1), b.y1 = int16_t(y1), b.x2 = int16_t(x2), b.y2 = int16_t(y2);
    b.flags = flags;
    return b;
}

// The same box with x and y exchanged: the vertical twin's geometry.
_BSBOX Transposed(const _BSBOX& b) { return Box(b.y1, b.x1, b.y2, b.x2, b.flags); }

// A piece of one line in a region, with the lattice arrays that the
// estimates read (candidates ending before each box, box groups).
class PieceFixture : public ::testing::Test {
protected:
    static constexpr int kSlots = 16;
    void SetUp() override {
        savedLast = lastCharBox;
        savedRange = range;
        lastCharBox = last;
        range = groups;
        for (int i = 0; i < kSlots; ++i) last[i] = nullptr, groups[i] = int16_t(i);
        line = csLine{};
        line.charWidth = line.charHeight = 40;
        line.pitch = 40;
        line.lineSize = 100;
        region = _LNINF{};
        region.curLine = &line;
        region.prevSize = -1;
        region.prevGap = -1;
    }
    void TearDown() override {
        lastCharBox = savedLast;
        range = savedRange;
    }
    // boxes as a null-terminated index, as the lattice holds them.
    _BSBOX** Index(std::vector<_BSBOX>& boxes) {
        index.assign(kSlots, nullptr);
        for (size_t i = 0; i < boxes.size(); ++i) index[i] = &boxes[i];
        return index.data();
    }
    _ZOK_CandInf* Candidate(int width, int height, uint16_t flags = 0) {
        candidate = _ZOK_CandInf{};
        candidate.rect.width = int16_t(width);
        candidate.rect.height = int16_t(height);
        candidate.flags = flags;
        return &candidate;
    }

    csLine line{};
    _LNINF region{};
    _ZOK_CandInf candidate{};
    _ZOK_CandInf* last[kSlots]{};
    int16_t groups[kSlots]{};
    std::vector<_BSBOX*> index;
    _ZOK_CandInf** savedLast = nullptr;
    int16_t* savedRange = nullptr;
};

TEST(PitchEstimate, PredictPitchSharesTheGapsByLength) {
    struct Case {
        int16_t before[2], self[2], after;
        int want;
    } cases[] = {
        {{40, 10}, {40, 6}, 20, 47},   // 40 + round(400 / 80) + round(120 / 60)
        {{40, -1}, {40, 6}, 20, 44},   // gap after's share doubled
        {{40, 10}, {40, -1}, 20, 50},  // gap before's share doubled
        {{40, -1}, {40, -1}, 20, -1},  // no gap
        {{0, 10}, {40, 6}, 20, -1},    // no previous length
        {{40, 10}, {40, 6}, 0, -1},    // no next length
        {{40, 10}, {-1, 6}, 20, -1},   // no length
    };
    for (const Case& c : cases) {
        const int16_t after[1] = {c.after};
        EXPECT_EQ(CsPredictPitch(c.before, c.self, after), c.want) << c.before[0] << " " << c.before[1];
    }
    int16_t out[kPitchEstimateSize];
    const int16_t before[2] = {40, 10}, self[2] = {40, 6}, after[1] = {20};
    CsCharPitch(out, before, self, after, 40);
    EXPECT_EQ(out[0], 47);
    EXPECT_EQ(out[1], 117);
    CsCharPitch(out, before, self, after, 0);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], -1);
}

TEST(PitchEstimate, TypicalGapIsAtLeastOne) {
    csLine l{};
    l.pitch = 48, l.charWidth = 40, l.charHeight = 50;
    EXPECT_EQ(CsTwin(csTypicalGap, kDirHorizontal)(&l), 8);
    EXPECT_EQ(CsTwin(csTypicalGap, kDirVertical)(&l), 1);
    EXPECT_EQ(CsTwin(csTypicalGap, kDirHorizontalVariant)(&l), 8);
}

// A character 40 long, a gap of 10, the run (40 long), a gap of 6 and a
// character 20 long: both twins measure {40, 10, 40, 6, 20}.
TEST_F(PieceFixture, RunMeasuresBothDirections) {
    const std::vector<_BSBOX> along = {Box(0, 0, 39, 39), Box(50, 0, 89, 39), Box(96, 0, 115, 39)};
    for (int code : {kDirHorizontal, kDirVertical}) {
        std::vector<_BSBOX> boxes = along;
        if (code == kDirVertical)
            for (_BSBOX& b : boxes) b = Transposed(b);
        last[1] = Candidate(code == kDirHorizontal ? 40 : 7, code == kDirHorizontal ? 7 : 40);
        int16_t m[kRunMeasureCount];
        CsTwin(csRunMeasures, code)(&region, Index(boxes), 3, 1, 1, 2, 100, m);
        EXPECT_EQ(std::vector<int16_t>(m, m + kRunMeasureCount), (std::vector<int16_t>{40, 10, 40, 6, 20})) << code;
        EXPECT_EQ(CsPredictPitch(&m[kRunPrevLength], &m[kRunLength], &m[kRunNextLength]), 47);
        // A gap at the limit is not measured; the next length falls back to
        // the region's when the next run is past the piece.
        region.prevSize = 33;
        CsTwin(csRunMeasures, code)(&region, Index(boxes), 3, 1, 1, 3, 10, m);
        EXPECT_EQ(std::vector<int16_t>(m, m + kRunMeasureCount), (std::vector<int16_t>{40, -1, 40, 6, 33})) << code;
        region.prevSize = -1;
    }
}

TEST_F(PieceFixture, TwoRunMeasuresTakeTheRegionGapAtThePieceEnd) {
    std::vector<_BSBOX> boxes = {Box(0, 0, 39, 39), Box(50, 0, 69, 39), Box(72, 0, 89, 39), Box(96, 0, 115, 39)};
    region.prevGap = 12;
    region.prevSize = 30;
    int16_t m[kTwoRunMeasureCount];
    CsTwoRunMeasuresH(&region, Index(boxes), 4, 1, 1, 2, 3, 100, m);
    EXPECT_EQ(std::vector<int16_t>(m, m + kTwoRunMeasureCount), (std::vector<int16_t>{-1, 10, 20, 2, 18, 6, 20}));
    CsTwoRunMeasuresH(&region, Index(boxes), 4, 1, 2, 3, 4, 100, m);
    EXPECT_EQ(std::vector<int16_t>(m, m + kTwoRunMeasureCount), (std::vector<int16_t>{-1, 10, 40, 6, 20, 12, 30}));
}

// The run (one box) after a character 40 long, then a group of two boxes
// and a last box: the run after each run ends at its group's end.
TEST_F(PieceFixture, RunPitchStatsOverTheRunsAfter) {
    const std::vector<_BSBOX> along = {Box(0, 0, 39, 39), Box(50, 0, 89, 39), Box(96, 0, 105, 39),
                                       Box(106, 0, 115, 39), Box(120, 0, 139, 39)};
    groups[2] = 3, groups[3] = 2;
    line.pitch = 48;  // typical gap 8
    for (int code : {kDirHorizontal, kDirVertical}) {
        std::vector<_BSBOX> boxes = along;
        if (code == kDirVertical)
            for (_BSBOX& b : boxes) b = Transposed(b);
        last[1] = Candidate(code == kDirHorizontal ? 40 : 7, code == kDirHorizontal ? 7 : 40);
        int16_t pitch[2 * kPitchEstimateSize], gaps[2 * kGapStatsSize];
        CsRunPitchStats(&region, Index(boxes), 5, 1, 1, pitch, gaps, code);
        EXPECT_EQ(std::vector<int16_t>(pitch, pitch + kPitchEstimateSize), (std::vector<int16_t>{47, 97})) << code;
        EXPECT_EQ(std::vector<int16_t>(gaps, gaps + kGapStatsSize), (std::vector<int16_t>{0, 0, 6, 75})) << code;
        // Second estimate: 20 + round(6 x 40 / 60) + round(4 x 20 / 40) = 26.
        CsTwoRunPitchStats(&region, Index(boxes), 5, 1, 1, pitch, gaps, code);
        EXPECT_EQ(std::vector<int16_t>(pitch, pitch + 4), (std::vector<int16_t>{47, 97, 26, 54})) << code;
        EXPECT_EQ(std::vector<int16_t>(gaps, gaps + 8), (std::vector<int16_t>{0, 0, 6, 75, 0, 0, 4, 50})) << code;
        // No second run after the piece's last box.
        CsTwoRunPitchStats(&region, Index(boxes), 5, 4, 4, pitch, gaps, code);
        EXPECT_EQ(pitch[0], -1);
        EXPECT_EQ(pitch[2], -1);
    }
}

TEST_F(PieceFixture, GapStats) {
    std::vector<_BSBOX> boxes = {Box(0, 0, 9, 39), Box(12, 0, 19, 39), Box(27, 0, 39, 39), Box(44, 0, 60, 39)};
    struct Case {
        int s, e, n;
        std::vector<int16_t> want;
    } cases[] = {
        {0, 2, 4, {7, 87, 4, 50}},   // inside: gaps 2 and 7; after: 4; typical 8
        {3, 3, 4, {0, 0, -1, -1}},   // a single last box
        {0, 0, 4, {0, 0, 2, 25}},
    };
    for (const Case& c : cases) {
        int16_t out[kGapStatsSize];
        CsRunGapStats(out, Index(boxes), c.n, c.s, c.e, 8, kDirHorizontal);
        EXPECT_EQ(std::vector<int16_t>(out, out + kGapStatsSize), c.want) << c.s << ".." << c.e;
    }
}

// A line of 40-dot characters: half cells of 20, rounded from a quarter.
TEST_F(PieceFixture, SplitDecisionCellCounts) {
    struct Case {
        const char* what;
        std::vector<_BSBOX> boxes;
        bool secondInGroup;
        bool settledBefore;
        int want;       // index, or -1
        uint16_t cells; // OR-ed into the chosen box
    } cases[] = {
        {"100 wide: five cells", {Box(0, 0, 99, 39), Box(110, 0, 149, 39)}, false, false, 0, 5},
        {"one cell before a narrow box: two", {Box(0, 0, 24, 39), Box(30, 0, 54, 39)}, false, false, 0, 2},
        {"one cell before a wide box: the wide box",
         {Box(0, 0, 24, 39), Box(30, 0, 149, 39)}, false, false, 1, 6},
        {"next wide box in a group", {Box(0, 0, 24, 39), Box(30, 0, 149, 39)}, true, false, -1, 0},
        {"next wide box too far along", {Box(0, 0, 24, 39), Box(36, 0, 155, 39)}, false, false, -1, 0},
        {"settled candidate before the next box: not wide",
         {Box(0, 0, 24, 39), Box(30, 0, 149, 39)}, false, true, 0, 2},
        {"two cells of a bar", {Box(0, 0, 44, 7), Box(50, 0, 89, 39)}, false, false, -1, 0},
        {"two cells of a narrow tall shape", {Box(0, 0, 17, 49), Box(20, 0, 49, 39)}, false, false, -1, 0},
        {"sixteen cells", {Box(0, 0, 319, 39)}, false, false, -1, 0},
        {"no box after a small box", {Box(0, 0, 8, 39)}, false, false, -1, 0},
    };
    for (Case& c : cases) {
        groups[1] = c.secondInGroup ? 3 : 1;
        last[1] = c.settledBefore ? Candidate(25, 40, kFlagSettled) : nullptr;
        std::vector<_BSBOX> boxes = c.boxes;
        EXPECT_EQ(CsSplitDecisionH(&region, Index(boxes), 0), c.want) << c.what;
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i].flags, int(i) == c.want ? c.cells : 0) << c.what << " box " << i;
    }
    std::vector<_BSBOX> none;
    EXPECT_EQ(CsSplitDecisionH(&region, Index(none), 0), -1);
    line.charWidth = 1;
    std::vector<_BSBOX> one = {Box(0, 0, 99, 39)};
    EXPECT_EQ(CsSplitDecisionH(&region, Index(one), 0), -1);
}

TEST_F(PieceFixture, SplitDecisionVerticalTwin) {
    struct Case {
        const char* what;
        std::vector<_BSBOX> boxes;  // horizontal geometry, transposed below
        int want;
        uint16_t cells;
    } cases[] = {
        {"100 high: five cells", {Box(0, 0, 99, 39)}, 0, 5},
        {"one cell before a one-cell box: no cut", {Box(0, 0, 24, 39), Box(30, 0, 54, 39)}, -1, 0},
        {"one cell before a long box", {Box(0, 0, 24, 39), Box(30, 0, 149, 39)}, 1, 6},
        {"two cells of a bar", {Box(0, 0, 44, 7)}, -1, 0},
        {"one cell is never taken as two", {Box(0, 0, 17, 49)}, -1, 0},
    };
    for (Case& c : cases) {
        std::vector<_BSBOX> boxes;
        for (const _BSBOX& b : c.boxes) boxes.push_back(Transposed(b));
        const int got = CsSplitDecisionV(&region, Index(boxes), 0);
        EXPECT_EQ(got, c.want) << c.what;
        if (c.want >= 0) {
            EXPECT_EQ(boxes[c.want].flags, c.cells) << c.what;
        }
    }
}

TEST_F(PieceFixture, PredictNextBoxAcrossTheLine) {
    _BSBOX ref = Box(100, 50, 139, 90);
    const ZOK_RECT rect = {0, 0, 1000, 200};
    region.slope = 100;  // 1 dot in 100
    line.extStart = 40, line.extEnd = 80;
    struct Case {
        const char* what;
        bool withRef;
        _BSBOX box;
        int start, end;
        bool becomesRef;
    } cases[] = {
        // a = (200 x 100 + 5000) / 10000 = 2 from the reference box.
        {"10 dots off: the prediction stays", true, Box(300, 62, 339, 102, kBoxSizeMatchA), 52, 92, false},
        {"9 dots off: the box's own extent", true, Box(300, 61, 339, 101, kBoxSizeMatchA), 61, 101, true},
        {"close but unmarked", true, Box(300, 61, 339, 101), 52, 92, false},
        {"the other mark", true, Box(300, 61, 339, 101, kBoxSizeMatchB), 52, 92, false},
        // a = (300 x 100 + 5000) / 10000 = 3 from the area's left edge.
        {"no reference: the piece's extent", false, Box(300, 0, 339, 30), 43, 83, false},
    };
    for (Case& c : cases) {
        for (int code : {kDirHorizontal, kDirVertical}) {
            region.refBox = c.withRef ? &ref : nullptr;
            _BSBOX refV = Transposed(ref);
            if (code == kDirVertical && c.withRef) region.refBox = &refV;
            _BSBOX box = code == kDirHorizontal ? c.box : Transposed(c.box);
            if (code == kDirVertical && (box.flags & (kBoxSizeMatchA | kBoxSizeMatchB)))
                box.flags ^= kBoxSizeMatchA | kBoxSizeMatchB;  // the vertical twin's mark
            const ZOK_RECT r = code == kDirHorizontal ? rect : ZOK_RECT{0, 0, 200, 1000};
            line.curStart = line.curEnd = -1;
            const _BSBOX* before = region.refBox;
            CsTwin(csPredictNextBox, code)(&region, &box, &r);
            EXPECT_EQ(line.curStart, c.start) << c.what << " code " << code;
            EXPECT_EQ(line.curEnd, c.end) << c.what << " code " << code;
            EXPECT_EQ(region.refBox, c.becomesRef ? &box : before) << c.what << " code " << code;
        }
    }
}

}  // namespace
