// The cut lattice of a line piece: numbering, units and split boxes, the
// re-cut of one box with everything that moves after it, and the switch of
// record ends to their absolute form. Lines are hand-built boxes on a small
// drawn page; a wide box is three ink blocks joined by a thin bar, so that
// its column profile has two deep valleys and its rows average three runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "kanji/charseg/lattice/cut_lattice.h"
#include "kanji/charseg/lattice/line_box_room.h"
#include "kanji/charseg/handover/recog_queues.h"
#include "kanji/charseg/memory/seg_limits.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/records/record_pools.h"
#include "kanji/imagelib/image/label.h"
#include "tests/kit/allocation_failure.h"
#include "tests/kit/page_builder.h"

namespace {

constexpr int kBlock = 20;     // side of an ink block (dots)
constexpr int kBar = 6;        // length of the joining bar
constexpr int kHeight = 30;    // height of every box
constexpr int kTop = 10;
constexpr int kSlot = 100;     // dots from one box to the next along the line
constexpr int kWideWidth = 3 * kBlock + 2 * kBar;

class CutLattice : public ::testing::Test {
protected:
    void SetUp() override {
        CsLabelInit(1);
        ASSERT_EQ(CsInitWorkMemory(), 0);
        page_ = testkit::Bitmap(12 * kSlot, kTop + kHeight + 10);
    }
    void TearDown() override {
        // Pieces carried over by a cut come from the record allocator.
        while (line_.nextPiece && line_.nextPiece != &after_) {
            csLine* added = line_.nextPiece;
            line_.nextPiece = added->nextPiece;
            FreeLineRecord(added);
        }
        CsFreeWorkMemory();
        ZOK2CsLabelFree();
    }

    // A solid box at slot i.
    _BSBOX* Solid(int i, uint16_t flags = 0) {
        const int x = 10 + i * kSlot;
        page_.FillRect(x, kTop, kBlock, kHeight);
        return Box(x, x + kBlock - 1, flags);
    }
    // Three blocks joined by a bar two dots thick, at slot i.
    _BSBOX* Wide(int i, uint16_t flags) {
        const int x = 10 + i * kSlot;
        for (int b = 0; b < 3; ++b) page_.FillRect(x + b * (kBlock + kBar), kTop, kBlock, kHeight);
        page_.FillRect(x, kTop + kHeight / 2, kWideWidth, 2);
        return Box(x, x + kWideWidth - 1, flags);
    }
    _BSBOX* Box(int x1, int x2, uint16_t flags) {
        _BSBOX* b = NewBSBOX(static_cast<int16_t>(x1), kTop, static_cast<int16_t>(x2), kTop + kHeight - 1, nullptr);
        b->flags = flags;
        if (!chain_.empty()) chain_.back()->next = b;
        chain_.push_back(b);
        return b;
    }
    int Cut() {
        line_.boxes = chain_.empty() ? nullptr : chain_.front();
        region_.curLine = &line_;
        return CsCutLineBoxes(&region_, ZOKCs_box, line_.boxes, 0, &page_.image(), nullptr, 0);
    }
    std::vector<int> Ranges(int n) const { return std::vector<int>(range, range + n); }
    // A box record of a character-sized box or of a speck, at x along the
    // line, not drawn (boxes without a cell count are never split).
    _BSBOX* LineBox(int x, bool speck, uint16_t flags = 0) {
        return speck ? Box(x, x + kSpeckDots - 1, flags, kTop + kHeight / 2, kSpeckDots) : Box(x, x + kBlock - 1, flags);
    }
    _BSBOX* Box(int x1, int x2, uint16_t flags, int top, int height) {
        _BSBOX* b = Box(x1, x2, flags);
        b->y1 = static_cast<int16_t>(top);
        b->y2 = static_cast<int16_t>(top + height - 1);
        return b;
    }

