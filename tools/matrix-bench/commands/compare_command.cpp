/*
 * Compares saved runs: the files are loaded in the order given, combined into one ResultSet, and
 * set against the first as the baseline. Tables go to standard output and notes to standard error.
 * What can be refused about the files or the output directory is settled before the first line of
 * results, and the claim on that directory is held until the command returns.
 */
#include "compare_command.hpp"

#include <iostream>
#include <optional>

#include "command_notes.hpp"
#include "machines_markdown.hpp"
#include "output_claim.hpp"
#include "report_markdown.hpp"
#include "results_files.hpp"
#include "saved_results.hpp"

namespace matrix_bench {

namespace {

// All the runs or nothing: the first file that cannot be read ends the loading. The reason is
// printed here, so the caller has only to return its status. The order of `files` is kept, since
// the front run is the baseline.
std::optional<std::vector<SavedRun>> load_runs(const std::vector<std::string>& files) {
    if (files.size() < 2) {
        print_notes(
            {"compare needs two runs or more, the baseline first: a results.json file "
             "or a run's directory each, such as results/latest"});
        return std::nullopt;
    }
    std::vector<SavedRun> runs;
    try {
        for (const std::string& file : files) runs.push_back(load_named_saved_results(file));
    } catch (const SavedResultsError& error) {
        print_notes({error.what()});
        return std::nullopt;
    }
    return runs;
}

}  // namespace

int compare_command(const CompareOptions& options) {
    const auto runs = load_runs(options.files);
    if (!runs) return usage_error;
    // Claimed before anything is printed, so that a refusal comes alone.
    std::optional<OutputClaim> output;
    if (!options.output_directory.empty()) {
        auto claim = claim_output_directory(options.output_directory, {}, options.force);
        // The claim is either a refusal's text or the OutputClaim itself; get_if gives null for
        // the latter.
        if (auto* refusal = std::get_if<std::string>(&claim)) {
            print_notes({*refusal});
            return usage_error;
        }
        output.emplace(std::move(std::get<OutputClaim>(claim)));
        print_notes(output->notes);
    }
    const ResultSet results = combine_saved_runs(*runs);

    std::cout << "Baseline: " << results.builds.front().name << " (" << runs->front().file
              << ")\n\n";
    for (const std::string& note : results.notes) std::cout << "- " << note << "\n";
    if (!results.notes.empty()) std::cout << "\n";
    // Has to come before the status at the end, where an empty list of results would count as
    // success.
    if (results.results.empty()) {
        print_notes(
            {"no case (program and side length) is both in the baseline file and in "
             "another: nothing to compare"});
        return 1;
    }
    const Comparison comparison = comparison_of(results);
    // From different machines the view of machines side by side replaces the
    // long table of a row per machine and case; results.md keeps both.
    std::cout << (results.across_machines ? machines_markdown(comparison)
                                          : comparison_markdown(comparison));
    if (output) {
        print_notes(write_reports({results, comparison}, options.output_directory));
        std::cout << "\nResults written to " << options.output_directory.string() << "/\n";
    }
    // The status tells whether the cases succeeded, not which build was faster.
    return exit_status_of(results.results);
}

}  // namespace matrix_bench
