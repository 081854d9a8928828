// The pure pieces of long unattended runs: free space, atomic results, the
// output directory check, the system's noise sources, the spread rule and
// the time budget.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "disk_space.hpp"
#include "output_files.hpp"
#include "scratch_directory.hpp"
#include "stability.hpp"
#include "system_state.hpp"
#include "test_support.hpp"
#include "time_budget.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

// Directory iteration has no defined order, so the names are sorted to let tests compare the whole
// list by equality. Only the last path component is kept and subdirectories are not entered, which
// is enough to show that a stray temporary or probe file was left beside the expected one.
std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DiskSpace, BytesNeededCountFilesAndDirectories) {
    // A 4-byte header for the side plus one 4-byte element: 4 + 4·1² = 8.
    EXPECT_EQ(matrix_file_bytes(1), 8u);
    EXPECT_EQ(matrix_file_bytes(8192), 4u + 4u * 8192u * 8192u);
    // The largest side: 4·n² does not overflow in 64 bits.
    EXPECT_EQ(matrix_file_bytes(std::numeric_limits<std::int32_t>::max()),
              4u + 4u * 2147483647ull * 2147483647ull);
    // The count of files multiplies the whole file size, header included: 3 · 268435460 =
    // 805306380 bytes for side 8192.
    EXPECT_EQ(bytes_needed(8192, 3), 3 * matrix_file_bytes(8192));
    // The third argument multiplies again, here 3 files in each of 2 directories. The next check
    // leaves it out and gets the total for a single directory.
    EXPECT_EQ(bytes_needed(1024, 3, 2), 6 * matrix_file_bytes(1024));
    EXPECT_EQ(bytes_needed(1024, 2), 2 * matrix_file_bytes(1024));
}

TEST(DiskSpace, SizesAreDescribedInBinaryUnits) {
    // The rows sit on the edges of the format: 1023 is still plain bytes and 1024 is the first
    // KiB. Small values keep one decimal while 768 MiB has none. The matrix sizes are not round
    // numbers, since three files of side 8192 take 768 MiB plus 12 header bytes, so the text must
    // round those away.
    const std::vector<std::pair<std::uint64_t, std::string>> cases{
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {3 << 20, "3.0 MiB"},
        {bytes_needed(8192, 3), "768 MiB"},
        {3ull << 30, "3.0 GiB"},
        {bytes_needed(16384, 3, 2), "6.0 GiB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(describe_bytes(bytes), text) << bytes;
}

TEST(DiskSpace, CheckPassesOrNamesSizeAndDirectory) {
    const ScratchDirectory directory;
    // An empty optional means that there is enough room, and a need of zero bytes has to pass on
    // whatever disk holds the scratch directory.
    EXPECT_EQ(check_free_space(directory.path(), 0), std::nullopt);
    // 2^62 bytes is more than a real file system has free. GiB is the largest unit used in the
    // text, so the amount reads 2^62 / 2^30 = 4294967296 GiB.
    const auto too_much = check_free_space(directory.path(), std::uint64_t{1} << 62);
    ASSERT_TRUE(too_much);
    EXPECT_NE(too_much->find(directory.path().string()), std::string::npos) << *too_much;
    EXPECT_NE(too_much->find("4294967296 GiB"), std::string::npos) << *too_much;

    // A directory that cannot be examined yields a message with its path. It must not count as
    // having room, even when only one byte is asked for.
    const auto missing = check_free_space(directory / "missing", 1);
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find(directory.path().string() + "/missing"), std::string::npos);
}

// A 1 MiB tmpfs makes the limit exact; mounting needs root and the right to
// mount, so the test is skipped elsewhere.
TEST(DiskSpace, SmallTmpfsTakesTheSmallCaseOnly) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const ScratchDirectory directory;
    if (::mount("tmpfs", directory.path().c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Three files of side 256 need 3 · (4 + 262144) = 786444 bytes, below the 1048576 of the
    // tmpfs. Side 512 needs 3145740 bytes and has to be refused.
    EXPECT_EQ(check_free_space(directory.path(), bytes_needed(256, 3)), std::nullopt);
    // The message is fetched while the tmpfs is mounted but examined only after the unmount. A
    // failed ASSERT returns from the test at once, and placed before the unmount it would leave
    // the mount behind.
    const auto message = check_free_space(directory.path(), bytes_needed(512, 3));
    ::umount(directory.path().c_str());
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "not enough space in " + directory.path().string() +
                            ": the case needs 3.0 MiB, 1.0 MiB free");
}

TEST(OutputFiles, AtomicWriteReplacesTheFileAndLeavesNothingElse) {
    const ScratchDirectory directory;
    const fs::path results = directory / "results.json";
    write_file_atomically(results, "first");
    EXPECT_EQ(read_file(results), "first");
    // The second write meets an existing target, so this covers replacement, and its 1 MiB differs
    // from the first text in both length and content.
    write_file_atomically(results, std::string(1 << 20, 'x'));
    EXPECT_EQ(read_file(results), std::string(1 << 20, 'x'));
    // The listing must hold the target alone. A temporary that survived a successful write would
    // show up as a second name.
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
    // Each version is 4 MiB of a single letter, so a truncated file or a blend of the two equals
    // neither string.
    const std::string first(4 << 20, 'a');
    const std::string second(4 << 20, 'b');
    // The target exists before the first fork, so even a writer killed before it finishes one
    // write leaves something valid to read.
    write_file_atomically(results, first);
    // The pause grows from 20 ms to 100 ms over the five rounds, so the kill lands at different
    // points of the writer's loop.
    for (int round = 0; round < 5; ++round) {
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The loop has no end of its own, the parent's SIGKILL stops it. The parent then waits
            // for the child, so nobody is still replacing the file when it is read.
            for (;;) {
                write_file_atomically(results, second);
                write_file_atomically(results, first);
            }
        }
        ::usleep(20000 * static_cast<useconds_t>(round + 1));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        const std::string contents = read_file(results);
        // Comparing inside EXPECT_TRUE keeps a failure readable: the message gives the size found
        // instead of printing megabytes of letters.
        EXPECT_TRUE(contents == first || contents == second)
            << "round " << round << ": " << contents.size() << " bytes";
    }
}

