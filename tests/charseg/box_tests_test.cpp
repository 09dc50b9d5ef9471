// Box and character tests of the decisions on hand-built boxes and working
// records: blank cells in gaps, Latin word gaps (also beyond the gap
// buffer's capacity), stand-alone dots and fragments, trailing and leading
// marks, leading dots, and the context a resolved path leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kanji/charseg/cells/box_measures.h"
#include "kanji/charseg/decision/box_tests.h"
#include "kanji/charseg/rules/code_tests.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/records/seg_tables.h"
#include "kanji/common/setup/settings.h"

namespace {

constexpr uint16_t kKanaA = 0x82A0;         // あ
constexpr uint16_t kCloseBracket = 0x8176;  // 」
constexpr uint16_t kOpenBracket = 0x8175;   // 「
constexpr uint16_t kLatinA = 0x8260;        // Ａ
// The bit LatinRun sets on its records, to make them count as Latin letters; the round Greek test
// clears it again on two of them.
constexpr uint16_t kLatinFlag = 0x0004;

// A working record with its first nominee filled in and no next box. The rectangle is a corner
// with width and height, where Box below takes two corners. Values are cut to 16 bits, so a layout
// has to stay below 32768 dots.
_ZOK_CandInf Record(int x, int y, int w, int h, uint16_t code = kKanaA) {
    _ZOK_CandInf r{};
    r.rect = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w), static_cast<int16_t>(h)};
    r.nominee[0].code = code;
    SetBoxNextIndex(&r, kNoBoxIndex);
    return r;
}

// Both corners belong to the box: Box(60, 20, 62, 22) is 3 dots wide and 3 high, and the gap
// between two boxes is x1 of the later less x2 of the earlier less 1.
_BSBOX Box(int x1, int y1, int x2, int y2, uint16_t flags = 0) {
    _BSBOX b{};
    b.x1 = static_cast<int16_t>(x1), b.y1 = static_cast<int16_t>(y1);
    b.x2 = static_cast<int16_t>(x2), b.y2 = static_cast<int16_t>(y2);
    b.flags = flags;
    return b;
}

// A region whose current piece has the given sizes and pitch.
struct Region {
    // The region points back at this member, so a copied Region would still refer to the line of
    // the one it was copied from; the tests build each one in place.
    csLine line{};
    _LNINF region{};
    Region(int cw, int ch, int pitch) {
        line.charWidth = static_cast<int16_t>(cw);
        line.charHeight = static_cast<int16_t>(ch);
        line.pitch = static_cast<int16_t>(pitch);
        region.curLine = &line;
        region.firstLine = &line;
    }
};

// charBox and the capacities pointed at a test's own tables.
class SegTables : public ::testing::Test {
protected:
    // These globals are shared by the whole program, and the tests point charBox at storage that
    // dies with the fixture, so the old values are kept here and put back in TearDown.
    void SetUp() override {
        savedBox_ = charBox, savedMax_ = ZOKCs_CHAR_MAX, savedLineMax_ = ZOKCs_LINE_BOX_MAX;
    }
    void TearDown() override {
        charBox = savedBox_, ZOKCs_CHAR_MAX = savedMax_, ZOKCs_LINE_BOX_MAX = savedLineMax_;
    }
    // A Latin run of boxes 30 wide with the given gaps between them.
    void LatinRun(const std::vector<int>& gaps, int width = 30) {
        // One box more than there are gaps. Gaps of 4, 5, 5 and 18 at width 30 put the boxes at x
        // = 0, 34, 69, 104 and 152; an empty list leaves a single box.
        records_.clear();
        int x = 0;
        for (size_t i = 0; i <= gaps.size(); ++i) {
            records_.push_back(Record(x, 0, width, 40, kLatinA));
            records_.back().flags = kLatinFlag;
            if (i < gaps.size()) x += width + gaps[i];
        }
        // The table is built after the last push_back, since a growing vector moves its records
        // and would leave earlier pointers dangling.
        Point();
    }
    // Rebuilds the table from records_, links each record to the one after it and makes both
    // visible through the globals. It has to run again whenever records are added or replaced, and
    // before a test bends a link by hand, because it rewrites every link.
    void Point() {
        // One null entry is kept behind the last record, and the capacity set below counts it:
        // three records give a capacity of 4.
        table_.assign(records_.size() + 1, nullptr);
        for (size_t i = 0; i < records_.size(); ++i) {
            table_[i] = &records_[i];
            SetBoxNextIndex(&records_[i], i + 1 < records_.size() ? static_cast<intptr_t>(i + 1) : kNoBoxIndex);
        }
        charBox = table_.data();
        ZOKCs_CHAR_MAX = static_cast<int>(table_.size());
    }
    std::vector<_ZOK_CandInf> records_;
    // Points into records_, so it is valid as long as that vector is not resized.
    std::vector<_ZOK_CandInf*> table_;

private:
    _ZOK_CandInf** savedBox_ = nullptr;
    int savedMax_ = 0;
    int savedLineMax_ = 0;
};

