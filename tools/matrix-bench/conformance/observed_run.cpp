/*
 * Runs a program once in a directory, notes what became of "M3.dat" there and puts the outcome
 * into words. The file's state is taken before and after the child process, and comparing the two
 * gives the change; the child's own report is passed on unjudged. The text functions work on the
 * finished record, and describe_run joins the ending, a short excerpt of both streams and the
 * file's fate in one line.
 */
#include "observed_run.hpp"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace matrix_bench {

namespace fs = std::filesystem;

namespace {

// 1,048,576 bytes. The messages about an overflowing run spell out 1 MiB, so they must change
// along with this.
constexpr std::uint64_t output_limit = 1 << 20;

// "M3.dat" as it is: missing, a regular file with its bytes, or something
// else (a directory) told by its kind alone.
struct FileState {
    bool exists = false;
    bool regular = false;
    std::string bytes;
    bool operator==(const FileState&) const = default;
};

FileState state_of(const fs::path& path) {
    std::error_code error;
    // Does not follow a symbolic link, so a link counts as existing but not regular and its target
    // is never read. With the error code passed, a missing path gives a status instead of an
    // exception.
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
    // Past this line the file existed before, so one that has since been removed compares unequal
    // and counts as changed.
    if (!before.exists) return after.exists ? OutputChange::created : OutputChange::none;
    return before == after ? OutputChange::left_alone : OutputChange::changed;
}

std::string escaped(char c) {
    switch (c) {
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '"': return "\\\"";
        case '\\': return "\\\\";
    }
    // Where char is signed, a byte such as 0xC3 would be negative and pass for a control
    // character. As unsigned it is 195 and goes through as it is, while 0x1B becomes \x1b.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return fmt::format("\\x{:02x}", byte);
    return std::string(1, c);
}

}  // namespace

ObservedRun observe_run(const fs::path& program, const fs::path& directory,
                        double timeout_seconds, const std::vector<std::string>& arguments) {
    const fs::path output = directory / "M3.dat";
    // Must be read before the child starts, or there is nothing to tell created from left alone.
    const FileState before = state_of(output);
    ChildOptions options;
    options.working_directory = directory;
    options.arguments = arguments;
    options.timeout_seconds = timeout_seconds;
    options.output_limit_bytes = output_limit;
    ObservedRun run;
    run.child = run_child(program, options);
    const FileState after = state_of(output);
    run.output = change_between(before, after);
    run.output_bytes = after.bytes;
    return run;
}

std::string excerpt(const std::string& text) {
    if (text.empty()) return "(empty)";
    constexpr std::size_t longest = 120;
    std::string shown;
    int lines = 0;
    std::size_t used = 0;
    // The limit counts escaped characters and is tested before each byte, so a four-character
    // escape added at 119 gives 123. For "a\nb\nc" the loop stops after the second line feed with
    // used at 4 of 5, and the total size is appended.
    for (; used < text.size() && shown.size() < longest && lines < 2; ++used) {
        shown += escaped(text[used]);
        if (text[used] == '\n') ++lines;
    }
    std::string result = "\"" + shown + "\"";
    if (used < text.size()) result += fmt::format(" ... ({} bytes)", text.size());
    return result;
}

std::string_view output_change_name(OutputChange change) {
    switch (change) {
        case OutputChange::none: return "not created";
        case OutputChange::created: return "created";
        case OutputChange::left_alone: return "left alone";
        case OutputChange::changed: return "changed";
    }
    return "changed";
}

std::string describe_run(const ObservedRun& run) {
    const ChildRun& child = run.child;
    std::string ending;
    // The first cause that matches is told, so a run flagged as timed out or overflowing is
    // reported as that even if a signal is recorded too.
    if (child.timed_out)
        ending = fmt::format("killed at the time limit after {:.0f} ms", child.wall_ms);
    else if (child.output_overflowed)
        ending = "killed for printing more than 1 MiB";
    else if (child.signal != 0)
        ending = fmt::format("killed by signal {}", child.signal);
    else if (child.exit_status == 127)
        ending = "exit status 127 (could not be executed?)";
    else
        ending = fmt::format("exit status {}", child.exit_status);
    std::string m3 = fmt::format("M3.dat {}", output_change_name(run.output));
    if (run.output == OutputChange::created || run.output == OutputChange::changed)
        m3 += fmt::format(" ({} bytes)", run.output_bytes.size());
    return fmt::format("{}, standard output {}, standard error {}, {}", ending,
                       excerpt(child.out), excerpt(child.err), m3);
}

}  // namespace matrix_bench
