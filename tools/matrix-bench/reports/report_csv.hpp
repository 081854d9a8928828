// results.csv: one line per build and case, with a header line.
#pragma once

#include <string>

#include "comparison.hpp"

namespace matrix_bench {

std::string results_csv(const Comparison& comparison);

}  // namespace matrix_bench