struct GapCase {
    const char* name;
    int gap;
    uint16_t prevCode;
    int prevWidth;
    uint16_t nextCode;
    int nextWidth;
    // A value of -1 stands for a run without a word gap.
    int wordGap;
    int inRun;
    int blanksH;
    int blanksV;
};

// Each whole cell in a gap is expected to give two blanks: 84 dots hold two cells of 42, so 4. The
// empty part of a bracket's own cell comes off first: 60 dots after a closing bracket leave 60 -
// 28 = 32, less than a cell, so 0, while 90 dots before an opening bracket leave 62, one cell, so
// 2.
TEST(GapSpaces, BlankCellsOfAGap) {
    const std::vector<GapCase> cases = {
        // charWidth 40, pitch 44: cells of 42.
        {"gap of one width", 40, kKanaA, 40, kKanaA, 40, -1, 0, 0, 0},
        {"gap of one cell", 42, kKanaA, 40, kKanaA, 40, -1, 0, 2, 2},
        {"gap of two cells", 84, kKanaA, 40, kKanaA, 40, -1, 0, 4, 4},
        // A 12-dot closing bracket leaves 28 dots of its cell empty.
        {"after a narrow kana", 60, kKanaA, 12, kKanaA, 40, -1, 0, 2, 2},
        {"after a closing bracket", 60, kCloseBracket, 12, kKanaA, 40, -1, 0, 0, 0},
        {"before an opening bracket", 90, kKanaA, 40, kOpenBracket, 12, -1, 0, 2, 2},
        {"opening bracket before", 90, kOpenBracket, 12, kKanaA, 40, -1, 0, 4, 4},
        // Word gaps of a Latin run count in horizontal lines only.
        {"word gap reached", 16, kLatinA, 30, kLatinA, 30, 15, 1, 1, 0},
        {"word gap not reached", 14, kLatinA, 30, kLatinA, 30, 15, 1, 0, 0},
        {"outside the run", 16, kLatinA, 30, kLatinA, 30, 15, 0, 0, 0},
        {"run without word gap", 16, kLatinA, 30, kLatinA, 30, -1, 1, 0, 0},
    };
    Region r(40, 40, 44);
    for (const GapCase& c : cases) {
        const _ZOK_CandInf ph = Record(0, 0, c.prevWidth, 40, c.prevCode);
        const _ZOK_CandInf nh = Record(c.prevWidth + c.gap, 0, c.nextWidth, 40, c.nextCode);
        EXPECT_EQ(CsCountGapSpacesH(&r.region, &ph, &nh, c.wordGap, c.inRun), c.blanksH) << c.name;
        // The vertical pair keeps the same widths, but every record is 40 high, so the gap begins
        // at y = 40 whatever prevWidth is.
        const _ZOK_CandInf pv = Record(0, 0, c.prevWidth, 40, c.prevCode);
        const _ZOK_CandInf nv = Record(0, 40 + c.gap, c.nextWidth, 40, c.nextCode);
        EXPECT_EQ(CsCountGapSpacesV(&r.region, &pv, &nv, c.wordGap, c.inRun), c.blanksV) << c.name;
    }
    // With no following record there is no gap to measure, and the count is 0.
    const _ZOK_CandInf alone = Record(0, 0, 40, 40);
    EXPECT_EQ(CsCountGapSpacesH(&r.region, &alone, nullptr, -1, 0), 0);
}

