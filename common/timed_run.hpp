// The frame shared by every program: time the kernel and nothing else, write
// the result, print one timing line, and turn every failure into status 1.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <iosfwd>

#include "matrix_file.hpp"
#include "standard_streams.hpp"

constexpr int exit_success = 0;
constexpr int exit_failure = 1;

// A monotonic clock, so a step of the wall clock cannot distort a timing.
using ClockReading = std::chrono::steady_clock::time_point;

inline ClockReading read_clock() { return std::chrono::steady_clock::now(); }

// end - start as a signed 64-bit nanosecond count, converted to milliseconds.
double elapsed_ms(ClockReading start, ClockReading end);

// Writes {"execution_time_ms": <ms>} and a line feed in the stream's default
// number format.
void write_timing_line(std::ostream& out, double ms);

// Writes the timing line to standard output and flushes it; throws
// std::runtime_error if it could not be written.
void print_timing_line(double ms);

// Runs `kernel` between two clock readings; returns the elapsed milliseconds.
template <class Kernel>
double time_kernel(Kernel&& kernel) {
    const ClockReading start = read_clock();
    kernel();
    const ClockReading end = read_clock();
    return elapsed_ms(start, end);
}

// The end of every successful run: the result goes to "M3.dat", then the
// timing line to standard output.
int finish_run(std::int32_t n, const MatrixValues& result, double ms);

// Runs a program's body; any std::exception ends the run silently with
// status 1.
template <class Body>
int run_guarded(Body&& body) noexcept {
    use_binary_standard_streams();
    try {
        return body();
    } catch (const std::exception&) {
        return exit_failure;
    }
}
