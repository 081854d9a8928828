#include "run_command.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <iostream>

#include "cold_warm_markdown.hpp"
#include "command_notes.hpp"
#include "cpu_busy.hpp"
#include "cpu_watch.hpp"
#include "huge_page_check.hpp"
#include "interrupts.hpp"
#include "limits_probe.hpp"
#include "other_runs.hpp"
#include "output_claim.hpp"
#include "provenance.hpp"
#include "report_markdown.hpp"
#include "results_files.hpp"
#include "run_estimate.hpp"
#include "scratch_directory.hpp"
#include "system_state.hpp"
#include "terminal_table.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

// Without -o, each run gets a directory of its own in here.
const fs::path default_results_parent = "results";

// Progress overwrites one line on a terminal, round by round; elsewhere (a
// log, a Slurm output file) it is one line per step, and the rounds of an
// occasion are one step.
struct ProgressLine {
    bool terminal = ::isatty(STDERR_FILENO) != 0;

    void show(const std::string& step) const {
        std::cerr << (terminal ? "\r\033[K" : "") << step << (terminal ? "" : "\n") << std::flush;
    }
    // Before any other line, so that it does not run into the progress.
    void clear() const {
        if (terminal) std::cerr << "\r\033[K";
    }
};

// The CPU for the runs, chosen or checked, and what the user should know of it.
void watch_cpu(ResultSet& results, const RunSettings& run) {
    std::vector<std::string> cpu_lines;
    // The probe may drift between cases by the precision asked of the medians.
    results.cpu = start_cpu_watch(run.cpu, run.suite.stop.precision, cpu_lines);
    results.system_before->busy_shares = results.cpu->busy_at_start;
    const int occasions = planned_occasions(run.suite.stop);
    if (run.cpu.mode == CpuRequest::Mode::automatic && results.cpu->cpu && occasions > 1 &&
        !cpu_lines.empty())
        cpu_lines.front() +=
            fmt::format("; chosen again before each of the {} occasions", occasions);
    print_notes(cpu_lines);
    print_notes(warnings(busy_warnings(*results.cpu)));
}

// The run's record before its first case: the machine, its state and CPU,
// other runs measuring beside it, and the builds.
ResultSet start_record(RunSettings& run, const fs::path& own_directory) {
    ResultSet results;
    results.context = describe_context();
    run.suite.run_id = fmt::format("{}/{}/{}", results.context.machine.host_name,
                                   results.context.date, ::getpid());
    results.complete = false;
    results.planned_cases = run.suite.programs.size() * run.suite.sizes.size();
    results.system_before = read_system_state();
    watch_cpu(results, run);
    results.context.machine.limits = measure_machine_limits(results.cpu->cpu);
    print_notes({describe_limits(*results.context.machine.limits)});
    print_notes(warnings(noise_warnings(*results.system_before)));
    for (const OtherRun& other : other_matrix_bench_runs())
        results.other_runs.push_back(describe_other_run(other));
    if (!results.other_runs.empty()) {
        results.notes.push_back(fmt::format(
            "another matrix-bench was measuring on this machine as this run started ({}): "
            "each disturbs the other's timings",
            fmt::join(results.other_runs, "; ")));
        print_notes(warnings({results.notes.back()}));
    }
    if (const auto warning = long_run_warning(run.suite)) print_notes(warnings({*warning}));
    std::error_code error;
    for (const Build& build : run.suite.builds)
        results.builds.push_back(describe_build(
            build, run.suite.programs, fs::equivalent(build.directory, own_directory, error)));
    return results;
}

// Each result's limit on the machine measured.
void set_against_machine(ResultSet& results) {
    if (!results.context.machine.limits) return;
    for (CaseResult& result : results.results)
        result.limit = case_limit(result.program, result.n, *results.context.machine.limits);
}

