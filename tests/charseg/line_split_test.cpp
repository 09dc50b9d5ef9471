// Splitting lines at wide gaps, on hand-built lines drawn as one row of
// ASCII art: each character is 4 dots along the line, a run of one letter
// is one box, a space is 4 dots of gap. The letter gives the box's extent
// across a line 40 dots thick (T = 40, small limit 24, tiny limit 12).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kanji/charseg/driver/direction_code.h"
#include "kanji/charseg/lines/line_split.h"
#include "kanji/common/records/box_geometry.h"
#include "platform/basis/process/memory.h"

namespace {

constexpr int kDotsPerChar = 4;
constexpr int kThickness = 40;

struct Across {
    int lo, hi;
};
// F: full character; n: low small mark (a page number digit); u: high
// small mark; h: low box over half the thickness; v: high box over half
// the thickness.
const std::map<char, Across> kAcross = {
    {'F', {0, 39}}, {'n', {26, 39}}, {'u', {0, 13}}, {'h', {16, 39}}, {'v', {0, 21}},
};

class ArtLine {
public:
    ArtLine(const std::string& art, int code) {
        const bool vertical = !CsIsHorizontalLayout(code);
        for (size_t i = 0; i < art.size();) {
            if (art[i] == ' ') {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < art.size() && art[j] == art[i]) ++j;
            const Across a = kAcross.at(art[i]);
            const int along1 = static_cast<int>(i) * kDotsPerChar;
            const int along2 = static_cast<int>(j) * kDotsPerChar - 1;
            _BSBOX b{};
            b.x1 = static_cast<int16_t>(vertical ? a.lo : along1);
            b.x2 = static_cast<int16_t>(vertical ? a.hi : along2);
            b.y1 = static_cast<int16_t>(vertical ? along1 : a.lo);
            b.y2 = static_cast<int16_t>(vertical ? along2 : a.hi);
            boxes_.push_back(b);
            letters_.push_back(art[i]);
            i = j;
        }
        for (size_t k = 0; k + 1 < boxes_.size(); ++k) boxes_[k].next = &boxes_[k + 1];
        line_.curStart = line_.extStart = 0;
        line_.curEnd = line_.extEnd = kThickness - 1;
        line_.boxes = boxes_.empty() ? nullptr : &boxes_[0];
    }
    ~ArtLine() {
        for (csLine* p = line_.nextPiece; p;) {
            csLine* next = p->nextPiece;
            ZOK2MemFree(p);
            p = next;
        }
    }
    ArtLine(const ArtLine&) = delete;
    ArtLine& operator=(const ArtLine&) = delete;

