#pragma once

namespace matrix_bench {

// The unit roundoff of single precision: the largest relative error of one
// correctly rounded operation on floats.
inline constexpr double unit_roundoff = 0x1p-24;

}  // namespace matrix_bench