// Had the gap ended at the dropped record, it would be 42 - 40 = 2 dots and give no blanks; the
// expected 4 shows that the link was followed to the record at 130.
TEST_F(SegTables, BlankCountPassesOverDroppedRecords) {
    records_ = {Record(0, 0, 40, 40), Record(42, 0, 4, 4), Record(130, 0, 40, 40)};
    Point();
    records_[1].flags = kCharDroppedMark;
    Region r(40, 40, 44);
    // The gap is taken to the record after the dropped one: 90 dots.
    EXPECT_EQ(CsCountGapSpacesH(&r.region, &records_[0], &records_[1], -1, 0), 4);
    // A chain that does not move on gives no blanks.
    SetBoxNextIndex(&records_[1], 0);
    // Record 0 still names record 1 as its next, so with both dropped the links run 1, 0, 1 and so
    // on; following them without a check for a rising index would not end.
    records_[0].flags = kCharDroppedMark;
    EXPECT_EQ(CsCountGapSpacesH(&r.region, &records_[2], &records_[1], -1, 0), 0);
}

struct WordGapCase {
    const char* name;
    std::vector<int> gaps;
    int count;
    int wordGap;
};

// The count is the number of gaps in the run, and the word gap is the wide one that stands out
// from the letter gaps, or -1. With two gaps, 40 against 5 stands out, but 15 against 10 does not;
// a lone gap of 20 has nothing to be compared with.
TEST_F(SegTables, LatinWordGap) {
    const std::vector<WordGapCase> cases = {
        {"four gaps, one wide", {4, 5, 5, 18}, 4, 18},
        {"four even gaps", {4, 5, 5, 6}, 4, -1},
        {"two gaps, one wide", {5, 40}, 2, 40},
        {"two close gaps", {10, 15}, 2, -1},
        {"one gap", {20}, 1, -1},
        {"no gap", {}, 0, -1},
    };
    for (const WordGapCase& c : cases) {
        LatinRun(c.gaps);
        // No case expects 99, so the check also shows that the output is written when the run has
        // no word gap or no gaps at all.
        int wordGap = 99;
        EXPECT_EQ(CsLatinRunWidths(0, &wordGap), c.count) << c.name;
        EXPECT_EQ(wordGap, c.wordGap) << c.name;
    }
}

// The gap of 7 is below the least of 8 at 300 dpi, so there is no word gap, and above the least of
// 5 at 200 dpi, so it is one. A resolution of 0 has the same outcome as 300.
TEST_F(SegTables, LatinWordGapLeastScalesWithResolution) {
    // Letters 12 dots wide, the blank of "300 dpi" at 200 dpi: 7 dots. The
    // least word gap is 8 dots at 300 dpi, 5 at 200.
    struct Case {
        int dpi;
        int wordGap;
    };
    // The fixture does not keep this global, so the test restores it itself. The checks in between
    // are EXPECTs, which do not leave the function, so the last line is reached even when one
    // fails.
    const int32_t saved = imgResolution;
    for (const Case c : {Case{300, -1}, Case{200, 7}, Case{0, -1}}) {
        imgResolution = c.dpi;
        LatinRun({1, 1, 7, 1, 1}, 12);
        int wordGap = 99;
        EXPECT_EQ(CsLatinRunWidths(0, &wordGap), 5) << c.dpi;
        EXPECT_EQ(wordGap, c.wordGap) << c.dpi;
    }
    imgResolution = saved;
}

