#include "ulp_distance.hpp"

#include <bit>
#include <cmath>

namespace matrix_bench {

namespace {

// Floats in order as integers: the magnitude's bits, negated for a negative
// sign, so that -0 and +0 both land on 0.
std::int64_t ordered_position(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const auto magnitude = static_cast<std::int64_t>(bits & 0x7FFF'FFFFu);
    return (bits & 0x8000'0000u) != 0 ? -magnitude : magnitude;
}

}  // namespace

bool same_result(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

std::uint64_t ulp_distance(float a, float b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0 : infinite_ulp_difference;
    if (std::isinf(a) || std::isinf(b)) return a == b ? 0 : infinite_ulp_difference;
    const std::int64_t difference = ordered_position(a) - ordered_position(b);
    return static_cast<std::uint64_t>(difference < 0 ? -difference : difference);
}

}  // namespace matrix_bench
