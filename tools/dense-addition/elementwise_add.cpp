#include "elementwise_add.hpp"

void elementwise_add(std::int64_t count, const float* __restrict a, const float* __restrict b,
                     float* __restrict c) {
    for (std::int64_t index = 0; index < count; ++index) c[index] = a[index] + b[index];
}
