// Line cells of a region on hand-built lines and components: components to
// the nearer line, speck lines, thin lines of dashes, small lines under a
// heading, the piece limits; and the dot-speck test of a line box.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "kanji/charseg/lines/line_cells.h"
#include "kanji/charseg/lines/regions.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/lines/stray_component.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"
#include "platform/basis/process/engine_const.h"

namespace {

// Builds lines, components and boxes by hand and runs single steps of the line code on them, with
// no image involved: handing components to lines, turning a line's components into boxes, removing
// small lines, preparing a whole region and testing a stray component. Lines hang on region_,
// which also stands in regionInf[0]; tests that need a fresh region for each case free that slot
// and fill it again. Work memory is set up before each test, because regionInf and outBoxList are
// carved from it.
struct Rect {
    int x1, y1, x2, y2;
};

class LineCells : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        region_ = NewLNINF();
        ASSERT_NE(region_, nullptr);
        // CsFreeRegion takes an index, so the region must stand in slot 0 to be released by
        // TearDown and between cases.
        regionInf[0] = region_;
    }
    void TearDown() override {
        // The region goes first, because regionInf itself lies in the arena that CsFreeWorkMemory
        // releases.
        CsFreeRegion(0);
        CsFreeWorkMemory();
        if (g_pConst) g_pConst->segVariant = 0;
    }
    _OUTBOX* Comp(const Rect& r) {
        // The deque keeps earlier elements in place when it grows; in a vector the pointers
        // already handed out and linked would go stale. The empty braces leave next null, which
        // ends a chain.
        comps_.push_back(_OUTBOX{});
        _OUTBOX* c = &comps_.back();
        c->x1 = static_cast<int16_t>(r.x1);
        c->y1 = static_cast<int16_t>(r.y1);
        c->x2 = static_cast<int16_t>(r.x2);
        c->y2 = static_cast<int16_t>(r.y2);
        return c;
    }
    // A line appended to the region with its extent across.
    csLine* AddLine(int start, int end) {
        csLine* line = NewLineRecord();
        line->curStart = line->extStart = static_cast<int16_t>(start);
        line->curEnd = line->extEnd = static_cast<int16_t>(end);
        // Walks the links rather than the records, so an empty region needs no case of its own.
        // Lines keep the order in which they were added, which LineOf counts by.
        csLine** link = &region_->firstLine;
        while (*link) link = &(*link)->nextLine;
        *link = line;
        ++region_->lineCount;
        return line;
    }
    static void Chain(csLine* line, const std::vector<_OUTBOX*>& comps) {
        line->outBoxes = nullptr;
        // Pushes to the front from the last component to the first, so the chain runs in the order
        // given.
        for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
            (*it)->next = line->outBoxes;
            line->outBoxes = *it;
        }
    }
    // Returns the line's position in the region, 0 for the first, or -1 when the component was
    // given to no line.
    int LineOf(const _OUTBOX* c) const {
        int k = 0;
        for (const csLine* l = region_->firstLine; l; l = l->nextLine, ++k)
            for (const _OUTBOX* o = l->outBoxes; o; o = o->next)
                if (o == c) return k;
        return -1;
    }
    _LNINF* region_ = nullptr;
    std::deque<_OUTBOX> comps_;
};

TEST_F(LineCells, ComponentsGoToTheNearerLine) {
    // Two lines 10..40 and 60..90 across; horizontal lines top first,
    // vertical columns right first (so the first line is at 60..90 there).
    const struct {
        const char* name;
        bool vertical;
        Rect comp;  // across-the-line coordinates on y (horizontal) or x
        int line;   // -1: dropped
    } cases[] = {
        {"speck far above the line below", false, {50, 50, 51, 51}, -1},
        {"speck close above the line below", false, {50, 57, 51, 58}, 1},
        {"same speck in vertical text", true, {50, 50, 51, 51}, 0},
        {"midway between two lines", false, {50, 45, 60, 55}, 1},
        {"midway between two columns", true, {45, 50, 55, 60}, 1},
        {"inside the first line", false, {50, 12, 70, 38}, 0},
    };
    for (const auto& c : cases) {
        // Lines of the previous case would otherwise stay in the region and shift the indexes.
        CsFreeRegion(0);
        region_ = NewLNINF();
        regionInf[0] = region_;
        if (c.vertical) {
            AddLine(60, 90);
            AddLine(10, 40);
        } else {
            AddLine(10, 40);
            AddLine(60, 90);
        }
        _OUTBOX* comp = Comp(c.comp);
        // The components are taken from the global bucket list, not from an argument; here it is
        // one bucket holding one component.
        outBoxHistCount = 1;
        outBoxList[0] = comp;
        const ZOK_RECT rect{0, 0, 200, 200};
        if (c.vertical) CsAssignBoxesToLinesV(region_, &rect);
        else CsAssignBoxesToLinesH(region_, &rect);
        EXPECT_EQ(LineOf(comp), c.line) << c.name;
    }
}