    static constexpr int kSpeckDots = 3;
    testkit::Bitmap page_;
    std::vector<_BSBOX*> chain_;
    csLine line_{};
    csLine after_{};  // a piece that follows line_ in its line
    csLine next_{};   // the line after it
    _LNINF region_{};
};

TEST_F(CutLattice, OneBoxIsOneGroup) {
    Solid(0);
    ASSERT_EQ(Cut(), 1);
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(segcount[0], 0);
    EXPECT_EQ(ZOKCs_box[0], chain_[0]);
    EXPECT_EQ(ZOKCs_box[1], nullptr);
}

TEST_F(CutLattice, UnitSpansItsBoxes) {
    for (int i = 0; i < 4; ++i) Solid(i);
    Solid(4, kBoxUnitFirst);
    Solid(5);
    Solid(6, kBoxUnitLast);
    ASSERT_EQ(Cut(), 7);
    EXPECT_EQ(Ranges(7), (std::vector<int>{0, 1, 2, 3, 6, -1, 4}));
}

// A box with cell count 3: its three pieces form a group of their own
// outside a unit, and are interior indices of the unit around them.
struct SplitCase {
    const char* name;
    bool inUnit;
    std::vector<int> ranges;
};

class CutLatticeSplit : public CutLattice, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(CutLatticeSplit, PiecesJoinTheirGroup) {
    const SplitCase& c = GetParam();
    Solid(0, c.inUnit ? kBoxUnitFirst : 0);
    _BSBOX* wide = Wide(1, 3);
    Solid(2, c.inUnit ? kBoxUnitLast : 0);
    ASSERT_EQ(Cut(), 5);
    EXPECT_EQ(Ranges(5), c.ranges);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(ZOKCs_box[i]->flags, kBoxValleyPiece) << i;
        EXPECT_EQ(ZOKCs_box[i]->next, i < 3 ? ZOKCs_box[i + 1] : nullptr) << i;
    }
    EXPECT_EQ(ZOKCs_box[1]->x1, wide->x1);
    EXPECT_EQ(ZOKCs_box[3]->x2, wide->x2);
    EXPECT_EQ(ZOKCs_box[4], chain_[2]);
    // The piece's chain keeps the box that was cut.
    EXPECT_EQ(chain_[0]->next, wide);
    EXPECT_EQ(wide->next, chain_[2]);
}

