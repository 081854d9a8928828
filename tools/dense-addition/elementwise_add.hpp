#pragma once

#include <cstdint>

// c[i] = a[i] + b[i] for i in [0, count), in ascending order. The three
// arrays must not overlap.
void elementwise_add(std::int64_t count, const float* __restrict a, const float* __restrict b,
                     float* __restrict c);
