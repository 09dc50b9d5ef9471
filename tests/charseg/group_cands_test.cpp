// Candidate records of a box group on hand-built rows of line boxes: the
// one-box group, the single-box request against marks that belong to the
// character, the merged reading of two halves at the line's pitch, the ends
// that the merge alternatives try, the fragments that alternatives skip and
// the absolute ends of alternatives that reach into a re-opened group.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/charseg/handover/group_cands.h"
#include "kanji/charseg/memory/work_memory.h"
#include "kanji/common/records/box_index.h"
#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/line_box.h"
#include "kanji/common/records/record_pools.h"

namespace {

// One line box along x: left, right, top, bottom and flags.
struct Span {
    int x1, x2, y1, y2;
    uint16_t flags;
};

class GroupCands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CsInitWorkMemory(), 0);
        line.lineSize = 44;
        line.charWidth = 40;
        line.charHeight = 40;
        line.pitch = 44;
        line.extStart = line.curStart = 0;
        line.extEnd = line.curEnd = 39;
        region.curLine = &line;
    }
    void TearDown() override { CsFreeWorkMemory(); }

    // The row as one group: boxes chained, `range` holding its bounds.
    void Row(const std::vector<Span>& spans) {
        store.assign(spans.size(), _BSBOX{});
        pointers.assign(spans.size() + 1, nullptr);
        for (size_t k = 0; k < spans.size(); ++k) {
            const Span& s = spans[k];
            store[k] = _BSBOX{static_cast<int16_t>(s.x1), static_cast<int16_t>(s.y1), static_cast<int16_t>(s.x2),
                              static_cast<int16_t>(s.y2), s.flags, 0, nullptr, nullptr};
            if (k > 0) store[k - 1].next = &store[k];
            pointers[k] = &store[k];
        }
        const int last = static_cast<int>(spans.size()) - 1;
        for (int k = 0; k <= last; ++k) range[k] = -1;
        range[0] = static_cast<int16_t>(last);
        range[last] = 0;
        line.boxes = &store[0];
    }
    int Count() const { return static_cast<int>(store.size()); }

    static int End(const _ZOK_CandInf* r) { return static_cast<int>(GetBoxNextIndex(r)); }

    csLine line{};
    _LNINF region{};
    ZOK_RECT area{0, 0, 400, 40};
    std::vector<_BSBOX> store;
    std::vector<_BSBOX*> pointers;
};

