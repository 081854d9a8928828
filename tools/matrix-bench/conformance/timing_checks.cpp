// The timing line and what it times: its form, its unit, that it leaves
// out the reading of the inputs, and that the run keeps to one thread.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "conformance.hpp"
#include "input_cases.hpp"
#include "program_under_test.hpp"
#include "scratch_directory.hpp"
#include "stalled_pipe.hpp"
#include "timing_line_form.hpp"

namespace matrix_bench {

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t first_run_size = 32;
// The kernel time aimed at for the run that shows threads and units: long
// enough that a second thread shows in the CPU time, short for the C++
// programs (their runs reach the largest sizes below first).
constexpr double timing_run_target_ms = 150;
// No single thread does more: a time implying more was not in milliseconds.
constexpr double most_flops_per_second = 1e12;
constexpr auto input_stall = 300ms;
// The share of the stall whose appearance in the time fails the check.
constexpr double stall_share_seen = 0.8;

std::int32_t largest_timing_size(Program program) {
    switch (program) {
        case Program::gauss_jordan: return 512;
        case Program::dense_product: return 768;
        case Program::dense_addition: return 2048;
    }
    return first_run_size;
}

// Floating-point operations no correct kernel can do without: at least n³
// multiplications and as many additions for the product and the inversion.
std::optional<double> least_flops(Program program, std::int32_t n) {
    if (program == Program::dense_addition) return std::nullopt;
    return 2.0 * n * n * n;
}

// A size at which the program's kernel should take about the target time,
// scaled from the first run (n³ work, or n² for the addition).
std::int32_t timing_run_size(const ProgramUnderTest& program) {
    const FirstRun& first = *program.first_run;
    if (!first.kernel_ms) return first.n;
    const double exponent = program.program == Program::dense_addition ? 0.5 : 1.0 / 3;
    const double scale = std::pow(timing_run_target_ms / std::max(*first.kernel_ms, 1e-3), exponent);
    const double n = std::clamp(first.n * scale, double(first.n),
                                double(largest_timing_size(program.program)));
    return static_cast<std::int32_t>(n);
}

std::vector<std::string> ended_well(const ObservedRun& run) {
    if (const auto ending = abnormal_end(run)) return {*ending};
    if (run.child.exit_status != 0)
        return {fmt::format("exit status {} on valid inputs, expected 0", run.child.exit_status)};
    return {};
}

// The time of the timing line, read from the first line alone: a second
// line fails the timing-line check, and the time can still be judged.
std::optional<double> kernel_time(const ObservedRun& run, std::vector<std::string>& problems) {
    const std::string& out = run.child.out;
    const auto end = out.find('\n');
    const TimingLineReading reading =
        read_timing_line(end == std::string::npos ? out : out.substr(0, end + 1));
    if (!reading.line) {
        problems.push_back("no timing line to judge: " + reading.problem);
        return std::nullopt;
    }
    return reading.line->ms;
}

}  // namespace

CheckResult first_run_check(ProgramUnderTest& program) {
    const std::string expected = fmt::format(
        "default inputs of n = {}: exit status 0, standard output exactly "
        "{{\"execution_time_ms\": <ms>}} and a line feed, <ms> a non-negative JSON number, "
        "nothing on standard error",
        first_run_size);
    const ScratchDirectory directory(scratch_parent(program));
    write_default_inputs(program.program, first_run_size, directory.path());
    FirstRun first{first_run_size, run_program(program, directory.path()), std::nullopt};
    std::vector<std::string> problems = ended_well(first.run);
    const TimingLineReading reading = read_timing_line(first.run.child.out);
    if (!reading.line) problems.push_back(reading.problem);
    if (!first.run.child.err.empty())
        problems.push_back("standard error not empty on success: " + excerpt(first.run.child.err));
    CheckResult result = judged(program, "timing-line", expected, problems, &first.run);
    if (reading.line)
        if (const auto note = number_format_note(*reading.line))
            result.information.push_back(*note);
    std::vector<std::string> unread;
    first.kernel_ms = kernel_time(first.run, unread);
    program.first_run = std::move(first);
    return result;
}