INSTANTIATE_TEST_SUITE_P(Table, CutLatticeSplit,
                         ::testing::Values(SplitCase{"Alone", false, {0, 3, -1, 1, 4}},
                                           SplitCase{"InUnit", true, {4, -1, -1, -1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Strokes that meet the profile's valleys but give one run per row on the
// mean: an upper left block and a lower right block overlapping in a band.
TEST_F(CutLattice, OneRunPerRowIsNotSplit) {
    const int x = 10;
    page_.FillRect(x, kTop, 20, 20);
    page_.FillRect(x + 40, kTop + 10, 20, 20);
    page_.FillRect(x + 20, kTop + 10, 20, 10);
    Box(x, x + 59, 2);
    ASSERT_EQ(Cut(), 1);
    EXPECT_EQ(ZOKCs_box[0], chain_[0]);
}

// A closing unit mark without an opening one is a box of its own.
TEST_F(CutLattice, UnitCloseWithoutOpenIsOwnGroup) {
    range[0] = 7;  // stale values must not matter
    Solid(0, kBoxUnitLast);
    Solid(1);
    ASSERT_EQ(Cut(), 2);
    EXPECT_EQ(Ranges(2), (std::vector<int>{0, 1}));
}

// A piece longer than the box array. Its specks are left out when the
// chain does not fit, and so are the units made only of specks; what still
// does not fit is carried over into a new piece that follows it in the
// same line with its measures, the piece ending at the array's last entry,
// or before an open unit there. A pattern gives the chain box by box: 'b'
// a character-sized box, '[' and ']' the first and last box of a unit, and
// 's', '{', '}' the same as specks.
struct LongCase {
    const char* name;
    std::string pattern;
    int count;    // boxes numbered into the array
    int carried;  // boxes of the carried-over piece (0: none)
    int unitEnd;  // the partner of index 0 (-1: not checked)
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& part, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += part;
    return s;
}

class CutLatticeLong : public CutLattice, public ::testing::WithParamInterface<LongCase> {};

TEST_P(CutLatticeLong, FitsTheBoxArray) {
    const LongCase& c = GetParam();
    ASSERT_EQ(ZOKCs_LINE_BOX_MAX, 120);
    line_.charWidth = 40;  // specks are then boxes under 5 dots each way
    line_.charHeight = 40;
    line_.pitch = 44;
    line_.lineFlags = 3;  // blanks before the piece
    line_.nextPiece = &after_;
    line_.nextLine = &next_;
    int x = 10;
    for (const char kind : c.pattern) {
        const bool speck = kind == 's' || kind == '{' || kind == '}';
        const uint16_t flags = kind == '[' || kind == '{' ? kBoxUnitFirst : kind == ']' || kind == '}' ? kBoxUnitLast : 0;
        LineBox(x, speck, flags);
        x += 24;
    }
    const bool over = static_cast<int>(chain_.size()) >= ZOKCs_LINE_BOX_MAX;
    auto isSpeck = [](const _BSBOX* b) { return b->y2 - b->y1 + 1 == kSpeckDots; };

    const int n = Cut();
    ASSERT_EQ(n, c.count);
    EXPECT_EQ(ZOKCs_box[n], nullptr);
    for (int i = 0; i + 1 < n; ++i) EXPECT_EQ(ZOKCs_box[i]->next, ZOKCs_box[i + 1]) << i;
    EXPECT_EQ(ZOKCs_box[n - 1]->next, nullptr);
    if (over) {
        // Only a unit's specks may stay, in a unit with a larger box.
        for (int i = 0; i < n; ++i)
            EXPECT_FALSE(isSpeck(ZOKCs_box[i]) && !(ZOKCs_box[i]->flags & (kBoxUnitFirst | kBoxUnitLast))) << i;
    }
    if (c.unitEnd >= 0) {
        EXPECT_EQ(range[0], c.unitEnd);
    }
    if (c.carried == 0) {
        EXPECT_EQ(line_.nextPiece, &after_);
        return;
    }
    // The carried-over piece starts at the first box after the last one
    // numbered that is not a speck.
    auto at = std::find(chain_.begin(), chain_.end(), ZOKCs_box[n - 1]);
    ASSERT_NE(at, chain_.end());
    at = std::find_if(at + 1, chain_.end(), [&](const _BSBOX* b) { return !isSpeck(b); });
    ASSERT_NE(at, chain_.end());
    csLine* added = line_.nextPiece;
    ASSERT_NE(added, &after_);
    EXPECT_EQ(added->boxes, *at);
    EXPECT_EQ(added->nextPiece, &after_);
    EXPECT_EQ(added->nextLine, &next_);
    EXPECT_EQ(CsChainBoxCount(added->boxes), c.carried);
    EXPECT_EQ(added->charWidth, line_.charWidth);
    EXPECT_EQ(added->pitch, line_.pitch);
    EXPECT_EQ(added->lineFlags & kLineBlanksMask, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CutLatticeLong,
    ::testing::Values(
        LongCase{"FitsAsItIs", Repeat("b", 119), 119, 0, -1},
        LongCase{"SpecksKeptWhenThereIsRoom", Repeat("b", 60) + Repeat("s", 59), 119, 0, -1},
        LongCase{"CarriedOver", Repeat("b", 130), 119, 11, -1},
        LongCase{"SpecksLeftOut", Repeat("b", 20) + Repeat("s", 300) + Repeat("b", 20), 40, 0, -1},
        LongCase{"UnitsOfSpecksLeftOut", Repeat("b", 20) + Repeat("{s}", 100) + Repeat("b", 20), 40, 0, -1},
        LongCase{"UnitWithACharacterStaysWhole", Repeat("b", 20) + Repeat("s", 200) + "{b}" + Repeat("b", 20), 43, 0, -1},
        LongCase{"SpecksLeftOutThenCarried", Repeat("b", 100) + Repeat("s", 300) + Repeat("b", 50), 119, 31, -1},
        LongCase{"ClosedBeforeAnOpenUnit", Repeat("b", 115) + "[" + Repeat("b", 10) + "]bbb", 115, 15, -1},
        LongCase{"UnitThatBeganThePieceEndsWithIt", "[" + Repeat("b", 140), 119, 22, 118}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a record for the carried-over piece the cut gives up (fatal 1)
// and leaves the piece's chain and its pieces as they were.
TEST_F(CutLattice, NoRecordForTheCarriedPieceChangesNothing) {
    line_.nextPiece = &after_;
    for (int k = 0; k < ZOKCs_LINE_BOX_MAX + 10; ++k) LineBox(10 + 24 * k, false);
    ZOKBasisFailAllocation(1);
    EXPECT_EQ(Cut(), 0);
    ZOKBasisFailAllocation(0);
    EXPECT_EQ(line_.nextPiece, &after_);
    for (size_t k = 0; k + 1 < chain_.size(); ++k) EXPECT_EQ(chain_[k]->next, chain_[k + 1]) << k;
}

// A record of the lattice: starts at its index, ends at end.
_ZOK_CandInf* Record(int b, int start, intptr_t end) {
    _ZOK_CandInf* r = AllocCharBox();
    SetBoxNextIndex(r, end);
    r->alt = charBox[b + start];
    charBox[b + start] = r;
    return r;
}

// Box 2 of six is cut into three pieces: groups [0..2] (being worked),
// [3..4] (resolved: ends in absolute form) and [5].
TEST_F(CutLattice, RecutMovesEverythingAfterTheBox) {
    constexpr int b = 10;
    Solid(0);
    Solid(1);
    _BSBOX* wide = Wide(2, 0);
    Solid(3);
    Solid(4);
    Solid(5);
    ASSERT_EQ(Cut(), 6);
    range[0] = 2, range[1] = -1, range[2] = 0;
    range[3] = 4, range[4] = 3;
    segcount[0] = 1, segcount[3] = kGroupResolved, segcount[5] = 1;
    _ZOK_CandInf* whole = Record(b, 0, 2);
    _ZOK_CandInf* first = Record(b, 0, 0);
    _ZOK_CandInf* second = Record(b, 1, 1);
    _ZOK_CandInf* split = Record(b, 2, 2);
    _ZOK_CandInf* resolved3 = Record(b, 3, b + 4 + 1);
    _ZOK_CandInf* resolved4 = Record(b, 4, b + 4 + 1);
    _ZOK_CandInf* last = Record(b, 5, 5);
    lastCharBox[5] = resolved3;
    lastCharBox[6] = last;
    CsPushMergeQueue(2, 3, 0, 0, 0, nullptr);
    CsPushMergeQueue(3, 5, 0, 0, 0, nullptr);
    CsPushMergeQueue(0, 1, 0, 0, 0, nullptr);
    csNextBox = 3;
    std::vector<_BSBOX*> later(ZOKCs_box + 3, ZOKCs_box + 6);

    wide->flags = 3;
    ASSERT_EQ(CsRecutBox(&region_, b, ZOKCs_box, 6, 2, 2, &page_.image(), nullptr, 0), 8);

    EXPECT_EQ(std::vector<_BSBOX*>(ZOKCs_box + 5, ZOKCs_box + 8), later);
    EXPECT_EQ(ZOKCs_box[8], nullptr);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(ZOKCs_box[i]->flags, kBoxValleyPiece) << i;
    EXPECT_EQ(Ranges(8), (std::vector<int>{4, -1, -1, -1, 0, 6, 5, 7}));
    EXPECT_EQ(segcount[5], kGroupResolved);
    EXPECT_EQ(segcount[7], 1);
    EXPECT_EQ(charBox[b + 5], resolved3);
    EXPECT_EQ(charBox[b + 6], resolved4);
    EXPECT_EQ(charBox[b + 7], last);
    EXPECT_EQ(charBox[b + 3], nullptr);
    EXPECT_EQ(charBox[b + 4], nullptr);
    EXPECT_EQ(lastCharBox[7], resolved3);
    EXPECT_EQ(lastCharBox[8], last);

    EXPECT_EQ(GetBoxNextIndex(whole), 4);
    EXPECT_EQ(GetBoxNextIndex(first), 0);
    EXPECT_EQ(GetBoxNextIndex(second), 1);
    EXPECT_EQ(GetBoxNextIndex(split), 4);
    EXPECT_EQ(GetBoxNextIndex(resolved3), b + 6 + 1);
    EXPECT_EQ(GetBoxNextIndex(resolved4), b + 6 + 1);
    EXPECT_EQ(GetBoxNextIndex(last), 7);

    const int16_t groups[] = {2, 5, 0}, nexts[] = {5, 7, 1};
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(merge[e].group, groups[e]) << e;
        EXPECT_EQ(merge[e].next, nexts[e]) << e;
    }
    EXPECT_EQ(csNextBox, 5);  // past the widened group
    // The cut box belongs to the piece's chain and stays there.
    EXPECT_EQ(chain_[1]->next, wide);
}

// Only the pending merge entries move: one already read stays as it was.
TEST_F(CutLattice, RecutLeavesReadMergeEntries) {
    Solid(0);
    _BSBOX* wide = Wide(1, 0);
    Solid(2);
    ASSERT_EQ(Cut(), 3);
    CsPushMergeQueue(2, 2, 0, 0, 0, nullptr);
    CsPushMergeQueue(2, 2, 0, 0, 0, nullptr);
    _ZOK_CandInf* sink = AllocCharBox();
    CsPushRecogRequest(sink, 0, 0);
    CsTakeRecogRequest();
    int mark = 0, confidence = 0;
    CsPopRecogResult(sink, &mark, &confidence);
    ASSERT_EQ(CsGetQueuePositions().readPos, 1);
    wide->flags = 3;
    ASSERT_EQ(CsRecutBox(&region_, 0, ZOKCs_box, 3, 1, 0, &page_.image(), nullptr, 0), 5);
    EXPECT_EQ(merge[0].group, 2);
    EXPECT_EQ(merge[1].group, 4);
    EXPECT_EQ(merge[1].next, 4);
}

TEST_F(CutLattice, RecutWithoutValleyOnlyClearsCellCount) {
    Solid(0);
    _BSBOX* solid = Solid(1);
    Solid(2);
    ASSERT_EQ(Cut(), 3);
    range[0] = 2, range[1] = -1, range[2] = 0;
    const std::vector<_BSBOX*> before(ZOKCs_box, ZOKCs_box + 4);
    solid->flags = 2 | kBoxGroupMark;
    csNextBox = 3;
    EXPECT_EQ(CsRecutBox(&region_, 0, ZOKCs_box, 3, 1, 1, &page_.image(), nullptr, 0), 3);
    EXPECT_EQ(std::vector<_BSBOX*>(ZOKCs_box, ZOKCs_box + 4), before);
    EXPECT_EQ(Ranges(3), (std::vector<int>{2, -1, 0}));
    EXPECT_EQ(solid->flags, kBoxGroupMark);
    EXPECT_EQ(csNextBox, 3);
}

// A box that is not in the piece's chain (a piece of an earlier split) is
// released when it is cut again; the lattice keeps only its pieces.
TEST_F(CutLattice, RecutOfAPieceReleasesIt) {
    Solid(0);
    Solid(1);
    ASSERT_EQ(Cut(), 2);
    _BSBOX* piece = Wide(2, kBoxValleyPiece | 3);
    chain_[1]->next = nullptr;  // drawn beside the line, not chained to it
    ZOKCs_box[1] = piece;
    const int n = CsRecutBox(&region_, 0, ZOKCs_box, 2, 1, 1, &page_.image(), nullptr, 0);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) EXPECT_NE(ZOKCs_box[i], piece) << i;
    EXPECT_EQ(ZOKCs_box[4], nullptr);
    EXPECT_EQ(piece->next, nullptr);
    EXPECT_EQ(Ranges(4), (std::vector<int>{0, 3, -1, 1}));
}

// Specks a scan left above a letter leave the piece; the dots of i and j,
// ticks, marks beside a letter and a piece's first box stay. Boxes are
// (x1, x2, top, height); the letter boxes stand from y 20, 20 dots high.
struct FloatCase {
    const char* name;
    std::vector<std::array<int, 4>> boxes;
    uint16_t speckFlags;     // flags of box 1
    int left;                // boxes left out
    uint16_t belowFlags;     // expected flags of box 2 afterwards
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.name; }

class FloatingSpecks : public CutLattice, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatingSpecks, LeaveTheLetterBelowThem) {
    const FloatCase& c = GetParam();
    line_.charWidth = line_.charHeight = 40;  // specks: under 5 dots each way
    for (size_t i = 0; i < c.boxes.size(); ++i) {
        const auto& b = c.boxes[i];
        Box(b[0], b[1], i == 1 ? c.speckFlags : 0, b[2], b[3]);
    }
    EXPECT_EQ(CsLeaveOutFloatingSpecks(&line_, chain_.front(), 0), c.left);
    EXPECT_EQ(CsChainBoxCount(chain_.front()), static_cast<int>(c.boxes.size()) - c.left);
    EXPECT_EQ(chain_[2]->flags, c.belowFlags);
    if (c.left == 1) {
        EXPECT_EQ(chain_[0]->next, chain_[2]);
    }
}

TEST_F(CutLattice, FloatingSpecksStayInVerticalPieces) {
    Box(0, 19, 0, 20, 20);
    Box(30, 32, 0, 12, 3);
    Box(30, 41, 0, 20, 20);
    EXPECT_EQ(CsLeaveOutFloatingSpecks(&line_, chain_.front(), 1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FloatingSpecks,
    ::testing::Values(
        FloatCase{"SpeckOverTheLeftEdgeOfAc", {{0, 19, 20, 20}, {30, 32, 12, 3}, {31, 41, 20, 20}}, 0, 1, 0},
        FloatCase{"SpeckOpeningAUnitHandsItOn", {{0, 19, 20, 20}, {30, 32, 12, 3}, {31, 41, 20, 20}}, kBoxUnitFirst, 1,
                  kBoxUnitFirst},
        FloatCase{"DotOverTheStemOfAnI", {{0, 19, 20, 20}, {30, 32, 12, 3}, {29, 34, 20, 20}}, 0, 0, 0},
        FloatCase{"SpeckTouchingTheLetterTop", {{0, 19, 20, 20}, {30, 32, 18, 3}, {31, 41, 20, 20}}, 0, 0, 0},
        FloatCase{"TickOverALetter", {{0, 19, 20, 20}, {30, 31, 8, 4}, {31, 41, 20, 20}}, 0, 0, 0},
        FloatCase{"SpeckPastTheLetter", {{0, 19, 20, 20}, {30, 32, 12, 3}, {20, 29, 20, 20}}, 0, 0, 0},
        FloatCase{"SpeckOverASpeck", {{0, 19, 20, 20}, {30, 32, 12, 3}, {31, 33, 20, 3}}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutLattice, EndsToAbsolute) {
    constexpr int b = 40;
    _ZOK_CandInf* a = Record(b, 0, 0);
    _ZOK_CandInf* c = Record(b, 0, 1);
    _ZOK_CandInf* d = Record(b, 1, 1);
    _ZOK_CandInf* outside = Record(b, 2, 2);
    CsEndsToAbsolute(b, b, b + 2);
    EXPECT_EQ(GetBoxNextIndex(a), b + 1);
    EXPECT_EQ(GetBoxNextIndex(c), b + 2);
    EXPECT_EQ(GetBoxNextIndex(d), b + 2);
    EXPECT_EQ(GetBoxNextIndex(outside), 2);
}

}  // namespace
