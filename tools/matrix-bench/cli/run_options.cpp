/*
 * Registers the `run` subcommand and binds each of its options to a field of one RunOptions, which
 * the parser fills when the command line is parsed. Values are checked during parsing, so a bad
 * one is refused before any case starts. Defaults shown in the help are read from the fields at
 * registration, so the fields must hold them by then. Several help texts are formatted from the
 * constants of the statistics and the stop rule, which keeps the numbers in step with the code.
 */
#include "run_options.hpp"

#include <fmt/format.h>

#include "cpu_choice.hpp"
#include "option_checks.hpp"
#include "programs.hpp"
#include "statistics.hpp"
#include "stop_rule.hpp"

namespace matrix_bench {

// Built from the program list on each call, so a program added there is accepted and suggested
// here with no second list to update.
CLI::Validator program_check() { return known_name(program_names(), "program"); }

namespace {

// What a case measures, and when it stops.
void add_measuring_options(CLI::App& command, RunOptions& options) {
    command.add_option("-p,--programs", options.programs, "Programs to run (default: all)")
        ->delimiter(',')
        ->check(program_check());
    // The delimiter splits "64,128" into two values before the check runs, so each side length is
    // judged, and refused, on its own.
    command.add_option("-n,--sizes", options.sizes, "Side lengths")
        ->delimiter(',')
        ->check(side_length(largest_side_length))
        ->capture_default_str();
    // No default is captured: leaving this option out is a choice of its own, to run until the
    // precision or the time limit ends the case, and the help says so in words.
    command
        .add_option("-r,--repetitions", options.repetitions,
                    "Exactly this many measured runs per case and build (default: run until "
                    "--precision is reached or --max-time is spent)")
        ->check(CLI::Range(1, largest_run_count));
    // The index in {0:g} lets one argument fill both places. The range starts above zero because
    // an interval of no width is not a target that timings can be expected to reach.
    command
        .add_option("--precision", options.precision_percent,
                    fmt::format("Run until the {0:g} % interval of the kernel median lies within "
                                "± this percentage of the median; with several builds, until "
                                "every ratio's {0:g} % interval lies within it or the ratio is "
                                "called faster or slower",
                                confidence_percent))
        ->check(CLI::Range(0.01, 100.0))
        ->capture_default_str();
    command
        .add_option("--min-runs", options.min_runs,
                    "Fewest measured runs before the precision may end a case")
        ->check(CLI::Range(1, largest_run_count))
        ->capture_default_str();
    // The bound in the help comes from a default-constructed StopRule, so it follows the rule when
    // that changes. Values below it are still accepted; the precision just does not end a case
    // then.
    command
        .add_option("--occasions", options.occasions,
                    fmt::format("Passes over the cases, each a separate stretch of the run on a "
                                "CPU chosen anew; the intervals come from the occasions' "
                                "estimates; below {} the precision never ends a case",
                                StopRule{}.min_occasions))
        ->check(CLI::Range(1, 100))
        ->capture_default_str();
    // Zero is allowed here, unlike for the precision: it leaves no band around 1 in which a ratio
    // could count as the same.
    command
        .add_option("--margin", options.margin_percent,
                    fmt::format("A ratio whose {:g} % interval lies within ± this percentage "
                                "of 1 reads `same`; faster or slower needs a ratio beyond it",
                                confidence_percent))
        ->check(CLI::Range(0.0, 100.0))
        ->capture_default_str();
    // Both names set the same field. The default depends on whether -r is given, which is not
    // known at registration, so the help states both cases and no value is captured.
    command
        .add_option("--max-time,--budget", options.max_seconds,
                    fmt::format("Measured seconds per case and build (the wall times of its "
                                "runs): stop once spent, but not before {} runs (default: {:g} "
                                "without -r, none with -r)",
                                fewest_limited_runs, default_max_seconds))
        ->check(CLI::PositiveNumber);
    command.add_option("-s,--seed", options.seed, "Seed of the generated inputs")
        ->capture_default_str();
}

// Which builds, where the results go, and how the runs are kept apart.
void add_setup_options(CLI::App& command, RunOptions& options) {
    // Without this last setting an option that collects several values would also swallow the
    // arguments after its first one. With it, each -b takes one value, and comparing two builds
    // needs -b twice.
    command
        .add_option("-b,--build,--bin", options.builds,
                    "A build to measure, NAME=DIR or DIR (named after the directory), DIR holding "
                    "the three programs; repeat to compare builds, the first being the baseline "
                    "(default: the programs beside matrix-bench, named this-build)")
        ->allow_extra_args(false);
    command.add_option(
        "-o,--output", options.output_directory,
        "Directory for results.md, .csv, .json and plots; created, checked and locked before "
        "the first case, and the results rewritten after every occasion of every case; refused "
        "when it holds results.json already (see --force) (default: a new directory "
        "results/DATE-TIME, with the link results/latest to it)");
    command.add_flag("--wide", options.wide,
                     "Print the whole table (every column and note, as in results.md) instead "
                     "of the one that fits a terminal");
    command.add_flag("--force", options.force,
                     "Replace the results of an earlier run in the -o directory");
    command.add_flag("--ignore-estimates", options.ignore_estimates,
                     "Run cases that do not fit the memory available or whose runs are estimated "
                     "far beyond --timeout; their programs still run under the memory limit");
    command
        .add_option("--timeout", options.timeout_seconds,
                    "Longest wall time of one program run, in seconds; on expiry the program "
                    "and all it started are killed and its case fails")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    // Optional, with no default captured: when it is left out, no size is skipped on a prediction.
    // Zero and negative limits are refused.
    command
        .add_option("--run-limit", options.run_limit_seconds,
                    "Climb each program's sizes from the smallest, and leave a build out of the "
                    "sizes where one of its runs, predicted from the size below, would take "
                    "longer than this many seconds (default: every build at every size)")
        ->check(CLI::PositiveNumber);
    command.add_option("--scratch", options.scratch_parent,
                       "Where inputs are generated and programs run (default: $TMPDIR, else /tmp)");
    // The check only asks whether the text parses as a request and drops the parsed result; what
    // the option stores is its own value. The last argument is the form shown in the help.
    command
        .add_option("--cpu", options.cpu,
                    "auto: pin every program run to the fastest quiet CPU, chosen anew before "
                    "every occasion and probed after each case's occasion; N: pin to CPU N; "
                    "none: do not pin")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return parse_cpu_request(text) ? std::string()
                                               : "expected auto, none or a CPU number";
            },
            "auto|none|N"))
        ->capture_default_str();
}

}  // namespace

// The parser keeps references into `options`, so that object must outlive the parsing of the
// command line. The subcommand belongs to `app`: the pointer returned is for the caller to query
// and must not be deleted.
CLI::App* add_run(CLI::App& app, RunOptions& options) {
    CLI::App* command = app.add_subcommand(
        "run",
        "Generate inputs, run each program after a warm-up until its median is known, verify, "
        "report");
    add_measuring_options(*command, options);
    add_setup_options(*command, options);
    return command;
}

}  // namespace matrix_bench