// Boxes 1 and 2 get the middle code and the gap of 27 follows box 2, so it can be found only if
// the run passes through both. A kana at box 1 ends the run before its first gap, which gives a
// count of 0.
TEST_F(SegTables, LatinRunGoesOnThroughRoundGreek) {
    // "300 dpi" of an untrained face read 5ΘΘdpi: the Greek letters carry
    // no Latin flag, yet the run and its word gap go on through them; a
    // kana ends it.
    struct Case {
        const char* name;
        uint16_t middle;
        int count;
        int wordGap;
    };
    for (const Case c : {Case{"Θ", 0x83A6, 5, 27}, Case{"θ", 0x83C6, 5, 27}, Case{"kana", 0x82A0, 0, -1}}) {
        LatinRun({6, 6, 27, 6, 6}, 16);
        for (int i : {1, 2}) {
            records_[i].nominee[0].code = c.middle;
            // With the Latin flag cleared, the character code alone decides whether the run goes
            // on.
            records_[i].flags = 0;
        }
        int wordGap = 99;
        EXPECT_EQ(CsLatinRunWidths(0, &wordGap), c.count) << c.name;
        EXPECT_EQ(wordGap, c.wordGap) << c.name;
    }
}

TEST_F(SegTables, LatinRunLongerThanTheGapBuffer) {
    // A run as long as a piece may be at paper kind 7: more than 400 pairs.
    CsLabelInit(7);
    // Read between the two calls, while the limit for kind 7 is in force; the next call sets up
    // kind 1 again.
    const int pieceBoxes = ZOKCs_LINE_BOX_MAX;
    CsLabelInit(1);
    ASSERT_GT(pieceBoxes - 1, kLatinGapCapacity);
    std::vector<int> gaps(pieceBoxes - 1, 5);
    gaps.back() = 40;  // beyond the 400 gaps kept
    gaps[100] = 30;
    // The count stops at the buffer's capacity instead of the true number of gaps. The word gap of
    // 30, not 40, shows that the widest gap is sought among the kept ones, and that a longer run
    // is still measured rather than refused.
    LatinRun(gaps);
    int wordGap = 0;
    EXPECT_EQ(CsLatinRunWidths(0, &wordGap), kLatinGapCapacity);
    EXPECT_EQ(wordGap, 30);
}

struct DotCase {
    const char* name;
    std::vector<_BSBOX> boxes;
    // First and last box of the piece under test, both included; the boxes on either side serve as
    // its neighbours.
    int s, e;
    int result, fragment, dot;
};

// A small piece standing well off its neighbours is a dot and is accepted (1, 0, 1); one close to
// them is a fragment and is refused (0, 1, 0). In the last row boxes 1 and 2 are judged together
// as one piece 4 wide and 3 high, 2 dots from the box before and 3 from the one after.
TEST_F(SegTables, DotOrFragment) {
    // charWidth 40, pitch 46: the typical gap is 6.
    const std::vector<DotCase> cases = {
        {"3x3 dot 20 off both sides", {Box(0, 0, 39, 39), Box(60, 20, 62, 22), Box(83, 0, 122, 39)}, 1, 1, 1, 0, 1},
        {"3x3 dot 1 off", {Box(0, 0, 39, 39), Box(41, 20, 43, 22), Box(47, 0, 86, 39)}, 1, 1, 0, 1, 0},
        {"4x4 piece close to both", {Box(0, 0, 39, 39), Box(42, 20, 45, 23), Box(48, 0, 87, 39)}, 1, 1, 0, 1, 0},
        {"3x3 dot at the start", {Box(0, 20, 2, 22), Box(23, 0, 62, 39)}, 0, 0, 1, 0, 1},
        {"character", {Box(0, 0, 39, 39), Box(44, 0, 83, 39)}, 1, 1, 1, 0, 0},
        {"two small boxes as one", {Box(0, 0, 39, 39), Box(42, 20, 43, 21), Box(45, 20, 45, 22), Box(49, 0, 88, 39)},
         1, 2, 0, 1, 0},
    };
    ZOKCs_LINE_BOX_MAX = 16;
    Region r(40, 40, 46);
    for (const DotCase& c : cases) {
        std::vector<_BSBOX> boxes = c.boxes;
        // Entries behind the boxes stay null, so a piece at the end of the list finds no neighbour
        // there. The ten spare entries lie beyond the limit set above.
        std::vector<_BSBOX*> index(ZOKCs_LINE_BOX_MAX + 10, nullptr);
        for (size_t i = 0; i < boxes.size(); ++i) index[i] = &boxes[i];
        // Neither output is expected to be -1, so one left unwritten fails the checks.
        int fragment = -1, dot = -1;
        EXPECT_EQ(CsDotOrFragmentH(&r.region, index.data(), c.s, c.e, &fragment, &dot), c.result) << c.name;
        EXPECT_EQ(fragment, c.fragment) << c.name;
        EXPECT_EQ(dot, c.dot) << c.name;
        // The vertical twin on the boxes turned over.
        for (_BSBOX& b : boxes) b = Box(b.y1, b.x1, b.y2, b.x2);
        // The boxes were overwritten in place, so index still points at them. Character width and
        // height are both 40, so the same results hold with x and y exchanged.
        fragment = dot = -1;
        EXPECT_EQ(CsDotOrFragmentV(&r.region, index.data(), c.s, c.e, &fragment, &dot), c.result) << c.name;
        EXPECT_EQ(fragment, c.fragment) << c.name;
        EXPECT_EQ(dot, c.dot) << c.name;
    }
}

