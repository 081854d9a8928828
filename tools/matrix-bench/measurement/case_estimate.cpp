#include "case_estimate.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "verification.hpp"

namespace matrix_bench {

namespace {

double squared(std::int32_t n) { return static_cast<double>(n) * static_cast<double>(n); }

std::uint64_t bytes_per_element_squared(std::int32_t n, std::uint64_t per_element) {
    const auto side = static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    return per_element * side * side;
}

// Kernel rates in floating-point operations per second with the data in
// the caches. Measured on a loaded 8-vCPU machine (load average 18 to 22):
// dense-product 10 to 39 GFLOP/s at n = 512 to 1024 and 5.7 at n = 2048,
// gauss-jordan 6.2 at n = 512 and 9.3 at n = 1024, dense-addition 0.8 at
// n = 4096. The fast end lies well above what the strict single-precision
// loops reach, so that the low estimate is low; the slow end is an older or
// busier machine.
struct Rates {
    double fast;
    double slow;
};
constexpr Rates kernel_rates(Program program) {
    switch (program) {
        case Program::gauss_jordan:
        case Program::dense_product:
            return {150e9, 4e9};
        case Program::dense_addition:
            return {10e9, 0.4e9};
    }
    return {150e9, 0.4e9};
}
// Matrices beyond the caches stream from main memory: the product at
// n = 2048 ran at 5.7 GFLOP/s against 39 at n = 1024 here, at least twice
// slower even on a fast machine.
constexpr std::uint64_t cache_bytes = std::uint64_t{16} << 20;
constexpr double fast_slowdown_beyond_caches = 2;
constexpr double slow_slowdown_beyond_caches = 2.5;

// Matrix files read and written, from the page cache to a slow disk; the
// inputs are generated at about the slow rate.
constexpr double file_fast = 4e9;
constexpr double file_slow = 0.2e9;

// The reference loops at the size's end of the kernel rates, and the
// inversion's bound in double precision at half that when bits differ.
TimeRange kernel_seconds(Program program, std::int32_t n, double flops) {
    const Rates rates = kernel_rates(program);
    const bool beyond_caches =
        program_memory_bytes(program, n) - program_overhead_bytes > cache_bytes;
    if (!beyond_caches) return {flops / rates.fast, flops / rates.slow};
    return {flops / rates.fast * fast_slowdown_beyond_caches,
            flops / rates.slow * slow_slowdown_beyond_caches};
}

TimeRange file_seconds(double bytes) { return {bytes / file_fast, bytes / file_slow}; }

double file_count(Program program) {
    return static_cast<double>(program_facts(program).input_count());
}

// A product this large is verified on a sample of rows (verification.hpp).
bool sampled(Program program, std::int32_t n) {
    return program == Program::dense_product && n >= sampled_product_from;
}

}  // namespace

std::uint64_t program_memory_bytes(Program program, std::int32_t n) {
    const auto matrices = static_cast<std::uint64_t>(program_facts(program).resident_matrices);
    return bytes_per_element_squared(n, 4 * matrices) + program_overhead_bytes;
}

std::uint64_t verification_memory_bytes(Program program, std::int32_t n) {
    // Inputs, exact result (of the sampled rows only, a few n) and result
    // as floats; the inversion's double augmented matrix, inverse, |inverse|
    // and |A| at its peak.
    const std::uint64_t floats =
        program_facts(program).input_count() + 2 - (sampled(program, n) ? 1 : 0);
    const std::uint64_t doubles = program == Program::gauss_jordan ? 2 + 1 + 1 + 1 : 0;
    const std::uint64_t sample =
        sampled(program, n) ? 4 * static_cast<std::uint64_t>(sampled_row_count) * n : 0;
    return bytes_per_element_squared(n, 4 * floats + 8 * doubles) + sample;
}

TimeRange operator+(TimeRange a, TimeRange b) { return {a.low + b.low, a.high + b.high}; }
TimeRange operator*(double factor, TimeRange range) {
    return {factor * range.low, factor * range.high};
}

TimeRange program_run_seconds(Program program, std::int32_t n) {
    return kernel_seconds(program, n, flops_upper_bound(program, n)) +
           file_seconds(4 * squared(n) * (file_count(program) + 1));
}

TimeRange input_seconds(Program program, std::int32_t n) {
    return file_seconds(4 * squared(n) * file_count(program));
}

TimeRange verification_seconds(Program program, std::int32_t n) {
    const TimeRange reading = file_seconds(4 * squared(n) * (file_count(program) + 1));
    if (sampled(program, n))
        return reading +
               kernel_seconds(program, n, flops_upper_bound(program, n) * sampled_row_count / n);
    if (program != Program::gauss_jordan)
        return reading + kernel_seconds(program, n, flops_upper_bound(program, n));
    const TimeRange reference = kernel_seconds(program, n, flops_upper_bound(program, n));
    // When bits differ: the double inverse and the bound's two products per row.
    const TimeRange bound = 2 * kernel_seconds(program, n, 2 * flops_upper_bound(program, n));
    return reading + TimeRange{reference.low, reference.high + bound.high};
}

TimeRange case_seconds(Program program, std::int32_t n, int builds, const StopRule& rule) {
    const TimeRange run = program_run_seconds(program, n);
    // Measured runs: the fewest that the rule may stop at, and the most.
    double fewest = rule.runs ? *rule.runs : rule.min_runs;
    double most = rule.runs ? *rule.runs : largest_run_count;
    TimeRange measured{fewest * run.low, most * run.high};
    if (rule.max_seconds) {
        const double floor_runs = fewest_limited_runs;
        measured.low = std::min(measured.low, std::max(*rule.max_seconds, floor_runs * run.low));
        measured.high =
            std::min(measured.high, std::max(*rule.max_seconds + run.high, floor_runs * run.high));
    }
    const TimeRange per_build = 2 * run + measured + verification_seconds(program, n);
    return input_seconds(program, n) + static_cast<double>(builds) * per_build;
}

std::string describe_seconds(double seconds) {
    if (seconds < 1) return "under 1 s";
    if (seconds < 120) return fmt::format("{:.0f} s", seconds);
    if (seconds < 7200) return fmt::format("{:.0f} min", seconds / 60);
    if (seconds < 3 * 86400) return fmt::format("{:.1f} h", seconds / 3600);
    return fmt::format("{:.0f} days", seconds / 86400);
}

std::string describe_range(TimeRange range) {
    const std::string low = describe_seconds(range.low);
    const std::string high = describe_seconds(range.high);
    return low == high ? low : low + " to " + high;
}

std::string describe_memory(std::uint64_t bytes) {
    const double mib = static_cast<double>(bytes) / (1024 * 1024);
    if (mib < 1024) return fmt::format("{:.1f} MiB", mib);
    return fmt::format("{:.1f} GiB", mib / 1024);
}

}  // namespace matrix_bench