std::vector<CheckResult> time_checks(ProgramUnderTest& program) {
    std::vector<CheckResult> results;
    const std::int32_t n = timing_run_size(program);
    const std::string units_expected = fmt::format(
        "default inputs of n = {}: a printed time no larger than the run's wall time, and "
        "implying no more than 1 TFLOP/s: milliseconds",
        n);
    const std::string thread_expected = fmt::format(
        "default inputs of n = {}: CPU time no larger than wall time + 10 % + 20 ms (+ what "
        "the first run's start-up took beyond its wall time): one thread",
        n);
    const std::string stall_expected = fmt::format(
        "default inputs of n = {}, the last input through a named pipe that stalls {} ms before "
        "its last 4 bytes: exit status 0 and a time less than {:.0f} ms above the first run's: "
        "reading is not timed",
        first_run_size, input_stall.count(), stall_share_seen * double(input_stall.count()));
    if (given_up(program)) {
        results.push_back(not_run(program, "time-in-milliseconds", units_expected));
        results.push_back(not_run(program, "single-thread", thread_expected));
        results.push_back(not_run(program, "time-excludes-reading", stall_expected));
        return results;
    }

    {
        const ScratchDirectory directory(scratch_parent(program));
        write_default_inputs(program.program, n, directory.path());
        const ObservedRun run = run_program(program, directory.path());
        std::vector<std::string> units = ended_well(run);
        if (units.empty()) {
            if (const auto ms = kernel_time(run, units)) {
                if (*ms > run.child.wall_ms)
                    units.push_back(fmt::format(
                        "the printed time {} exceeds the run's wall time of {:.1f} ms: not in "
                        "milliseconds (microseconds? nanoseconds?)",
                        *ms, run.child.wall_ms));
                const auto flops = least_flops(program.program, n);
                if (flops && *ms > 0 && *flops / (*ms / 1e3) > most_flops_per_second)
                    units.push_back(fmt::format(
                        "the printed time {} ms for at least {:.3g} floating-point operations "
                        "means more than 1 TFLOP/s on one thread: not in milliseconds "
                        "(seconds?)",
                        *ms, *flops));
            }
        }
        results.push_back(judged(program, "time-in-milliseconds", units_expected, units, &run));

        std::vector<std::string> threads = ended_well(run);
        const ChildRun& first = program.first_run->run.child;
        const double start_up_excess = std::max(0.0, first.cpu_ms - first.wall_ms);
        const double allowed = run.child.wall_ms * 1.1 + 20 + start_up_excess;
        if (threads.empty() && run.child.cpu_ms > allowed)
            threads.push_back(fmt::format(
                "CPU time {:.0f} ms over a wall time of {:.0f} ms (allowed {:.0f} ms): it ran "
                "on more than one CPU at once",
                run.child.cpu_ms, run.child.wall_ms, allowed));
        results.push_back(judged(program, "single-thread", thread_expected, threads, &run));
    }

    {
        const ScratchDirectory directory(scratch_parent(program));
        write_default_inputs(program.program, first_run_size, directory.path());
        const std::filesystem::path last = directory / input_files(program.program).back();
        std::string bytes;
        {
            std::ifstream in(last, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::filesystem::remove(last);
        std::optional<ObservedRun> run;
        std::vector<std::string> stall;
        {
            const StalledPipe pipe(last, bytes, input_stall);
            run = run_program(program, directory.path());
        }
        stall = ended_well(*run);
        const auto before = program.first_run->kernel_ms;
        if (stall.empty()) {
            if (const auto ms = kernel_time(*run, stall); ms && before) {
                const double limit = *before + stall_share_seen * double(input_stall.count());
                if (*ms >= limit)
                    stall.push_back(fmt::format(
                        "the time grew from {} ms to {} ms when the input stalled {} ms: it "
                        "times the reading of the inputs",
                        *before, *ms, input_stall.count()));
            }
        }
        results.push_back(judged(program, "time-excludes-reading", stall_expected, stall, &*run));
    }
    return results;
}

}  // namespace matrix_bench