TEST(OutputFiles, FailedAtomicWriteNamesThePathAndLeavesNoTemporary) {
    const ScratchDirectory directory;
    // A directory occupies the target name, so the failure comes at the last step, after the new
    // contents have been written elsewhere. That is the case in which a temporary could be left
    // over.
    fs::create_directory(directory / "results.json");  // cannot be renamed over
    try {
        write_file_atomically(directory / "results.json", "text");
        // Reached only if the write reports success. Failure is signalled by an exception, whose
        // text must contain the full target path.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find((directory / "results.json").string()),
                  std::string::npos);
    }
    // The one name left is the directory made above, so the temporary was removed on the error
    // path too.
    EXPECT_EQ(names_in(directory.path()), std::vector<std::string>{"results.json"});
    // The writer does not create missing parent directories, it throws. Creating them is the job
    // of prepare_output_directory.
    EXPECT_THROW(write_file_atomically(directory / "missing" / "results.json", "text"),
                 std::runtime_error);
}

TEST(OutputFiles, OutputDirectoryIsCreatedAndProbed) {
    const ScratchDirectory directory;
    // Neither level exists yet, so the call has to create the parent as well as the directory
    // itself.
    const fs::path nested = directory / "a" / "b";
    EXPECT_EQ(prepare_output_directory(nested), std::nullopt);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(names_in(nested).empty());                      // the probe is gone
    EXPECT_EQ(prepare_output_directory(nested), std::nullopt);  // existing is fine
}

