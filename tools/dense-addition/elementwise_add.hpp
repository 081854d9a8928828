#pragma once

#include <cstdint>

#include "alias_hints.hpp"

// c[i] = a[i] + b[i] for i in [0, count), in ascending order. The three
// arrays must not overlap.
void elementwise_add(std::int64_t count, const float* MATRIX_RESTRICT a,
                     const float* MATRIX_RESTRICT b, float* MATRIX_RESTRICT c);
