// Candidate editing: the candidate-list moves, chain walkers, merging,
// rewriting a run to a target string, and run scores.
#include <gtest/gtest.h>

#include <vector>

#include "kanji/common/candidates/cand_edit.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/candidates/cand_registry.h"
#include "tests/common/category_fixture.h"

namespace {

// The tests build short candidate records and chains by hand, run one editing function on them and
// compare codes, scores, extras, boxes and links with worked values. Records come from a global
// registry that outlives a single test, so the fixture calls ZOKFreeCandInfAll before and after
// each one. SetEntries and Ten fill the candidate list of one record, while Chain links several
// records whose first candidates spell a text. A candidate list ends at its first zero code, and
// so do the code strings passed to the chain functions.
struct Entry {
    uint16_t code, score;
    int16_t extra;
};

// Zeroes the whole list first, so entries not given read as empty instead of keeping values from
// an earlier step. The list holds ten candidates, and a longer vector would write past it.
void SetEntries(_ZOK_CandInf* r, const std::vector<Entry>& entries) {
    for (ZOK_NOMINEE& n : r->nominee) n = ZOK_NOMINEE{0, 0, 0};
    for (size_t i = 0; i < entries.size(); ++i) r->nominee[i] = ZOK_NOMINEE{entries[i].code, entries[i].score, entries[i].extra};
}

// Copies all ten slots, empty ones included, so expected vectors must spell out the trailing
// zeros.
std::vector<uint16_t> Codes(const _ZOK_CandInf* r) {
    std::vector<uint16_t> out;
    for (const ZOK_NOMINEE& n : r->nominee) out.push_back(n.code);
    return out;
}

// Fills the list completely, with scores 700 to 790 and extras 0 to 9. Tests use it where an
// insertion must push out the tenth entry or a deletion must open a slot at the end.
std::vector<Entry> Ten(uint16_t first) {
    std::vector<Entry> e;
    for (int i = 0; i < 10; ++i) e.push_back({static_cast<uint16_t>(first + i), static_cast<uint16_t>(700 + 10 * i), static_cast<int16_t>(i)});
    return e;
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override { ZOKFreeCandInfAll(); }
    void TearDown() override { ZOKFreeCandInfAll(); }
    // The default rectangle has no size, which the union functions treat as having no box. Tests
    // that check merged boxes must pass a real one.
    _ZOK_CandInf* Make(uint16_t code, uint16_t score = 700, ZOK_RECT rect = {0, 0, 0, 0}) {
        _ZOK_CandInf* r = ZOK2CreateCandInf();
        r->nominee[0] = ZOK_NOMINEE{code, score, 0};
        r->rect = rect;
        return r;
    }
    // A chain of records with these first codes and the rectangles (10 i, 0, 8, 10).
    _ZOK_CandInf* Chain(const std::vector<uint16_t>& codes) {
        _ZOK_CandInf* head = nullptr;
        _ZOK_CandInf* tail = nullptr;
        for (size_t i = 0; i < codes.size(); ++i) {
            // Left edges are 1, 11, 21 and so on, with width 8. Later checks depend on this: the
            // second and third boxes united run from 11 to 29, which is 18 wide.
            _ZOK_CandInf* r = Make(codes[i], 700, ZOK_RECT{static_cast<int16_t>(10 * i + 1), 0, 8, 10});
            if (tail) tail->next = r;
            else head = r;
            tail = r;
        }
        return head;
    }
    static std::vector<uint16_t> FirstCodes(const _ZOK_CandInf* r) {
        std::vector<uint16_t> out;
        for (; r; r = r->next) out.push_back(r->nominee[0].code);
        return out;
    }
};

TEST_F(EditTest, PutCandidateFirstMovesWithExtra) {
    _ZOK_CandInf* r = Make(0);
    SetEntries(r, {{0xA, 700, 1}, {0xB, 760, 2}, {0xC, 780, 3}, {0xD, 790, 4}, {0xE, 800, 5}});
    // 0xD sits at index 3, so only the three entries before it move down and 0xE keeps its place.
    // The new first score is the old first score minus 50, 700 - 50 = 650, while the extra travels
    // with the code.
    PutCandidateFirst(r, 0xD);
    EXPECT_EQ(Codes(r), (std::vector<uint16_t>{0xD, 0xA, 0xB, 0xC, 0xE, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r->nominee[0].score, 650);
    EXPECT_EQ(r->nominee[0].extra, 4);
    EXPECT_EQ(r->nominee[1].score, 700);
    // Already first: the score still becomes the second's minus 50.
    PutCandidateFirst(r, 0xD);
    EXPECT_EQ(r->nominee[0].score, 650);
    EXPECT_EQ(r->nominee[1].code, 0xA);
}

TEST_F(EditTest, PutCandidateFirstScoreRules) {
    _ZOK_CandInf* r = Make(0);
    SetEntries(r, {{0xA, 40, 9}});
    PutCandidateFirst(r, 0xB);
    EXPECT_EQ(r->nominee[0].score, 0);  // second score 40 is not above 50
    EXPECT_EQ(r->nominee[0].extra, 0);  // inserted: no carried extra
    EXPECT_EQ(r->nominee[1].code, 0xA);
    SetEntries(r, {{0xA, 51, 0}});
    // 51 is the smallest second score above the limit, and leaves 51 - 50 = 1.
    PutCandidateFirst(r, 0xB);
    EXPECT_EQ(r->nominee[0].score, 1);
    SetEntries(r, {});
    PutCandidateFirst(r, 0xB);
    EXPECT_EQ(r->nominee[0].score, 0);  // no second candidate
    EXPECT_EQ(r->nominee[1].code, 0);
    SetEntries(r, Ten(0x100));
    // With ten candidates present, inserting a new one drops the last, 0x109.
    PutCandidateFirst(r, 0x200);
    EXPECT_EQ(Codes(r), (std::vector<uint16_t>{0x200, 0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108}));
    const auto before = Codes(r);
    // Zero and negative codes are ignored; a zero placed first would end the list at once.
    PutCandidateFirst(r, 0);
    PutCandidateFirst(r, -5);
    EXPECT_EQ(Codes(r), before);
}

TEST_F(EditTest, FindAndDelete) {
    _ZOK_CandInf* r = Make(0);
    SetEntries(r, {{0xA, 700, 1}, {0xB, 710, 2}, {0xC, 720, 3}});
    r->nominee[5].code = 0xF;  // beyond the first empty entry: not found
    EXPECT_EQ(FindCandidateCode(r, 0xC), 2);
    EXPECT_EQ(FindCandidateCode(r, 0xF), -1);
    const uint16_t list[] = {0xC, 0xB, 0};
    EXPECT_EQ(FindCandidateInList(r, list), 0xB);  // candidate order decides
    const uint16_t empty[] = {0};
    EXPECT_EQ(FindCandidateInList(r, empty), 0);
    // The result is the index the code had, here 0. The entries behind it move up with their
    // extras and the freed slot is cleared, score included.
    EXPECT_EQ(DeleteCandidateCode(r, 0xA), 0);
    EXPECT_EQ(r->nominee[0].code, 0xB);
    EXPECT_EQ(r->nominee[0].extra, 2);
    EXPECT_EQ(r->nominee[1].code, 0xC);
    EXPECT_EQ(r->nominee[2].code, 0);
    EXPECT_EQ(r->nominee[2].score, 0);
    EXPECT_EQ(DeleteCandidateCode(r, 0x99), -1);
    EXPECT_EQ(DeleteCandidateCode(r, 0), -1);
    SetEntries(r, {{0xA, 700, 1}});
    EXPECT_EQ(DeleteCandidateCode(r, 0xA), -1);  // the only candidate stays
    EXPECT_EQ(r->nominee[0].code, 0xA);
    SetEntries(r, Ten(0x100));
    EXPECT_EQ(DeleteCandidateAt(r, 9), 9);
    EXPECT_EQ(r->nominee[9].code, 0);
    EXPECT_EQ(r->nominee[8].code, 0x108);
    SetEntries(r, Ten(0x100));
    // Entries 4 to 9 move up one place: 0x104 lands at index 3, 0x109 at index 8, and the tenth
    // slot becomes empty.
    DeleteCandidateAt(r, 3);
    EXPECT_EQ(r->nominee[3].code, 0x104);
    EXPECT_EQ(r->nominee[8].code, 0x109);
    EXPECT_EQ(r->nominee[9].code, 0);
    // The index comes back unchanged even when nothing is deleted, so the return value does not
    // tell whether the list changed.
    EXPECT_EQ(DeleteCandidateAt(r, 10), 10);  // outside the list: nothing
    EXPECT_EQ(DeleteCandidateAt(r, -1), -1);
}

TEST_F(EditTest, InsertCandidateAtCases) {
    _ZOK_CandInf* r = Make(0);
    SetEntries(r, {{0xA, 700, 1}, {0xB, 650, 2}, {0xC, 720, 3}});
    // 0xB is at index 1, ahead of the requested 2, so it is not moved back. Its score drops from
    // 650 to the smaller 600, and its extra is replaced.
    InsertCandidateAt(2, r, 0xB, 600, 5);  // already before the index
    EXPECT_EQ(Codes(r)[1], 0xB);
    EXPECT_EQ(r->nominee[1].score, 600);
    EXPECT_EQ(r->nominee[1].extra, 5);
    InsertCandidateAt(1, r, 0xB, 900, 6);  // at the index; a larger score is not taken
    EXPECT_EQ(r->nominee[1].score, 600);
    EXPECT_EQ(r->nominee[1].extra, 6);
    // 0xC leaves index 2 for index 0, and 0xA and 0xB each move down one to fill the gap, so no
    // entry is lost.
    InsertCandidateAt(0, r, 0xC, 500, 7);  // later: moves up over its old place
    EXPECT_EQ(Codes(r), (std::vector<uint16_t>{0xC, 0xA, 0xB, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r->nominee[0].score, 500);
    EXPECT_EQ(r->nominee[0].extra, 7);
    InsertCandidateAt(1, r, 0xD, 555, 8);  // absent: the entries move down to the tenth
    EXPECT_EQ(Codes(r), (std::vector<uint16_t>{0xC, 0xD, 0xA, 0xB, 0, 0, 0, 0, 0, 0}));
    SetEntries(r, Ten(0x100));
    InsertCandidateAt(4, r, 0x200, 1, 1);
    EXPECT_EQ(r->nominee[4].code, 0x200);
    EXPECT_EQ(r->nominee[5].code, 0x104);
    EXPECT_EQ(r->nominee[9].code, 0x108);  // 0x109 fell out
    InsertCandidateAt(12, r, 0x300, 1, 1);  // outside: nothing
    EXPECT_EQ(FindCandidateCode(r, 0x300), -1);
}

TEST_F(EditTest, Walkers) {
    // The space and line-end codes are mixed so that the walkers give different answers: some skip
    // both, others just one of the two.
    _ZOK_CandInf* head = Chain({0xA, kSpaceCode, kLineEndCode, 0xB, kLineEndCode, kSpaceCode});
    _ZOK_CandInf* b = head->next->next->next;
    EXPECT_EQ(NextNonBlankChar(head), b);
    EXPECT_EQ(NextNonBlankChar(b), nullptr);
    // Only line ends are skipped, so the space right behind the head is already the answer.
    // Starting from that space, the line end is passed and 0xB is found.
    EXPECT_EQ(NextNonNewlineChar(head), head->next);
    EXPECT_EQ(NextNonNewlineChar(head->next), b);
    // SkipSpaceChars may return the record it is given, while the Next functions begin their
    // search with the one after it.
    EXPECT_EQ(SkipSpaceChars(head), head);
    EXPECT_EQ(SkipSpaceChars(head->next), head->next->next);
    EXPECT_EQ(NextNonSpaceChar(head), head->next->next);
    EXPECT_EQ(GetLastChar(head)->nominee[0].code, kSpaceCode);
    EXPECT_EQ(NextNonSpaceChar(GetLastChar(head)), nullptr);
    EXPECT_EQ(NextNonBlankChar(nullptr), nullptr);
    EXPECT_EQ(GetLastChar(nullptr), nullptr);
    ZOK2FreeCandInf(head);
}

TEST_F(EditTest, UnionCandRect) {
    _ZOK_CandInf* a = Make(1, 700, {10, 10, 5, 5});
    _ZOK_CandInf* b = Make(2, 700, {20, 12, 4, 4});
    // The right edge is max(10 + 5, 20 + 4) = 24 and the bottom max(10 + 5, 12 + 4) = 16, which
    // gives 14 by 6 from the corner (10, 10).
    UnionCandRect(a, b);
    EXPECT_EQ(a->rect.x, 10);
    EXPECT_EQ(a->rect.y, 10);
    EXPECT_EQ(a->rect.width, 14);
    EXPECT_EQ(a->rect.height, 6);
    _ZOK_CandInf* zero = Make(3);
    UnionCandRect(a, zero);
    EXPECT_EQ(a->rect.width, 14);
    // The rule works both ways: a target without a size stays empty and does not take over the
    // other box.
    UnionCandRect(zero, a);
    EXPECT_EQ(zero->rect.width, 0);
}

TEST_F(EditTest, MergeMovesCodeAndFreesWithAlternatives) {
    ScopedCategoryTable categories;
    _ZOK_CandInf* a = Make(0x8260, 700, {0, 0, 10, 10});
    a->nominee[1] = ZOK_NOMINEE{0x8261, 720, 0};
    _ZOK_CandInf* b = Make(0x8262, 700, {12, 0, 10, 10});
    _ZOK_CandInf* c = Make(0x8263);
    a->next = b;
    b->next = c;
    b->alt = Make(0x8264);
    // The four are a, b, c and the alternative hanging on b. Exact counts like this one need a
    // registry that was empty when the test began.
    EXPECT_EQ(GetCandInfRegistry().Count(), 4u);
    // The chosen code is brought to the front of a's list, and b's box is joined to a's: 12 + 10 -
    // 0 = 22 wide. The pointer b is dead after this call.
    MergeNextChar(a, 0x8261);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(a->nominee[0].code, 0x8261);
    EXPECT_EQ(a->nominee[1].code, 0x8260);
    EXPECT_EQ(a->nominee[0].score, 700);  // only codes move
    EXPECT_EQ(a->rect.width, 22);
    EXPECT_EQ(GetCandInfRegistry().Count(), 2u);  // b and its alternative are gone
    // A disabled code is not moved, the merge still happens.
    categories.Enable(0x8263, false);
    MergeCharWith(a, c, 0x8263);
    EXPECT_EQ(a->nominee[0].code, 0x8261);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(GetCandInfRegistry().Count(), 1u);
}

TEST_F(EditTest, ApplyInsertsSplitRecord) {
    _ZOK_CandInf* head = Chain({'A', 'B', 'C'});
    const uint16_t current[] = {'A', 'B', 0};
    const uint16_t target[] = {'A', 'X', 'B', 0};
    // Kept before the call, because the result should be the record behind the rewritten run and
    // the links in between change.
    _ZOK_CandInf* third = head->next->next;
    const ZOK_RECT rectB = head->next->rect;
    // X has no record of its own, so B's record is split in two. Both halves keep B's box, X comes
    // first, and C is returned as the first record not touched.
    EXPECT_EQ(ApplyCodeStringToChain(head, current, target), third);
    EXPECT_EQ(FirstCodes(head), (std::vector<uint16_t>{'A', 'X', 'B', 'C'}));
    const _ZOK_CandInf* x = head->next;
    EXPECT_EQ(x->rect.x, rectB.x);
    EXPECT_EQ(x->next->rect.x, rectB.x);
    EXPECT_EQ(x->next->rect.width, rectB.width);
    EXPECT_EQ(x->next->nominee[1].code, 0);  // the copy starts with no candidates
    EXPECT_EQ(x->next->alt, nullptr);
    ZOK2FreeCandInf(head);
}

TEST_F(EditTest, ApplyMergesDeletedCode) {
    _ZOK_CandInf* head = Chain({'A', 'B', 'C', 'D'});
    const uint16_t current[] = {'A', 'B', 'C', 0};
    const uint16_t target[] = {'A', 'C', 0};
    _ZOK_CandInf* fourth = head->next->next->next;
    // B is absent from the target, so its record and C's become one, and D, the record after the
    // run, is returned.
    EXPECT_EQ(ApplyCodeStringToChain(head, current, target), fourth);
    EXPECT_EQ(FirstCodes(head), (std::vector<uint16_t>{'A', 'C', 'D'}));
    EXPECT_EQ(head->next->rect.x, 11);  // B's box united with C's
    EXPECT_EQ(head->next->rect.width, 18);
    ZOK2FreeCandInf(head);
}

TEST_F(EditTest, ApplyMergesLastIntoPrevious) {
    _ZOK_CandInf* head = Chain({'A', 'B', 'Z'});
    const uint16_t current[] = {'A', 'B', 0};
    const uint16_t target[] = {'Q', 0};
    // The first record is recoded to Q and B's is merged into it, giving a box from 1 to 19. The
    // result is null although Z still follows, so null does not mean that the chain has ended.
    EXPECT_EQ(ApplyCodeStringToChain(head, current, target), nullptr);
    EXPECT_EQ(FirstCodes(head), (std::vector<uint16_t>{'Q', 'Z'}));
    EXPECT_EQ(head->rect.width, 18);
    ZOK2FreeCandInf(head);
}

TEST_F(EditTest, ApplyGrowsShortChainAndStopsAtTargetEnd) {
    _ZOK_CandInf* head = Chain({'A'});
    const uint16_t current[] = {'A', 'B', 0};
    const uint16_t target[] = {'A', 'C', 0};
    // The current string names two codes but the chain has one record, so a second is created for
    // C.
    EXPECT_EQ(ApplyCodeStringToChain(head, current, target), nullptr);
    EXPECT_EQ(FirstCodes(head), (std::vector<uint16_t>{'A', 'C'}));
    EXPECT_EQ(head->next->rect.x, head->rect.x);  // a copy of the previous record
    ZOK2FreeCandInf(head);
    // A target that ends two codes early stops instead of reading past its end.
    head = Chain({'A', 'B', 'C'});
    const uint16_t longer[] = {'A', 'B', 'C', 0};
    const uint16_t shorter[] = {'A', 0};
    // The target runs out at B, so B's record is returned, and B and C stay as they were.
    EXPECT_EQ(ApplyCodeStringToChain(head, longer, shorter), head->next);
    EXPECT_EQ(FirstCodes(head), (std::vector<uint16_t>{'A', 'B', 'C'}));
    ZOK2FreeCandInf(head);
}

TEST_F(EditTest, MeanScores) {
    _ZOK_CandInf* head = Chain({'A', 'B'});
    head->nominee[0].score = 700;
    head->next->nominee[0].score = 0;
    // A zero score is left out of sum and count, while the missing third record counts as
    // 1,000,000: (700 + 1,000,000) / 2 = 500350.
    EXPECT_EQ(GetChainMeanScore(head, 3), 500350);
    EXPECT_EQ(GetChainMeanScore(head, 2), 700);
    // The only record scores 0 and is left out, so the mean is 0 and not a division by zero.
    EXPECT_EQ(GetChainMeanScore(head->next, 1), 0);  // nothing counts
    EXPECT_EQ(GetChainMeanScore(head, 0), 0);
    ZOK2FreeCandInf(head);
}

TEST_F(EditTest, ScoreForCodesFolds) {
    _ZOK_CandInf* head = Chain({0x8260, 0x8143, 0x82A0});
    head->nominee[0].score = 600;                                 // Ａ
    head->next->nominee[0].score = 900;                           // ，
    head->next->nominee[1] = ZOK_NOMINEE{0x8144, 800, 0};         // ．
    head->next->next->nominee[0].score = 650;
    // Candidates are folded before comparison: full-width forms match 'a' and '.' here. A record
    // without a match costs 1000, a code with no record left 1,000,000.
    const uint16_t codes[] = {'a', '.', 'z', 'q', 0};
    // 600 + 900 (the first folding to '.') + 1000 (no 'z') + 1,000,000 (missing) over 4.
    EXPECT_EQ(GetChainScoreForCodes(head, codes, 4), (600 + 900 + 1000 + 1000000) / 4);
    const uint16_t two[] = {'a', 0};
    // A count of 2 takes in the terminator as well, which adds the 1000 of an unmatched code: 1600
    // / 2 = 800.
    EXPECT_EQ(GetChainScoreForCodes(head, two, 2), (600 + 1000) / 2);
    ZOK2FreeCandInf(head);
}

}  // namespace
