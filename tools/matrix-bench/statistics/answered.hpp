// Whether one estimate (a median or a ratio of medians) answers what was
// asked of it: the larger side of its 95 % interval, as a share of the
// estimate, lies within the precision asked for; or, for a ratio, it is
// called faster or slower (speed_call.hpp), which no narrower interval would
// change. The stop rule asks it of a case's estimates (stop_rule.hpp); the
// comparison of each row, with its own rules for rows the stop rule never
// saw (comparison.hpp, answer_reached).
#pragma once

#include <optional>

#include "speed_call.hpp"

namespace matrix_bench {

// `call`: the ratio's, none for a median.
bool answered(double relative_half_width, double precision,
              std::optional<SpeedCall> call = std::nullopt);

}  // namespace matrix_bench
