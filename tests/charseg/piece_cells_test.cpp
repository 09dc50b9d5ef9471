// The cell step of a line piece on hand-built chains of line boxes: specks,
// loose pairs and the pitch, units and dotted leaders, wide boxes. Each
// fixture is given along/across and run in both reading directions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kanji/charseg/cells/piece_cells.h"
#include "kanji/common/setup/category_services.h"

namespace {

// A box along the line (a0..a1) and across it (c0..c1).
struct Span {
    int a0, a1, c0, c1;
};

class Piece {
public:
    Piece(const std::vector<Span>& spans, bool vertical, int charSize, int lineSize) : boxes_(spans.size()) {
        int lo = 1 << 14, hi = -1;
        for (size_t i = 0; i < spans.size(); ++i) {
            const Span& s = spans[i];
            _BSBOX& b = boxes_[i];
            if (vertical) {
                b.x1 = static_cast<int16_t>(s.c0), b.x2 = static_cast<int16_t>(s.c1);
                b.y1 = static_cast<int16_t>(s.a0), b.y2 = static_cast<int16_t>(s.a1);
            } else {
                b.x1 = static_cast<int16_t>(s.a0), b.x2 = static_cast<int16_t>(s.a1);
                b.y1 = static_cast<int16_t>(s.c0), b.y2 = static_cast<int16_t>(s.c1);
            }
            b.next = i + 1 < spans.size() ? &boxes_[i + 1] : nullptr;
            lo = std::min(lo, s.c0), hi = std::max(hi, s.c1);
        }
        line_.extStart = line_.curStart = static_cast<int16_t>(lo);
        line_.extEnd = line_.curEnd = static_cast<int16_t>(hi);
        line_.lineSize = static_cast<int16_t>(lineSize);
        line_.charWidth = line_.charHeight = static_cast<int16_t>(charSize);
        line_.boxes = boxes_.empty() ? nullptr : &boxes_[0];
        vertical_ = vertical;
    }
    void Build() { (vertical_ ? CsBuildPieceCellsV : CsBuildPieceCellsH)(&line_, 0, 0); }
    csLine& line() { return line_; }
    int16_t CharLength() const { return vertical_ ? line_.charHeight : line_.charWidth; }
    // Index of each box left in the chain.
    std::vector<int> Chain() const {
        std::vector<int> out;
        for (const _BSBOX* b = line_.boxes; b; b = b->next) out.push_back(static_cast<int>(b - boxes_.data()));
        return out;
    }
    uint16_t Flags(int i) const { return boxes_[i].flags; }

private:
    std::vector<_BSBOX> boxes_;
    csLine line_{};
    bool vertical_ = false;
};

// Full-size characters 40 along and across.
Span Char(int a0, int len = 40) { return {a0, a0 + len - 1, 0, 39}; }
// A square speck in the middle of the line.
Span Speck(int a0, int side) { return {a0, a0 + side - 1, 18, 18 + side - 1}; }

class PieceCells : public ::testing::TestWithParam<bool> {};

struct SpeckCase {
    const char* name;
    std::vector<Span> spans;
    std::vector<int> kept;
};

TEST_P(PieceCells, SpecksStandingOffAreDropped) {
    const std::vector<SpeckCase> cases = {
        {"3x3 dot then a 50-dot gap", {Speck(0, 3), Char(53), Char(97)}, {1, 2}},
        {"3x3 dot then a 30-dot gap", {Speck(0, 3), Char(33), Char(77)}, {0, 1, 2}},
        {"7x7 speck then a 61-dot gap", {Speck(0, 7), Char(68), Char(112)}, {1, 2}},
        {"7x7 speck then a 45-dot gap", {Speck(0, 7), Char(52), Char(96)}, {0, 1, 2}},
        {"3x3 dot 45 off both neighbours", {Char(0), Speck(85, 3), Char(133)}, {0, 2}},
        {"3x3 dot close to the next box", {Char(0), Speck(85, 3), Char(90)}, {0, 1, 2}},
        {"last 3x3 dot 45 off", {Char(0), Char(44), Speck(129, 3)}, {0, 1}},
        // The follower goes as a speck; the first box stays as the only one.
        {"two specks alone", {Speck(0, 7), Speck(52, 3)}, {0}},
    };
    for (const SpeckCase& c : cases) {
        Piece p(c.spans, GetParam(), 40, 48);
        p.Build();
        EXPECT_EQ(p.Chain(), c.kept) << c.name;
    }
}

struct PitchCase {
    const char* name;
    std::vector<Span> spans;
    int lineSize;
    int charLength;
    int pitch;
};

TEST_P(PieceCells, PitchFromLoosePairsOrMeanGap) {
    const std::vector<PitchCase> cases = {
        // Loose pairs (12 + 40) and (8 + 36): mean 48, longest box 40.
        {"loose pairs", {Char(0), Char(52, 36), Char(96)}, 60, 40, 48},
        // Loose pairs 32 and 32, but the last box is 50 long.
        {"pitch at least the longest box", {Char(0, 30), Char(32, 30), Char(64, 50)}, 60, 50, 50},
        // No loose pair: pairs of narrow boxes in units; the gaps 22 and 30
        // between the units count, the gap of 66 is wider than a character.
        {"mean gap without loose pairs",
         {Char(0, 20), Char(24, 20), Char(66, 20), Char(90, 20), Char(140, 20), Char(164, 20), Char(250, 20),
          Char(274, 20)},
         60, 40, 66},
        {"single box", {Char(0)}, 48, 40, 40},
    };
    for (const PitchCase& c : cases) {
        Piece p(c.spans, GetParam(), 40, c.lineSize);
        p.Build();
        EXPECT_EQ(p.CharLength(), c.charLength) << c.name;
        EXPECT_EQ(p.line().pitch, c.pitch) << c.name;
    }
}

TEST_P(PieceCells, RunsCloseIntoUnits) {
    Piece p({Char(0, 20), Char(24, 20), Char(66, 20), Char(90, 20), Char(140, 20)}, GetParam(), 40, 60);
    p.Build();
    const uint16_t unit = kBoxUnitFirst | kBoxUnitLast;
    EXPECT_EQ(p.Flags(0) & unit, kBoxUnitFirst);
    EXPECT_EQ(p.Flags(1) & unit, kBoxUnitLast);
    EXPECT_EQ(p.Flags(2) & unit, kBoxUnitFirst);
    EXPECT_EQ(p.Flags(3) & unit, kBoxUnitLast);
    EXPECT_EQ(p.Flags(4) & unit, 0);
}

struct LeaderCase {
    const char* name;
    int dots;
    bool dotCategory;
    std::vector<uint16_t> dotFlags;  // unit and dot-run bits of each dot
};

TEST_P(PieceCells, DottedLeadersAreCutIntoUnits) {
    constexpr uint16_t F = kBoxUnitFirst, L = kBoxUnitLast, D = kBoxDotRun;
    const std::vector<LeaderCase> cases = {
        {"eight dots", 8, false, {F, 0, L, F, 0, L, F, L}},
        {"eight dots, dot category", 8, true, {F | D, 0, L, F | D, 0, L, F | D, L}},
        {"seven dots leave one alone", 7, true, {F | D, 0, L, F | D, 0, L, 0}},
        // Five small boxes are no leader: the character and the dots are one unit.
        {"five dots", 5, false, {0, 0, 0, 0, L}},
    };
    for (const LeaderCase& c : cases) {
        std::vector<uint8_t> enable(kMaxCategories, 0);
        if (c.dotCategory) enable[34] = 1;
        uint8_t* saved = CategoryEnable;
        CategoryEnable = enable.data();
        std::vector<Span> spans = {Char(0)};
        for (int i = 0; i < c.dots; ++i) spans.push_back(Speck(44 + 10 * i, 4));
        const int after = 44 + 10 * c.dots + 4;
        spans.push_back(Char(after));
        spans.push_back(Char(after + 44));
        Piece p(spans, GetParam(), 40, 48);
        p.Build();
        CategoryEnable = saved;
        for (int i = 0; i < c.dots; ++i)
            EXPECT_EQ(p.Flags(1 + i) & (F | L | D), c.dotFlags[i]) << c.name << " dot " << i;
        EXPECT_EQ(p.Flags(0) & (F | L), c.dots <= 5 ? F : 0) << c.name;
    }
}

TEST_P(PieceCells, SixWideBoxesAreNoUnit) {
    for (int count : {5, 6}) {
        std::vector<Span> spans;
        for (int i = 0; i < count; ++i) spans.push_back(Char(104 * i, 100));
        Piece p(spans, GetParam(), 40, 48);
        p.Build();
        const bool unit = count <= kRunWideLimit;
        EXPECT_EQ((p.Flags(0) & kBoxUnitFirst) != 0, unit) << count;
        EXPECT_EQ((p.Flags(count - 1) & kBoxUnitLast) != 0, unit) << count;
        for (int i = 0; i + 1 < count; ++i) EXPECT_EQ(p.Flags(i) & kBoxCellCountMask, unit ? 5 : 0) << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, PieceCells, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Vertical" : "Horizontal"; });

struct WideCase {
    int length, thickness, half, cells;
};

TEST(PieceMarks, WideBoxCellCount) {
    const std::vector<WideCase> cases = {
        {100, 40, 20, 5},  // 2.5 times as long as thick in a 40-dot line
        {40, 40, 20, 0},   // two half cells
        {60, 40, 20, 3},
        {100, 80, 20, 0},  // not clearly longer than thick
        {330, 40, 20, 0},  // 17 half cells: no count
        {100, 40, 0, 0},
    };
    for (const WideCase& c : cases) {
        _BSBOX h{};
        h.x2 = static_cast<int16_t>(c.length - 1), h.y2 = static_cast<int16_t>(c.thickness - 1);
        _BSBOX v{};
        v.y2 = static_cast<int16_t>(c.length - 1), v.x2 = static_cast<int16_t>(c.thickness - 1);
        EXPECT_EQ(CsCountWideBoxCellsH(&h, c.half), c.cells) << c.length;
        EXPECT_EQ(CsCountWideBoxCellsV(&v, c.half), c.cells) << c.length;
        EXPECT_EQ(h.flags & kBoxCellCountMask, c.cells);
        EXPECT_EQ(v.flags & kBoxCellCountMask, c.cells);
    }
}

TEST(PieceMarks, SizeMatch) {
    _BSBOX b{};
    b.x2 = 34, b.y2 = 45;  // 35 wide, 46 high
    CsMarkSizeMatch(&b, 40, 40);
    EXPECT_EQ(b.flags, kBoxSizeMatchB);  // 87 % wide; 115 % high
    b.flags = 0;
    CsMarkSizeMatch(&b, 0, 40);
    EXPECT_EQ(b.flags, 0);
}

}  // namespace
