// results.csv: one line per build and case, with a header line.
#pragma once

#include <string>

#include "report_input.hpp"

namespace matrix_bench {

std::string results_csv(const ReportInput& input);

}  // namespace matrix_bench