TEST(OutputFiles, UnusableOutputDirectoryIsNamed) {
    const ScratchDirectory directory;
    write_file(directory / "file", "");
    // The first path is a regular file where a directory is wanted, the second lies below that
    // file, where no directory can be created. Both must give a message and not an exception,
    // since the result is read as an optional.
    for (const fs::path& unusable : {directory / "file", directory / "file" / "results"}) {
        const auto problem = prepare_output_directory(unusable);
        ASSERT_TRUE(problem) << unusable;
        EXPECT_NE(problem->find(unusable.string()), std::string::npos) << *problem;
    }
    // Root writes into read-only directories, so this part needs another user.
    if (::geteuid() != 0) {
        // This directory already exists, so creating it is not what fails. Only the attempt to
        // write into it can reveal the problem.
        fs::create_directory(directory / "read-only");
        fs::permissions(directory / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(prepare_output_directory(directory / "read-only"));
        fs::permissions(directory / "read-only", fs::perms::owner_all);
    }
}

TEST(SystemState, CpuListsAreCounted) {
    // Ranges include both ends, so 0-3,6,8-9 gives 4 + 1 + 2 = 7. Text that is empty, not a
    // number, reversed or cut off after the dash counts as 0 and raises no error.
    const std::vector<std::pair<std::string, unsigned>> cases{
        {"0-7\n", 8}, {"0-3,6,8-9", 7}, {"5", 1}, {"", 0}, {"x", 0}, {"3-1", 0}, {"0-", 0}};
    for (const auto& [list, count] : cases) EXPECT_EQ(count_cpu_list(list), count) << list;
}

TEST(SystemState, FilesBelowARootAreRead) {
    const ScratchDirectory root;
    // A small imitation of the system tree is built below the scratch root, so the expected values
    // do not depend on the machine that runs the test.
    const fs::path cpu = root / "sys/devices/system/cpu";
    fs::create_directories(cpu / "cpu0/cpufreq");
    fs::create_directories(cpu / "cpu1/cpufreq");
    fs::create_directories(cpu / "cpu10/cpufreq");
    fs::create_directories(cpu / "cpufreq");
    fs::create_directories(cpu / "intel_pstate");
    fs::create_directories(root / "proc");
    // The list has a gap and a two-digit CPU number, so counting must follow the ranges: 0-1 and
    // 10 are three CPUs, not eleven.
    write_file(cpu / "online", "0-1,10\n");
    write_file(cpu / "cpu0/cpufreq/scaling_governor", "powersave\n");
    write_file(cpu / "cpu1/cpufreq/scaling_governor", "performance\n");
    write_file(cpu / "cpu10/cpufreq/scaling_governor", "powersave\n");
    // This switch is inverted: 1 means that turbo is disabled, hence the expected boost of "off".
    write_file(cpu / "intel_pstate/no_turbo", "1\n");
    write_file(root / "proc/cpuinfo", "flags\t\t: fpu vme hypervisor lahf_lm\n");

    SystemState state = read_system_files(root.path());
    // The newline at the end of the file is stripped, so the value can be printed within a line.
    EXPECT_EQ(state.online_cpus, "0-1,10");
    EXPECT_EQ(state.online_cpu_count, 3u);
    // Each governor appears once and in sorted order, although CPUs 0 and 10 share one and CPU 0
    // comes first.
    EXPECT_EQ(state.governor, "performance,powersave");
    EXPECT_EQ(state.boost, "off");
    EXPECT_EQ(state.hypervisor, "yes");
    // No load file was made below this root, so the field stays empty and does not pick up the
    // load of the real machine.
    EXPECT_FALSE(state.load);

    // The generic boost switch comes before the Intel one.
    write_file(cpu / "cpufreq/boost", "1\n");
    // With CPU 1 changed, all three CPUs agree and the list shrinks to a single name. The Intel
    // switch still says off, so "on" can only come from the generic file.
    write_file(cpu / "cpu1/cpufreq/scaling_governor", "powersave\n");
    state = read_system_files(root.path());
    EXPECT_EQ(state.boost, "on");
    EXPECT_EQ(state.governor, "powersave");
}

TEST(SystemState, MissingFilesAreUnknown) {
    const ScratchDirectory root;
    // An empty root is a normal input: reading it does not throw, and each text becomes "unknown"
    // while the CPU count becomes 0.
    const SystemState state = read_system_files(root.path());
    EXPECT_EQ(state.online_cpus, "unknown");
    EXPECT_EQ(state.online_cpu_count, 0u);
    EXPECT_EQ(state.governor, "unknown");
    EXPECT_EQ(state.boost, "unknown");
    EXPECT_EQ(state.hypervisor, "unknown");
}

TEST(SystemState, CpuinfoFieldsAreFound) {
    EXPECT_EQ(hypervisor_from_cpuinfo("flags\t: fpu vme sse2\n"), "no");
    // A flag that merely contains the word is not the flag.
    EXPECT_EQ(hypervisor_from_cpuinfo("flags\t: fpu not_hypervisor\n"), "no");
    // Without a flags line there is no evidence either way, so the answer is "unknown". "no"
    // requires a flags line that lacks the word.
    EXPECT_EQ(hypervisor_from_cpuinfo("processor\t: 0\nBogoMIPS\t: 50.00\n"), "unknown");
    EXPECT_EQ(cpu_name_from_cpuinfo("processor\t: 0\nmodel name\t: AMD EPYC 9R45\nflags\t: fpu\n"),
              "AMD EPYC 9R45");
    // The Hardware line serves when there is no model name line.
    EXPECT_EQ(cpu_name_from_cpuinfo("processor\t: 0\nHardware\t: BCM2835\n"), "BCM2835");
    // A model name with nothing after the colon is treated like a missing one, so callers do not
    // receive an empty name.
    EXPECT_EQ(cpu_name_from_cpuinfo("processor\t: 0\nmodel name\t:\n"), "unknown");
    EXPECT_EQ(cpu_name_from_cpuinfo(""), "unknown");
}

TEST(SystemState, WarningForTheGovernorButNotForTheLoadAverage) {
    SystemState quiet;
    quiet.online_cpu_count = 8;
    quiet.governor = "performance";
    EXPECT_TRUE(noise_warnings(quiet).empty());

    // A load average trails the machine by a minute: how busy the CPUs are
    // comes from a sample taken before the run instead.
    SystemState after_a_build = quiet;
    // A load of 5.8 on 8 CPUs is well above idle, and the list of warnings must still be empty.
    after_a_build.load = LoadAverages{5.8, 2, 1};
    EXPECT_TRUE(noise_warnings(after_a_build).empty());

    SystemState slow = quiet;
    slow.governor = "powersave";
    // The size is asserted before the first element is read, because indexing an empty vector is
    // undefined.
    ASSERT_EQ(noise_warnings(slow).size(), 1u);
    EXPECT_NE(noise_warnings(slow)[0].find("powersave"), std::string::npos);

    SystemState unknown;  // no governor: nothing to say
    EXPECT_TRUE(noise_warnings(unknown).empty());
}

TEST(SystemState, ThisMachineIsDescribed) {
    const SystemState state = read_system_state();
    EXPECT_GT(state.online_cpu_count, 0u);
    EXPECT_TRUE(state.load);
    // The name may be "unknown" but not empty, which holds on machines whose cpuinfo gives no
    // model.
    EXPECT_NE(cpu_name(), "");
    // A null argument offers no path to start from, so the directory has to be found through the
    // system. The check looks for this test's own binary by name, so renaming the test program
    // means changing the name here.
    const fs::path directory = own_executable_directory(nullptr);
    EXPECT_TRUE(fs::exists(directory / "run_safety_test")) << directory;
}

// A list of run times with the result expected for it. Where judged is false there were too few
// runs for an opinion, and noisy is then false however far apart the times are.
struct SpreadCase {
    std::vector<double> times;
    double median;
    double deviation;
    bool judged;
    bool noisy;
};

TEST(Stability, MedianAbsoluteDeviationAgainstFivePercent) {
    // The deviation is the median of the distances from the median. For 100, 106, 94 the distances
    // are 0, 6, 6, so it is 6, above 5 % of 100. For 100, 100, 106, 94, 100 they are 0, 0, 0, 6,
    // 6, so it is 0. For 4, 1, 3, 2 the median is 2.5 and the distances 1.5, 1.5, 0.5, 0.5 average
    // to 1 in the middle.
    const std::vector<SpreadCase> cases{
        {{1, 1, 1}, 1, 0, true, false},
        {{100, 105, 95}, 100, 5, true, false},  // exactly 5 %: not over
        {{100, 106, 94}, 100, 6, true, true},
        {{100, 100, 106, 94, 100}, 100, 0, true, false},  // one wild pair is outvoted
        {{4, 1, 3, 2}, 2.5, 1, true, true},               // even counts take the middle mean
        {{1, 100}, 50.5, 49.5, false, false},             // too few runs to judge
        {{}, 0, 0, false, false},
    };
    for (const SpreadCase& c : cases) {
        const Spread spread = judge_spread(c.times);
        // Exact comparison of doubles works because the expected values, such as 2.5 and 49.5,
        // have exact binary forms. A new row with a value like 0.1 may need a tolerance.
        EXPECT_EQ(spread.median, c.median) << testing::PrintToString(c.times);
        EXPECT_EQ(spread.median_absolute_deviation, c.deviation) << testing::PrintToString(c.times);
        EXPECT_EQ(spread.judged, c.judged) << testing::PrintToString(c.times);
        EXPECT_EQ(spread.noisy, c.noisy) << testing::PrintToString(c.times);
    }
}

TEST(TimeBudget, RunsUntilRepetitionsOrBudgetButAtLeastThree) {
    struct Case {
        // Filled in the order runs made, repetitions wanted, budget in seconds, seconds measured
        // so far. An empty budget means no time limit.
        BudgetProgress progress;
        bool another;
    };
    // The repetition limit is tested first and stops the runs regardless of time. Below it, a run
    // is due while fewer than three are made, while no budget is set, or while the measured time
    // is under the budget. The last row shows that a budget of 0.0 is a real limit and not an
    // absent one: with five runs made it allows no more.
    const std::vector<Case> cases{
        {{0, 5, std::nullopt, 0}, true},
        {{4, 5, std::nullopt, 100}, true},
        {{5, 5, std::nullopt, 0}, false},  // -r reached
        {{1, 5, 10.0, 50}, true},          // budget spent, but fewer than 3 runs
        {{2, 5, 10.0, 50}, true},
        {{3, 5, 10.0, 50}, false},  // budget spent after 3 runs
        {{3, 5, 10.0, 9.9}, true},
        {{4, 5, 10.0, 10.0}, false},  // reaching the budget is spending it
        {{2, 2, 10.0, 0}, false},     // -r below 3 still caps the runs
        {{5, 10, 0.0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(another_run_due(c.progress), c.another)
            << c.progress.runs_made << " of " << c.progress.repetitions << ", "
            << c.progress.measured_seconds << " s";
}

}  // namespace
