// matrix-bench: generates inputs for the benchmark programs, verifies their
// results, runs the whole suite on one or several builds with a table of
// figures, and compares saved results. This file declares the command line
// (run's options in run_options.cpp); each command is whole in commands/.
#include <CLI/CLI.hpp>

#include "command_notes.hpp"
#include "compare_command.hpp"
#include "conform_command.hpp"
#include "executable_directory.hpp"
#include "file_commands.hpp"
#include "interrupts.hpp"
#include "option_checks.hpp"
#include "run_command.hpp"
#include "run_options.hpp"
#include "usage_hints.hpp"
#include "version.hpp"

using namespace matrix_bench;

namespace {

// Declares the command and binds each option to a field of `options`, which CLI11 keeps by
// reference and fills during the parse; `options` must therefore outlive app.parse. The returned
// pointer belongs to `app` and tells main afterwards whether this command was given. The other
// add_ functions here work the same way.
CLI::App* add_generate(CLI::App& app, GenerateOptions& options) {
    CLI::App* command = app.add_subcommand(
        "generate", "Write a program's input files (M1.dat and M2.dat, or T.dat)");
    command->add_option("-p,--program", options.program, "Program to feed")
        ->required()
        ->check(program_check());
    command->add_option("-n,--size", options.n, "Side length n")
        ->required()
        ->check(side_length(largest_side_length));
    command->add_option("-s,--seed", options.seed, "Seed; equal seeds give equal bytes")
        ->capture_default_str();
    // No default is captured for the help text, because the default kind depends on the program
    // chosen.
    command
        ->add_option("-k,--kind", options.kind,
                     "uniform (default for product and addition), dominant (default for "
                     "gauss-jordan, never singular), identity or special (infinities, NaN, -0, "
                     "subnormals)")
        ->check(known_name(input_kind_names(), "kind"));
    command->add_option("-d,--dir", options.directory, "Directory to write into")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    return command;
}

// Uses the same -p and -d as generate without a clash, since options belong to their subcommand
// and are stored in a separate struct.
CLI::App* add_verify(CLI::App& app, VerifyOptions& options) {
    CLI::App* command = app.add_subcommand(
        "verify",
        "Check M3.dat against the program's inputs: exact, within bound, wrong or unchecked; "
        "exit status 1 unless exact or within bound");
    command->add_option("-p,--program", options.program, "Program that wrote M3.dat")
        ->required()
        ->check(program_check());
    command->add_option("-d,--dir", options.directory, "Directory of the files")
        ->check(CLI::ExistingDirectory)
        ->capture_default_str();
    command->add_flag("--exact", options.exact,
                      "Accept only the exact result: exit status 1 for within bound too");
    return command;
}

CLI::App* add_compare(CLI::App& app, CompareOptions& options) {
    CLI::App* command = app.add_subcommand(
        "compare", "Compare the results of earlier runs; the first is the baseline");
    // A name without a dash makes this a positional argument. The entries are not checked as
    // existing paths here, because NAME=FILE is a valid entry but not a path.
    command
        ->add_option("files", options.files,
                     "Two runs or more, each a results.json file or a run's directory (such as "
                     "results/latest), as FILE or NAME=FILE (NAME labels it; by default the host "
                     "name when the files come from different machines)")
        ->required();
    command->add_option("-o,--output", options.output_directory,
                        "Also write results.md, .csv, .json and plots here; refused when it "
                        "holds results.json already (see --force)");
    command->add_flag("--force", options.force,
                      "Replace the results.json and the reports in the -o directory");
    return command;
}

CLI::App* add_conform(CLI::App& app, ConformOptions& options) {
    CLI::App* command = app.add_subcommand(
        "conform",
        "Check the three programs in DIR against the programs' whole contract (results to the "
        "bit, failures, the timing line); exit status 1 when a check fails");
    command->add_option("DIR", options.directory, "Directory of the programs")->required();
    // The delimiter splits one argument into several values before the check runs, so "-p
    // gauss-jordan,dense-product" is tested as two program names and one bad name refuses the
    // whole line.
    command->add_option("-p,--programs", options.programs, "Programs to check (default: all)")
        ->delimiter(',')
        ->check(program_check());
    command
        ->add_option("--policy", options.policy,
                     "Missing-input policy expected: report (\"Error: File not found\"), quiet "
                     "(silence), or either (default: either, and the table says which)")
        ->check(CLI::IsMember({"report", "quiet", "either"}))
        ->capture_default_str();
    command->add_option("--suffix", options.suffix,
                        "Executables are named PROGRAM followed by this (-quiet for this project's "
                        "quiet variants)");
    command->add_option("--json", options.json_file, "Also write every check's outcome here");
    // PositiveNumber refuses 0 as well as negative values, so 0 cannot be used to mean "no
    // timeout".
    command
        ->add_option("--timeout", options.timeout_seconds,
                     "Longest wall time of one run, in seconds")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    command->add_option("--scratch", options.scratch_parent,
                        "Where the checks run (default: $TMPDIR, else /tmp)");
    command->add_option(
        "--emulator", options.emulator,
        "Run each executable through this program (qemu-aarch64 for an aarch64 build)");
    return command;
}

}  // namespace

