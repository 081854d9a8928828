/*
 * Decides whether an estimate is settled, by its precision or its call.
 */
#include "answered.hpp"

namespace matrix_bench {

bool answered(double relative_half_width, double precision, std::optional<SpeedCall> call) {
    return relative_half_width <= precision || (call && called_different(*call));
}

}  // namespace matrix_bench
