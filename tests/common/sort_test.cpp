// Sorts: comb-sort gaps and order, selection of the k smallest against
// std::partial_sort, the partial pair quicksort, its capacity exit, and the
// box-pointer and box-list sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "kanji/common/recovery/fatal_error.h"
#include "kanji/common/records/line_box.h"
#include "kanji/common/records/sort_utils.h"

namespace {

// Runs the sorting routines on small hand-worked arrays and on seeded random data, and compares
// the results with the standard algorithms. The index sorts leave the keys in place and write
// positions, so the checks read the keys through the returned indices. Where order alone would not
// reveal a repeated index, they also test for a permutation. The box sorts reorder an array of
// pointers or relink a list, and take the key field by its byte offset.
TEST(CombSort, GapRules) {
    EXPECT_EQ(NextCombGap(4), 3);
    EXPECT_EQ(NextCombGap(12), 11);  // 9 -> 11
    EXPECT_EQ(NextCombGap(14), 11);  // 10 -> 11
    EXPECT_EQ(NextCombGap(13), 11);  // 13 x 0.76923077 just reaches 10
    EXPECT_EQ(NextCombGap(11), 8);
    EXPECT_EQ(NextCombGap(15), 11);
    EXPECT_EQ(NextCombGap(16), 12);
    EXPECT_EQ(NextCombGap(2), 1);
    EXPECT_EQ(NextCombGap(1), 1);  // 0 -> 1
    EXPECT_EQ(NextCombGap(100), 76);
}

TEST(CombSort, OrdersIndices) {
    const uint16_t values[] = {5, 3, 9, 1};
    uint16_t indices[4] = {};
    CombSortIndices(4, values, indices, 1);
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 4), (std::vector<uint16_t>{3, 1, 0, 2}));
    // Without initialising, the given indices are sorted.
    uint16_t some[] = {2, 0};
    // The count is the number of indices, not of keys, so position 2 is read although the count is
    // 2: keys 9 and 5 put index 0 before index 2.
    CombSortIndices(2, values, some, 0);
    EXPECT_EQ(some[0], 0);
    EXPECT_EQ(some[1], 2);
    std::mt19937 rng(7);
    std::vector<uint16_t> random(500), order(500);
    for (auto& v : random) v = static_cast<uint16_t>(rng() % 300);
    CombSortIndices(500, random.data(), order.data(), 1);
    for (size_t i = 1; i < order.size(); ++i) ASSERT_LE(random[order[i - 1]], random[order[i]]);
    // An ordered result could still name one position twice, so the sorted copy must equal 0 to
    // 499.
    std::vector<uint16_t> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i);  // a permutation
    CombSortIndices(0, values, indices, 1);  // nothing to do
}

TEST(SelectSmallest, MatchesPartialSortOnRandomData) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + static_cast<int>(rng() % 300);
        const int k = 1 + static_cast<int>(rng() % n);
        std::vector<uint16_t> values(n);
        const unsigned range = round % 2 ? 20 : 65536;  // many ties in odd rounds
        for (auto& v : values) v = static_cast<uint16_t>(rng() % range);
        std::vector<uint16_t> indices(n);
        ASSERT_EQ(SelectSmallestN(n, values.data(), indices.data(), k), k);
        std::vector<uint16_t> got;
        for (int i = 0; i < k; ++i) got.push_back(values[indices[i]]);
        std::vector<uint16_t> expected(values);
        std::partial_sort(expected.begin(), expected.begin() + k, expected.end());
        expected.resize(k);
        // Sorting got first means that only the chosen keys are compared, not the order in which
        // the selection delivers them.
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, expected) << "round " << round;
        // Among equal values the earlier indices are taken.
        const uint16_t largest = expected.back();
        std::vector<uint16_t> tiedTaken, tiedAll;
        for (int i = 0; i < k; ++i)
            if (values[indices[i]] == largest) tiedTaken.push_back(indices[i]);
        for (int i = 0; i < n; ++i)
            if (values[i] == largest) tiedAll.push_back(static_cast<uint16_t>(i));
        std::sort(tiedTaken.begin(), tiedTaken.end());
        // tiedAll was filled in ascending order, so cutting it to the number of ties taken leaves
        // the lowest indices. With keys 4, 4, 1, 4 and k = 2, one tie is taken and it must be
        // index 0.
        tiedAll.resize(tiedTaken.size());
        ASSERT_EQ(tiedTaken, tiedAll) << "round " << round;
    }
}

