// The machines view in Markdown (machines_table.hpp), for `compare` and
// results.md.
#pragma once

#include <string>

#include "comparison.hpp"

namespace matrix_bench {

std::string machines_markdown(const Comparison& comparison);

}  // namespace matrix_bench
