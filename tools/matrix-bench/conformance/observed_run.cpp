/*
 * Runs a program once and records what became of M3.dat in its working directory. observe_run
 * takes the state of the file before and after the child runs, and the comparison of the two gives
 * the OutputChange. describe_run puts the ending, both streams and that change into one sentence
 * for the reports.
 */
#include "observed_run.hpp"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "output_excerpt.hpp"
#include "run_ending.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

// "M3.dat" as it is: missing, a regular file with its bytes, or something
// else (a directory) told by its kind alone.
struct FileState {
    bool exists = false;
    bool regular = false;
    // Stays empty unless the file is regular, so two directories compare equal whatever they hold.
    std::string bytes;
    bool operator==(const FileState&) const = default;
};

FileState state_of(const fs::path& path) {
    std::error_code error;
    // Does not follow links: a symbolic link counts as existing but not regular, even if it leads
    // to a file. A path whose status cannot be read counts as missing.
    const fs::file_status status = fs::symlink_status(path, error);
    FileState state;
    state.exists = fs::exists(status);
    state.regular = fs::is_regular_file(status);
    if (state.regular) {
        std::ifstream in(path, std::ios::binary);
        state.bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    return state;
}

OutputChange change_between(const FileState& before, const FileState& after) {
    // A file that was there and is gone compares unequal, so its removal counts as changed.
    // Contents decide, not times: writing the same bytes again is left_alone.
    if (!before.exists) return after.exists ? OutputChange::created : OutputChange::none;
    return before == after ? OutputChange::left_alone : OutputChange::changed;
}

}  // namespace

ObservedRun observe_run(const fs::path& program, const fs::path& directory, double timeout_seconds,
                        const std::vector<std::string>& arguments) {
    const fs::path output = directory / "M3.dat";
    // Has to be read before the child starts, or its own output would count as already there.
    const FileState before = state_of(output);
    ChildOptions options;
    options.working_directory = directory;
    options.arguments = arguments;
    options.timeout_seconds = timeout_seconds;
    options.output_limit_bytes = output_limit_bytes;
    ObservedRun run;
    run.timeout_seconds = timeout_seconds;
    run.child = run_child(program, options);
    const FileState after = state_of(output);
    run.output = change_between(before, after);
    run.output_bytes = after.bytes;
    return run;
}

std::string_view output_change_name(OutputChange change) {
    switch (change) {
        case OutputChange::none:
            return "not created";
        case OutputChange::created:
            return "created";
        case OutputChange::left_alone:
            return "left alone";
        case OutputChange::changed:
            return "changed";
    }
    return "changed";
}

std::string describe_run(const ObservedRun& run) {
    std::string m3 = fmt::format("M3.dat {}", output_change_name(run.output));
    // The size is told only where the run made a difference, as in "M3.dat created (40 bytes)"; a
    // directory shows 0 bytes.
    if (run.output == OutputChange::created || run.output == OutputChange::changed)
        m3 += fmt::format(" ({} bytes)", run.output_bytes.size());
    return fmt::format("{}, standard output {}, standard error {}, {}",
                       ending_words(run.child, run.timeout_seconds), quoted_excerpt(run.child.out),
                       quoted_excerpt(run.child.err), m3);
}

}  // namespace matrix_bench
