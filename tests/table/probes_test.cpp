// Line probes: run-code judging as a table of code sequences, probe
// profiles on drawn lines, and scans of lines at the page edge.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kanji/table/rules/probes.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_work.h"
#include "tests/table/table_fixture.h"

namespace {

using tabletest::TableStateTest;

// Codes from (code, repeat) runs.
std::vector<int16_t> Codes(const std::vector<std::pair<int, int>>& runs, int times = 1) {
    // Concatenates the runs in the order given and repeats the whole sequence `times` times, so
    // {{1, 5}, {0, 5}} with 40 gives 400 codes alternating every five.
    std::vector<int16_t> out;
    for (int t = 0; t < times; ++t)
        for (auto [code, n] : runs) out.insert(out.end(), n, static_cast<int16_t>(code));
    return out;
}

TEST_F(TableStateTest, JudgedCodeSequences) {
    struct Case {
        const char* name;
        std::vector<int16_t> codes;
        // A negative pieces value leaves the piece count unchecked for that case; zero is a real
        // expectation, meaning no piece is found.
        int accept, style, pieces;
    };
    // Each sequence adds up to 400 codes, so the verdicts differ by pattern and not by length: 195
    // + 10 + 195 passes, while 140 + 120 + 140 is refused and splits into two pieces.
    const Case cases[] = {
        {"dotted, 5 on 5 off over 400", Codes({{1, 5}, {0, 5}}, 40), 1, 2, -1},
        {"400 rows with one gap of 10", Codes({{1, 195}, {0, 10}, {1, 195}}), 1, 5, -1},
        {"400 rows with one gap of 120", Codes({{1, 140}, {0, 120}, {1, 140}}), 0, 5, 2},
        {"solid 400 rows", Codes({{1, 400}}), 1, 5, -1},
        {"white 400 rows", Codes({{0, 400}}), 0, 5, 0},
        {"text crossing: scattered and black rows", Codes({{5, 30}, {6, 20}}, 8), 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int style = -1;
        EXPECT_EQ(TBF_JudgeRunCodes(c.codes.data(), static_cast<int>(c.codes.size()), &style), c.accept);
        EXPECT_EQ(style, c.style);
        if (c.pieces >= 0) {
            // TBF_FindRunPieces is given no capacity, so both arrays must have room for
            // kTableMaxRunPieces entries.
            int starts[kTableMaxRunPieces], ends[kTableMaxRunPieces];
            EXPECT_EQ(TBF_FindRunPieces(c.codes.data(), static_cast<int>(c.codes.size()), starts, ends), c.pieces);
        }
    }
}

// A probe laid from one crossing line to the next (codes of real bench
// pages among them): a line leaving both crossings with clean breaks
// between is a line at any coverage; an open side or text is not.
TEST_F(TableStateTest, SidesBetweenCrossings) {
    struct Case {
        const char* name;
        std::vector<int16_t> codes;
        int reaches;
    };
    // The 53 % case has 19 + 39 = 58 codes of 1 among 110. The cases of 100 and 101 differ by one
    // code and fix the longest accepted break at 100. The unbroken side expects 0 although it is
    // solid, because this check only speaks for sides with a break; a 0 here is therefore not a
    // verdict that no line exists.
    const Case cases[] = {
        {"96-dot side with a 25-dot break", Codes({{6, 1}, {1, 41}, {0, 25}, {1, 28}, {6, 1}}), 1},
        {"overlapping breaks leave 53 %", Codes({{6, 1}, {1, 19}, {0, 50}, {1, 39}, {3, 1}}), 1},
        {"two breaks", Codes({{6, 1}, {1, 34}, {0, 23}, {1, 2}, {0, 31}, {1, 27}, {6, 1}}), 1},
        {"probe reaching past the crossing", Codes({{1, 22}, {0, 41}, {1, 27}, {6, 2}, {1, 1}}), 1},
        {"break of 100", Codes({{6, 1}, {1, 40}, {0, 100}, {1, 40}, {6, 1}}), 1},
        {"break of 101", Codes({{6, 1}, {1, 40}, {0, 101}, {1, 40}, {6, 1}}), 0},
        {"four breaks", Codes({{6, 1}, {1, 20}, {0, 5}, {1, 5}, {0, 5}, {1, 5}, {0, 5}, {1, 5}, {0, 5}, {1, 20}}), 0},
        {"open side with a text stroke", Codes({{6, 1}, {0, 37}, {2, 3}, {1, 34}, {0, 35}, {6, 1}}), 0},
        {"line stopping short of the lower crossing", Codes({{1, 32}, {0, 37}, {6, 2}}), 0},
        {"open at the far end", Codes({{6, 1}, {1, 37}, {0, 22}}), 0},
        {"stub of 3 at a crossing", Codes({{1, 3}, {0, 27}, {1, 93}, {6, 1}}), 0},
        {"ink 10 rows from the crossing", Codes({{6, 10}, {1, 30}, {0, 20}, {1, 30}}), 0},
        {"text inside the break", Codes({{6, 1}, {1, 30}, {0, 10}, {5, 4}, {6, 3}, {0, 10}, {1, 30}, {6, 1}}), 0},
        {"unbroken: the written judgement decides", Codes({{6, 1}, {1, 80}, {6, 1}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TBF_SideReachesCrossings(c.codes.data(), static_cast<int>(c.codes.size())), c.reaches);
    }
}

TEST_F(TableStateTest, PiecesOfALineWithALongGap) {
    const std::vector<int16_t> codes = Codes({{1, 140}, {0, 120}, {1, 140}});
    int starts[kTableMaxRunPieces], ends[kTableMaxRunPieces];
    // Piece bounds are indices into the codes and both ends are inclusive: 140 codes occupy 0 to
    // 139, the gap 140 to 259, and the second piece 260 to 399.
    ASSERT_EQ(TBF_FindRunPieces(codes.data(), 400, starts, ends), 2);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(ends[0], 139);
    EXPECT_EQ(starts[1], 260);
    EXPECT_EQ(ends[1], 399);
    // The style is taken from the pattern of the runs even when the line falls into pieces: the
    // long gap still gives 1, whereas short regular alternation gives 2.
    EXPECT_EQ(TBF_LineStyleFromRuns(400, codes.data()), 1);
    EXPECT_EQ(TBF_LineStyleFromRuns(100, Codes({{1, 5}, {0, 5}}, 10).data()), 2);
}

TEST_F(TableStateTest, ShortRunsOfThickLinesAreFilled) {
    // With a limit of 3, the two 1s at indices 3 and 4 and the 0 after them at 5 become 6, which
    // shortens the following white run from three to two. The leading white run and the final pair
    // of 1s keep their codes, and the length does not change.
    std::vector<int16_t> codes = Codes({{0, 3}, {1, 2}, {0, 3}, {1, 10}, {0, 1}, {1, 2}});
    TBF_MarkShortGaps(codes.data(), static_cast<int>(codes.size()), 3);
    const std::vector<int16_t> want = Codes({{0, 3}, {6, 3}, {0, 2}, {1, 10}, {0, 1}, {1, 2}});
    EXPECT_EQ(codes, want);
}

TEST(RunCodes, RowsCodedByTheirRuns) {
    struct Case {
        const char* row;
        int code;
    };
    // Ink at both borders does not settle the code: "##.....###" has only border runs and is
    // black-white-black, but "#...##...#" also has a run in the middle and counts as centred.
    const Case cases[] = {
        {"..........", kRunWhite},      {"##########", kRunBlack},        {"....######", kRunWhiteBlack},
        {"######....", kRunBlackWhite}, {"...###....", kRunCentred},      {"##.....###", kRunBlackWhiteBlack},
        {"#...##...#", kRunCentred},    {"#.#......#", kRunScattered},
    };
    for (const Case& c : cases) {
        testkit::Bitmap page = testkit::FromAscii({c.row});
        int centre = -1;
        EXPECT_EQ(TBF_RowRunCodes(&page.image(), 0, 0, 10, &centre), c.code) << c.row;
    }
}

class ProbeTest : public TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        // The work area is allocated after the base set-up and released before the base tear-down.
        // A failed assertion here skips the test body, but googletest still runs TearDown.
        ASSERT_EQ(TBF_AllocWorkArea(), 0);
    }
    void TearDown() override {
        TBF_FreeWorkArea();
        TableStateTest::TearDown();
    }
};

TEST_F(ProbeTest, ProfileOfDrawnLines) {
    struct Case {
        const char* name;
        int lineX, lineW, lineLen, dash;  // dash 0: solid
        ZOK_RECT box;
        int result;
    };
    // The boxes are left, top, width and height. Widths 150 and 151 enclose the same line and fix
    // the widest accepted box at 150. The two dashed cases differ only in lineX: at 40 the line
    // lies on the box's left border and gives 0, at 50 it gives 1.
    const Case cases[] = {
        {"solid 100 rows", 50, 3, 100, 0, {40, 10, 20, 100}, 2},
        {"box 151 wide", 120, 3, 100, 0, {50, 10, 151, 100}, 0},
        {"box 150 wide", 120, 3, 100, 0, {50, 10, 150, 100}, 2},
        {"half-dashed line on the box edge", 40, 3, 200, 10, {40, 10, 20, 200}, 0},
        {"half-dashed line in the middle", 50, 3, 200, 10, {40, 10, 20, 200}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::Bitmap page(300, 300);
        // With dash 10, rows 0 to 9 are drawn, 10 to 19 left out, and so on, which inks 100 of 200
        // rows.
        for (int y = 0; y < c.lineLen; ++y)
            if (c.dash == 0 || (y / c.dash) % 2 == 0) page.FillRect(c.lineX, 10 + y, c.lineW, 1);
        // The probe takes a non-const pointer, so it gets a copy and the case table stays const.
        ZOK_RECT box = c.box;
        int centre, width, pct, lo, hi;
        EXPECT_EQ(TBF_ProfileVLineBox(&box, &page.image(), &centre, &width, &pct, &lo, &hi), c.result);
    }
}

// A skewed horizontal line in the last rows of a page cropped to its table:
// the scan's shifted pieces reach rows below the page, which read as white.
TEST_F(ProbeTest, ScanAtTheBottomEdgeReadsWhiteBelowThePage) {
    // The skew settings must match the drawn line, which rises one row every 20 columns: its top
    // is at row 59 for x = 0 and at row 48 for x = 239.
    g_tableParams.g_tableSkewStep = 20;
    g_tableSkewSign = -1;
    auto draw = [](int height) {
        testkit::Bitmap page(240, height);
        for (int x = 0; x < 240; ++x) page.FillRect(x, 56 - x / 20 + 3, 1, 2);
        return page;
    };
    // Both pages hold the same line. The box covers rows 52 to 63, the last twelve of the 64-row
    // page, while the 90-row page has real rows beneath it, so its scan serves as the reference.
    testkit::Bitmap cropped = draw(64);
    testkit::Bitmap padded = draw(90);
    ZOK_RECT box1{10, 52, 220, 12}, box2{10, 52, 220, 12};
    std::vector<int16_t> a(kProbeCodesMax), b(kProbeCodesMax);
    const int n1 = TBF_ScanHLineBox(&box1, &cropped.image(), a.data());
    const int n2 = TBF_ScanHLineBox(&box2, &padded.image(), b.data());
    ASSERT_EQ(n1, n2);
    // Without this check two empty scans would compare equal and the test would prove nothing.
    ASSERT_GT(n1, 0);
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + n1, b.begin()));
    // The scan must also leave this shared work field at 0 when it returns.
    EXPECT_EQ(g_tableWork.peakBusy, 0);
}

}  // namespace
