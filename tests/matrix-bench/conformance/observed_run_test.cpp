// What a run did to M3.dat, told apart from what was there before, and the
// run in words.
#include "observed_run.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using test_support::read_file;
using test_support::write_file;

// Runs the script through sh with the given directory as its working directory, which is why the
// scripts can name M3.dat without a path. The limit of 30 s is far above what these scripts need.
ObservedRun shell(const std::filesystem::path& directory, const std::string& script) {
    return observe_run("/bin/sh", directory, 30, {"-c", script});
}

// The change is judged by content: writing the same bytes again counts as left alone. The old and
// the new text are both three bytes long, so the size alone could not tell the changed case.
TEST(ObservedRun, TellsWhatBecameOfTheOutput) {
    const struct {
        const char* what;
        bool existing;  // an M3.dat is there before
        const char* script;
        OutputChange change;
    } cases[] = {
        {"none before or after", false, "true", OutputChange::none},
        {"created", false, "printf new > M3.dat", OutputChange::created},
        {"created empty", false, ": > M3.dat", OutputChange::created},
        {"left alone", true, "cat M3.dat > /dev/null", OutputChange::left_alone},
        {"rewritten with the same bytes", true, "printf old > M3.dat", OutputChange::left_alone},
        {"changed", true, "printf new > M3.dat", OutputChange::changed},
        {"truncated", true, ": > M3.dat", OutputChange::changed},
        {"removed", true, "rm M3.dat", OutputChange::changed},
        {"replaced by a directory", true, "rm M3.dat && mkdir M3.dat", OutputChange::changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so that no M3.dat from the case before is taken for an
        // existing one.
        const ScratchDirectory directory;
        if (c.existing) write_file(directory / "M3.dat", "old");
        const ObservedRun run = shell(directory.path(), c.script);
        EXPECT_EQ(run.output, c.change);
    }
}

TEST(ObservedRun, KeepsTheOutputsBytesAndTheStreams) {
    const ScratchDirectory directory;
    // Each stream gets its own text and the exit status is neither 0 nor 1, so a mix-up of any two
    // would show. The description writes the line ends as \n, which keeps it on one line.
    const ObservedRun run =
        shell(directory.path(), "printf abc > M3.dat; echo out; echo err >&2; exit 3");
    EXPECT_EQ(run.output_bytes, "abc");
    EXPECT_EQ(run.child.out, "out\n");
    EXPECT_EQ(run.child.err, "err\n");
    EXPECT_EQ(describe_run(run),
              "exit status 3, standard output \"out\\n\", standard error \"err\\n\", M3.dat "
              "created (3 bytes)");
}

TEST(ObservedRun, RunPastTheTimeLimitIsKilled) {
    const ScratchDirectory directory;
    // The sleep is much longer than the limit of 0.2 s, so the run can only end by being stopped.
    const ObservedRun run = observe_run("/bin/sh", directory.path(), 0.2, {"-c", "sleep 30"});
    EXPECT_TRUE(run.child.timed_out);
    EXPECT_NE(describe_run(run).find("timed out after 0.2 s"), std::string::npos);
}

}  // namespace
