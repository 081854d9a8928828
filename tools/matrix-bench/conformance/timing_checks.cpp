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
#include "run_ending.hpp"
#include "run_expectations.hpp"
#include "scratch_directory.hpp"
#include "stalled_pipe.hpp"
#include "thread_judgement.hpp"
#include "thread_times.hpp"
#include "timing_line.hpp"

namespace matrix_bench {

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t first_run_size = 32;
// The largest timing run's printed time and its working thread's CPU
// time's growth from the first timing run aimed at: long enough that a time
// in seconds shows, and that a kernel's second thread stands clear of the
// allowance for a runtime's own threads.
constexpr double timing_run_target_ms = 150;
constexpr double timing_run_cpu_growth_ms = 400;
// No single thread does more: a time implying more was not in milliseconds.
constexpr double most_flops_per_second = 1e12;
// The share of the stall whose appearance in the time fails the check.
constexpr double stall_share_seen = 0.5;

// Large enough that a fast port computing on two threads still reaches the
// targets, so that its second thread's CPU time shows (single-thread).
std::int32_t largest_timing_size(Program program) {
    switch (program) {
        case Program::gauss_jordan:
            return 2048;
        case Program::dense_product:
            return 2560;
        case Program::dense_addition:
            return 1024;
    }
    return first_run_size;
}

// Floating-point operations no correct kernel can do without: those its
// loops count. The addition's throughput counts bytes, and a time too short
// for its few flops is not a unit's mistake that this could tell.
std::optional<double> least_flops(Program program, std::int32_t n) {
    const ProgramFacts& row = program_facts(program);
    if (row.throughput_measure != WorkMeasure::flops) return std::nullopt;
    return row.flops.at(n);
}

std::vector<std::string> ended_well(const ObservedRun& run) {
    if (const auto problem = success_ending_problem(run)) return {*problem};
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
    ThreadTimes threads;
    FirstRun first{first_run_size, run_program(program, directory.path()), std::nullopt,
                   std::nullopt};
    first.threads = threads.stop();
    std::vector<std::string> problems = ended_well(first.run);
    const TimingLineReading reading = read_timing_line(first.run.child.out);
    if (!reading.line) problems.push_back(reading.problem);
    if (!first.run.child.err.empty())
        problems.push_back(error_output_on_success(first.run.child.err));
    CheckResult result = judged(program, "timing-line", expected, problems, &first.run);
    if (reading.line)
        if (const auto note = number_format_note(*reading.line))
            result.information.push_back(*note);
    std::vector<std::string> unread;
    first.kernel_ms = kernel_time(first.run, unread);
    program.first_run = std::move(first);
    return result;
}

namespace {

// A run on the default inputs of side length n, with its printed time.
struct TimedRun {
    std::int32_t n = 0;
    ObservedRun run;
    std::optional<double> ms;
    std::optional<ThreadUse> threads;  // none where they could not be read
};

TimedRun timed_run(ProgramUnderTest& program, std::int32_t n) {
    const ScratchDirectory directory(scratch_parent(program));
    write_default_inputs(program.program, n, directory.path());
    ThreadTimes threads;
    TimedRun timed{n, run_program(program, directory.path()), std::nullopt, std::nullopt};
    timed.threads = threads.stop();
    std::vector<std::string> unread;
    timed.ms = kernel_time(timed.run, unread);
    return timed;
}

// Whether one run's time can be milliseconds: no larger than the run's
// wall time (microseconds, nanoseconds are), and not implying more
// operations per second than one thread does (seconds often are).
void add_unit_problems(Program program, const TimedRun& timed, std::vector<std::string>& problems) {
    if (!timed.ms) return;
    const double ms = *timed.ms;
    if (ms > timed.run.child.wall_ms)
        problems.push_back(fmt::format(
            "n = {}: the printed time {} exceeds the run's wall time of {:.1f} ms: not in "
            "milliseconds (microseconds? nanoseconds?)",
            timed.n, ms, timed.run.child.wall_ms));
    const auto flops = least_flops(program, timed.n);
    if (flops && ms > 0 && *flops / (ms / 1e3) > most_flops_per_second)
        problems.push_back(fmt::format(
            "n = {}: the printed time {} ms for at least {:.3g} floating-point operations means "
            "more than 1 TFLOP/s on one thread: not in milliseconds (seconds?)",
            timed.n, ms, *flops));
}

// The least share of the CPU time's growth that a printed time in
// milliseconds grows by: halfway, on a log scale, between a time in
// milliseconds (growing as the CPU time does) and one in seconds (growing a
// thousandth as much), so that start-up noise of up to about 30 times the
// kernel's own growth is not taken for a unit.
constexpr double least_printed_share_of_cpu_growth = 1.0 / 32;

// The CPU time of the run's one working thread, wherever its runtime moved
// it: the run's CPU time less what was computed beside it (a JIT
// compiler's, a collector's threads); the run's whole CPU time where its
// threads could not be read.
double working_thread_ms(const TimedRun& run) {
    return run.threads ? run.threads->one_thread_ms() : run.run.child.cpu_ms;
}

// Between two sizes the working thread's CPU time grows by about the
// kernel's growth (the CPU time, unlike the wall time, does not grow while
// the run waits for a CPU on a busy machine, and a JIT's threads that
// compile beside it are left out); a printed time that grows by far less is
// in a larger unit. Judged between the first and the largest run, where the
// kernel's growth stands clear of the noise of starting a process (which
// alone can exceed 100 ms under a sanitizer on a busy machine); for the
// addition's small kernel it never does.
// The growths, in words, go to `information` where they pass.
void add_growth_problem(Program program, const TimedRun& small, const TimedRun& large,
                        std::vector<std::string>& problems, std::vector<std::string>& information) {
    if (!small.ms || !large.ms || program_facts(program).flops.degree() < 3) return;
    const double cpu_growth = working_thread_ms(large) - working_thread_ms(small);
    const double printed_growth = *large.ms - *small.ms;
    const std::string growths = fmt::format(
        "from n = {} to n = {} the working thread's CPU time grew by {:.0f} ms and the printed "
        "time by {:.3g} ms",
        small.n, large.n, cpu_growth, printed_growth);
    if (cpu_growth < 100)
        information.push_back(growths + " (judged from 100 ms)");
    else if (printed_growth < least_printed_share_of_cpu_growth * cpu_growth)
        problems.push_back(growths + ": not in milliseconds (seconds?)");
    else
        information.push_back(fmt::format("{} (at least {:.0f} ms needed)", growths,
                                          least_printed_share_of_cpu_growth * cpu_growth));
}

// The kernel on one thread: failed where the threads computed at once,
// not judged where the machine could not tell (the reason in happened),
// passed with the figures it rests on.
CheckResult single_thread_check(const ProgramUnderTest& program, const TimedRun& first,
                                const std::vector<TimedRun>& runs, const std::string& expected) {
    std::vector<std::string> problems = ended_well(runs.back().run);
    std::vector<SizedThreadUse> uses{{first.n, first.ms, first.threads}};
    for (const TimedRun& run : runs) uses.push_back({run.n, run.ms, run.threads});
    const ThreadJudgement judgement = judge_threads(uses);
    using Verdict = ThreadJudgement::Verdict;
    if (problems.empty() && judgement.verdict == Verdict::several_threads)
        problems.push_back(judgement.figures + ": the kernel ran on more than one thread");
    CheckResult result = judged(program, "single-thread", expected, problems, &runs.back().run);
    if (!problems.empty()) return result;
    if (judgement.verdict == Verdict::not_judged) {
        result.outcome = CheckResult::Outcome::not_judged;
        result.happened = "not judged: " + judgement.figures;
    } else {
        result.information.push_back(judgement.figures);
    }
    return result;
}

// Runs at growing sizes until the printed time and the CPU time's growth
// from the first of them reach their targets, or the size its largest. Each
// step at most doubles the side length, and none is taken once a run's
// wall time, times 16 (doubling costs up to 8 times the work, and a busy
// machine adds its share), would pass the time limit: a printed time in the
// wrong unit cannot drive the size into a run that times out.
std::vector<TimedRun> growing_runs(ProgramUnderTest& program, TimedRun probe) {
    std::vector<TimedRun> runs{std::move(probe)};
    const double exponent = 1.0 / program_facts(program.program).flops.degree();
    const std::int32_t largest = largest_timing_size(program.program);
    const double limit_ms = program.settings->timeout_seconds * 1e3;
    while (true) {
        const TimedRun& last = runs.back();
        if (!last.ms || last.n >= largest || last.run.child.wall_ms * 16 > limit_ms) break;
        // The CPU time's growth too: on a busy machine the printed time
        // grows by the waits, and a kernel split over threads takes less.
        // The working thread's, so that a kernel's second thread grows as
        // far as a single thread would.
        const double cpu_growth = working_thread_ms(last) - working_thread_ms(runs.front());
        const double reached =
            std::min(*last.ms / timing_run_target_ms, cpu_growth / timing_run_cpu_growth_ms);
        if (reached >= 1) break;
        const double factor = std::min(2.0, std::pow(1 / std::max(reached, 1e-6), exponent));
        const auto n = std::min(largest, static_cast<std::int32_t>(last.n * factor));
        if (n <= last.n) break;
        runs.push_back(timed_run(program, n));
    }
    return runs;
}

// single-thread compares the largest run with those of at most half its
// side length; where the growing sizes passed far below half (256, then
// 512 and 880), one more run at half of it, so that a runtime's compiler
// threads, which a short run's exit cuts off, have had about the time to
// finish their work there too. Kept in the order of side lengths.
void add_half_size_run(ProgramUnderTest& program, std::vector<TimedRun>& runs) {
    const std::int32_t half = runs.back().n / 2;
    std::int32_t below = 0;
    for (const TimedRun& run : runs)
        if (run.n <= half) below = std::max(below, run.n);
    if (below >= half * 9 / 10 || given_up(program)) return;
    TimedRun run = timed_run(program, half);
    const auto place =
        std::find_if(runs.begin(), runs.end(), [half](const TimedRun& r) { return r.n > half; });
    runs.insert(place, std::move(run));
}

// The least time printed by the runs before the stalled one, and by one more
// of the stalled run's size taken just before it: the least, because a
// machine's noise only ever adds to a time, and a baseline that the noise
// raised would hide the stall.
std::optional<double> least_time_before(ProgramUnderTest& program,
                                        const std::vector<TimedRun>& runs) {
    std::optional<double> least = program.first_run->kernel_ms;
    const TimedRun fresh = timed_run(program, first_run_size);
    const auto lower = [&least](const std::optional<double>& ms) {
        if (ms && (!least || *ms < *least)) least = ms;
    };
    lower(fresh.ms);
    for (const TimedRun& run : runs) lower(run.ms);
    return least;
}

CheckResult stalled_input_check(ProgramUnderTest& program, const std::vector<TimedRun>& runs,
                                const std::string& expected) {
    const auto before = least_time_before(program, runs);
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
    {
        const StalledPipe pipe(last, bytes, input_stall);
        run = run_program(program, directory.path());
    }
    std::vector<std::string> problems = ended_well(*run);
    if (problems.empty())
        if (const auto ms = kernel_time(*run, problems); ms && before) {
            const double limit = *before + stall_share_seen * double(input_stall.count());
            if (*ms >= limit)
                problems.push_back(fmt::format(
                    "the time grew from {} ms (the least of the runs before) to {} ms when the "
                    "input stalled {} ms: it times "
                    "the reading of the inputs",
                    *before, *ms, input_stall.count()));
        }
    return judged(program, "time-excludes-reading", expected, problems, &*run);
}

}  // namespace

std::vector<CheckResult> time_checks(ProgramUnderTest& program) {
    std::vector<CheckResult> results;
    const std::string stall_expected = fmt::format(
        "default inputs of n = {}, the last input through a named pipe that stalls {} ms before "
        "its last 4 bytes: exit status 0 and a time less than {:.0f} ms above the least of the "
        "runs before: "
        "reading is not timed",
        first_run_size, input_stall.count(), stall_share_seen * double(input_stall.count()));
    const auto units_expected = [](std::int32_t n) {
        return fmt::format(
            "default inputs of n = {}, {} and more, up to {}: printed times no larger than "
            "the runs' wall times, implying no more than 1 TFLOP/s, and growing with the CPU "
            "time: milliseconds",
            first_run_size, 2 * first_run_size, n);
    };
    const auto thread_expected = [](std::int32_t n) {
        return fmt::format(
            "default inputs of n = {}: the CPU time computed while the threads wanted more "
            "than one CPU at once grown, from the most it was at half that side length or less "
            "(a runtime's own threads), by no more than {:.0f} % of the working thread's growth "
            "+ {:.0f} ms: the kernel on one thread",
            n, 100 * parallel_share_of_growth, parallel_noise_ms);
    };
    if (given_up(program)) {
        results.push_back(not_run(program, "time-in-milliseconds", units_expected(0)));
        results.push_back(not_run(program, "single-thread", thread_expected(0)));
        results.push_back(not_run(program, "time-excludes-reading", stall_expected));
        return results;
    }

    const TimedRun first{first_run_size, program.first_run->run, program.first_run->kernel_ms,
                         program.first_run->threads};
    std::vector<TimedRun> runs = growing_runs(program, timed_run(program, 2 * first_run_size));
    add_half_size_run(program, runs);
    const TimedRun& timed = runs.back();
    std::vector<std::string> units = ended_well(timed.run);
    add_unit_problems(program.program, first, units);
    for (const TimedRun& run : runs) add_unit_problems(program.program, run, units);
    std::vector<std::string> growths;
    add_growth_problem(program.program, first, runs.back(), units, growths);
    results.push_back(
        judged(program, "time-in-milliseconds", units_expected(timed.n), units, &timed.run));
    if (units.empty()) results.back().information = growths;

    results.push_back(single_thread_check(program, first, runs, thread_expected(timed.n)));

    if (given_up(program))
        results.push_back(not_run(program, "time-excludes-reading", stall_expected));
    else
        results.push_back(stalled_input_check(program, runs, stall_expected));
    return results;
}

}  // namespace matrix_bench
