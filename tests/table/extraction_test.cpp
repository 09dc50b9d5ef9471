// Segment extraction, angle clustering and line tables from hand-made
// profiles and candidate lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kanji/table/rules/extraction.h"
#include "kanji/table/structure/line_ops.h"
#include "kanji/table/structure/line_pool.h"
#include "kanji/table/rules/line_tables.h"
#include "kanji/table/rules/rule_lines.h"
#include "kanji/table/structure/table_error.h"
#include "kanji/table/structure/table_params.h"
#include "kanji/table/structure/table_work.h"
#include "kanji/table/rules/verification.h"
#include "tests/table/table_fixture.h"

namespace {

using tabletest::TableStateTest;

// The work area is allocated after the base fixture is set up and freed before it is torn down.
// The tests write their profiles, peaks and candidates straight into g_tableWork, so they depend
// on this order.
class ExtractionTest : public TableStateTest {
protected:
    void SetUp() override {
        TableStateTest::SetUp();
        ASSERT_EQ(TBF_AllocWorkArea(), 0);
    }
    void TearDown() override {
        TBF_FreeWorkArea();
        TableStateTest::TearDown();
    }
    // Corners are inclusive page dots: Box(x, y, x + 1, y + 1) is a component of 2 x 2 dots. Value
    // initialisation leaves next null, which ends the list at the last box once the others are
    // linked.
    static _OUTBOX Box(int x1, int y1, int x2, int y2) {
        _OUTBOX b{};
        b.x1 = static_cast<int16_t>(x1);
        b.y1 = static_cast<int16_t>(y1);
        b.x2 = static_cast<int16_t>(x2);
        b.y2 = static_cast<int16_t>(y2);
        return b;
    }
};

// The count of components crossing the line decides first, then the count around it. Three
// crossing leave the candidate weak, four with 5 nearby mark it as crossed by text, and five with
// 25 nearby drop it.
TEST_F(ExtractionTest, CandidatesCrossedByTextAreMarked) {
    struct Case {
        const char* name;
        int crossing, near;
        int cls;
    };
    const Case cases[] = {
        {"three crossing: kept", 3, 0, kCandWeak},
        {"four crossing, few around: crossed by text", 4, 5, kCandTextCrossed},
        {"five crossing among many: dropped", 5, 25, kCandDropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<_OUTBOX> boxes;
        // Rows 45 to 55 straddle the line at page row 50, while the nearby boxes below end at row
        // 40 and so stay clear of it.
        for (int i = 0; i < c.crossing; ++i) boxes.push_back(Box(20 + 15 * i, 45, 30 + 15 * i, 55));
        for (int i = 0; i < c.near; ++i) boxes.push_back(Box(20 + 6 * i, 32, 25 + 6 * i, 40));
        // Linked after the last push_back, because a growing vector moves its elements and would
        // leave earlier next pointers dangling.
        for (size_t i = 0; i + 1 < boxes.size(); ++i) boxes[i].next = &boxes[i + 1];
        _OUTBOX* lists[kStripCount] = {};
        lists[0] = boxes.empty() ? nullptr : boxes.data();
        int16_t pos[1] = {40};  // table y 10: the line at page row 50
        uint8_t cls[1] = {kCandWeak};
        TBF_MarkTextCrossedHRuns(lists, pos, 1, cls, 0, 1, 10, 185, 92);
        EXPECT_EQ(cls[0], c.cls);
    }
}

// The text test follows a skewed line: the 2 x 2 dots of a dotted line that
// drifts one row per 40 dots (skew step 40) cross it, as the dots of a
// level dotted line cross a level one; read as if level, most of them lie
// beside its middle row and the line was dropped as text. Small components
// beside a skewed line still make it text.
TEST_F(ExtractionTest, TextTestFollowsTheSkewedLine) {
    struct Case {
        const char* name;
        int step, sign;   // skew step and sign in force
        int driftStep;    // dots along per row of drift of the drawn dots; 0: level
        int beside;       // small components 8 rows above the line
        int cls;
    };
    // Rows grow downwards, so the skew sign -1 goes with dots that drift down to the right and 1
    // with dots that rise. The last case repeats the second with 12 components beside the line,
    // which alone turns the result to dropped.
    const Case cases[] = {
        {"level dots on a level line", 10000, 1, 0, 0, kCandTextCrossed},
        {"drifting dots on a line of the same skew", 40, -1, 40, 0, kCandTextCrossed},
        {"drifting dots on a rising line", 40, 1, -40, 0, kCandTextCrossed},
        {"drifting dots with components beside", 40, -1, 40, 12, kCandDropped},
    };
    constexpr int kLineRow = 50, kCentreX = 92;  // the candidate's page row at the strip's middle
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both globals are set for each case, since the values of the case before would otherwise
        // still be in force.
        g_tableParams.g_tableSkewStep = static_cast<int16_t>(c.step);
        g_tableSkewSign = static_cast<int16_t>(c.sign);
        std::vector<_OUTBOX> boxes;
        // Forty dots, 4 apart. The division truncates towards zero, so with a step of 40 the dots
        // from x 56 to 128 stay on row 50, x 132 falls on row 51 and x 12 on row 48.
        for (int x = 12; x < 172; x += 4) {
            const int drift = c.driftStep == 0 ? 0 : (x - kCentreX) / c.driftStep;
            boxes.push_back(Box(x, kLineRow + drift, x + 1, kLineRow + drift + 1));
        }
        // Twelve components on rows 41 to 43, close enough to count as surroundings but not
        // touching the dots of the line.
        for (int i = 0; i < c.beside; ++i) boxes.push_back(Box(20 + 12 * i, kLineRow - 9, 23 + 12 * i, kLineRow - 7));
        for (size_t i = 0; i + 1 < boxes.size(); ++i) boxes[i].next = &boxes[i + 1];
        _OUTBOX* lists[kStripCount] = {};
        lists[0] = boxes.data();
        int16_t pos[1] = {kLineRow - 10};  // table y 10
        uint8_t cls[1] = {kCandWeak};
        TBF_MarkTextCrossedHRuns(lists, pos, 1, cls, 0, 1, 10, 185, kCentreX);
        EXPECT_EQ(cls[0], c.cls);
    }
}

// Components beside a candidate that are dots of a line are not text: dots
// of the candidate's own line a row off its middle row, and a run of dots
// on a crossing candidate of the other direction. Without the lines known,
// or with components that are no dots of a line, the candidate is dropped.
TEST_F(ExtractionTest, DotsOfLinesAreNotTextBesideTheCandidate) {
    // The four arrangements differ in what lies beside the same seven dots. The first two are run
    // with and without the known lines, so the change of class comes from that argument alone.
    enum Beside { kOwnDotsOffRow, kCrossingDottedLine, kTextBeside, kWideColumn };
    struct Case {
        const char* name;
        Beside beside;
        bool linesKnown;
        int cls;
    };
    const Case cases[] = {
        {"own dots a row off, lines unknown", kOwnDotsOffRow, false, kCandDropped},
        {"own dots a row off", kOwnDotsOffRow, true, kCandTextCrossed},
        {"crossing dotted line, lines unknown", kCrossingDottedLine, false, kCandDropped},
        {"crossing dotted line", kCrossingDottedLine, true, kCandTextCrossed},
        {"text beside", kTextBeside, true, kCandDropped},
        {"wide components on the crossing candidate", kWideColumn, true, kCandDropped},
    };
    constexpr int kLineRow = 50, kCrossX = 100;  // page row of the candidate, page x of the crossing one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_tableParams.g_tableSkewStep = 10000;
        g_tableSkewSign = 1;
        std::vector<_OUTBOX> boxes;
        // Seven dots, 24 apart, are enough to cross the line in each case; what is added below
        // decides between crossed by text and dropped.
        for (int x = 12; x < 172; x += 24) boxes.push_back(Box(x, kLineRow, x + 1, kLineRow + 1));  // on the row
        // Twenty dots on rows 51 and 52 miss the middle row 50 but still touch the line, which is
        // 2 dots wide.
        if (c.beside == kOwnDotsOffRow)
            for (int x = 14; x < 172; x += 8) boxes.push_back(Box(x, kLineRow + 1, x + 1, kLineRow + 2));
        // Fourteen dots of 2 x 2, one every 3 rows from row 30 to 69, form a vertical dotted line
        // through the candidate at x 100.
        if (c.beside == kCrossingDottedLine)
            for (int y = kLineRow - 20; y + 1 <= kLineRow + 20; y += 3)
                boxes.push_back(Box(kCrossX, y, kCrossX + 1, y + 1));
        if (c.beside == kTextBeside)
            for (int i = 0; i < 12; ++i) boxes.push_back(Box(20 + 12 * i, kLineRow - 9, 22 + 12 * i, kLineRow - 7));
        // The boxes stand on the same crossing candidate but are 7 dots wide, against the 2 given
        // in crossWidths, so they must not pass for dots of that line.
        if (c.beside == kWideColumn)
            for (int y = kLineRow - 20; y + 2 <= kLineRow + 20; y += 3)
                boxes.push_back(Box(kCrossX - 3, y, kCrossX + 3, y + 2));
        for (size_t i = 0; i + 1 < boxes.size(); ++i) boxes[i].next = &boxes[i + 1];
        _OUTBOX* lists[kStripCount] = {};
        lists[0] = boxes.data();
        // The lists have room for a whole strip's peaks although one entry is used; crossCounts
        // tells how many are valid.
        std::vector<int16_t> crossPositions(kStripPeaksMax, 0);
        std::vector<uint8_t> crossWidths(kStripPeaksMax, 0);
        crossPositions[0] = kCrossX;  // table x 0
        crossWidths[0] = 2;
        int crossCounts[1] = {1}, crossMiddles[1] = {100};
        const uint8_t widths[1] = {2};
        const TextTestLines lines{widths, crossPositions.data(), crossWidths.data(), crossCounts, 0, crossMiddles};
        int16_t pos[1] = {kLineRow - 10};  // table y 10
        uint8_t cls[1] = {kCandWeak};
        // A null pointer stands for unknown lines: the same components are then judged without
        // regard to line widths or crossing candidates.
        TBF_MarkTextCrossedHRuns(lists, pos, 1, cls, 0, 1, 10, 185, 92, c.linesKnown ? &lines : nullptr);
        EXPECT_EQ(cls[0], c.cls);
    }
}

