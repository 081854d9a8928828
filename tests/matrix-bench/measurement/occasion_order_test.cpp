// The cases' order in each occasion: the given order first, then a fresh
// permutation for each later occasion, the same for the same seed.
#include "occasion_order.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace matrix_bench;

namespace {

TEST(OccasionOrder, FirstAsGivenThenPermutedAnew) {
    EXPECT_EQ(occasion_order(4, 0, 1), (std::vector<std::size_t>{0, 1, 2, 3}));
    std::set<std::vector<std::size_t>> orders;
    for (int occasion = 1; occasion < 10; ++occasion) {
        std::vector<std::size_t> order = occasion_order(9, occasion, 1);
        orders.insert(order);
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, occasion_order(9, 0, 1));  // a permutation
    }
    EXPECT_GT(orders.size(), 5u);
    EXPECT_EQ(occasion_order(9, 3, 1), occasion_order(9, 3, 1));
}

}  // namespace