TEST_F(GroupCands, FirstRecordOfAOneBoxGroup) {
    Row({{10, 49, 0, 39, 0}});
    _ZOK_CandInf* r = CsFirstCandidate(&region, pointers.data(), Count(), 0, &area, 0, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(End(r), 0);
    EXPECT_EQ(r->rect.x, 10);
    EXPECT_EQ(r->rect.width, 40);
    EXPECT_EQ(r->flags & kCandMarksBelong, 0);
    EXPECT_EQ(r->alt, nullptr);
}

TEST_F(GroupCands, SingleRequestAgainstMarksThatBelong) {
    struct Case {
        const char* name;
        uint16_t markFlags;  // of the two small boxes after the main one
        int end;
        uint16_t marks;
    };
    const Case cases[] = {
        {"marks belong: all three", kBoxAloneMark, 2, kCandMarksBelong},
        {"plain boxes: one box", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A body with two small marks at its top right, as a voiced kana.
        Row({{0, 29, 6, 39, 0}, {31, 34, 0, 4, c.markFlags}, {36, 39, 0, 4, c.markFlags}});
        _ZOK_CandInf* r = CsFirstCandidate(&region, pointers.data(), Count(), 0, &area, 1, 0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(End(r), c.end);
        EXPECT_EQ(r->flags & kCandMarksBelong, c.marks);
    }
}

TEST_F(GroupCands, TwoHalvesAtTheLinePitchAreReadAsOne) {
    // Two halves of one character, then two whole characters at a pitch of 44.
    Row({{0, 17, 0, 39, 0}, {22, 39, 0, 39, 0}, {44, 83, 0, 39, 0}, {88, 127, 0, 39, 0}});
    _ZOK_CandInf* r = CsFirstCandidate(&region, pointers.data(), Count(), 0, &area, 0, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(End(r), 1);
    EXPECT_EQ(r->rect.width, 40);
    EXPECT_NE(r->flags & kCandPitchFits, 0);
}

TEST_F(GroupCands, MergeAlternativesGrowThenShrink) {
    struct Case {
        const char* name;
        int boxes;       // narrow boxes 5 dots wide at a pitch of 6
        int firstEnd;    // the end of the first record
        std::vector<int> ends;
    };
    const Case cases[] = {
        // The first record ends at the run limit: it shrinks at once, six steps at most.
        {"at the limit of eight", 8, 7, {6, 5, 4, 3, 2, 1}},
        {"at the limit of five", 5, 4, {3, 2, 1, 0}},
        // Below the limit the ends grow to it, then go below the first end.
        {"below the limit", 5, 2, {3, 4, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Span> spans;
        for (int k = 0; k < c.boxes; ++k) spans.push_back({6 * k, 6 * k + 4, 0, 39, 0});
        Row(spans);
        line.lineSize = static_cast<int16_t>(6 * c.boxes - 1);
        _ZOK_CandInf* first = AllocCharBox();
        ASSERT_NE(first, nullptr);
        *first = _ZOK_CandInf{};
        SetBoxNextIndex(first, c.firstEnd);
        _ZOK_CandInf* added = CsMergeAlternatives(first, &region, pointers.data(), Count(), 0, &area, 0);
        EXPECT_EQ(added, first->alt);
        std::vector<int> ends;
        for (const _ZOK_CandInf* r = first->alt; r; r = r->alt) {
            ends.push_back(End(r));
            EXPECT_EQ(r->nominee[0].score, kUnrecognisedScore);
        }
        EXPECT_EQ(ends, c.ends);
    }
}

TEST_F(GroupCands, AlternativesBeforeARecutSkipFragments) {
    // Two stray dots, then the body they stand before, then the next character.
    Row({{0, 0, 0, 2, 0}, {2, 2, 0, 2, 0}, {3, 39, 0, 39, 0}, {44, 83, 0, 39, 0}});
    _ZOK_CandInf* first = AllocCharBox();
    _ZOK_CandInf* older = AllocCharBox();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(older, nullptr);
    *first = _ZOK_CandInf{};
    *older = _ZOK_CandInf{};
    SetBoxNextIndex(first, 0);
    SetBoxNextIndex(older, 3);
    first->alt = older;
    // End 1 reads the two stray dots alone, a fragment: only end 2 is added,
    // ahead of the older alternative.
    _ZOK_CandInf* alts = CsAlternativesBeforeRecut(first, &region, pointers.data(), Count(), 0, &area, 0);
    ASSERT_NE(alts, nullptr);
    EXPECT_EQ(alts, first->alt);
    EXPECT_EQ(End(alts), 2);
    EXPECT_EQ(alts->rect.width, 40);
    EXPECT_EQ(alts->flags & kCandStandAloneDot, 0);
    EXPECT_EQ(alts->alt, older);
}

TEST_F(GroupCands, ReachingAlternativesTakeAbsoluteEndsBeforeTheReopenedGroup) {
    Row({{0, 9, 0, 39, 0}, {12, 21, 0, 39, 0}, {24, 33, 0, 39, 0}, {36, 43, 0, 39, 0}});
    struct Case {
        const char* name;
        int c;
        std::vector<int> ends;
    };
    const Case cases[] = {
        {"inside the group", 0, {2, 3}},
        {"before the group: base + end + 1", 2, {100 + 3, 100 + 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ZOK_CandInf* chain = CsReachingAlternatives(&region, pointers.data(), Count(), 1, 2, 10, &area, 0, c.c, 100);
        std::vector<int> ends;
        for (const _ZOK_CandInf* r = chain; r; r = r->alt) ends.push_back(End(r));
        EXPECT_EQ(ends, c.ends);
    }
    // An end limit before the first end gives no chain.
    EXPECT_EQ(CsReachingAlternatives(&region, pointers.data(), Count(), 1, 3, 2, &area, 0, 0, 100), nullptr);
}

TEST_F(GroupCands, MissingStartBoxIsABrokenChain) {
    Row({{0, 39, 0, 39, 0}});
    pointers[0] = nullptr;
    CsRecoveryGuard guard(kRecoveryArea);
    try {
        CsFirstCandidate(&region, pointers.data(), Count(), 0, &area, 0, 0);
        ADD_FAILURE() << "no fatal error";
    } catch (const CsFatalException& e) {
        EXPECT_EQ(e.code, 516);
    }
}

}  // namespace
