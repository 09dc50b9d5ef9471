// Proportion classes of line pieces, line groups and what a group gives
// its pieces, on hand-filled proportion histograms and hand-built lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/charseg/lines/line_classes.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"

namespace {

// Runs the steps that turn the boxes of text lines into a character cell, each checked alone on
// small inputs. Proportions are ten times width over height, so 10 is a square box and 20 one
// twice as wide. A histogram of them gives a piece its class and sub-class, neighbouring pieces
// are gathered into groups, a group settles on one class and mean proportion, and these set the
// width or height of the cell. The fixture sets up the work memory that these steps share, so
// tests that reach it derive from LineClasses, and the tables hold one case per rule or threshold.
constexpr int kHistEntries = 400;

class LineClasses : public ::testing::Test {
protected:
    // rhist is shared between tests, so its counts are cleared after the memory is set up; a count
    // left over would shift the next classification. gtest skips the test body when the assertion
    // here fails, but still runs TearDown.
    void SetUp() override {
        ASSERT_EQ(CsInitWorkMemory(), 0);
        std::fill(rhist, rhist + kHistEntries, int16_t{0});
    }
    void TearDown() override { CsFreeWorkMemory(); }
};

struct ClassCase {
    // Becomes part of the gtest test name, so it must be unique within its table and use only
    // letters, digits and underscores. The same holds for the other case tables.
    const char* name;
    std::vector<std::pair<int, int>> proportions;  // (proportion, boxes)
    // Zero rules out the half-width class whatever the mode says: latin_not_considered has the
    // counts of latin_strict but comes out square.
    int useHalf;
    int mode;
    int cls;
};

// Rows come in pairs on both sides of a limit. Three boxes at 20 against six at 10 are just half
// as many and give double width; against seven they fall short. With no boxes near 10 and too few
// half or double ones, as in four_half_boxes_too_few and double_only_two, the expected class is
// wide.
const ClassCase kClassCases[] = {
    // Latin letters and digits: six times the square boxes.
    {"latin_strict", {{4, 6}, {5, 6}, {10, 2}}, 1, kHalfModeStrict, kClassHalf},
    {"latin_loose", {{4, 6}, {5, 6}, {10, 2}}, 1, kHalfModeLoose, kClassHalf},
    {"latin_never", {{4, 6}, {5, 6}, {10, 2}}, 1, kHalfModeNever, kClassSquare},
    {"latin_not_considered", {{4, 6}, {5, 6}, {10, 2}}, 0, kHalfModeStrict, kClassSquare},
    // Four times: enough in the loose mode only.
    {"four_times_loose", {{5, 8}, {10, 2}}, 1, kHalfModeLoose, kClassHalf},
    {"four_times_strict", {{5, 8}, {10, 2}}, 1, kHalfModeStrict, kClassSquare},
    {"four_half_boxes_too_few", {{5, 4}}, 1, kHalfModeLoose, kClassWide},
    // Double width: three or more, at least half the ordinary boxes.
    {"double_half_as_many", {{20, 3}, {10, 6}}, 1, kHalfModeStrict, kClassDouble},
    {"double_too_few_against", {{20, 3}, {10, 7}}, 1, kHalfModeStrict, kClassSquare},
    {"double_only_two", {{20, 2}}, 1, kHalfModeStrict, kClassWide},
    // Condensed yields to square when the counts are close.
    {"condensed_clear", {{8, 10}, {10, 2}}, 0, kHalfModeNever, kClassCondensed},
    {"condensed_close", {{8, 9}, {10, 6}, {12, 5}}, 0, kHalfModeNever, kClassSquare},
    {"wide_majority", {{12, 9}, {10, 5}}, 0, kHalfModeNever, kClassWide},
};

class ClassTable : public LineClasses, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ClassTable, Classes) {
    const ClassCase& c = GetParam();
    // Assigns rather than adds, so a proportion listed twice in one case would keep only its last
    // count.
    for (const auto& [p, n] : c.proportions) rhist[p] = static_cast<int16_t>(n);
    CsLineSubSum sums[kRatioSubClasses] = {};
    // Class 0 is a real class, so both results start at -1, where a value that was not written
    // cannot pass for one.
    int cls = -1, sub = -1;
    EXPECT_EQ(CsClassifyLineProportion(sums, &cls, &sub, c.useHalf, c.mode), 1);
    EXPECT_EQ(cls, c.cls);
    // The sub-class is one of the class's own windows, and its sums count
    // its boxes.
    EXPECT_GE(sub, csClassGroups[cls].from);
    EXPECT_LE(sub, csClassGroups[cls].to);
    int inWindow = 0, weighted = 0;
    // Recounts the chosen window straight from the histogram, both ends included. Three boxes at
    // proportion 20, for example, add 3 to the count and 60 to the weighted sum.
    for (int p = csRatioWindows[sub].from; p <= csRatioWindows[sub].to; ++p) {
        inWindow += rhist[p];
        weighted += p * rhist[p];
    }
    EXPECT_EQ(sums[sub].count, inWindow);
    EXPECT_EQ(sums[sub].sum, weighted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassTable, ::testing::ValuesIn(kClassCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineClasses, SubClassLeansUpWhenClose) {
    // Square windows [8,10] 7, [9,11] 5, [10,12] 6 boxes: the first is the
    // largest but under 90 % of the other two together.
    rhist[8] = 2;
    // Proportion 10 lies in all three windows, so these five boxes count in each: 2 + 5 = 7, 5,
    // and 5 + 1 = 6. The other two make 11 together, and 90 % of that is 9.9, more than the 7 of
    // the first.
    rhist[10] = 5;
    rhist[12] = 1;
    CsLineSubSum sums[kRatioSubClasses] = {};
    int cls = -1, sub = -1;
    CsClassifyLineProportion(sums, &cls, &sub, 0, kHalfModeNever);
    EXPECT_EQ(cls, kClassSquare);
    EXPECT_EQ(sub, 3);
}

struct MajorityCase {
    const char* name;
    std::vector<int16_t> classes;
    // The layout direction decides which ordinary class gives way to square: condensed in
    // horizontal lines, wide in vertical ones, even where square is in the minority.
    int code;
    int cls;
};

const MajorityCase kMajorityCases[] = {
    {"horizontal_condensed_becomes_square", {0, 0, 1}, kDirHorizontal, kClassSquare},
    {"vertical_wide_becomes_square", {2, 2, 1}, kDirVertical, kClassSquare},
    {"vertical_condensed_stays", {0, 0, 1}, kDirVertical, kClassCondensed},
    {"horizontal_wide_stays", {2, 2, 1}, kDirHorizontal, kClassWide},
    {"double_when_no_ordinary", {3, 4, 3}, kDirHorizontal, kClassDouble},
    {"half_when_alone", {4, 4}, kDirHorizontal, kClassHalf},
};

class MajorityTable : public LineClasses, public ::testing::WithParamInterface<MajorityCase> {};

TEST_P(MajorityTable, GroupClass) {
    const MajorityCase& c = GetParam();
    // Group g covers the pieces from start[g] up to but not including start[g + 1], so a single
    // group needs two entries.
    const int16_t start[2] = {0, static_cast<int16_t>(c.classes.size())};
    std::vector<int16_t> subs(c.classes.size());
    // Each piece gets the first sub-class of its own class. When the group's class turns to
    // square, as for {0, 0, 1} in a horizontal line, the returned sub-class must move to the
    // square range too, although most pieces carry a condensed one.
    for (size_t k = 0; k < subs.size(); ++k) subs[k] = csClassGroups[c.classes[k]].from;
    int sub = -1;
    EXPECT_EQ(CsGroupMajorityClass(start, 0, c.classes.data(), subs.data(), c.code, &sub), c.cls);
    EXPECT_GE(sub, csClassGroups[c.cls].from);
    EXPECT_LE(sub, csClassGroups[c.cls].to);
}

INSTANTIATE_TEST_SUITE_P(Cases, MajorityTable, ::testing::ValuesIn(kMajorityCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MeanCase {
    const char* name;
    std::vector<int16_t> classes;
    std::vector<int16_t> subs;
    // The call rewrites the classes in place. A wide piece joins the square group only if the
    // pieces beside it agree, a condensed one joins in any case because horizontal groups give
    // that class up, and a double-width one stays as it is.
    std::vector<int16_t> after;  // classes once the group's class is given
    // With no piece of the group's sub-class to average, 10 is still expected, although the
    // pieces' own sums give 120 / 10 = 12.
    int mean;
};

// Group class 1, sub-class 3; every piece's sums are 10 boxes of proportion
// 10 (sub-class 3) or 12 (others).
const MeanCase kMeanCases[] = {
    {"neighbour_between_agreeing_pieces", {1, 2, 1}, {3, 5, 3}, {1, 1, 1}, 10},
    {"neighbour_beside_disagreeing_piece", {1, 2, 2}, {3, 5, 5}, {1, 2, 2}, 10},
    {"given_up_class_always_joins", {1, 0, 0}, {3, 1, 1}, {1, 1, 1}, 10},
    {"double_width_keeps_its_class", {1, 3, 1}, {3, 8, 3}, {1, 3, 1}, 10},
    {"no_piece_of_the_sub_class", {2, 2}, {5, 5}, {2, 2}, 10},
};

class MeanTable : public LineClasses, public ::testing::WithParamInterface<MeanCase> {};

TEST_P(MeanTable, ClassesAndMean) {
    const MeanCase& c = GetParam();
    const int16_t start[2] = {0, static_cast<int16_t>(c.classes.size())};
    // A copy, since the case is const and the call changes the classes.
    std::vector<int16_t> classes = c.classes;
    std::vector<CsLineSubSum> sums;
    for (int16_t s : c.subs) sums.push_back({10, s == 3 ? 100 : 120});
    EXPECT_EQ(CsGroupMeanRatio(start, 0, kClassSquare, classes.data(), 3, c.subs.data(), sums.data(), kDirHorizontal),
              c.mean);
    EXPECT_EQ(classes, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeanTable, ::testing::ValuesIn(kMeanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines of a region, horizontal: each `size` is a line's charHeight, each
// line 10 dots below the previous one unless `spacing` says otherwise.
class Lines {
public:
    // The lines link to each other by address, so lines_ gets its full size here and must not grow
    // or be reallocated afterwards.
    Lines(const std::vector<int>& sizes, const std::vector<int>& spacing = {}) : lines_(sizes.size()) {
        int y = 0;
        for (size_t k = 0; k < sizes.size(); ++k) {
            csLine& l = lines_[k];
            l.charHeight = l.charWidth = static_cast<int16_t>(sizes[k]);
            l.curStart = static_cast<int16_t>(y);
            l.curEnd = static_cast<int16_t>(y + sizes[k] - 1);
            // Both ends of a line are inclusive, so the spacing runs from one line's last dot to
            // the next one's first. A line of 40 at 0 ends at 39, and a spacing of 30 puts the
            // next at 69. Entries missing from `spacing` count as 10.
            y += sizes[k] - 1 + (k < spacing.size() ? spacing[k] : 10);
            if (k + 1 < sizes.size()) l.nextLine = &lines_[k + 1];
        }
        region_.firstLine = lines_.empty() ? nullptr : &lines_[0];
    }
    const _LNINF* Region() const { return &region_; }

private:
    std::vector<csLine> lines_;
    _LNINF region_{};
};

struct GroupCase {
    const char* name;
    std::vector<int> sizes;
    std::vector<int> spacing;
    std::vector<int16_t> starts;  // the group boundaries after start[0] = 0
};

const GroupCase kGroupCases[] = {
    {"sizes_79_percent_apart", {100, 79}, {}, {1, 2}},
    {"sizes_80_percent_together", {100, 80}, {}, {2}},
    {"even_lines_one_group", {40, 40, 40, 40}, {}, {4}},
    // The spacing narrows from 30 to 10: the last two lines form a group.
    {"spacing_narrows", {40, 40, 40, 40}, {30, 30, 10}, {2, 4}},
    // It widens from 10 to 30: the group ends before the wider gap.
    {"spacing_widens", {40, 40, 40, 40}, {10, 10, 30}, {3, 4}},
};

class GroupTable : public LineClasses, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupTable, Boundaries) {
    const GroupCase& c = GetParam();
    Lines lines(c.sizes, c.spacing);
    const int n = CsGroupLinesH(lines.Region(), csGroupStart, csGroupSize, csLineClass);
    // Stops the test on a wrong count, because the loop below reads c.starts up to n.
    ASSERT_EQ(n, static_cast<int>(c.starts.size()));
    EXPECT_EQ(csGroupStart[0], 0);
    for (int g = 0; g < n; ++g) EXPECT_EQ(csGroupStart[g + 1], c.starts[g]) << g;
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupTable, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineClasses, PiecesOfASplitLineAreGroupsOfTheirOwn) {
    std::vector<csLine> l(4);
    for (auto& x : l) x.charHeight = 40;
    l[0].nextLine = &l[1];  // line 1 has the pieces 1, 2
    l[1].nextPiece = &l[2];
    // Both pieces of the split line lead on to the same next line. Pieces are numbered in reading
    // order, which makes this last line number 3.
    l[1].nextLine = l[2].nextLine = &l[3];
    _LNINF region{};
    region.firstLine = &l[0];
    const int n = CsGroupLinesH(&region, csGroupStart, csGroupSize, csLineClass);
    ASSERT_EQ(n, 4);
    const int16_t expected[] = {0, 1, 2, 3, 4};
    for (int g = 0; g <= n; ++g) EXPECT_EQ(csGroupStart[g], expected[g]);
}

TEST_F(LineClasses, SizeOf400IsFatal) {
    Lines lines({40, 400});
    // Must be in place before the call, so that the fatal error arrives here as an exception that
    // the test can catch.
    CsRecoveryGuard guard(kRecoveryArea);
    try {
        CsGroupLinesH(lines.Region(), csGroupStart, csGroupSize, csLineClass);
        // Without this the test would pass silently if the call returned normally.
        ADD_FAILURE() << "no fatal error";
    } catch (const CsFatalException& e) {
        EXPECT_EQ(e.code, 516);
    }
}

TEST_F(LineClasses, TwoBoxesSeventyApartWidenTheCell) {
    _BSBOX b[2] = {};
    // Both boxes are 30 dots square, but their starts lie 70 dots apart. The character width
    // therefore stays at 30 x 10 / 10 = 30, while the line's cell size has to reach at least 70.
    b[0] = {0, 0, 29, 29, 0, 0, &b[1], nullptr};
    b[1] = {70, 0, 99, 29, 0, 0, nullptr, nullptr};
    csLine piece{};
    piece.charHeight = 30;
    piece.boxes = &b[0];
    const int16_t start[2] = {0, 1};
    const int16_t size[1] = {30};
    const int16_t classes[1] = {kClassSquare};
    const CsLineSubSum sums[1] = {{2, 20}};
    EXPECT_EQ(CsSetGroupPitchH(&piece, start, size, 0, kClassSquare, classes, sums, 10), nullptr);
    EXPECT_EQ(piece.charWidth, 30);
    EXPECT_GE(piece.lineSize, 70);
    EXPECT_EQ(piece.lineFlags & kLineClassMask, 0);
}

// A piece of another class than the group keeps its own proportion and
// class bits; the others take the group's.
TEST_F(LineClasses, GroupGivesClassAndLength) {
    std::vector<csLine> l(3);
    for (auto& x : l) x.charHeight = 40;
    l[0].nextLine = &l[1];
    l[1].nextLine = &l[2];
    _LNINF region{};
    region.firstLine = &l[0];
    const int16_t start[2] = {0, 3};
    const int16_t size[1] = {40};
    // Two of the three pieces are wide, so the group is wide with a mean of 240 / 20 = 12. The
    // double-width piece is sized by its own sums instead, 80 / 4 = 20.
    int16_t classes[3] = {kClassWide, kClassWide, kClassDouble};
    const int16_t subs[3] = {5, 5, 8};
    const CsLineSubSum sums[3] = {{10, 120}, {10, 120}, {4, 80}};
    CsApplyLineGroups(&region, start, size, 1, classes, subs, sums, kDirHorizontal);
    EXPECT_EQ(l[0].lineFlags & kLineClassMask, 0x4000);
    EXPECT_EQ(l[0].charWidth, 48);  // 40 x 1.2
    EXPECT_EQ(l[2].lineFlags & kLineClassMask, 0x6000);
    EXPECT_EQ(l[2].charWidth, 80);  // 40 x 2.0
}

TEST_F(LineClasses, VerticalPitchDividesBySize) {
    csLine piece{};
    piece.charWidth = 40;
    const int16_t start[2] = {0, 1};
    const int16_t size[1] = {40};
    const int16_t classes[1] = {kClassWide};
    // No boxes are counted for the piece; the height comes from the group's proportion of 12 given
    // in the call.
    const CsLineSubSum sums[1] = {{0, 0}};
    CsSetGroupPitchV(&piece, start, size, 0, kClassWide, classes, sums, 12);
    // In vertical lines the width is known and the height is derived, so the proportion divides
    // here where it multiplies in horizontal ones. The fraction of 33.3 is dropped.
    EXPECT_EQ(piece.charHeight, 33);  // 400 / 12
    // A group size of zero must end in the fatal error rather than in a cell without height.
    const int16_t noSize[1] = {0};
    CsRecoveryGuard guard(kRecoveryArea);
    try {
        CsSetGroupPitchV(&piece, start, noSize, 0, kClassWide, classes, sums, 12);
        ADD_FAILURE() << "no fatal error";
    } catch (const CsFatalException& e) {
        EXPECT_EQ(e.code, 516);
    }
}

}  // namespace
