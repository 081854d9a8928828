#include "case_rounds.hpp"

#include <fmt/format.h>
#include <signal.h>

#include <algorithm>

#include "internal_check.hpp"
#include "interrupts.hpp"
#include "occasion_interval.hpp"
#include "output_excerpt.hpp"
#include "run_ending.hpp"
#include "timing_line.hpp"

namespace matrix_bench {

namespace {

// The warm-up. Measured per program and size (two series of 15 pinned runs
// straight after the inputs were written, on a busy machine): the first
// run was up to 1.8 times slower than the later ones in one series
// (gauss-jordan n = 512, 27 against 15 ms), the first two 6 to 8 times
// slower in the other (gauss-jordan n = 256, 13.9 and 9.8 against 1.7 to
// 3.5 ms), the third on a par in both. Hence two warm-up runs for every
// build and case, at its first occasion: later occasions find the inputs
// long written.
constexpr int warm_up_runs = 2;

}  // namespace

CaseRounds::CaseRounds(const SuiteSettings& settings, Program program, std::int32_t n, CaseFit fit,
                       ProgramRunner& runner, PlaceRun place)
    : settings_(settings),
      program_(program),
      fit_(std::move(fit)),
      runner_(runner),
      place_(std::move(place)),
      measured_seconds_(settings.builds.size(), 0.0) {
    for (const Build& build : settings.builds) {
        programs_.push_back(build.directory / program_name(program));
        results_.push_back(stamped_result(settings, build, program, n));
    }
}

// One run of a build; its figures, or nothing when it failed, which its
// result then says.
std::optional<MeasuredRun> CaseRounds::run_once(std::size_t build, std::optional<int> cpu,
                                                bool varied) {
    const RunPlacement placement = place_(build, varied);
    ChildOptions options;
    options.working_directory = placement.directory;
    options.timeout_seconds = settings_.timeout_seconds;
    options.cpu = cpu;
    options.output_limit_bytes = output_limit_bytes;
    options.address_space_limit = fit_.address_space_limit;
    if (placement.setup)
        options.environment = setup_environment(*placement.setup, placement.directory);
    const ChildRun run = runner_.run(programs_[build], options);
    CaseResult& result = results_[build];
    if (auto failure = run_failure(run, settings_.timeout_seconds)) {
        // matrix-bench kills only on a timeout, an overflow or an interrupt:
        // a SIGKILL at any other time came from elsewhere.
        const bool killed_by_system = run_ending(run) == RunEnding::killed_by_signal &&
                                      run.signal == SIGKILL && !interrupted();
        if (killed_by_system || run.exit_status == 1)
            if (const auto cause = likely_out_of_memory(fit_, killed_by_system))
                failure->text += " (" + *cause + ")";
        fail(result, failure->kind, failure->text);
        result.failure_stderr = output_excerpt(run.err);
        result.failure_stdout = output_excerpt(run.out);
        return std::nullopt;
    }
    result.peak_resident_kib = std::max(result.peak_resident_kib, run.peak_resident_kib);
    MeasuredRun measured;
    // run_failure found the timing line.
    measured.kernel_ms = checked(read_timing_line(run.out).line).ms;
    measured.wall_ms = run.wall_ms;
    measured.setup = placement.setup;
    return measured;
}

void CaseRounds::read_huge_pages(std::size_t build, std::optional<int> cpu) {
    ChildOptions options;
    options.working_directory = place_(build, false).directory;
    options.timeout_seconds = settings_.timeout_seconds;
    options.cpu = cpu;
    if (const auto use = runner_.run_for_huge_pages(programs_[build], options)) {
        results_[build].huge_page_kib = use->huge_page_kib;
        results_[build].huge_pages_asked = use->advised;
    }
}

bool CaseRounds::warm_up(std::optional<int> cpu, const Progress& progress) {
    for (std::size_t b = 0; b < results_.size(); ++b) {
        progress(results_[b].build + " warm-up");
        for (int run = 1; run < warm_up_runs && still_running(results_[b]) && !interrupted(); ++run)
            run_once(b, cpu, false);
        // The last warm-up run reads the huge pages the matrices got.
        if (still_running(results_[b]) && !interrupted()) read_huge_pages(b, cpu);
        if (interrupted()) return false;
    }
    return true;
}

std::string CaseRounds::round_progress(int occasion) const {
    std::string text = fmt::format("occasion {}/{}, round {}", occasion + 1,
                                   planned_occasions(settings_.stop), rounds_ + 1);
    const bool several = results_.size() > 1;
    if (summaries_.empty()) return text;  // no occasion ended yet
    const std::vector<double> logs =
        several ? present(summaries_[1].log_ratios) : summaries_.front().log_medians;
    // Over two or three occasions the t-interval is mostly Student's
    // quantile (±3000 % is common): shown only once the stop rule may act
    // on it.
    if (static_cast<int>(logs.size()) < settings_.stop.min_occasions) return text;
    // With -r N no precision is asked for, so none is waited for.
    if (const auto estimate = occasion_interval(logs))
        text += fmt::format(" ({} ±{:.2f} %{})", several ? "ratio" : "median",
                            100 * relative_half_width_of(*estimate),
                            settings_.stop.runs
                                ? std::string()
                                : fmt::format(", until ±{:g} %", 100 * settings_.stop.precision));
    return text;
}

// Each build's occasions summed up, and the case's measure for the stop
// rule: of the builds still running.
CaseMeasure CaseRounds::measure_after_occasion(int occasion) {
    const TimesByOccasion baseline = times_by_occasion(results_.front().runs);
    summaries_.clear();
    for (std::size_t b = 0; b < results_.size(); ++b)
        summaries_.push_back(
            summarise_occasions(times_by_occasion(results_[b].runs), b > 0 ? &baseline : nullptr));
    CaseMeasure measure;
    measure.occasions_done = occasion + 1;
    bool first_running = true;
    for (std::size_t b = 0; b < results_.size(); ++b) {
        if (!still_running(results_[b])) continue;
        measure.runs = std::max(measure.runs, static_cast<int>(results_[b].runs.size()));
        measure.measured_seconds = first_running
                                       ? measured_seconds_[b]
                                       : std::min(measure.measured_seconds, measured_seconds_[b]);
        first_running = false;
        measure.log_medians.push_back(summaries_[b].log_medians);
        if (b > 0 && still_running(results_.front()))
            measure.log_ratios.push_back(present(summaries_[b].log_ratios));
    }
    return measure;
}

// Each build still running stops with the case's reason, but one that
// spent its time before the case ended stopped at the limit.
void CaseRounds::label_stops(StopReason reason) {
    for (std::size_t b = 0; b < results_.size(); ++b) {
        CaseResult& result = results_[b];
        if (!still_running(result)) continue;
        const bool spent = settings_.stop.max_seconds &&
                           measured_seconds_[b] >= *settings_.stop.max_seconds &&
                           static_cast<int>(result.runs.size()) >= fewest_limited_runs;
        result.stopped_by = spent ? StopReason::time_limit : reason;
    }
}

bool CaseRounds::run_occasion(int occasion, std::optional<int> cpu, const Progress& progress,
                              bool each_round) {
    std::vector<OccasionProgress> states(results_.size());
    for (std::size_t b = 0; b < results_.size(); ++b) {
        states[b].occasion = occasion;
        states[b].runs_before = static_cast<int>(results_[b].runs.size());
        states[b].seconds_before = measured_seconds_[b];
    }
    const auto needs_round = [&](std::size_t b) {
        return still_running(results_[b]) && occasion_needs_round(settings_.stop, states[b]);
    };
    // Lockstep: each build that needs a run runs once per round. A build
    // whose time is spent sits out the rounds left, which are always the
    // last of the occasion, so each build's i-th run of an occasion shares
    // its round with every other build's i-th. A build that fails drops
    // out; the others go on.
    const auto any_needs_round = [&] {
        for (std::size_t b = 0; b < results_.size(); ++b)
            if (needs_round(b)) return true;
        return false;
    };
    int rounds_in_occasion = 0;
    while (any_needs_round()) {
        if (each_round || rounds_in_occasion == 0) progress(round_progress(occasion));
        for (std::size_t b : round_order(results_.size(), rounds_)) {
            if (!needs_round(b)) continue;
            std::optional<MeasuredRun> run = run_once(b, cpu, true);
            if (interrupted()) return false;
            if (!run) continue;
            run->occasion = occasion;
            run->round = rounds_;
            measured_seconds_[b] += run->wall_ms / 1000;
            results_[b].runs.push_back(*run);
            states[b].seconds_in_occasion += run->wall_ms / 1000;
            ++states[b].runs_in_occasion;
        }
        ++rounds_;
        ++rounds_in_occasion;
    }
    const bool running =
        std::any_of(results_.begin(), results_.end(),
                    [](const CaseResult& result) { return still_running(result); });
    const StopReason reason =
        running ? case_stop_reason(settings_.stop, measure_after_occasion(occasion))
                : StopReason::none;
    finished_ = !running || reason != StopReason::none;
    if (finished_) label_stops(reason);
    return true;
}

}  // namespace matrix_bench