// The three calls cover a null entry inside the range, a range whose end lies before its start,
// and an end equal to the limit, which is the first index not allowed although the vector has room
// for it.
TEST_F(SegTables, DotOrFragmentBadIndexIsFatal) {
    ZOKCs_LINE_BOX_MAX = 16;
    Region r(40, 40, 46);
    _BSBOX a = Box(0, 0, 39, 39);
    std::vector<_BSBOX*> index(ZOKCs_LINE_BOX_MAX + 10, nullptr);
    index[0] = &a;
    int fragment = 0, dot = 0;
    EXPECT_EQ(CsDotOrFragmentH(&r.region, index.data(), 0, 1, &fragment, &dot), 516);  // box 1 missing
    EXPECT_EQ(CsDotOrFragmentH(&r.region, index.data(), 1, 0, &fragment, &dot), 516);
    EXPECT_EQ(CsDotOrFragmentV(&r.region, index.data(), 0, ZOKCs_LINE_BOX_MAX, &fragment, &dot), 516);
}

struct BelongCase {
    const char* name;
    std::vector<_BSBOX> boxes;
    int s, e;
    int result;
};

// In horizontal lines the marks are looked for at the end of the range. The mark 6 wide and 8 high
// belongs at a gap of 2 dots and not at 10. Besides closeness, the range needs an unmarked part
// larger than the marks, and the box after e must not carry on the marks.
TEST_F(SegTables, TrailingMarksBelong) {
    constexpr uint16_t M = kBoxAloneMark;
    const std::vector<BelongCase> cases = {
        {"quote close after", {Box(0, 0, 39, 39), Box(42, 0, 47, 7, M)}, 0, 1, 1},
        {"quote far after", {Box(0, 0, 39, 39), Box(50, 0, 55, 7, M)}, 0, 1, 0},
        {"two quote pieces", {Box(0, 0, 39, 39), Box(41, 0, 43, 7, M), Box(45, 0, 47, 7, M)}, 0, 2, 1},
        {"last box unmarked", {Box(0, 0, 39, 39), Box(42, 0, 47, 7)}, 0, 1, 0},
        {"all marked", {Box(0, 0, 5, 7, M), Box(8, 0, 13, 7, M)}, 0, 1, 0},
        {"the mark goes on after e", {Box(0, 0, 39, 39), Box(42, 0, 47, 7, M), Box(49, 0, 54, 7, M)}, 0, 1, 0},
        {"marks as large as the rest", {Box(0, 0, 9, 9), Box(11, 0, 20, 9, M)}, 0, 1, 0},
        {"one box", {Box(0, 0, 39, 39)}, 0, 0, 0},
    };
    ZOKCs_LINE_BOX_MAX = 16;
    for (const BelongCase& c : cases) {
        std::vector<_BSBOX> boxes = c.boxes;
        std::vector<_BSBOX*> index(ZOKCs_LINE_BOX_MAX + 10, nullptr);
        for (size_t i = 0; i < boxes.size(); ++i) index[i] = &boxes[i];
        EXPECT_EQ(CsMarksBelongH(index.data(), c.s, c.e), c.result) << c.name;
    }
}