// Sets up the parser, parses once, then hands over to the one command that was given. Exit
// statuses come from three places: CLI11 for --help and --version, usage_error for a command line
// that is refused, and the command itself, or 1 when it throws.
int main(int argc, char** argv) {
    // Comes first, so that the handlers are in place before any command starts its work.
    install_interrupt_handlers();
    // The programs measured by default are built beside this executable.
    const auto own_directory = own_executable_directory(argc > 0 ? argv[0] : "");
    CLI::App app{
        "matrix-bench: generate inputs for gauss-jordan, dense-product and dense-addition, "
        "verify their results, and run the suite with a table of figures."};
    // Makes a line without a command a ParseError, so the dispatch below can count on one having
    // been given.
    app.require_subcommand(1);
    app.set_version_flag("--version", version_line,
                         "Print the version and the commit it was built from");

    // These live in main because the parser writes into them through references and the commands
    // read them after the parse. Each command has its own struct, so the defaults of one cannot
    // reach another.
    GenerateOptions generate_options;
    VerifyOptions verify_options;
    RunOptions run_options;
    CompareOptions compare_options;
    ConformOptions conform_options;
    // The pointers are kept only to ask, after the parse, which subcommand was seen: an App
    // converts to true once it has been parsed.
    const CLI::App* generate = add_generate(app, generate_options);
    const CLI::App* verify = add_verify(app, verify_options);
    const CLI::App* run = add_run(app, run_options);
    const CLI::App* compare = add_compare(app, compare_options);
    const CLI::App* conform = add_conform(app, conform_options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {  // --help, --version
        // Success derives from ParseError, so this handler must stand before the next one;
        // otherwise --help would end with usage_error. Here app.exit prints the text asked for and
        // returns 0.
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        // refusal_message may have its own wording for this error, built from the arguments as
        // typed; where it has none, CLI11 prints its standard message. The value of app.exit is
        // dropped on purpose, since CLI11 gives each kind of error its own code and callers should
        // see the single usage_error.
        if (const auto message = refusal_message(app, error, arguments))
            print_notes({*message});
        else
            app.exit(error);
        return usage_error;
    }

    // A second try block keeps the failures of a command apart from those of the command line: an
    // exception from here on is reported as a note and gives exit status 1, not usage_error.
    try {
        if (*generate) return generate_command(generate_options);
        if (*verify) return verify_command(verify_options);
        if (*compare) return compare_command(compare_options);
        if (*conform) return conform_command(conform_options);
        // Only run needs the executable's own directory, where it finds the programs it measures
        // by default.
        if (*run) return run_command(run_options, own_directory);
        // A fallback for the compiler and for later changes: a new subcommand without a line above
        // would end here.
        return usage_error;
    } catch (const std::exception& error) {
        print_notes({error.what()});
        return 1;
    }
}