// 31 candidates in one strip switch the whole strip column to the strict
// rule: weak candidates then go, though a neighbour supports them.
TEST_F(ExtractionTest, ThirtyOneCandidatesSwitchTheColumnToTheStrictRule) {
    struct Case {
        int strong;
        bool weakListed;
    };
    // The weak candidate comes on top of the strong ones: 29 + 1 = 30 stays under the limit and
    // keeps it, 30 + 1 = 31 reaches the strict rule and loses it.
    for (const Case c : {Case{29, true}, Case{30, false}}) {
        SCOPED_TRACE(c.strong);
        TBF_SetSkewStep(0.0f);
        const ZOK_RECT table{0, 0, 370, 400};
        static TableStripRect* strips = g_tableWork.strips;
        const TableStripGrid grid = TBF_MakeStripGrid(&table, strips);
        ASSERT_EQ(grid.columns, 2);
        const int G = grid.stripWidth, H = table.height;
        // Profiles left from the case before would show up as extra peaks and upset the count, so
        // the parts this grid uses are cleared: two strip columns of H rows, and one table width
        // for each strip row.
        std::fill(g_tableWork.rowProfiles, g_tableWork.rowProfiles + 2 * H, int16_t{0});
        std::fill(g_tableWork.colProfiles, g_tableWork.colProfiles + grid.rows * table.width, int16_t{0});
        // Six rows past the last strong peak: with 29 strong lines that peak is at 4 + 4 * 28 =
        // 116 and the weak one at 122, so the two stay apart.
        const int weakAt = 6 + 4 * c.strong;
        for (int k = 0; k < 2; ++k) {
            // Row profiles lie one strip column after another, H entries each.
            int16_t* p = g_tableWork.rowProfiles + k * H;
            // A count of G means the row is black across the whole strip, which makes a strong
            // line. Both columns get the same ones.
            for (int i = 0; i < c.strong; ++i) p[4 + 4 * i] = static_cast<int16_t>(G);
            if (k == 0) {
                p[weakAt - 1] = 20;
                // A little under a third of the strip width: 56 dots for G = 185. The shoulders of
                // 20 on both sides make it a broad, weak peak.
                p[weakAt] = static_cast<int16_t>(57 * G / 186);
                p[weakAt + 1] = 20;
            } else {
                // The neighbouring column has a full line on the same row. This is the support
                // that keeps the weak candidate under the normal rule.
                p[weakAt] = static_cast<int16_t>(G);
            }
        }
        float skew = 0.0f;
        TBF_ExtractSegments(&table, grid, 185, 200, 10000, 0, &skew, &g_tableWork, nullptr);
        const int n = g_tableWork.hCandCount[0];
        const int16_t* list = g_tableWork.hCandPos;
        EXPECT_LE(n, kStripCandidatesMax);
        // The search covers the first strip's n valid entries; what lies behind them in the array
        // may be stale.
        EXPECT_EQ(std::find(list, list + n, weakAt) != list + n, c.weakListed);
    }
}

