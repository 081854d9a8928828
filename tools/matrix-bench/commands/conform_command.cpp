/*
 * Runs the conformance checks on a directory of programs. The options become ConformSettings,
 * whose directory may move to its bin/, and conform_problems then decides whether the checks can
 * start. The JSON file is opened before the checks and filled after them, once the table is on
 * standard output. Notes go to standard error after "conform: ".
 */
#include "conform_command.hpp"

#include <fmt/format.h>

#include <fstream>
#include <iostream>

#include "command_notes.hpp"
#include "conformance_report.hpp"
#include "interrupts.hpp"
#include "program_path.hpp"
#include "scratch_directory.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

void print_note(const std::string& note) { print_notes({"conform: " + note}); }

ConformSettings conform_settings(const ConformOptions& options) {
    ConformSettings settings;
    settings.directory = options.directory;
    settings.suffix = options.suffix;
    settings.programs = programs_named_or_all(options.programs);
    // Dereferenced without a test, so the policy's name must be a known one by the time the
    // options arrive here.
    settings.policy = *policy_expectation_named(options.policy);
    settings.timeout_seconds = options.timeout_seconds;
    settings.scratch_parent =
        options.scratch_parent.empty() ? default_scratch_parent() : options.scratch_parent;
    settings.emulator = options.emulator;
    // An emulator named without a path is looked up in PATH, as a shell would.
    if (settings.emulator && !settings.emulator->has_parent_path())
        if (const auto found = find_in_path(settings.emulator->string()))
            settings.emulator = *found;
    return settings;
}

// A CMake build tree keeps its programs in bin/: check those.
void use_bin_of_build_tree(ConformSettings& settings) {
    // The directory as given wins if nothing is wrong with it, and bin/ is taken only if it clears
    // every problem. Otherwise the settings stay unchanged, so that the caller's own check reports
    // on the directory the user named.
    if (conform_problems(settings).empty()) return;
    ConformSettings in_bin = settings;
    in_bin.directory = settings.directory / "bin";
    if (!conform_problems(in_bin).empty()) return;
    print_note(settings.directory.string() + " is a build tree; checking the programs in " +
               in_bin.directory.string());
    settings.directory = in_bin.directory;
}

}  // namespace

int conform_command(const ConformOptions& options) {
    ConformSettings settings = conform_settings(options);
    const std::optional<fs::path>& json_file = options.json_file;
    use_bin_of_build_tree(settings);
    std::vector<std::string> problems = conform_problems(settings);
    std::ofstream json_out;
    // Opening truncates a file already there, so it waits until nothing else stands in the way. It
    // still comes before the checks, so that a path that cannot be written is refused before time
    // is spent on them.
    if (problems.empty() && json_file) {
        json_out.open(*json_file);
        if (!json_out) problems.push_back("cannot write " + json_file->string());
    }
    if (!problems.empty()) {
        for (const std::string& problem : problems) print_note(problem);
        return usage_error;
    }
    print_note(fmt::format(
        "checking {} against the programs' contract ({} policy); each run may take {:g} s at "
        "most",
        settings.directory.string(),
        settings.policy == PolicyExpectation::either
            ? "either"
            : std::string(policy_expectation_name(settings.policy)),
        settings.timeout_seconds));
    settings.note = print_note;
    const std::vector<CheckResult> results = check_conformance(settings);
    // The checks cut short by the signal failed for it, not for the port.
    if (interrupted()) {
        print_note(fmt::format("interrupted by {}: no table", signal_name(received_signal())));
        return interrupted_exit_status();
    }
    std::cout << conformance_table(results);
    if (json_file) {
        json_out << conformance_json(settings, results).dump(2) << "\n";
        // Output is buffered, so a failed write, as on a full disk, may show only at the flush.
        // The status is then 2 even when every check passed, with the table already printed.
        if (!json_out.flush()) {
            print_note("cannot write " + json_file->string());
            return usage_error;
        }
    }
    return all_passed(results) ? 0 : 1;
}

}  // namespace matrix_bench
