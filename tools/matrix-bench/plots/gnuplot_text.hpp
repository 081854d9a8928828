// Texts that reach gnuplot from the data: build names, which users choose,
// only ever as quoted column headers, cleaned of what would end the quote.
#pragma once

#include <optional>
#include <string>

namespace matrix_bench {

// "\"gcc 12\"": quotes, backslashes and control characters become '_'.
std::string gnuplot_column_header(const std::string& name);

// A value of a data file, or "-" (gnuplot's missing value) for none.
std::string gnuplot_value(std::optional<double> value);

}  // namespace matrix_bench
