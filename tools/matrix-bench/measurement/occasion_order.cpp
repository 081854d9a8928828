/*
 * Returns the case indices shuffled by an engine seeded from both seed and occasion, so a pass's
 * order can be recomputed without drawing the earlier ones.
 */
#include "occasion_order.hpp"

#include <algorithm>
#include <numeric>
#include <random>

namespace matrix_bench {

std::vector<std::size_t> occasion_order(std::size_t case_count, int occasion, std::uint64_t seed) {
    std::vector<std::size_t> order(case_count);
    std::iota(order.begin(), order.end(), 0);
    if (occasion == 0) return order;
    std::mt19937_64 engine(seed * 1000003u + static_cast<std::uint64_t>(occasion));
    std::shuffle(order.begin(), order.end(), engine);
    return order;
}

}  // namespace matrix_bench