// Here the marks come first in the range. The gap along y is 2 dots in both of the first two rows;
// they differ only across x, where it is 0 in one and 10 in the other, and that alone changes the
// result.
TEST_F(SegTables, LeadingMarksBelongInVerticalLines) {
    constexpr uint16_t M = kBoxAloneMark;
    ZOKCs_LINE_BOX_MAX = 16;
    struct Case {
        const char* name;
        std::vector<_BSBOX> boxes;
        int result;
    };
    // A mark above the character: the gap compared with the mark's height
    // is the one across x.
    const std::vector<Case> cases = {
        {"mark above, touching across", {Box(0, 0, 7, 5, M), Box(8, 8, 47, 47)}, 1},
        {"mark above, 10 off across", {Box(0, 0, 7, 5, M), Box(18, 8, 57, 47)}, 0},
        {"first box unmarked", {Box(30, 0, 37, 5), Box(0, 8, 39, 47)}, 0},
        {"all marked", {Box(30, 0, 37, 5, M), Box(0, 8, 39, 47, M)}, 0},
    };
    for (const Case& c : cases) {
        std::vector<_BSBOX> boxes = c.boxes;
        std::vector<_BSBOX*> index(ZOKCs_LINE_BOX_MAX + 10, nullptr);
        for (size_t i = 0; i < boxes.size(); ++i) index[i] = &boxes[i];
        EXPECT_EQ(CsMarksBelongV(index.data(), 0, 1), c.result) << c.name;
    }
}

// The dot has to stand off the box before it and lie close to the one after it. A gap before of 2
// is enough and 1 is not; a gap after of 0 or 1 is close and 3 is not. The first and last box of
// the run are refused, as a leading dot needs a neighbour on both sides within it.
TEST_F(SegTables, LeadingDot) {
    ZOKCs_LINE_BOX_MAX = 16;
    struct Case {
        const char* name;
        int before, after;  // gaps around a 3x3 dot
        int k;
        int result;
    };
    // c = 40: dots of at most 4, gaps of 2.
    const std::vector<Case> cases = {
        {"off before, close after", 5, 1, 1, 1},
        {"touching after", 2, 0, 1, 1},
        {"close before", 1, 1, 1, 0},
        {"off after", 5, 3, 1, 0},
        {"at the run's start", 5, 1, 0, 0},
        {"at the run's end", 5, 1, 2, 0},
    };
    for (const Case& c : cases) {
        // With gaps 5 and 1 the dot covers 45 to 47 and the last box 49 to 88, so column 48 is the
        // one empty column between them.
        std::vector<_BSBOX> h = {Box(0, 0, 39, 39), Box(40 + c.before, 30, 42 + c.before, 32),
                                 Box(43 + c.before + c.after, 0, 82 + c.before + c.after, 39)};
        std::vector<_BSBOX> v;
        for (const _BSBOX& b : h) v.push_back(Box(b.y1, b.x1, b.y2, b.x2));
        std::vector<_BSBOX*> hi(ZOKCs_LINE_BOX_MAX + 10, nullptr), vi(ZOKCs_LINE_BOX_MAX + 10, nullptr);
        // Taken once v is full, since its push_backs may have moved the boxes.
        for (size_t i = 0; i < h.size(); ++i) hi[i] = &h[i], vi[i] = &v[i];
        EXPECT_EQ(CsIsLeadingDot(hi.data(), 0, c.k, 2, 40, kDirHorizontal), c.result) << c.name;
        EXPECT_EQ(CsIsLeadingDot(vi.data(), 0, c.k, 2, 40, kDirVertical), c.result) << c.name;
    }
}

