// matrix-bench: generates inputs for the benchmark programs, verifies their
// results and runs the whole suite with a table of figures.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "input_generation.hpp"
#include "reports.hpp"
#include "run_context.hpp"
#include "suite_run.hpp"
#include "verification.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int usage_error = 2;

// The directory of this executable, where the programs are built beside it.
fs::path own_directory() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path(".") : self.parent_path();
}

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
    int repetitions = 5;
    std::uint64_t seed = 1;
    fs::path program_directory;
    fs::path output_directory = "results";
};

int run(const RunOptions& options) {
    SuiteSettings settings;
    for (const std::string& name : options.programs)
        settings.programs.push_back(parse_program(name));
    if (settings.programs.empty())
        settings.programs.assign(all_programs.begin(), all_programs.end());
    settings.sizes = options.sizes;
    settings.repetitions = options.repetitions;
    settings.seed = options.seed;
    const bool own_build = options.program_directory.empty();
    settings.program_directory = own_build ? own_directory() : options.program_directory;
    for (Program program : settings.programs) {
        const fs::path binary = settings.program_directory / program_name(program);
        if (::access(binary.c_str(), X_OK) != 0) {
            std::cerr << "matrix-bench: no executable " << binary << "\n";
            return usage_error;
        }
    }

    // Progress overwrites one line on a terminal and is one line per step otherwise.
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    const auto progress = [terminal](const std::string& step) {
        std::cerr << (terminal ? "\r\033[K" : "") << step << (terminal ? "" : "\n") << std::flush;
    };
    const std::vector<CaseResult> results = run_suite(settings, progress);
    if (terminal) std::cerr << "\r\033[K";

    std::cout << results_table(results);
    const RunContext context =
        describe_context(fs::absolute(settings.program_directory).string(), own_build);
    for (const std::string& note : write_reports(results, context, options.output_directory))
        std::cerr << "matrix-bench: " << note << "\n";
    std::cout << "\nResults written to " << options.output_directory.string() << "/\n";

    const bool all_succeeded = std::all_of(results.begin(), results.end(),
                                           [](const CaseResult& r) { return r.succeeded(); });
    return all_succeeded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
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
        "run", "Generate inputs, run each program a warm-up and R times, verify, report");
    run_command->add_option("-p,--programs", run_options.programs, "Programs to run (default: all)")
        ->delimiter(',')
        ->check(program_check);
    run_command->add_option("-n,--sizes", run_options.sizes, "Side lengths")
        ->delimiter(',')
        ->check(CLI::Range(1, 46340))
        ->capture_default_str();
    run_command->add_option("-r,--repetitions", run_options.repetitions, "Measured runs per case")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    run_command->add_option("-s,--seed", run_options.seed, "Seed of the generated inputs")
        ->capture_default_str();
    run_command
        ->add_option("-b,--bin", run_options.program_directory,
                     "Directory holding the programs to measure (default: beside matrix-bench)")
        ->check(CLI::ExistingDirectory);
    run_command
        ->add_option("-o,--output", run_options.output_directory,
                     "Directory for results.md, .csv, .json and plots")
        ->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return usage_error;
    }

    try {
        if (*generate_command) return generate(generate_options);
        if (*verify_command) return verify(verify_options);
        return run(run_options);
    } catch (const std::exception& error) {
        std::cerr << "matrix-bench: " << error.what() << "\n";
        return 1;
    }
}
