// The order of the cases in each occasion: a pass over all the cases that
// are still measured, in an order drawn anew for every pass, so that no
// case always follows the same one or always meets the same stretch of a
// pass (randomized multiple interleaved trials: A. Abedi and T. Brecht,
// "Conducting repeatable experiments in highly variable cloud computing
// environments", ICPE 2017).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace matrix_bench {

// A permutation of 0 .. case_count - 1 for occasion `occasion`; the first
// occasion keeps the cases in their given order, so that the inputs are
// written in the order the user named the cases.
std::vector<std::size_t> occasion_order(std::size_t case_count, int occasion, std::uint64_t seed);

}  // namespace matrix_bench
