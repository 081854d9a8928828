// The timing line as the contract writes it: {"execution_time_ms": <ms>}
// and a line feed, the number a non-negative JSON number, nothing else on
// standard output. The number's text may differ from the C++ programs'.
#pragma once

#include <optional>
#include <string>

namespace matrix_bench {

struct TimingLine {
    double ms = 0;
    std::string number;  // the number's text as printed
};

struct TimingLineReading {
    std::optional<TimingLine> line;  // set when standard output is one timing line
    std::string problem;             // otherwise what is wrong with it
};

TimingLineReading read_timing_line(const std::string& standard_output);

// Where the number is not written as the C++ programs write it (the
// stream's default: six significant digits, as printf's %g), what they
// would print. Information, not a fault: any JSON number will do.
std::optional<std::string> number_format_note(const TimingLine& line);

}  // namespace matrix_bench
