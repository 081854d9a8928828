// Results written atomically, and the output directory made and probed
// before anything runs.
#include "output_files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "scratch_directory.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

using test_support::read_file;

using test_support::write_file;

// The order of a directory iteration is unspecified, so the names are sorted before they are
// compared with a fixed list. Dotfiles are listed too, so a leftover temporary shows up under a
// hidden name as well.
std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes the same path twice, so the second write has an existing file to replace. The text grows
// from 5 bytes to 1 MiB (1 << 20), and the file must then hold the long text alone.
TEST(OutputFiles, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
    const ScratchDirectory directory;
    const fs::path results = directory / "results.json";
    write_file_atomically(results, "first");
    EXPECT_EQ(read_file(results), "first");
    write_file_atomically(results, std::string(1 << 20, 'x'));
    EXPECT_EQ(read_file(results), std::string(1 << 20, 'x'));
    EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"results.json"});
    // Readable like any file written by the user, not private like mkstemp's.
    const auto permissions = fs::status(results).permissions();
    EXPECT_NE(permissions & fs::perms::owner_read, fs::perms::none);
    EXPECT_NE(permissions & fs::perms::others_read & ~fs::perms(::umask(022) & 0777),
              fs::perms::none);
}

// A writer killed with SIGKILL at an arbitrary moment leaves the target
// whole: the old contents or the new, never a mixture or a part.
TEST(OutputFiles, KillNineNeverLeavesAPartialFile) {
    const ScratchDirectory directory;
    const fs::path results = directory / "results.json";
    // Both texts are 4 MiB long but share no letter: a part shows in the size, a mixture in the
    // letters.
    const std::string first(4 << 20, 'a');
    const std::string second(4 << 20, 'b');
    // The target has to exist before the first fork, or a writer killed before its first
    // replacement would leave nothing to read.
    write_file_atomically(results, first);
    for (int round = 0; round < 5; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The child never leaves this loop, so it cannot return into the test framework and
            // run the remaining tests a second time. Only the SIGKILL below ends it, after 20 ms
            // in round 0 and up to 100 ms in round 4.
            for (;;) {
                write_file_atomically(results, second);
                write_file_atomically(results, first);
            }
        }
        ::usleep(20000 * static_cast<useconds_t>(round + 1));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        // Read only after waitpid has returned: the writer is gone by then and cannot replace the
        // file during the read.
        const std::string contents = read_file(results);
        EXPECT_TRUE(contents == first || contents == second)
            << "round " << round << ": " << contents.size() << " bytes";
    }
}

// Two ways to fail: a target that is a directory, which a file cannot be renamed over, and a
// target whose parent directory does not exist.
TEST(OutputFiles, FailedAtomicWriteNamesThePathAndLeavesNoTemporary) {
    const ScratchDirectory directory;
    fs::create_directory(directory / "results.json");  // cannot be renamed over
    try {
        write_file_atomically(directory / "results.json", "text");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find((directory / "results.json").string()),
                  std::string::npos);
    }
    // The one name left is the directory made above, so the text written before the failure is
    // gone.
    EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"results.json"});
    EXPECT_THROW(write_file_atomically(directory / "missing" / "results.json", "text"),
                 std::runtime_error);
}

// Neither "a" nor "b" exists at first, so both levels have to be made. The result is a problem
// text, and nullopt means the directory can be used.
TEST(OutputFiles, OutputDirectoryIsCreatedAndProbed) {
    const ScratchDirectory directory;
    const fs::path nested = directory / "a" / "b";
    EXPECT_EQ(prepare_output_directory(nested), std::nullopt);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(names_in(nested).empty());                      // the probe is gone
    EXPECT_EQ(prepare_output_directory(nested), std::nullopt);  // existing is fine
}

TEST(OutputFiles, UnusableOutputDirectoryIsNamed) {
    const ScratchDirectory directory;
    write_file(directory / "file", "");
    // The first path is a regular file, the second would need that file to be a directory.
    for (const fs::path& unusable : {directory / "file", directory / "file" / "results"}) {
        const auto problem = prepare_output_directory(unusable);
        ASSERT_TRUE(problem) << unusable;
        EXPECT_NE(problem->find(unusable.string()), std::string::npos) << *problem;
    }
    // Root writes into read-only directories, so this part needs another user.
    if (::geteuid() != 0) {
        fs::create_directory(directory / "read-only");
        // Read and search rights without write: the directory exists and can be listed, so only an
        // attempt to write in it shows the problem.
        fs::permissions(directory / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(prepare_output_directory(directory / "read-only"));
        fs::permissions(directory / "read-only", fs::perms::owner_all);
    }
}

}  // namespace
