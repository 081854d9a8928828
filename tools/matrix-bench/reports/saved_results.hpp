// Results saved by earlier runs (results.json), read back and combined so
// that `matrix-bench compare` can set them side by side.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "result_set.hpp"

namespace matrix_bench {

struct SavedRun {
    std::string file;   // as the user named it
    std::string label;  // NAME from NAME=FILE on the command line; empty when none
    RunContext context;
    std::vector<BuildProvenance> builds;
    std::vector<CaseResult> results;
    // "complete": false in the file: a run that was stopped or is still going.
    bool complete = true;
    std::string interrupted_by;  // the signal's name, when the file gives one
    // The medians of the CPU probes the run took after its cases; empty
    // where it recorded none.
    std::vector<double> probe_medians_ms;
};

// A file that is not a results file, with a message that says why.
struct SavedResultsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Files of older layouts are upgraded as they are read (saved_format.hpp);
// one of a later format_version than this matrix-bench knows is refused.
SavedRun parse_saved_results(const std::string& text, const std::string& file);
// A directory stands for the results.json in it: a run's own directory
// (results/latest, or any -o directory).
SavedRun load_saved_results(const std::filesystem::path& file);

// A command-line argument naming a saved file: FILE, or NAME=FILE. An
// argument that names an existing file is that file, even with a "=" in it.
SavedRun load_named_saved_results(const std::string& argument);

// True when at least two of the runs name different hosts (runs saved
// before host names were recorded name none).
bool from_different_machines(const std::vector<SavedRun>& runs);

// How the files are named where nothing else names them: the fewest last
// components of each path, without a last "results.json", that no other
// file's label shares. "results/results.json" and "y/results/results.json"
// give "results" and "y/results"; "a.json" and "b.json" give themselves. A
// path given twice gets "#2", "#3" after it.
std::vector<std::string> file_labels(const std::vector<std::string>& files);

// The baseline is the first file's first build. A file's label is its NAME
// from the command line, else, when the runs come from different machines,
// its host name, else its `file_labels` label (with it after a host name
// that two files share). From different machines each
// file's build is named after its label (LABEL:BUILD for files with several
// builds), and the result set is marked `across_machines`. Otherwise builds
// keep their names where those are unique across the files, and are
// prefixed with their file's label where not. Only cases in the baseline file and at least one
// other take part; notes list the cases without a match, any difference in
// machine, compiler or flags, the files of runs that did not finish, and
// how far the machine itself moved between the files (machine_moved_note).
//
// Results measured in the same invocation keep their run's id and are
// compared pair by pair; results from different files are not paired.
ResultSet combine_saved_runs(const std::vector<SavedRun>& runs);

// How far the machine moved between two runs by the probes both recorded:
// the median of each run's probe medians, set side by side. Nothing where
// either recorded no probe.
std::optional<std::string> machine_moved_note(const SavedRun& baseline,
                                              const std::string& baseline_label,
                                              const SavedRun& other,
                                              const std::string& other_label);

}  // namespace matrix_bench
