// What one row of a result may hold when it is not the exact result.
#pragma once

#include <vector>

namespace matrix_bench {

// For each element of the row: the value computed in double precision, and
// how far from it a correct single-precision result may lie. A non-finite
// expected value must be met in kind (NaN by NaN, an infinity by the same
// infinity); a bound of +infinity accepts any value.
struct RowExpectation {
    std::vector<double> expected;
    std::vector<double> bound;
};

}  // namespace matrix_bench
