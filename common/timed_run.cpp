/*
 * Turns two clock readings into milliseconds, formats them as one JSON line, and ends a run by
 * saving the matrix first.
 */
#include "timed_run.hpp"

#include <iostream>
#include <stdexcept>

double elapsed_ms(ClockReading start, ClockReading end) {
    const std::int64_t nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
    return static_cast<double>(nanoseconds) / 1e6;
}

void write_timing_line(std::ostream& out, double ms) {
    out << "{\"execution_time_ms\": " << ms << "}\n";
}

void print_timing_line(double ms) {
    write_timing_line(std::cout, ms);
    // Flushed before the check, because a buffered write can fail only once it is pushed out.
    std::cout.flush();
    if (!std::cout) throw std::runtime_error("Failed to write the timing line");
}

int finish_run(std::int32_t n, const MatrixValues& result, double ms) {
    write_matrix("M3.dat", n, result);
    print_timing_line(ms);
    return exit_success;
}
