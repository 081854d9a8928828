/*
 * Translates the options of a run into RunSettings and lists what would stop the run from
 * starting. run_settings fills in the defaults and gathers notes without printing them;
 * run_problems then looks at the finished suite, so a caller needs them in that order.
 */
#include "run_settings.hpp"

#include <fmt/format.h>

#include "child_process.hpp"
#include "command_notes.hpp"
#include "scratch_directory.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

StopRule stop_rule(const RunOptions& options) {
    StopRule stop;
    stop.runs = options.repetitions;
    // Percentages become fractions here: 2 percent is stored as 0.02.
    stop.precision = options.precision_percent / 100;
    stop.min_runs = options.min_runs;
    stop.occasions = options.occasions;
    stop.margin = options.margin_percent / 100;
    // -r N means N runs: no time limit unless one is asked for.
    stop.max_seconds = options.max_seconds;
    // The default limit applies only when neither was given: repetitions alone leave max_seconds
    // empty, and a limit asked for is kept with or without them.
    if (!options.repetitions && !options.max_seconds) stop.max_seconds = default_max_seconds;
    return stop;
}

// Fewer occasions than the precision waits for leave it nothing to stop.
std::optional<std::string> precision_out_of_reach(const StopRule& stop) {
    // A fixed number of runs does not wait for a precision, so there is nothing to warn of.
    // Reaching the minimum exactly is enough: with a minimum of 3, 2 occasions give the warning
    // and 3 do not.
    if (stop.runs || stop.occasions >= stop.min_occasions) return std::nullopt;
    return fmt::format(
        "--occasions {} turns off --precision: a case stops for its precision only after {} "
        "occasions; give --occasions {} or more",
        stop.occasions, stop.min_occasions, stop.min_occasions);
}

}  // namespace

RunSettings run_settings(const RunOptions& options, const fs::path& own_directory) {
    RunSettings run;
    SuiteSettings& suite = run.suite;
    suite.programs = programs_named_or_all(options.programs);
    suite.sizes = options.sizes;
    suite.stop = stop_rule(options);
    if (const auto warning = precision_out_of_reach(suite.stop))
        run.notes.push_back(warnings({*warning}).front());
    suite.seed = options.seed;
    for (const std::string& text : options.builds) {
        suite.builds.push_back(parse_build(text));
        // Needs suite.programs, which is why the programs are set before the builds are read.
        if (const auto note = use_programs_of_build_tree(suite.builds.back(), suite.programs))
            run.notes.push_back(*note);
    }
    // With no build named, the run measures the programs in its own directory.
    if (suite.builds.empty()) suite.builds.push_back({own_build_name, own_directory});
    suite.timeout_seconds = options.timeout_seconds;
    suite.run_limit_seconds = options.run_limit_seconds;
    suite.scratch_parent =
        options.scratch_parent.empty() ? default_scratch_parent() : options.scratch_parent;
    // Dereferenced without a test: the text must already be known to parse as a CPU request.
    run.cpu = *parse_cpu_request(options.cpu);
    // Only a CPU the user fixed goes into the suite here, so run_problems tests pinning for that
    // case alone.
    if (run.cpu.mode == CpuRequest::Mode::fixed) suite.cpu = run.cpu.cpu;
    suite.ignore_estimates = options.ignore_estimates;
    return run;
}

// Collects the problems instead of stopping at the first, so that the user sees them together; an
// empty list lets the run go on.
std::vector<std::string> run_problems(const SuiteSettings& settings) {
    std::vector<std::string> problems = build_problems(settings.builds, settings.programs);
    std::error_code error;
    // With the error_code overload a path that cannot be examined counts as no directory instead
    // of throwing.
    if (!fs::is_directory(settings.scratch_parent, error))
        problems.push_back("scratch directory " + settings.scratch_parent.string() +
                           " does not exist");
    if (settings.cpu)
        if (const auto problem = cpu_pinning_problem(*settings.cpu)) problems.push_back(*problem);
    return problems;
}

}  // namespace matrix_bench
