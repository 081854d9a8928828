// matrix-bench: generates inputs for the benchmark programs, verifies their
// results, runs the whole suite on one or several builds with a table of
// figures, and compares saved results.
#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "builds.hpp"
#include "child_process.hpp"
#include "comparison.hpp"
#include "conform_command.hpp"
#include "cpu_busy.hpp"
#include "cpu_choice.hpp"
#include "cpu_watch.hpp"
#include "input_generation.hpp"
#include "interrupts.hpp"
#include "other_runs.hpp"
#include "output_claim.hpp"
#include "program_path.hpp"
#include "provenance.hpp"
#include "report_markdown.hpp"
#include "terminal_table.hpp"
#include "results_files.hpp"
#include "run_context.hpp"
#include "run_estimate.hpp"
#include "machines_markdown.hpp"
#include "saved_results.hpp"
#include "scratch_directory.hpp"
#include "suite_run.hpp"
#include "system_state.hpp"
#include "usage_hints.hpp"
#include "verification.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

constexpr int usage_error = 2;

// Without -o, each run gets a directory of its own in here.
const fs::path default_results_parent = "results";

// Measured seconds per case and build when neither -r nor --max-time is
// given. On a machine so busy that no default case reached ±1 %, a 5 s limit
// gave whole default runs of 55.6 to 62 s: 45 s of measured runs and 10 to
// 16 s for the warm-ups, inputs, verification and reports. 4 s keeps even
// that case near a minute; on a quiet machine steady cases stop far sooner.
constexpr double default_max_seconds = 4;

// The directory of this executable, where the programs are built beside it;
// set first thing in main.
fs::path own_directory;

Program parse_program(const std::string& name) { return *program_named(name); }

struct GenerateOptions {
    std::string program;
    std::int32_t n = 0;
    std::uint64_t seed = 1;
    std::string kind;
    fs::path directory = ".";
};

int generate(const GenerateOptions& options) {
    const Program program = parse_program(options.program);
    const InputKind kind =
        options.kind.empty() ? default_input_kind(program) : *input_kind_named(options.kind);
    generate_inputs(program, options.n, kind, options.seed, options.directory);
    return 0;
}

struct VerifyOptions {
    std::string program;
    fs::path directory = ".";
    bool exact = false;  // only the exact result passes
};

int verify(const VerifyOptions& options) {
    const Verdict verdict = verify_result(parse_program(options.program), options.directory);
    std::cout << describe_verdict(verdict) << "\n";
    if (options.exact) return verdict.outcome == Verdict::Outcome::exact ? 0 : 1;
    return is_correct(verdict.outcome) ? 0 : 1;
}

struct RunOptions {
    std::vector<std::string> programs;
    std::vector<std::int32_t> sizes{256, 512, 1024};
    std::optional<int> repetitions;  // none: run until the precision or the time limit
    double precision_percent = 1;
    int min_runs = 10;
    std::uint64_t seed = 1;
    std::vector<std::string> builds;  // NAME=DIR or DIR
    std::optional<fs::path> output_directory;  // none: a new one under results/
    bool force = false;                        // replace the results in -o DIR
    bool ignore_estimates = false;
    double timeout_seconds = 600;
    std::optional<double> max_seconds;
    fs::path scratch_parent;  // empty: $TMPDIR or /tmp
    std::string cpu = "auto";  // auto, none or a CPU number
    int occasions = StopRule{}.occasions;
    double margin_percent = 100 * StopRule{}.margin;
    bool wide = false;  // the whole table in the terminal, as in results.md
};


// Whether `directory` holds the programs built beside this tool.
bool is_own_build(const fs::path& directory) {
    std::error_code error;
    return fs::equivalent(directory, own_directory, error);
}

void print_notes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) std::cerr << "matrix-bench: " << note << "\n";
}

std::vector<std::string> warnings(const std::vector<std::string>& texts) {
    std::vector<std::string> result;
    for (const std::string& text : texts) result.push_back("warning: " + text);
    return result;
}