TEST_F(SegTables, PathContext) {
    ZOKCs_LINE_BOX_MAX = 16;
    // Widths, heights, codes and flags differ from character to character, and no width equals a
    // height, so a value taken from the wrong character or the wrong direction shows up.
    std::vector<_ZOK_CandInf> path = {Record(0, 0, 40, 41, 0x82A0), Record(44, 0, 30, 35, 0x82A2),
                                      Record(78, 0, 20, 25, 0x82A4)};
    for (size_t i = 0; i < path.size(); ++i) {
        // Next indices are 2, 4 and 6, so each character covers two boxes: 0 and 1, 2 and 3, 4 and
        // 5.
        SetBoxNextIndex(&path[i], 2 * static_cast<intptr_t>(i + 1));
        path[i].flags = static_cast<uint16_t>(0x10 + i);
    }
    std::vector<_ZOK_CandInf*> chosen = {&path[0], &path[1], &path[2], nullptr};
    std::vector<_BSBOX> boxes = {Box(0, 0, 39, 39), Box(50, 0, 69, 39), Box(75, 0, 99, 39)};
    std::vector<_BSBOX*> index(ZOKCs_LINE_BOX_MAX + 10, nullptr);
    for (size_t i = 0; i < boxes.size(); ++i) index[i] = &boxes[i];
    struct Case {
        int end;
        int endAfter;
        int last;  // index of the last chosen character
    };
    // The last character is the furthest one whose next index is at most end + 1: end 3 allows 4,
    // the second character, and end 2 allows only 2, the first. An end of 9 lies past the whole
    // path and comes back as 6, the next index of its last character.
    for (const Case& c : std::vector<Case>{{5, 5, 2}, {3, 3, 1}, {2, 2, 0}, {9, 6, 2}}) {
        Region r(40, 40, 44);
        int end = c.end;
        CsPathContextH(&r.region, index.data(), 1, &end, chosen.data());
        EXPECT_EQ(end, c.endAfter) << c.end;
        EXPECT_EQ(r.region.prevSize, path[c.last].rect.width) << c.end;
        EXPECT_EQ(r.region.prevFlags, path[c.last].flags) << c.end;
        // The gap lies between the starting box and the one before it: box 1 begins at 50 and box
        // 0 ends at 39, so 50 - 39 - 1 = 10.
        EXPECT_EQ(r.region.prevGap, 10) << c.end;
        EXPECT_EQ(ZOKLastRecogChar, path[c.last].nominee[0].code) << c.end;
        end = c.end;
        CsPathContextV(&r.region, index.data(), 2, &end, chosen.data());
        EXPECT_EQ(r.region.prevSize, path[c.last].rect.height) << c.end;
        EXPECT_EQ(r.region.prevGap, 0) << c.end;  // the boxes overlap along y
    }
    // An empty path changes nothing.
    Region r(40, 40, 44);
    // A marker value that must survive the call, because a path whose first entry is null has no
    // last character to take the context from.
    r.region.prevSize = -1;
    int end = 4;
    std::vector<_ZOK_CandInf*> empty = {nullptr};
    CsPathContextH(&r.region, index.data(), 1, &end, empty.data());
    EXPECT_EQ(end, 4);
    EXPECT_EQ(r.region.prevSize, -1);
    // The calls above left a character in this global, and the fixture does not restore it, so it
    // is cleared for later tests.
    ZOKLastRecogChar = 0;
}

// The test is reached directly and through the table of twins by direction code, where the
// horizontal variant and the plain vertical direction must give 0 even for codes that are
// line-like.
TEST(CodeTests, LineLikeCodesInHorizontalLinesOnly) {
    CsLabelInit(1);
    ASSERT_EQ(CsInitWorkMemory(), 0);
    struct Case {
        uint16_t code;
        int result;
    };
    for (const Case& c : std::vector<Case>{{0x815B, 1}, {0x8193, 1}, {0x8161, 1}, {kKanaA, 0}, {kLatinA, 0}}) {
        _ZOK_CandInf r = Record(0, 0, 40, 40, c.code);
        EXPECT_EQ(CsIsLineLikeCodeH(&r), c.result) << std::hex << c.code;
        // Codes 1 and 3 have no line-like test.
        EXPECT_EQ(CsTwin(csLineLikeTestByCode, kDirVerticalVariant)(&r), c.result) << std::hex << c.code;
        EXPECT_EQ(CsTwin(csLineLikeTestByCode, kDirVertical)(&r), 0) << std::hex << c.code;
        EXPECT_EQ(CsTwin(csLineLikeTestByCode, kDirHorizontalVariant)(&r), 0) << std::hex << c.code;
    }
    // A missing record is answered with 0 and not read.
    EXPECT_EQ(CsIsLineLikeCodeH(nullptr), 0);
    CsFreeWorkMemory();
}

}  // namespace
