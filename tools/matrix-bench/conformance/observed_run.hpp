// One run of a program under test in its own scratch directory, with what
// it did to "M3.dat" besides what the process reports.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace matrix_bench {

// What became of "M3.dat" during a run.
enum class OutputChange {
    none,        // there was none and there is none
    created,     // there was none and there is one
    left_alone,  // it is byte for byte what it was (or still the same directory)
    changed,     // its bytes differ, or it was replaced or removed
};

struct ObservedRun {
    ChildRun child;
    double timeout_seconds = 0;  // the time limit it ran under
    OutputChange output = OutputChange::none;
    std::string output_bytes;  // "M3.dat" after the run, when it is a regular file
};

// Runs `program` in `directory` with `arguments` and a time limit;
// standard output and error are captured up to output_limit_bytes each.
ObservedRun observe_run(const std::filesystem::path& program,
                        const std::filesystem::path& directory, double timeout_seconds,
                        const std::vector<std::string>& arguments = {});

// What happened, on one line: "exit status 1, standard output (empty),
// standard error "..."", M3.dat left alone", the ending in run_ending's words.
std::string describe_run(const ObservedRun& run);

std::string_view output_change_name(OutputChange change);

}  // namespace matrix_bench
