// Running children under faults: timeouts, process groups, CPU pinning,
// capture of both streams, interrupts and the scratch-directory registry.
#include "child_process.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "capture_file.hpp"
#include "interrupts.hpp"
#include "scratch_directory.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

using test_support::read_file;

// The directory comes from the build as a macro. The scripts in it leave what they have to report,
// such as child.pid or affinity.txt, in their working directory, so each test gives them a scratch
// directory of its own.
const fs::path standins = FAULT_STANDINS_DIR;

// Without a timeout argument the child may run without limit, so tests that leave it out rely on
// the script ending by itself.
ChildRun run_standin(const std::string& name, const fs::path& directory,
                     std::optional<double> timeout_seconds = std::nullopt) {
    ChildOptions options;
    options.working_directory = directory;
    options.timeout_seconds = timeout_seconds;
    return run_child(standins / name, options);
}

// Gone, or a zombie waiting for whoever inherited it: either way it runs no
// more. SIGKILL takes effect asynchronously, so this waits for it a while.
bool process_ends(pid_t pid) {
    // At most 1000 tries 10 ms apart, about ten seconds, before the process counts as still
    // running.
    for (int attempt = 0; attempt < 1000; ++attempt) {
#if !defined(__linux__)
        // Signal 0 delivers nothing and only asks whether the process exists. Other errors, such
        // as EPERM, do not mean that it is gone, so only ESRCH counts.
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
#endif
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        // The stat file vanishes once the process has been reaped, so a failed open or read means
        // that it is gone.
        if (!std::getline(stat, line)) return true;
        // The command name stands in parentheses and may itself contain spaces or ")", so the last
        // ")" is the one that ends it. In "42 (a) b) Z 1" the state letter is two characters after
        // that.
        const auto state_at = line.rfind(')');
        if (state_at != std::string::npos && line.substr(state_at + 2, 1) == "Z") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The script must have written its child's pid before this is called: std::stol throws when the
// text does not start with a number.
pid_t recorded_pid(const fs::path& directory) {
    return static_cast<pid_t>(std::stol(read_file(directory / "child.pid")));
}

struct FaultCase {
    std::string standin;
    std::optional<double> timeout_seconds;
    int exit_status;
    int signal;
    bool timed_out;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FaultCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.standin; }

class FaultStandins : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultStandins, EndAsExpected) {
    const FaultCase& fault = GetParam();
    const ScratchDirectory directory;
    const ChildRun run = run_standin(fault.standin, directory.path(), fault.timeout_seconds);
    EXPECT_EQ(run.exit_status, fault.exit_status);
    EXPECT_EQ(run.signal, fault.signal);
    EXPECT_EQ(run.timed_out, fault.timed_out);
    EXPECT_EQ(run.out, fault.out);
}

// The timeouts are far beyond these stand-ins' milliseconds, except the
// hang's, which only has to be reached.
INSTANTIATE_TEST_SUITE_P(ChildProcess, FaultStandins,
                         testing::Values(FaultCase{"hang.sh", 1.0, -1, SIGKILL, true, ""},
                                         FaultCase{"crash.sh", 30.0, -1, SIGSEGV, false, ""},
                                         FaultCase{"junk.sh", 30.0, 0, 0, false, "junk\n"},
                                         FaultCase{"slow.sh", 30.0, 0, 0, false,
                                                   "{\"execution_time_ms\": 300}\n"},
                                         FaultCase{"no-such-program", 30.0, 127, 0, false, ""},
                                         FaultCase{"not_executable.sh", 30.0, 127, 0, false, ""}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             std::string name;
                             for (const char c : info.param.standin)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

// The stand-in records its child within milliseconds of its start; the
// 1 s timeout only kills it once it hangs after that.
TEST(ChildProcess, TimeoutKillsWhatTheProgramStarted) {
    const ScratchDirectory directory;
    const ChildRun run = run_standin("hang_with_child.sh", directory.path(), 1.0);
    EXPECT_TRUE(run.timed_out);
    // The recorded process is the script's child, not this test's, so it cannot be waited for with
    // waitpid and is polled instead.
    EXPECT_TRUE(process_ends(recorded_pid(directory.path())));
}

TEST(ChildProcess, ChildrenLeftBehindAtExitAreKilled) {
    const ScratchDirectory directory;
    // No timeout is given, so the run has to end with the program's own exit and must not wait for
    // the child it left behind.
    const ChildRun run = run_standin("orphan_child.sh", directory.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, "{\"execution_time_ms\": 1.5}\n");
    EXPECT_TRUE(process_ends(recorded_pid(directory.path())));
}

// CPU time counts the child's work, not its waiting. A load lengthens the
// wall time and leaves the CPU time a process uses as it is: both bounds
// hold however busy the machine.
TEST(ChildProcess, CpuTimeIsWorkDoneNotWallTime) {
    const ScratchDirectory directory;
    ChildOptions options;
    options.working_directory = directory.path();
    options.arguments = {"-c", "sleep 0.3"};
    const ChildRun sleeping = run_child("/bin/sh", options);
    EXPECT_GE(sleeping.wall_ms, 300);
    EXPECT_LT(sleeping.cpu_ms, sleeping.wall_ms / 2);
    // The loop uses only shell builtins, so the work is done by the shell itself and not by
    // short-lived processes.
    options.arguments = {"-c", "i=0; while [ $i -lt 400000 ]; do i=$((i + 1)); done"};
    const ChildRun busy = run_child("/bin/sh", options);
    EXPECT_GT(busy.cpu_ms, 50);
    EXPECT_GT(busy.cpu_ms, sleeping.cpu_ms);
}

TEST(ChildProcess, BothStreamsAreCapturedSeparately) {
    const ScratchDirectory directory;
    const ChildRun run = run_standin("both_streams.sh", directory.path());
    EXPECT_EQ(run.out, "to standard output\n");
    EXPECT_EQ(run.err, "to standard error\n");
}

// Added variables reach the child and replace one of the same name; the
// rest of this process's environment is passed on.
TEST(ChildProcess, EnvironmentAdditionsReachTheChild) {
    ::setenv("MATRIX_BENCH_TEST_KEPT", "kept", 1);
    ::setenv("MATRIX_BENCH_TEST_REPLACED", "old", 1);
    ChildOptions options;
    options.arguments = {"-c",
                         "echo \"$MATRIX_BENCH_TEST_KEPT $MATRIX_BENCH_TEST_REPLACED "
                         "$MATRIX_BENCH_TEST_ADDED\""};
    // The first entry replaces a variable set above, the second is new, and the kept one is not
    // mentioned at all. The echoed line shows all three outcomes at once.
    options.environment = {"MATRIX_BENCH_TEST_REPLACED=new", "MATRIX_BENCH_TEST_ADDED=xxx"};
    const ChildRun run = run_child("/bin/sh", options);
    EXPECT_EQ(run.out, "kept new xxx\n");
}

// A program that writes without end, on either stream, is killed once the
// stream passes the limit, and what is kept stops at the limit.
TEST(ChildProcess, OutputPastTheLimitKillsTheProgram) {
    const ScratchDirectory directory;
    for (const char* script : {"exec yes", "exec yes >&2"}) {
        SCOPED_TRACE(script);
        ChildOptions options;
        options.working_directory = directory.path();
        options.arguments = {"-c", script};
        options.output_limit_bytes = 1 << 20;
        options.timeout_seconds = 60.0;
        const ChildRun run = run_child("/bin/sh", options);
        EXPECT_TRUE(run.output_overflowed);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.signal, SIGKILL);
        EXPECT_EQ(run.out.size() + run.err.size(), std::size_t{1} << 20);
    }
}

TEST(CaptureFile, BothKindsReturnWhatWasWritten) {
    CaptureFile default_kind;
    CaptureFile unlinked = CaptureFile::unlinked_temporary();
    const std::string text(10000, 'x');
    // Nothing rewinds the descriptor between the write and the read, so contents() has to return
    // the text from its start whatever the file offset is.
    for (const CaptureFile* file : {&default_kind, &unlinked}) {
        ASSERT_EQ(::write(file->fd(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
        EXPECT_EQ(file->contents(), text);
    }
}

#if defined(__linux__)

TEST(ChildProcess, PinnedChildSeesOnlyItsCpu) {
    // The process may be confined to some of the machine's CPUs, so the test picks one from its
    // own affinity mask instead of assuming that CPU 0 is usable.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int last_allowed = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) last_allowed = cpu;
    ASSERT_GE(last_allowed, 0);
    EXPECT_EQ(cpu_pinning_problem(last_allowed), std::nullopt);

    const ScratchDirectory directory;
    ChildOptions options;
    options.working_directory = directory.path();
    options.cpu = last_allowed;
    const ChildRun run = run_child(standins / "report_affinity.sh", options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read_file(directory / "affinity.txt"), std::to_string(last_allowed) + "\n");
}

// The peak is the program's own whatever this process holds: a child forked
// from this process would start from its high-water mark.
TEST(ChildProcess, PeakMemoryIsTheProgramsOwn) {
    std::vector<char> held(std::size_t{256} << 20, 1);
    ChildOptions options;
    options.arguments = {"24"};
    const ChildRun run = run_child(MEMORY_STANDIN_PATH, options);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const long own_kib = std::stol(run.out);
    EXPECT_GE(own_kib, 24 * 1024);
#ifdef MATRIX_SANITIZED
    // The sanitizers' runtime allocates after the stand-in read its peak
    // (the leak check at exit): only that the 256 MiB held here is not
    // counted can be asked.
    EXPECT_LT(run.peak_resident_kib, own_kib + 64 * 1024);
#else
    EXPECT_NEAR(run.peak_resident_kib, own_kib, 1024);
#endif
    EXPECT_EQ(held[held.size() / 2], 1);
}

// A program starts with the signal dispositions any launcher would give it,
// whatever matrix-bench was started with: with SIGCHLD ignored here (a
// parent's choice that children inherit), its exit status still arrives,
// and nothing is ignored in it (glibc's posix_spawn leaves its internal
// signals ignored in what it starts).
TEST(ChildProcess, ProgramStartsWithDefaultSignalsAndKeepsItsStatus) {
    ::signal(SIGCHLD, SIG_IGN);
    ChildOptions options;
    options.arguments = {"-c",
                         "while read -r key value; do [ \"$key\" = SigIgn: ] && echo \"$value\"; "
                         "done < /proc/self/status; exit 3"};
    const ChildRun run = run_child("/bin/sh", options);
    ::signal(SIGCHLD, SIG_DFL);
    EXPECT_EQ(run.exit_status, 3) << run.err;
    EXPECT_EQ(run.out, "0000000000000000\n");
}

// The launcher that dies during a run fails that run, and takes its program
// with it; the next run starts a new launcher.
TEST(ChildProcess, LauncherThatEndsIsReplaced) {
    const ScratchDirectory directory;
    pid_t program = 0;
    std::thread killer([&program] {
        while ((program = running_child_group.load()) == 0) std::this_thread::yield();
        std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
        std::string line;
        std::getline(stat, line);
        int launcher = 0;
        std::sscanf(line.c_str() + line.rfind(')') + 1, " %*c %d", &launcher);
        ::kill(launcher, SIGKILL);
    });
    EXPECT_THROW(run_standin("hang.sh", directory.path(), 60.0), std::runtime_error);
    killer.join();
    EXPECT_TRUE(process_ends(program));
    EXPECT_EQ(run_standin("junk.sh", directory.path(), 30.0).out, "junk\n");
}

TEST(ChildProcess, UnavailableCpuIsRefusedBeforeStarting) {
    const ScratchDirectory directory;
    // The two values just outside the range 0 to CPU_SETSIZE - 1 that a cpu_set_t can hold.
    for (const int cpu : {-1, CPU_SETSIZE}) {
        ChildOptions options;
        options.working_directory = directory.path();
        options.cpu = cpu;
        EXPECT_TRUE(cpu_pinning_problem(cpu));
        EXPECT_THROW(run_child(standins / "report_affinity.sh", options), std::runtime_error);
    }
    // The script would have written this file, so its absence shows that the refusal came before
    // the child was started.
    EXPECT_FALSE(fs::exists(directory / "affinity.txt"));
}
#endif

// Each test runs in a process of its own (gtest_discover_tests), so the
// handlers installed here touch no other test.
class Interrupts : public testing::Test {
protected:
    void SetUp() override { install_interrupt_handlers(); }
    void TearDown() override { clear_interrupt(); }
};

TEST_F(Interrupts, SignalKillsTheRunningChildAndIsRecorded) {
    const ScratchDirectory directory;
    // The signal must arrive while a child runs, so the thread spins until run_child has published
    // the process group. Sent earlier, it would test the case of a child started after the signal
    // instead.
    std::thread interrupter([] {
        while (running_child_group.load() == 0) std::this_thread::yield();
        ::kill(::getpid(), SIGINT);
    });
    const ChildRun run = run_standin("hang_with_child.sh", directory.path(), 60.0);
    interrupter.join();
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_FALSE(run.timed_out);
    EXPECT_TRUE(interrupted());
    EXPECT_EQ(received_signal(), SIGINT);
    // The shell's convention of 128 plus the signal number: SIGINT is 2, which gives 130.
    EXPECT_EQ(interrupted_exit_status(), 130);
    EXPECT_EQ(running_child_group.load(), 0);
    // The signal may strike before the script has recorded its child, and then there is no pid to
    // check.
    if (fs::exists(directory / "child.pid")) {
        EXPECT_TRUE(process_ends(recorded_pid(directory.path())));
    }
}

TEST_F(Interrupts, ChildStartedAfterTheSignalIsKilledAtOnce) {
    // raise() returns only after the handler has run in this thread, so the signal is already
    // recorded on the next line.
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(received_signal(), SIGTERM);
    EXPECT_EQ(interrupted_exit_status(), 143);
    const ScratchDirectory directory;
    const ChildRun run = run_standin("hang.sh", directory.path(), 60.0);
    // The interrupt came before there was a child to kill, so starting one has to check for it;
    // otherwise this run would last until its timeout.
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_FALSE(run.timed_out);
}

TEST_F(Interrupts, FirstSignalIsKept) {
    ASSERT_EQ(::raise(SIGHUP), 0);
    ASSERT_EQ(::raise(SIGINT), 0);
    // The later SIGINT must not overwrite the record, since the exit status is derived from it:
    // 128 + 1 = 129.
    EXPECT_EQ(received_signal(), SIGHUP);
    EXPECT_EQ(interrupted_exit_status(), 129);
}

// A plain test and not one of the fixture, because SIGHUP has to be ignored, as under nohup,
// before the handlers are installed. SIGTERM then shows that the others were installed all the
// same.
TEST(InterruptHandlers, LeaveIgnoredSignalsIgnored) {
    ::signal(SIGHUP, SIG_IGN);
    install_interrupt_handlers();
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_FALSE(interrupted());
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(received_signal(), SIGTERM);
    clear_interrupt();
}

}  // namespace
