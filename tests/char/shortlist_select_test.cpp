// The selection of a stage's k best slots: the first k entries of the pair
// sort (SortIndicesByKey), equal distances in the same order, and nothing
// written past k; on crafted lists with ties at the cut and at the front,
// and on long lists of few distinct distances, where every cut falls in a
// tie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "kanji/char/classifier/shortlist_search.h"

namespace {

std::vector<uint16_t> PairSortHead(const std::vector<uint16_t>& dist, int k) {
    std::vector<uint16_t> order(dist.size());
    SortIndicesByKey(static_cast<int>(dist.size()), dist.data(), order.data(), k);
    order.resize(std::min<size_t>(k, dist.size()));
    return order;
}

struct SelectCase {
    const char* what;
    std::vector<uint16_t> dist;
    int k;
};

class SelectSlots : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectSlots, KeepsThePairSortsFirstK) {
    const SelectCase& c = GetParam();
    std::vector<uint16_t> order(c.dist.size() + 1, 0xEEEE);
    std::vector<KeyIndexPair> pairs(c.dist.size());
    const int n = SelectSmallestSlots(static_cast<int>(c.dist.size()), c.dist.data(), order.data(), c.k, pairs.data());
    const std::vector<uint16_t> expected = PairSortHead(c.dist, c.k);
    ASSERT_EQ(n, static_cast<int>(expected.size())) << c.what;
    EXPECT_EQ(std::vector<uint16_t>(order.begin(), order.begin() + n), expected) << c.what;
    EXPECT_EQ(order[n], 0xEEEE) << c.what << ": nothing written past the k kept";
    for (int i = 1; i < n; ++i) EXPECT_LE(c.dist[order[i - 1]], c.dist[order[i]]) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SelectSlots,
    ::testing::Values(SelectCase{"ties at the cut", {50, 30, 40, 30, 40, 40, 10}, 4},
                      SelectCase{"ties at the front", {9, 5, 5, 7, 5}, 2},
                      SelectCase{"all equal", {3, 3, 3, 3, 3, 3}, 3},
                      SelectCase{"k of one among equal smallest", {8, 2, 2, 1, 1}, 1},
                      SelectCase{"k beyond the list", {4, 1, 4, 0}, 9},
                      SelectCase{"the largest distances", {65535, 0, 65535, 65534}, 3},
                      SelectCase{"one slot", {77}, 5}));

// The order of equal distances is the pair sort's, not a stable one: the
// equal smallest of {2, 1, 1, 1} (slots 1, 2, 3) come as its partitions
// leave them.
TEST(SelectSlots, EqualDistancesFollowThePartitionsNotTheSlots) {
    const std::vector<uint16_t> dist = {2, 1, 1, 1};
    uint16_t order[3] = {};
    KeyIndexPair pairs[4];
    ASSERT_EQ(SelectSmallestSlots(4, dist.data(), order, 3, pairs), 3);
    EXPECT_EQ(std::vector<uint16_t>(order, order + 3), PairSortHead(dist, 3));
}

TEST(SelectSlots, EmptyAndInvalidInputsSelectNothing) {
    uint16_t dist[2] = {1, 2}, order[2] = {};
    KeyIndexPair pairs[2];
    EXPECT_EQ(SelectSmallestSlots(0, dist, order, 3, pairs), 0);
    EXPECT_EQ(SelectSmallestSlots(2, dist, order, 0, pairs), 0);
    EXPECT_EQ(SelectSmallestSlots(2, nullptr, order, 1, pairs), 0);
    EXPECT_EQ(SelectSmallestSlots(2, dist, nullptr, 1, pairs), 0);
    EXPECT_EQ(SelectSmallestSlots(2, dist, order, 1, nullptr), 0);
}

TEST(SelectSlots, EqualsThePairSortOnListsFullOfTies) {
    std::mt19937 random(47);
    for (int trial = 0; trial < 300; ++trial) {
        const int m = 1 + static_cast<int>(random() % 4000);
        const int k = 1 + static_cast<int>(random() % 80);
        std::uniform_int_distribution<int> value(0, 1 + trial % 30);
        std::vector<uint16_t> dist(m);
        for (uint16_t& d : dist) d = static_cast<uint16_t>(value(random));
        std::vector<uint16_t> order(m);
        std::vector<KeyIndexPair> pairs(m);
        const int n = SelectSmallestSlots(m, dist.data(), order.data(), k, pairs.data());
        order.resize(n);
        ASSERT_EQ(order, PairSortHead(dist, k)) << "trial " << trial;
    }
}

}  // namespace