TEST_F(LineCells, LinePreparation) {
    // Coordinates are inclusive, so 0..29 is 30 dots. Three dashes at 100..109 are widened to 30
    // about their middle, 10 dots on each side, giving 90..119; a single dash keeps its 10.
    // Components overlapping along the line join: 0..39 and 30..69 make one box 70 wide and 50
    // high.
    const struct {
        const char* name;
        int code;
        std::vector<Rect> comps;
        int count;       // boxes counted; 0: the line is dropped
        int start, end;  // extent across afterwards
        int charWidth, charHeight;
        uint16_t flags;
    } cases[] = {
        {"specks below 5 x 5 only", 0, {{0, 100, 3, 103}, {10, 100, 13, 103}, {20, 101, 23, 104}}, 0, 0, 0, 0, 0, 0},
        {"dashes 10 thick widen to their width",
         0,
         {{0, 100, 29, 109}, {40, 100, 69, 109}, {80, 100, 109, 109}},
         3, 90, 119, 30, 30, kLineThin},
        {"one dash 10 thick stays", 0, {{0, 100, 29, 109}}, 1, 100, 109, 30, 10, kLineThin},
        {"vertical dashes widen to their height",
         1,
         {{100, 0, 109, 29}, {100, 40, 109, 69}, {100, 80, 109, 109}},
         3, 90, 119, 30, 30, kLineThin},
        {"overlapping components make one box", 0, {{0, 50, 39, 89}, {30, 60, 69, 99}}, 1, 50, 99, 70, 50, kLineThin},
        {"a thick line", 0, {{0, 0, 79, 79}, {90, 0, 169, 79}}, 2, 0, 79, 80, 80, kLineThick},
    };
    for (const auto& c : cases) {
        // Starts with the extent 0..0, so the extent checked below has to come from the
        // components.
        csLine* line = AddLine(0, 0);
        std::vector<_OUTBOX*> comps;
        for (const Rect& r : c.comps) comps.push_back(Comp(r));
        Chain(line, comps);
        const int count = CsPrepareLine(line, 40, 0, 0, c.code, nullptr);
        EXPECT_EQ(count, c.count) << c.name;
        // For a dropped line the other expected values are only fillers and are not compared.
        if (c.count == 0) {
            EXPECT_EQ(line->boxes, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(line->curStart, c.start) << c.name;
        EXPECT_EQ(line->curEnd, c.end) << c.name;
        EXPECT_EQ(line->extStart, line->curStart) << c.name;
        EXPECT_EQ(line->extEnd, line->curEnd) << c.name;
        EXPECT_EQ(line->charWidth, c.charWidth) << c.name;
        EXPECT_EQ(line->charHeight, c.charHeight) << c.name;
        // Masks out the other flags, which this test does not cover.
        EXPECT_EQ(line->lineFlags & (kLineThick | kLineThin), c.flags) << c.name;
    }
}

// Lines for the small-line removal: boxes `size` square, `n` of them, gap
// dots apart along x, the line at y.
csLine* BoxLine(_LNINF* region, int y, int size, int n, int gap) {
    csLine* line = NewLineRecord();
    _BSBOX** link = &line->boxes;
    for (int k = 0; k < n; ++k) {
        // The pitch is size + gap: with 60 and 5 the boxes stand at 0..59, 65..124 and so on.
        const int x = k * (size + gap);
        *link = NewBSBOX(int16_t(x), int16_t(y), int16_t(x + size - 1), int16_t(y + size - 1), nullptr);
        link = &(*link)->next;
    }
    // Set by hand because these lines do not pass through CsPrepareLine, which fills in the
    // character size.
    line->charWidth = line->charHeight = static_cast<int16_t>(size);
    csLine** at = &region->firstLine;
    while (*at) at = &(*at)->nextLine;
    *at = line;
    ++region->lineCount;
    return line;
}

TEST_F(LineCells, SmallLinesUnderAHeadingGo) {
    // The heading of 12 boxes is 12 * 65 - 5 = 775 dots long. Three small boxes make 3 * 22 - 2 =
    // 64 dots and go; forty make 878, longer than the heading, and stay.
    const struct {
        const char* name;
        int variant;
        bool splitBefore;  // the heading has a second piece
        int smallBoxes;
        bool removed;
    } cases[] = {
        {"short line of small characters", 0, false, 3, true},
        {"after a line of several pieces", 0, true, 3, false},
        {"long and tight line of small characters", 0, false, 40, false},
        {"other limits: short line", 1, false, 3, true},
    };
    for (const auto& c : cases) {
        CsFreeRegion(0);
        region_ = NewLNINF();
        regionInf[0] = region_;
        g_pConst->segVariant = static_cast<uint8_t>(c.variant);
        csLine* heading = BoxLine(region_, 0, 60, 12, 5);
        if (c.splitBefore) {
            // The second piece stands at 900..959, clear of the first, which ends at 774.
            heading->nextPiece = NewLineRecord();
            heading->nextPiece->boxes = NewBSBOX(900, 0, 959, 59, nullptr);
        }
        csLine* small = BoxLine(region_, 70, 20, c.smallBoxes, 2);
        for (int y : {100, 170, 240}) BoxLine(region_, y, 60, 12, 5);
        CsRemoveSmallLinesH(region_);
        // The line may have been released by now, so it is looked up by address alone and never
        // read through small.
        bool found = false;
        for (const csLine* l = region_->firstLine; l; l = l->nextLine) found |= l == small;
        EXPECT_EQ(!found, c.removed) << c.name;
        // The region started with five lines, and the count must follow the removal.
        EXPECT_EQ(region_->lineCount, c.removed ? 4 : 5) << c.name;
    }
}

TEST_F(LineCells, PieceLimitsEndTheArea) {
    // 401 pieces: the line walk stops at the 401st (518); exactly 400 pass
    // the walk and the grouping refuses them (516).
    for (const auto& c : {std::pair{401, 518}, std::pair{400, 516}, std::pair{3, 0}}) {
        CsFreeRegion(0);
        region_ = NewLNINF();
        regionInf[0] = region_;
        for (int k = 0; k < c.first; ++k) {
            csLine* line = AddLine(k * 25, k * 25 + 19);
            Chain(line, {Comp({10, k * 25, 29, k * 25 + 19})});
        }
        int code = 0;
        {
            // The limits end the area with a CsFatalException, caught here under a recovery guard;
            // the block closes the guard before the result is checked. With three lines nothing is
            // thrown and code stays 0.
            CsRecoveryGuard guard(kRecoveryArea);
            try {
                CsPrepareRegionLines(region_, 20, 0, 0, nullptr);
            } catch (const CsFatalException& e) {
                code = e.code;
            }
        }
        EXPECT_EQ(code, c.second) << c.first;
    }
}

TEST_F(LineCells, DotSpeckTest) {
    // Tiny means 3 x 3 here, and 8 x 8 is already too large to drop. Distance counts across the
    // line only: 2 to 40 on y drops the speck in horizontal text, 2 to 40 on x in vertical text,
    // while the same distance along a column keeps it. The near speck ends at 38, with one empty
    // row before 40.
    const struct {
        const char* name;
        bool vertical;
        std::vector<Rect> members;
        int tested;  // index of the member given to the test
        int result;
        Rect after;  // the box afterwards
    } cases[] = {
        {"five specks: the box goes", false,
         {{0, 0, 1, 1}, {4, 0, 5, 1}, {8, 0, 9, 1}, {12, 0, 13, 1}, {16, 0, 17, 1}}, 0, kStrayDropBox, {0, 0, 17, 1}},
        {"four specks stay", false, {{0, 0, 1, 1}, {4, 0, 5, 1}, {8, 0, 9, 1}, {12, 0, 13, 1}}, 0, kStrayKept,
         {0, 0, 13, 1}},
        {"tiny and far above", false, {{0, 40, 29, 69}, {10, 0, 12, 2}}, 1, kStrayDropped, {0, 40, 29, 69}},
        {"tiny and near above", false, {{0, 40, 29, 69}, {10, 36, 12, 38}}, 1, kStrayKept, {0, 36, 29, 69}},
        {"far above but not tiny", false, {{0, 40, 29, 69}, {10, 0, 17, 7}}, 1, kStrayKept, {0, 0, 29, 69}},
        {"vertical: tiny and far to the left", true, {{40, 0, 69, 29}, {0, 10, 2, 12}}, 1, kStrayDropped,
         {40, 0, 69, 29}},
        {"vertical: far above is along the column", true, {{0, 40, 29, 69}, {10, 0, 12, 2}}, 1, kStrayKept,
         {0, 0, 29, 69}},
    };
    for (const auto& c : cases) {
        std::vector<_OUTBOX*> m;
        for (const Rect& r : c.members) m.push_back(Comp(r));
        for (size_t k = 0; k + 1 < m.size(); ++k) m[k]->next = m[k + 1];
        Rect all = c.members[0];
        for (const Rect& r : c.members)
            all = {std::min(all.x1, r.x1), std::min(all.y1, r.y1), std::max(all.x2, r.x2), std::max(all.y2, r.y2)};
        // The box starts as the union of all members, so dropping one has to shrink it: 0..69 on y
        // becomes 40..69 in the third case.
        _BSBOX box{int16_t(all.x1), int16_t(all.y1), int16_t(all.x2), int16_t(all.y2), 0, 0, nullptr, m[0]};
        const int result = c.vertical ? CsStrayComponentV(&box, m[c.tested], 4, 6)
                                      : CsStrayComponentH(&box, m[c.tested], 4, 6);
        EXPECT_EQ(result, c.result) << c.name;
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((Rect{box.x1, box.y1, box.x2, box.y2}.x1), c.after.x1) << c.name;
        EXPECT_EQ(box.y1, c.after.y1) << c.name;
        EXPECT_EQ(box.x2, c.after.x2) << c.name;
        EXPECT_EQ(box.y2, c.after.y2) << c.name;
        bool member = false;
        for (const _OUTBOX* o = box.members; o; o = o->next) member |= o == m[c.tested];
        // Only kStrayDropped unlinks the component; with kStrayDropBox it is still a member, and
        // the result alone reports that the box should go.
        EXPECT_EQ(member, result != kStrayDropped) << c.name;
    }
}

}  // namespace