TEST(SelectSmallest, EdgeCases) {
    const uint16_t values[] = {4, 4, 1, 4};
    uint16_t indices[4] = {9, 9, 9, 9};
    EXPECT_EQ(SelectSmallestN(4, values, indices, 0), 0);
    EXPECT_EQ(indices[0], 9);  // k = 0 does nothing
    EXPECT_EQ(SelectSmallestN(4, values, indices, 2), 2);
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 0);  // the earlier of the equal 4s
    // The array as a whole is therefore no permutation: it reads 2, 0, 2, 3, with 2 twice and 1
    // missing.
    EXPECT_EQ(indices[2], 2);  // untouched positions keep their index
    EXPECT_EQ(indices[3], 3);
    EXPECT_EQ(SelectSmallestN(4, values, indices, 9), 4);  // k is at most n
}

TEST(PairSort, SmallestFirstThenIndices) {
    const uint16_t keys[] = {7, 3, 5, 1};
    uint16_t indices[4] = {};
    // The return value is the number of keys, 4, not the 2 that were to be ordered.
    EXPECT_EQ(SortIndicesByKey(4, keys, indices, 2), 4);
    EXPECT_EQ(indices[0], 3);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(SortIndicesByKey(0, keys, indices, 2), 0);
    EXPECT_EQ(SortIndicesByKey(-3, keys, indices, 2), 0);
    std::mt19937 rng(99);
    for (int round = 0; round < 50; ++round) {
        const int m = 1 + static_cast<int>(rng() % 2000);
        const int n = static_cast<int>(rng() % (m + 1));
        std::vector<uint16_t> values(m), out(m);
        for (auto& v : values) v = static_cast<uint16_t>(rng() % (round % 2 ? 50 : 65536));
        ASSERT_EQ(SortIndicesByKey(m, values.data(), out.data(), n), m);
        std::vector<uint16_t> expected(values);
        std::partial_sort(expected.begin(), expected.begin() + n, expected.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(values[out[i]], expected[i]) << round << " " << i;
        // Order is checked for the first n entries alone, but the rest must still name each
        // remaining position once.
        std::vector<uint16_t> perm(out);
        std::sort(perm.begin(), perm.end());
        for (int i = 0; i < m; ++i) ASSERT_EQ(perm[i], i);
    }
}

TEST(PairSort, FullCapacityAndOverflowExit) {
    std::vector<uint16_t> values(10001), out(10001);
    // 10007 is prime and exceeds the count, so the remainders are all distinct: the keys are
    // scrambled, free of ties and fit in 16 bits.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint16_t>((i * 7919) % 10007);
    EXPECT_EQ(SortIndicesByKey(10000, values.data(), out.data(), 10000), 10000);
    for (int i = 1; i < 10000; ++i) ASSERT_LE(values[out[i - 1]], values[out[i]]);
    int code = 0;
    {
        // The guard has to be alive during the call, so that the exit arrives as an exception
        // carrying the code.
        CsRecoveryGuard guard(kRecoveryArea);
        try {
            SortIndicesByKey(10001, values.data(), out.data(), 5);
        } catch (const CsFatalException& e) {
            code = e.code;
        }
    }
    EXPECT_EQ(code, 518);
    // Without a frame the exit returns and nothing is sorted.
    const int16_t savedKind = ZOKCs_kind;
    // This is global state, so it is put back afterwards; EXPECT rather than ASSERT lets the test
    // reach that line even on failure.
    ZOKCs_kind = kRecoveryAll;
    EXPECT_EQ(SortIndicesByKey(10001, values.data(), out.data(), 5), 0);
    ZOKCs_kind = savedKind;
}

TEST(BoxSort, PointerArraysByKeyOffset) {
    std::mt19937 rng(3);
    std::vector<_BSBOX> boxes(300);
    for (auto& b : boxes) {
        // The cast to int comes before the subtraction because the generator's result is unsigned
        // and would wrap for draws below 1000. The keys run from -1000 to 999.
        b.x1 = static_cast<int16_t>(static_cast<int>(rng() % 2000) - 1000);
        b.y1 = static_cast<int16_t>(rng() % 50);
    }
    std::vector<_BSBOX*> ptrs;
    // The pointers refer to the vector's own elements, so boxes must not grow from here on.
    for (auto& b : boxes) ptrs.push_back(&b);
    QuickSortBoxesAsc(ptrs.data(), 0, static_cast<int>(ptrs.size()) - 1, static_cast<int>(offsetof(_BSBOX, x1)));
    for (size_t i = 1; i < ptrs.size(); ++i) ASSERT_LE(ptrs[i - 1]->x1, ptrs[i]->x1);  // signed keys
    QuickSortBoxesDesc(ptrs.data(), 0, static_cast<int>(ptrs.size()) - 1, static_cast<int>(offsetof(_BSBOX, y1)));
    for (size_t i = 1; i < ptrs.size(); ++i) ASSERT_GE(ptrs[i - 1]->y1, ptrs[i]->y1);
    // Only lo..hi move.
    _BSBOX* first = ptrs[0];
    _BSBOX* last = ptrs.back();
    // The array is in descending y1 order, so an ascending sort that strayed beyond its bounds
    // would tend to move the end pointers.
    QuickSortBoxesAsc(ptrs.data(), 1, static_cast<int>(ptrs.size()) - 2, static_cast<int>(offsetof(_BSBOX, y1)));
    EXPECT_EQ(ptrs[0], first);
    EXPECT_EQ(ptrs.back(), last);
}

TEST(BoxSort, LinkedListsRelinked) {
    std::vector<_BSBOX> boxes(5);
    const int16_t keys[] = {30, -4, 12, 12, 7};
    for (int i = 0; i < 5; ++i) {
        boxes[i].y2 = keys[i];
        boxes[i].next = i < 4 ? &boxes[i + 1] : nullptr;
    }
    _BSBOX* head = &boxes[0];
    std::vector<_BSBOX*> work(8);
    // The head is passed by address because another box may become first, here boxes[1] with -4.
    // The result is the length of the list.
    EXPECT_EQ(SortBoxListAsc(&head, static_cast<int>(offsetof(_BSBOX, y2)), work.data(), 8), 5);
    std::vector<int> got;
    for (_BSBOX* b = head; b; b = b->next) got.push_back(b->y2);
    EXPECT_EQ(got, (std::vector<int>{-4, 7, 12, 12, 30}));
    SortBoxListDesc(&head, static_cast<int>(offsetof(_BSBOX, y2)), work.data(), 8);
    got.clear();
    for (_BSBOX* b = head; b; b = b->next) got.push_back(b->y2);
    EXPECT_EQ(got, (std::vector<int>{30, 12, 12, 7, -4}));
    // A negative offset keeps the order.
    EXPECT_EQ(SortBoxListAsc(&head, -1, work.data(), 8), 5);
    EXPECT_EQ(head->y2, 30);
    // A list longer than the work array stays as it is.
    EXPECT_EQ(SortBoxListAsc(&head, static_cast<int>(offsetof(_BSBOX, y2)), work.data(), 3), 5);
    // The call returned the full length 5 although nothing was sorted, so only the head tells the
    // difference: an ascending sort would have put -4 first.
    EXPECT_EQ(head->y2, 30);
    _BSBOX* empty = nullptr;
    EXPECT_EQ(SortBoxListAsc(&empty, 0, work.data(), 8), 0);
}

}  // namespace