int run(const RunOptions& options) {
    SuiteSettings settings;
    for (const std::string& name : options.programs)
        settings.programs.push_back(parse_program(name));
    if (settings.programs.empty())
        settings.programs.assign(all_programs.begin(), all_programs.end());
    settings.sizes = options.sizes;
    settings.stop.runs = options.repetitions;
    settings.stop.precision = options.precision_percent / 100;
    settings.stop.min_runs = options.min_runs;
    settings.stop.occasions = options.occasions;
    settings.stop.margin = options.margin_percent / 100;
    // -r N means N runs: no time limit unless one is asked for.
    settings.stop.max_seconds = options.max_seconds;
    if (!options.repetitions && !options.max_seconds)
        settings.stop.max_seconds = default_max_seconds;
    settings.seed = options.seed;
    for (const std::string& text : options.builds) {
        settings.builds.push_back(parse_build(text));
        if (const auto note = use_programs_of_build_tree(settings.builds.back(), settings.programs))
            print_notes({*note});
    }
    if (settings.builds.empty()) settings.builds.push_back({own_build_name, own_directory});
    settings.timeout_seconds = options.timeout_seconds;
    settings.scratch_parent =
        options.scratch_parent.empty() ? default_scratch_parent() : options.scratch_parent;
    const CpuRequest cpu_request = *parse_cpu_request(options.cpu);
    if (cpu_request.mode == CpuRequest::Mode::fixed) settings.cpu = cpu_request.cpu;
    settings.ignore_estimates = options.ignore_estimates;

    // Everything that would stop the run is checked before the first case.
    std::vector<std::string> problems = build_problems(settings.builds, settings.programs);
    std::error_code error;
    if (!fs::is_directory(settings.scratch_parent, error))
        problems.push_back("scratch directory " + settings.scratch_parent.string() +
                           " does not exist");
    if (settings.cpu)
        if (const auto problem = cpu_pinning_problem(*settings.cpu)) problems.push_back(*problem);
    // Created last: a refused run leaves no directory behind. Locked until
    // run returns, however it returns.
    std::optional<OutputClaim> output;
    if (problems.empty()) {
        auto claim = claim_output_directory(options.output_directory, default_results_parent,
                                            options.force);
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
    const fs::path output_directory = output->directory;

    ResultSet results;
    results.context = describe_context();
    settings.run_id = fmt::format("{}/{}/{}", results.context.machine.host_name,
                                  results.context.date, ::getpid());
    results.complete = false;
    results.planned_cases = settings.programs.size() * settings.sizes.size();
    results.system_before = read_system_state();
    std::vector<std::string> cpu_lines;
    // The probe may drift between cases by the precision asked of the medians.
    results.cpu = start_cpu_watch(cpu_request, settings.stop.precision, cpu_lines);
    results.system_before->busy_shares = results.cpu->busy_at_start;
    if (cpu_request.mode == CpuRequest::Mode::automatic && results.cpu->cpu &&
        planned_occasions(settings.stop) > 1 && !cpu_lines.empty())
        cpu_lines.front() += fmt::format("; chosen again before each of the {} occasions",
                                         planned_occasions(settings.stop));
    print_notes(cpu_lines);
    print_notes(warnings(busy_warnings(*results.cpu)));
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
    if (const auto warning = long_run_warning(settings)) print_notes(warnings({*warning}));
    const auto cpu_times_at_start = read_cpu_times();
    for (const Build& build : settings.builds)
        results.builds.push_back(
            describe_build(build, settings.programs, is_own_build(build.directory)));

    // Progress overwrites one line on a terminal, round by round; elsewhere
    // (a log, a Slurm output file) it is one line per step, and the rounds
    // of an occasion are one step.
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    SuiteCallbacks callbacks;
    callbacks.progress_each_round = terminal;
    callbacks.progress = [terminal](const std::string& step) {
        std::cerr << (terminal ? "\r\033[K" : "") << step << (terminal ? "" : "\n") << std::flush;
    };
    callbacks.cpu_for_occasion = [&](int occasion) {
        return cpu_for_occasion(*results.cpu, occasion);
    };
    // Drifts are recorded as they come and said once, under the table.
    callbacks.occasion_of_case_done = [&](Program program, std::int32_t n, int occasion) {
        probe_after_case(*results.cpu, fmt::format("{} n={}", program_name(program), n), occasion);
    };
    // After every occasion of a case its results so far go to disk, so that
    // a crash loses at most the occasion under way.
    callbacks.case_finished = [&](const std::vector<CaseResult>& case_results) {
        const CaseResult& first = case_results.front();
        const auto same_case = [&](const CaseResult& r) {
            return r.program == first.program && r.n == first.n;
        };
        // In place of the case's earlier results, so that the cases keep their order.
        const auto found = std::find_if(results.results.begin(), results.results.end(), same_case);
        const auto at = results.results.erase(
            found, std::find_if_not(found, results.results.end(), same_case));
        results.results.insert(at, case_results.begin(), case_results.end());
        try {
            write_results_files(results, output_directory);
        } catch (const std::exception& error) {
            if (terminal) std::cerr << "\r\033[K";
            print_notes({error.what()});
        }
    };
    results.results = run_suite(settings, callbacks);
    if (terminal) std::cerr << "\r\033[K";
    const std::vector<std::string> movement = machine_movement(*results.cpu);
    results.notes.insert(results.notes.end(), movement.begin(), movement.end());
    // The scratch directories are gone once run_suite has unwound; this
    // catches any that something kept alive.
    if (interrupted()) remove_live_scratch_directories();

    results.complete = !interrupted();
    results.interrupted_by = received_signal();
    results.system_after = read_system_state();
    if (const auto cpu_times_at_end = read_cpu_times(); cpu_times_at_start && cpu_times_at_end)
        results.busy_during_run = busy_shares_between(*cpu_times_at_start, *cpu_times_at_end);
    std::vector<std::string> names;
    for (const Build& build : settings.builds) names.push_back(build.name);
    const Comparison comparison_so_far = compare_builds(names, results.results);
    if (options.wide) {
        std::cout << comparison_markdown(comparison_so_far);
        print_notes(movement);
    } else {
        std::cout << terminal_table(comparison_so_far, "results.md, or run --wide");
    }
    // Drawing the plots runs gnuplot, which an interrupt would stop at once.
    if (results.complete)
        print_notes(write_reports(results, output_directory));
    else
        write_results_files(results, output_directory);
    std::cout << "\nResults written to " << output_directory.string() << "/\n";
    if (interrupted()) {
        const std::size_t finished = compare_builds(names, results.results).cases.size();
        print_notes(
            {fmt::format("interrupted by {}: {} of {} cases finished, their results "
                         "written and marked incomplete",
                         signal_name(received_signal()), finished, results.planned_cases)});
        return interrupted_exit_status();
    }

    const bool all_succeeded = std::all_of(results.results.begin(), results.results.end(),
                                           [](const CaseResult& r) { return r.succeeded(); });
    return all_succeeded ? 0 : 1;
}

struct CompareOptions {
    std::vector<std::string> files;
    fs::path output_directory;  // nothing written when empty
    bool force = false;         // replace the results in it
};

int compare(const CompareOptions& options) {
    std::vector<SavedRun> runs;
    try {
        for (const std::string& file : options.files)
            runs.push_back(load_named_saved_results(file));
    } catch (const SavedResultsError& error) {
        std::cerr << "matrix-bench: " << error.what() << "\n";
        return usage_error;
    }
    // Claimed before anything is printed, so that a refusal comes alone.
    std::optional<OutputClaim> output;
    if (!options.output_directory.empty()) {
        auto claim = claim_output_directory(options.output_directory, {}, options.force);
        if (auto* refusal = std::get_if<std::string>(&claim)) {
            print_notes({*refusal});
            return usage_error;
        }
        output.emplace(std::move(std::get<OutputClaim>(claim)));
        print_notes(output->notes);
    }
    const ResultSet results = combine_saved_runs(runs);
    std::vector<std::string> names;
    for (const BuildProvenance& build : results.builds) names.push_back(build.name);

    std::cout << "Baseline: " << names.front() << " (" << runs.front().file << ")\n\n";
    for (const std::string& note : results.notes) std::cout << "- " << note << "\n";
    if (!results.notes.empty()) std::cout << "\n";
    if (results.results.empty()) {
        print_notes({"no case (program and side length) is both in the baseline file and in "
                     "another: nothing to compare"});
        return 1;
    }
    const Comparison comparison = compare_builds(names, results.results);
    // From different machines the view of machines side by side replaces the
    // long table of a row per machine and case; results.md keeps both.
    std::cout << (results.across_machines ? machines_markdown(comparison)
                                          : comparison_markdown(comparison));
    if (!options.output_directory.empty()) {
        print_notes(write_reports(results, options.output_directory));
        std::cout << "\nResults written to " << options.output_directory.string() << "/\n";
    }
    const bool all_succeeded = std::all_of(results.results.begin(), results.results.end(),
                                           [](const CaseResult& r) { return r.succeeded(); });
    return all_succeeded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    install_interrupt_handlers();
    own_directory = own_executable_directory(argc > 0 ? argv[0] : "");
    CLI::App app{
        "matrix-bench: generate inputs for gauss-jordan, dense-product and dense-addition, "
        "verify their results, and run the suite with a table of figures."};
    app.require_subcommand(1);
    const auto program_check = CLI::IsMember(program_names());

    GenerateOptions generate_options;
    CLI::App* generate_command = app.add_subcommand(
        "generate", "Write a program's input files (M1.dat and M2.dat, or T.dat)");
    generate_command->add_option("-p,--program", generate_options.program, "Program to feed")
        ->required()
        ->check(program_check);
    generate_command->add_option("-n,--size", generate_options.n, "Side length n")
        ->required()
        ->check(CLI::Range(1, 46340));
    generate_command
        ->add_option("-s,--seed", generate_options.seed, "Seed; equal seeds give equal bytes")
        ->capture_default_str();
    generate_command
        ->add_option("-k,--kind", generate_options.kind,
                     "uniform (default for product and addition), dominant (default for "
                     "gauss-jordan, never singular), identity or special (infinities, NaN, -0, "
                     "subnormals)")
        ->check(CLI::IsMember(input_kind_names()));
    generate_command->add_option("-d,--dir", generate_options.directory, "Directory to write into")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();

    VerifyOptions verify_options;
    CLI::App* verify_command = app.add_subcommand(
        "verify",
        "Check M3.dat against the program's inputs: exact, within bound, wrong or unchecked; "
        "exit status 1 unless exact or within bound");
    verify_command->add_option("-p,--program", verify_options.program, "Program that wrote M3.dat")
        ->required()
        ->check(program_check);
    verify_command->add_option("-d,--dir", verify_options.directory, "Directory of the files")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    verify_command->add_flag("--exact", verify_options.exact,
                             "Accept only the exact result: exit status 1 for within bound too");

    RunOptions run_options;
    CLI::App* run_command = app.add_subcommand(
        "run",
        "Generate inputs, run each program after a warm-up until its median is known, verify, "
        "report");
    run_command->add_option("-p,--programs", run_options.programs, "Programs to run (default: all)")
        ->delimiter(',')
        ->check(program_check);
    run_command->add_option("-n,--sizes", run_options.sizes, "Side lengths")
        ->delimiter(',')
        ->check(CLI::Range(1, 46340))
        ->capture_default_str();
    run_command
        ->add_option("-r,--repetitions", run_options.repetitions,
                     "Exactly this many measured runs per case and build (default: run until "
                     "--precision is reached or --max-time is spent)")
        ->check(CLI::Range(1, largest_run_count));
    run_command
        ->add_option("--precision", run_options.precision_percent,
                     "Run until the 95 % interval of the kernel median lies within ± this "
                     "percentage of the median")
        ->check(CLI::Range(0.01, 100.0))
        ->capture_default_str();
    run_command
        ->add_option("--min-runs", run_options.min_runs,
                     "Fewest measured runs before the precision may end a case")
        ->check(CLI::Range(1, largest_run_count))
        ->capture_default_str();
    run_command
        ->add_option("--occasions", run_options.occasions,
                     "Passes over the cases, each a separate stretch of the run on a CPU chosen "
                     "anew; the intervals come from the occasions' estimates")
        ->check(CLI::Range(1, 100))
        ->capture_default_str();
    run_command
        ->add_option("--margin", run_options.margin_percent,
                     "A ratio whose 95 % interval lies within ± this percentage of 1 reads "
                     "`same`; faster or slower needs a ratio beyond it")
        ->check(CLI::Range(0.0, 100.0))
        ->capture_default_str();
    run_command->add_option("-s,--seed", run_options.seed, "Seed of the generated inputs")
        ->capture_default_str();
    run_command
        ->add_option(
            "-b,--build,--bin", run_options.builds,
            "A build to measure, NAME=DIR or DIR (named after the directory), DIR holding the "
            "three "
            "programs; repeat to compare builds, the first being the baseline (default: the "
            "programs beside matrix-bench, named this-build)")
        ->allow_extra_args(false);
    run_command->add_option(
        "-o,--output", run_options.output_directory,
        "Directory for results.md, .csv, .json and plots; created, checked and locked before "
        "the first case, and the results rewritten after every case; refused when it holds "
        "results.json already (see --force) (default: a new directory results/DATE-TIME, "
        "with the link results/latest to it)");
    run_command->add_flag("--wide", run_options.wide,
                          "Print the whole table (every column and note, as in results.md) "
                          "instead of the one that fits a terminal");
    run_command->add_flag("--force", run_options.force,
                          "Replace the results of an earlier run in the -o directory");
    run_command->add_flag(
        "--ignore-estimates", run_options.ignore_estimates,
        "Run cases that do not fit the memory available or whose runs are estimated far "
        "beyond --timeout; their programs still run under the memory limit");
    run_command
        ->add_option("--timeout", run_options.timeout_seconds,
                     "Longest wall time of one program run, in seconds; on expiry the program "
                     "and all it started are killed and its case fails")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    run_command
        ->add_option("--max-time,--budget", run_options.max_seconds,
                     fmt::format("Measured seconds per case and build (the wall times of its "
                                 "runs): stop once spent, but not before 3 runs (default: {:g} "
                                 "without -r, none with -r)",
                                 default_max_seconds))
        ->check(CLI::PositiveNumber);
    run_command->add_option("--scratch", run_options.scratch_parent,
                            "Where inputs are generated and programs run (default: $TMPDIR, "
                            "else /tmp)");
    run_command
        ->add_option("--cpu", run_options.cpu,
                     "auto: pin every program run to the fastest quiet CPU, measured before "
                     "the first case and watched between cases; N: pin to CPU N; none: do "
                     "not pin")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return parse_cpu_request(text) ? std::string()
                                               : "expected auto, none or a CPU number";
            },
            "auto|none|N"))
        ->capture_default_str();

    CompareOptions compare_options;
    CLI::App* compare_command = app.add_subcommand(
        "compare", "Compare results.json files of earlier runs; the first is the baseline");
    compare_command
        ->add_option("files", compare_options.files,
                     "results.json files, each FILE or NAME=FILE (NAME labels it; by default "
                     "the host name when the files come from different machines)")
        ->required()
        ->expected(2, -1);
    compare_command->add_option("-o,--output", compare_options.output_directory,
                                "Also write results.md, .csv, .json and plots here; refused "
                                "when it holds results.json already (see --force)");
    compare_command->add_flag("--force", compare_options.force,
                              "Replace the results.json and the reports in the -o directory");

    ConformSettings conform_settings;
    std::vector<std::string> conform_programs;
    std::string conform_policy = "either";
    std::optional<fs::path> conform_json;
    CLI::App* conform_command_line = app.add_subcommand(
        "conform",
        "Check the three programs in DIR against the programs' whole contract (results to the "
        "bit, failures, the timing line); exit status 1 when a check fails");
    conform_command_line->add_option("DIR", conform_settings.directory, "Directory of the programs")
        ->required();
    conform_command_line
        ->add_option("-p,--programs", conform_programs, "Programs to check (default: all)")
        ->delimiter(',')
        ->check(program_check);
    conform_command_line
        ->add_option("--policy", conform_policy,
                     "Missing-input policy expected: report (\"Error: File not found\"), quiet "
                     "(silence), or either (default: either, and the table says which)")
        ->check(CLI::IsMember({"report", "quiet", "either"}))
        ->capture_default_str();
    conform_command_line->add_option(
        "--suffix", conform_settings.suffix,
        "Executables are named PROGRAM followed by this (-quiet for this project's quiet variants)");
    conform_command_line->add_option("--json", conform_json, "Also write every check's outcome here");
    conform_command_line
        ->add_option("--timeout", conform_settings.timeout_seconds,
                     "Longest wall time of one run, in seconds")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    conform_command_line->add_option("--scratch", conform_settings.scratch_parent,
                                     "Where the checks run (default: $TMPDIR, else /tmp)");
    conform_command_line->add_option(
        "--emulator", conform_settings.emulator,
        "Run each executable through this program (qemu-aarch64 for an aarch64 build)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        if (const auto hint = usage_hint(app, std::vector<std::string>(argv + 1, argv + argc)))
            std::cerr << "matrix-bench: " << *hint << "\n";
        else
            app.exit(error);
        return usage_error;
    }

    try {
        if (*generate_command) return generate(generate_options);
        if (*verify_command) return verify(verify_options);
        if (*compare_command) return compare(compare_options);
        if (*conform_command_line) {
            for (const std::string& name : conform_programs)
                conform_settings.programs.push_back(parse_program(name));
            if (conform_settings.programs.empty())
                conform_settings.programs.assign(all_programs.begin(), all_programs.end());
            conform_settings.policy = *policy_expectation_named(conform_policy);
            if (conform_settings.scratch_parent.empty())
                conform_settings.scratch_parent = default_scratch_parent();
            // An emulator named without a path is looked up in PATH, as a shell would.
            if (conform_settings.emulator && !conform_settings.emulator->has_parent_path())
                if (const auto found = find_in_path(conform_settings.emulator->string()))
                    conform_settings.emulator = *found;
            return conform_command(conform_settings, conform_json);
        }
        return run(run_options);
    } catch (const std::exception& error) {
        std::cerr << "matrix-bench: " << error.what() << "\n";
        return 1;
    }
}
