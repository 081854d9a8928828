// A build's throughput in a case as a share of the case's limit on the
// machine it was measured on (case_limit.hpp): 0.95 is 95 % of the limit.
#pragma once

#include <optional>

#include "comparison.hpp"

namespace matrix_bench {

// Nothing where the build has no throughput or its case no limit.
std::optional<double> share_of_limit(const BuildFigures& figures);

}  // namespace matrix_bench