// Both cases end with a skew of 0, but for different reasons: level lines agree with the initial
// skew, while lines of slope 0.2 are too steep to be taken as skew, so the initial -0.1 is given
// up.
TEST_F(ExtractionTest, ClusteringOfLevelAndSteepLines) {
    struct Case {
        const char* name;
        float skewIn;
        double slope;  // of the drawn lines, y over x
        float skewOut;
    };
    const Case cases[] = {
        {"level lines: converged, skew stays 0", 0.0f, 0.0, 0.0f},
        {"lines at 11 degrees: reset to 0", -0.1f, 0.2, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int G = 60, I = 60, columns = 4, rows = 4;
        int hCounts[kStripsMax] = {}, vCounts[kStripsMax] = {};
        for (int k = 0; k < columns; ++k) {
            // Peaks are taken at the middle of each strip: x 30, 90, 150 and 210. With slope 0.2
            // the first line's peaks are at 46, 58, 70 and 82.
            const int x = G / 2 + k * G;
            for (int line = 0; line < 3; ++line) {
                g_tableWork.hPeaks[k * kStripPeaksMax + line] =
                    static_cast<int16_t>(40 + 70 * line + static_cast<int>(c.slope * x));
                g_tableWork.hPeakClass[k * kStripPeaksMax + line] = kCandStrong;
            }
            // vCounts stays zero, so the horizontal peaks alone determine the skew.
            hCounts[k] = 3;
        }
        float skew = c.skewIn;
        const int s = static_cast<int>(c.skewIn * 10000);
        // Sine and cosine are scaled by 10000, so co follows from s: a skew of -0.1 gives s =
        // -1000 and co about 9950.
        const int co = static_cast<int>(TBF_IntSqrt(static_cast<uint32_t>(100000000 - s * s)));
        TBF_ClusterSegmentsByAngle(120, 120, co, s, G, I, g_tableWork.vPeaks, g_tableWork.vPeakClass, vCounts,
                                   g_tableWork.hPeaks, g_tableWork.hPeakClass, hCounts, columns, rows, &skew,
                                   &g_tableWork);
        EXPECT_FLOAT_EQ(skew, c.skewOut);
    }
}

// frame_ is a member, so it exists before SetUp makes t_ and outlives the call that frees it.
// TearDown releases t_ while the work area is still allocated.
class LineTablesTest : public ExtractionTest {
protected:
    void SetUp() override {
        ExtractionTest::SetUp();
        t_ = tabletest::NewEmptyTable();
        ASSERT_NE(t_, nullptr);
    }
    void TearDown() override {
        ZOK2FreeTableInf(t_);
        ExtractionTest::TearDown();
    }
    // The position is read from y for horizontal and vertical line tables alike.
    std::vector<int> Positions(const ZOK_LineTables* ts) {
        std::vector<int> out;
        for (int i = 0; i < ts->count; ++i) out.push_back(ts->table[i]->y);
        return out;
    }
    TableOperationFrame frame_;
    ZOK_TABLECTL* t_ = nullptr;
};

TEST_F(LineTablesTest, PositionsBecomeLineTables) {
    struct Case {
        const char* name;
        std::vector<int> hCands;  // all in strip (0, 0)
        std::vector<int> want;
    };
    // Candidates 100 and 108 combine to 104. One at 113 is 9 away and joins them in a single table
    // at 108; one at 114 is 10 away and keeps its own. Lines at 10 and 290 are near enough to the
    // borders 0 and 300 to stand in for them.
    const Case cases[] = {
        {"no horizontal candidate: the two borders", {}, {0, 300}},
        {"clusters 9 apart after the division: one table", {100, 108, 113}, {0, 108, 300}},
        {"clusters 10 apart: two tables", {100, 108, 114}, {0, 104, 114, 300}},
        {"a line near the border: no border table", {10, 150, 290}, {10, 150, 290}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZOK_TABLECTL* t = tabletest::NewEmptyTable();
        // Counts are cleared for all strips, since candidates of the case before would otherwise
        // add lines.
        std::fill(g_tableWork.hCandCount, g_tableWork.hCandCount + kStripCount, int16_t{0});
        std::fill(g_tableWork.vCandCount, g_tableWork.vCandCount + kStripCount, int16_t{0});
        for (size_t i = 0; i < c.hCands.size(); ++i) g_tableWork.hCandPos[i] = static_cast<int16_t>(c.hCands[i]);
        g_tableWork.hCandCount[0] = static_cast<int16_t>(c.hCands.size());
        const StripCandidates cands{g_tableWork.vCandPos, g_tableWork.vCandCount, g_tableWork.hCandPos,
                                    g_tableWork.hCandCount};
        TBF_SegmentsToLines(t, 200, 150, 10000, 0, 401, 301, cands, 1, 1, 0, 400, 0, 300);
        EXPECT_EQ(Positions(t->hltables), c.want);
        EXPECT_EQ(Positions(t->vltables), (std::vector<int>{0, 400}));
        ZOK2FreeTableInf(t);
    }
    // The cases made and freed tables of their own, so t_ and its line pool are made current again
    // before TearDown frees it.
    ZOK2TBF_SetHyoptr(t_);
    TBF_RestoreLinePool(t_);
}

// With tables at 60 and 130, a bottom edge at 100 is 40 and 30 away and takes 130. At 95 both are
// 35 away and the later table wins; at 94 it is 34 against 36 and 60 wins. At 190 the nearest is
// 60 away, too far for either.
TEST_F(LineTablesTest, StripEdgeTakesTheNearerTable) {
    TBF_InsertLineTable(t_->hltables, 60);
    TBF_InsertLineTable(t_->hltables, 130);
    TBF_InsertLineTable(t_->vltables, 0);
    struct Case {
        int bottom;
        int want;  // -1: none
    };
    for (const Case c : {Case{100, 130}, Case{95, 130}, Case{94, 60}, Case{190, -1}}) {
        // Index 0 receives the table of the top edge and index 1 that of the bottom edge; null
        // means the edge lies on no table.
        _ZOK_lineTable* hA[2];
        _ZOK_lineTable* vA[2];
        TBF_MakeLineRecords(t_, nullptr, 0, nullptr, 0, 0, 100, 0, c.bottom, 50, 50, 10000, 0, 50, 50, hA, vA,
                            static_cast<uint8_t>(kEdgeAllFree & ~kEdgeBottomFree));
        EXPECT_EQ(hA[1] ? hA[1]->y : -1, c.want) << c.bottom;
        EXPECT_EQ(hA[0], nullptr);  // the top edge is free and on no line
    }
}

// One strip column of two strips (rows 0-99 and 100-199 of the table):
// an edge moves onto a candidate less than 22 dots away, not onto one 30 away.
TEST_F(LineTablesTest, StripEdgesSnapOntoNearCandidates) {
    struct Case {
        const char* name;
        int topCand;     // first candidate of the upper strip, -1 none
        int lowerCand;   // first candidate of the lower strip, -1 none
        int upperY, upperH, lowerY, lowerH;
        uint8_t upperFlags, lowerFlags;
    };
    // Starting value for the strips of each case. The expected flags are derived from it by
    // clearing the free bit of an edge or setting its on-line bit.
    const uint8_t all = kEdgeAllFree;
    // In the last case the inner edge at 100 moves to 110 for both strips: the upper grows to 110
    // rows and the lower shrinks to 90, so they still meet and still end at 200.
    const Case cases[] = {
        {"10 below the top edge: pulled down", 10, -1, 10, 90, 100, 100,
         static_cast<uint8_t>((all & ~kEdgeTopFree) | kEdgeBottomFree), all | kEdgeBottomOnLine},
        {"30 below the top edge: stays", 30, -1, 0, 100, 100, 100, all | kEdgeTopOnLine, all | kEdgeBottomOnLine},
        {"10 below the inner edge: moves down", 30, 110, 0, 110, 110, 90, all | kEdgeTopOnLine | kEdgeBottomOnLine,
         static_cast<uint8_t>((all & ~kEdgeTopFree) | kEdgeBottomOnLine)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableStripRect strips[kStripCount] = {};
        strips[0] = {0, 0, 100, 100};
        // A strip row takes kStripsMax entries however few columns are in use, so the lower strip
        // is at that index and not at 1.
        strips[kStripsMax] = {0, 100, 100, 100};
        uint8_t flags[kStripCount];
        std::fill(flags, flags + kStripCount, all);
        std::fill(g_tableWork.hCandCount, g_tableWork.hCandCount + kStripCount, int16_t{0});
        std::fill(g_tableWork.vCandCount, g_tableWork.vCandCount + kStripCount, int16_t{0});
        if (c.topCand >= 0) {
            g_tableWork.hCandPos[0] = static_cast<int16_t>(c.topCand);
            g_tableWork.hCandCount[0] = 1;
        }
        if (c.lowerCand >= 0) {
            // Each strip owns kStripCandidatesMax positions, so the lower strip's list starts at
            // its strip index times that number.
            g_tableWork.hCandPos[kStripsMax * kStripCandidatesMax] = static_cast<int16_t>(c.lowerCand);
            g_tableWork.hCandCount[kStripsMax] = 1;
        }
        const ZOK_RECT rect{0, 0, 100, 200};
        TBF_SnapStripEdges(strips, flags, &g_tableWork, &rect, 1, 2);
        EXPECT_EQ(strips[0].y, c.upperY);
        EXPECT_EQ(strips[0].height, c.upperH);
        EXPECT_EQ(strips[kStripsMax].y, c.lowerY);
        EXPECT_EQ(strips[kStripsMax].height, c.lowerH);
        EXPECT_EQ(flags[0] & 0x55, c.upperFlags & 0x55);  // top and bottom bits only
        EXPECT_EQ(flags[kStripsMax] & 0x55, c.lowerFlags & 0x55);
    }
}

// Positions are relative to the rectangle: its origin at (10, 10) does not show in the result, and
// a page without rules still gets a table at each of the four borders.
TEST_F(LineTablesTest, EmptyLevelPageGivesTheBorderTables) {
    testkit::Bitmap page(420, 320);
    const ZOK_RECT rect{10, 10, 400, 300};
    float skew = 0.0f;
    TBF_ExtractRuleLines(t_, g_tableWork.strips, &page.image(), &rect, &skew, &g_tableWork, nullptr);
    EXPECT_EQ(Positions(t_->hltables), (std::vector<int>{0, 300}));
    EXPECT_EQ(Positions(t_->vltables), (std::vector<int>{0, 400}));
}

}  // namespace
