// How far apart two floats are, counted in representable floats.
#pragma once

#include <cstdint>
#include <limits>

namespace matrix_bench {

// The distance reported between a NaN and a number, or between an infinity
// and anything else: larger than any distance between two finite floats.
inline constexpr std::uint64_t infinite_ulp_difference = std::numeric_limits<std::uint64_t>::max();

// Whether two floats count as the same result: the same bits, or both NaN
// whatever their payloads.
bool same_result(float a, float b);

// The number of steps between `a` and `b` on the ordered line of floats,
// across zero too (+0 and -0 are the same point, so the smallest subnormals
// of opposite signs are 2 apart). Two NaNs are 0 apart; a NaN against a
// non-NaN, or an infinity against a different value, gives
// infinite_ulp_difference.
std::uint64_t ulp_distance(float a, float b);

}  // namespace matrix_bench
