// Start cells of the lines of fixed-pitch regions, the mean pitch and the
// slope that straightens the line starts, on hand-built lines whose first
// boxes stand where each line starts.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "kanji/charseg/cells/fixed_pitch.h"

namespace {

struct Start {
    int along, across;  // first box: x1, y1 of a horizontal line
    int pitch;
};

// A region of lines whose first boxes start as given; a negative along
// gives a line without boxes.
class Page {
public:
    Page(const std::vector<Start>& starts, int slope, int code) {
        region.slope = int16_t(slope);
        region.direction = int16_t(code);
        lines.resize(starts.size());
        boxes.resize(starts.size());
        csLine** link = &region.firstLine;
        for (size_t i = 0; i < starts.size(); ++i) {
            const Start& s = starts[i];
            _BSBOX& b = boxes[i];
            const int x = CsIsHorizontalLayout(code) ? s.along : s.across;
            const int y = CsIsHorizontalLayout(code) ? s.across : s.along;
            b.x1 = int16_t(x), b.y1 = int16_t(y), b.x2 = int16_t(x + 30), b.y2 = int16_t(y + 30);
            csLine& l = lines[i];
            l.pitch = int16_t(s.pitch);
            l.lineFlags = kLineSplitPiece | 0x00AB;  // a stale count and a bit above it
            l.boxes = s.along < 0 ? nullptr : &b;
            *link = &l;
            link = &l.nextLine;
        }
        region.lineCount = int16_t(starts.size());
    }
    std::vector<int> Cells() const {
        std::vector<int> out;
        for (const csLine& l : lines) {
            EXPECT_EQ(l.lineFlags & ~kLineBlanksMask, kLineSplitPiece);
            out.push_back(l.boxes ? l.lineFlags & kLineBlanksMask : -1);
        }
        return out;
    }
    _LNINF region{};
    std::deque<csLine> lines;
    std::deque<_BSBOX> boxes;
};

std::vector<Start> Column(const std::vector<int>& alongs, int pitch) {
    std::vector<Start> out;
    for (size_t i = 0; i < alongs.size(); ++i) out.push_back({alongs[i], int(100 + 50 * i), pitch});
    return out;
}

TEST(FixedPitch, StartCells) {
    struct Case {
        const char* what;
        std::vector<int> alongs;  // -1: a line without boxes
        int pitch;
        std::vector<int> want;  // -1: untouched
    } cases[] = {
        {"one straightened start", {100, 100, 100, 100}, 40, {0, 0, 0, 0}},
        // (85 + 20) / 40 = 2; 5 dots after it stays in its cell.
        {"whole cells, a line near its predecessor", {100, 185, 190, 100}, 40, {0, 2, 2, 0}},
        {"a half pitch rounds up", {100, 120, 100}, 40, {0, 1, 0}},
        // 230 and 260 percent: cells 2 and 3, one cluster, kept in cell 2.
        {"one cluster over two cells", {100, 192, 204, 100}, 40, {0, 2, 2, 0}},
        // 230 and 290: spread 60, two clusters.
        {"two clusters", {100, 192, 216, 100}, 40, {0, 2, 3, 0}},
        {"no pitch: 45", {100, 190, 100}, 0, {0, 2, 0}},
        {"a line without boxes is passed over", {100, -1, 185}, 40, {0, -1, 2}},
        // 254.3 and 254.6 pitches: cells 254 and 255 stay apart, since the
        // last cell is not merged; 300 pitches are capped to the last cell.
        {"the last cell", {0, 5086, 5092, 6000, 0}, 20, {0, 254, 255, 255, 0}},
    };
    for (const Case& c : cases) {
        for (int code : {kDirHorizontal, kDirVertical}) {
            Page page(Column(c.alongs, c.pitch), 0, code);
            CsTwin(csFixedPitchCells, code)(&page.region);
            EXPECT_EQ(page.Cells(), c.want) << c.what << " code " << code;
        }
    }
}

TEST(FixedPitch, MeanPitch) {
    struct Case {
        std::vector<Start> starts;
        int want;
    } cases[] = {
        {{}, 45},
        {{{0, 0, 40}}, 45},                               // no line after it
        {{{0, 0, 40}, {0, 50, 0}, {0, 100, 31}}, 40},     // the last line's pitch is not taken
        {{{0, 0, 40}, {0, 50, 52}, {0, 100, 0}}, 46},
        {{{0, 0, 10}, {0, 50, 12}, {0, 100, 0}}, 20},     // raised to 20
        {{{0, 0, 40}, {-1, 50, 0}, {0, 100, 0}}, 45},     // a line without boxes takes nothing
    };
    for (const Case& c : cases) {
        Page page(c.starts, 0, kDirHorizontal);
        EXPECT_EQ(CsMeanPitch(&page.region), c.want) << c.starts.size();
    }
}

// Lines starting 2 dots further along every 80 dots across (slope -250),
// in a region skewed by -240: the starts straighten into the first cell
// for the first 370 lines or so, more than half of the 400. Their sums of
// squares pass 32 bits.
TEST(FixedPitch, LineStartSlopeFit) {
    std::vector<Start> starts;
    for (int i = 0; i < 400; ++i) starts.push_back({100 + 2 * i, 80 * i, 40});
    for (int code : {kDirHorizontal, kDirVertical}) {
        Page page(starts, -240, code);
        const int t = code == kDirHorizontal ? CsLineStartSlopeH(&page.region) : CsLineStartSlopeV(&page.region);
        EXPECT_NEAR(t, -250, 1) << code;
        CsTwin(csFixedPitchCells, code)(&page.region);
        EXPECT_EQ(page.Cells(), std::vector<int>(400, 0)) << code;
    }
}

TEST(FixedPitch, LineStartSlopeKeepsTheSkew) {
    struct Case {
        const char* what;
        std::vector<Start> starts;
        int lineCount;
    } cases[] = {
        {"four lines in the first cell",
         {{100, 0, 40}, {103, 100, 40}, {106, 200, 40}, {109, 300, 40}, {300, 400, 40}}, 5},
        {"under half of the lines", Column({100, 100, 100, 100, 100, 300, 300, 300, 300, 300, 300}, 40), 12},
        {"all lines at one place across", {{100, 50, 40}, {101, 50, 40}, {102, 50, 40}, {103, 50, 40}, {104, 50, 40}}, 5},
    };
    for (const Case& c : cases) {
        Page page(c.starts, 50, kDirHorizontal);
        page.region.lineCount = int16_t(c.lineCount);
        EXPECT_EQ(CsLineStartSlopeH(&page.region), 50) << c.what;
    }
}

}  // namespace
