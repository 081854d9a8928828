// A build name as a quoted gnuplot column header, the one way build names
// reach gnuplot: cleaned of what would end the quote or the line.
#pragma once

#include <string>

namespace matrix_bench {

std::string column_header(const std::string& name);

}  // namespace matrix_bench