// Runs the suite into `results`, whose files are rewritten after each case's
// occasion so that a crash loses at most the occasion under way.
void measure_suite(const SuiteSettings& settings, ResultSet& results,
                   const fs::path& output_directory, const ProgressLine& progress) {
    const auto cpu_times_at_start = read_cpu_times();
    SuiteCallbacks callbacks;
    callbacks.progress_each_round = progress.terminal;
    callbacks.progress = [&](const std::string& step) { progress.show(step); };
    callbacks.cpu_for_occasion = [&](int occasion) {
        return cpu_for_occasion(*results.cpu, occasion);
    };
    // Drifts are recorded as they come and said once, under the table.
    callbacks.occasion_of_case_done = [&](Program program, std::int32_t n, int occasion) {
        probe_after_case(*results.cpu, fmt::format("{} n={}", program_name(program), n), occasion);
    };
    callbacks.results_so_far = [&](const std::vector<CaseResult>& so_far) {
        results.results = so_far;
        set_against_machine(results);
        try {
            write_results_files({results, comparison_of(results)}, output_directory);
        } catch (const std::exception& error) {
            progress.clear();
            print_notes({error.what()});
        }
    };
    results.results = run_suite(settings, callbacks);
    set_against_machine(results);
    progress.clear();
    // The scratch directories are gone once run_suite has unwound; this
    // catches any that something kept alive.
    if (interrupted()) remove_live_scratch_directories();
    results.complete = !interrupted();
    results.interrupted_by = received_signal();
    results.system_after = read_system_state();
    if (const auto cpu_times_at_end = read_cpu_times(); cpu_times_at_start && cpu_times_at_end)
        results.busy_during_run = busy_shares_between(*cpu_times_at_start, *cpu_times_at_end);
}

// The table, the notes under it and the reports; the exit status. `wide`:
// the whole table, as in results.md, in place of the one that fits a terminal.
// `ladder`: the sizes were climbed (--run-limit), and the table of each
// build's cold and warm figures stands for the table of every case.
int finish_run(ResultSet& results, const fs::path& output_directory, bool wide, bool ladder) {
    std::vector<std::string> movement = machine_movement(*results.cpu);
    for (std::string& note : huge_page_notes(results.results, results.context.machine.huge_pages))
        movement.push_back(std::move(note));
    results.notes.insert(results.notes.end(), movement.begin(), movement.end());
    const Comparison comparison = comparison_of(results);
    const ReportInput input{results, comparison};
    const auto cold_warm =
        ladder ? cold_warm_table(comparison, last_level_cache_bytes(results.context.machine))
               : std::nullopt;
    if (wide) {
        std::cout << comparison_markdown(comparison);
        print_notes(movement);
    } else if (cold_warm) {
        // A ladder's table of every case and build runs to hundreds of rows:
        // the terminal shows the table of builds, the cases stay in results.md.
        std::cout << terminal_summary(comparison, "results.md, or run --wide");
    } else {
        std::cout << terminal_table(comparison, "results.md, or run --wide");
    }
    if (cold_warm) std::cout << "\n" << cold_warm_markdown(*cold_warm, wide);
    // Drawing the plots runs gnuplot, which an interrupt would stop at once.
    if (results.complete)
        print_notes(write_reports(input, output_directory));
    else
        write_results_files(input, output_directory);
    std::cout << "\nResults written to " << output_directory.string() << "/\n";
    if (interrupted()) {
        print_notes({fmt::format(
            "interrupted by {}: {} of {} cases finished, their results "
            "written and marked incomplete",
            signal_name(received_signal()), comparison.cases.size(), results.planned_cases)});
        return interrupted_exit_status();
    }
    return exit_status_of(results.results);
}

}  // namespace

int run_command(const RunOptions& options, const fs::path& own_directory) {
    RunSettings run = run_settings(options, own_directory);
    print_notes(run.notes);
    std::vector<std::string> problems = run_problems(run.suite);
    // Created last: a refused run leaves no directory behind. Locked until
    // the run returns, however it returns.
    std::optional<OutputClaim> output;
    if (problems.empty()) {
        auto claim =
            claim_output_directory(options.output_directory, default_results_parent, options.force);
        if (auto* refusal = std::get_if<std::string>(&claim))
            problems.push_back(*refusal);
        else
            output.emplace(std::move(std::get<OutputClaim>(claim)));
    }
    if (!problems.empty()) {
        print_notes(problems);
        return usage_error;
    }
    print_notes(output->notes);

    ResultSet results = start_record(run, own_directory);
    const ProgressLine progress;
    measure_suite(run.suite, results, output->directory, progress);
    return finish_run(results, output->directory, options.wide,
                      options.run_limit_seconds.has_value());
}

}  // namespace matrix_bench
