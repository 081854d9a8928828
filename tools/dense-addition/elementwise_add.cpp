/*
 * Adds two float arrays into a third in a single pass; a count of zero or less writes nothing.
 */
#include "elementwise_add.hpp"

void elementwise_add(std::int64_t count, const float* MATRIX_RESTRICT a,
                     const float* MATRIX_RESTRICT b, float* MATRIX_RESTRICT c) {
    for (std::int64_t index = 0; index < count; ++index) c[index] = a[index] + b[index];
}
