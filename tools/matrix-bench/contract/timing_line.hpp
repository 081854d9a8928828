// The timing line, the one line a program prints on success:
// {"execution_time_ms": <ms>} and a line feed, nothing else on standard
// output. <ms> is any JSON number (RFC 8259: an optional minus, no leading
// zeros, an optional fraction with digits on both sides of the point, an
// optional exponent with e or E), not negative and finite as a double.
// Both `run` and `conform` read it here, so a port that one accepts the
// other measures.
#pragma once

#include <optional>
#include <string>

namespace matrix_bench {

struct TimingLine {
    double ms = 0;       // -0 reads as +0
    std::string number;  // the number's text as printed
};

struct TimingLineReading {
    std::optional<TimingLine> line;  // set when standard output is one timing line
    std::string problem;             // otherwise what is wrong with it, in words
};

TimingLineReading read_timing_line(const std::string& standard_output);

// Where the number is not written as the C++ programs write it (the
// stream's default: six significant digits, as printf's %g), what they
// would print. Information, not a fault: any JSON number will do.
std::optional<std::string> number_format_note(const TimingLine& line);

}  // namespace matrix_bench