    csLine* Line() { return &line_; }
    _BSBOX* Box(size_t k) { return &boxes_.at(k); }
    // The pieces as the letters of their boxes, separated by '/'; a piece
    // judged a short run ends in '+'. Each box must be in exactly one piece.
    std::string Pieces() const {
        std::string out;
        std::vector<int> seen(boxes_.size(), 0);
        for (const csLine* p = &line_; p; p = p->nextPiece) {
            if (p != &line_) out += '/';
            for (const _BSBOX* b = p->boxes; b; b = b->next) {
                const size_t k = static_cast<size_t>(b - boxes_.data());
                out += letters_.at(k);
                ++seen.at(k);
            }
            if (p->lineFlags & kLineSplitPiece) out += '+';
        }
        for (int s : seen) EXPECT_EQ(s, 1);
        return out;
    }

private:
    std::vector<_BSBOX> boxes_;
    std::string letters_;
    csLine line_{};
};

struct SplitCase {
    const char* name;
    const char* art;
    const char* pieces;
};

const SplitCase kSplitCases[] = {
    // A page number before a heading, a gap of at least the thickness.
    {"number_then_wide_gap", "nn nn          FFFFFFFFFF FFFFFFFFFF", "nn/FF"},
    // Under the thickness but at least 2.5 times the number's height (35).
    {"number_then_narrow_gap", "nn nn         FFFFFFFFFF FFFFFFFFFF", "nn+/FF"},
    {"number_then_too_narrow_gap", "nn nn        FFFFFFFFFF FFFFFFFFFF", "nnFF"},
    {"number_after_heading", "FFFFFFFFFF FFFFFFFFFF          nn nn", "FF/nn"},
    // Ten boxes over half the thickness: a gap of 40 is under 1.8 x 24.
    {"high_run_narrow_gap",
     "FFFFFFFFFF          hhhh hhhh hhhh hhhh hhhh hhhh hhhh hhhh hhhh hhhh          FFFFFFFFFF FFFFFFFFFF",
     "FhhhhhhhhhhFF"},
    {"high_run_wide_gaps",
     "FFFFFFFFFF            hhhh hhhh hhhh hhhh hhhh hhhh hhhh hhhh hhhh hhhh            FFFFFFFFFF FFFFFFFFFF",
     "F/hhhhhhhhhh+/FF"},
    // After a split that kept its end, the next run's gap before is 0.
    {"short_run_after_split", "FFFFFFFFFF            nn nn            uu uuFFFFFFFFFF", "F/nn/uuF"},
    {"short_run_alone", "FFFFFFFFFF            uu uu            FFFFFFFFFF", "F/uu/F"},
    {"high_run_after_split", "FFFFFFFFFF            nn nn            vv vv vv vv vvFFFFFFFFFF", "F/nn/vvvvvF"},
    // A third of the run as long as a character: one box, no split.
    {"run_of_full_length_boxes", "FFFFFFFFFF            nnnnnnnnn nn nn            FFFFFFFFFF", "FnnnF"},
    {"run_of_short_boxes", "FFFFFFFFFF            nn nn nn            FFFFFFFFFF", "F/nnn/F"},
    // Close to its neighbours at both ends: the run gives up its end boxes.
    {"run_ends_move_inward", "FFFFFFFFFF nn            nn nn nn nn            nn FFFFFFFFFF", "Fn/nnnn+/nF"},
    {"only_tall_boxes", "FFFFFFFFFF                    FFFFFFFFFF                    FFFFFFFFFF", "FFF"},
    // The run right after a split keeps its first box as start: it stays
    // with the boxes held back.
    {"open_path_run_stays", "FFFFFFFFFF            nn nn            uuuuuuuuuuu uuuuuuuuuuu uuuuuuuuuuu uuuuuuuuuuu",
     "F/nn/uuuu"},
};

class SplitTable : public ::testing::TestWithParam<std::tuple<SplitCase, int>> {
protected:
    void SetUp() override { CsSetGapThresholds(); }
};

TEST_P(SplitTable, PiecesAsDrawn) {
    const auto& [c, code] = GetParam();
    ArtLine line(c.art, code);
    CsSplitLineAtGaps(line.Line(), 0, 0, code);
    EXPECT_EQ(line.Pieces(), c.pieces) << c.art;
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitTable,
                         ::testing::Combine(::testing::ValuesIn(kSplitCases),
                                            ::testing::Values(kDirHorizontal, kDirVertical)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == kDirHorizontal ? "_h" : "_v");
                         });

// A piece made by the split measures its own extent across the line.
TEST(LineSplit, PiecesMeasureTheirExtent) {
    CsSetGapThresholds();
    ArtLine line("FFFFFFFFFF FFFFFFFFFF          nn nn", kDirHorizontal);
    CsSplitLineAtGaps(line.Line(), 0, 0, kDirHorizontal);
    const csLine* number = line.Line()->nextPiece;
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->curStart, 26);
    EXPECT_EQ(number->curEnd, 39);
    EXPECT_EQ(number->nextLine, line.Line()->nextLine);
}

// Right after a split, a run whose first box is as long as the thickness
// keeps that box as its start: there is no box before it to cut at.
TEST(LineSplit, RunAfterASplitKeepsItsFirstBox) {
    CsSetGapThresholds();
    ArtLine line("uuuuuuuuuuu uuuuuuuuuuu uuuuuuuuuuu uuuuuuuuuuu", kDirHorizontal);
    _BSBOX* start = line.Box(0);
    _BSBOX* end = line.Box(3);
    EXPECT_EQ(CsRefineRunEnds(&start, &end, line.Box(0), kThickness, 0, kNoGap, 4, kDirHorizontal), kRunSplitShort);
    EXPECT_EQ(start, line.Box(0));
    EXPECT_EQ(end, line.Box(3));
}

TEST(LineSplit, LineWithoutBoxesIsLeftAlone) {
    CsSetGapThresholds();
    ArtLine line("", kDirHorizontal);
    CsSplitLineAtGaps(line.Line(), 0, 0, kDirHorizontal);
    EXPECT_EQ(line.Line()->nextPiece, nullptr);
    EXPECT_EQ(line.Line()->curEnd, kThickness - 1);
}

}  // namespace
