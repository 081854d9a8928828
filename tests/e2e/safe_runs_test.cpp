// `matrix-bench run` keeps every run and keeps the machine up, end to end:
// one writer per output directory, an earlier run's results never replaced
// unasked, cases that cannot fit the memory or the timeout refused before
// their inputs are written, programs limited to the memory available, and a
// kill by the system named. Builds are directories of scripts standing in
// for the programs, or running the real ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "output_lock.hpp"
#include "system_state.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;
using nlohmann::json;
using namespace std::chrono_literals;

const fs::path program_dir = PROGRAM_DIR;
const fs::path matrix_bench_path = program_dir / "matrix-bench";

// Far beyond what any of these runs needs; only a broken run reaches it.
constexpr double patience_seconds = 120;

// A process id that no process has: one of a child that has been reaped.
pid_t ended_pid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

class SafeRuns : public ::testing::Test {
protected:
    // A build directory: each program a script that runs `body` or, for
    // programs not named, the real program.
    fs::path make_build(const std::map<std::string, std::string>& bodies) const {
        const fs::path build = dir_ / "build";
        fs::create_directories(build);
        for (const char* program : {"gauss-jordan", "dense-product", "dense-addition"}) {
            const auto found = bodies.find(program);
            const std::string body = found != bodies.end()
                                         ? found->second
                                         : "exec '" + (program_dir / program).string() + "'";
            write_file(build / program, "#!/bin/sh\n" + body + "\n");
            fs::permissions(build / program, fs::perms::owner_all);
        }
        return build;
    }

    // matrix-bench run with `arguments`, and the memory it may count on
    // lowered to `memory_available` bytes when given.
    ProgramRun run(const std::vector<std::string>& arguments,
                   std::optional<std::uint64_t> memory_available = std::nullopt) const {
        RunOptions options;
        options.arguments = {"--cpu", "none"};
        if (memory_available)
            options.arguments.insert(options.arguments.begin(),
                                     {std::string(memory_available_variable()) + "=" +
                                      std::to_string(*memory_available)});
        options.arguments.insert(options.arguments.begin() + (memory_available ? 1 : 0),
                                 {matrix_bench_path.string(), "run"});
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.timeout_seconds = patience_seconds;
        return run_program("/usr/bin/env", dir_.path(), options);
    }

    static const char* memory_available_variable() { return "MATRIX_BENCH_MEMORY_AVAILABLE"; }

    json results(const std::string& directory = "out") const {
        return json::parse(read_file(dir_ / directory / "results.json"));
    }

    ScratchDir dir_;
};

TEST_F(SafeRuns, SecondRunIntoADirectoryInUseIsRefusedAtOnce) {
    // The first run waits in its program until the file `go` appears.
    const fs::path go = dir_ / "go";
    const fs::path build =
        make_build({{"dense-addition", "while [ ! -e '" + go.string() +
                                           "' ]; do sleep 0.05; done\n"
                                           "echo '{\"execution_time_ms\": 1}'"}});
    const fs::path lock = dir_ / "out" / lock_file_name;
    const pid_t first = ::fork();
    if (first == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (::chdir(dir_.path().c_str()) != 0) ::_exit(127);
        ::execl(matrix_bench_path.c_str(), "matrix-bench", "run", "-p", "dense-addition", "-n", "4",
                "-r", "1", "--cpu", "none", "-b", build.c_str(), "-o", "out", nullptr);
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!(fs::exists(lock) && read_file(lock).find("started") != std::string::npos) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(lock)) << "the first run never locked out/";

    const ProgramRun second = run({"-p", "dense-addition", "-n", "4", "-r", "1", "-o", "out"});
    write_file(go, "");
    int status = 0;
    ::waitpid(first, &status, 0);

    EXPECT_EQ(second.exit_status, 2) << second.err;
    for (const std::string& named :
         {std::string("out is in use"), host_name(), "pid " + std::to_string(first)})
        EXPECT_NE(second.err.find(named), std::string::npos) << named << "\n" << second.err;
    // Exit status 1: the stand-in writes no M3.dat, so its verdict is wrong.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    // The first run's results are whole, and its lock is gone with it.
    EXPECT_EQ(results()["results"][0]["kernel_ms"].size(), 1u);
    EXPECT_FALSE(fs::exists(lock));
}

// A lock file left behind: taken over when its process on this host has
// ended, never when it comes from another host.
TEST_F(SafeRuns, LeftLockIsTakenOverOnlyFromThisHost) {
    const fs::path build = make_build({{"dense-addition", "echo '{\"execution_time_ms\": 1}'"}});
    struct Case {
        std::string lock;
        int exit_status;
        std::string message;
    };
    const std::vector<Case> cases{
        {lock_text({host_name(), ended_pid(), "2026-01-01T00:00:00Z"}), 1,
         "took over the lock on out left by pid"},
        {"not a lock\n", 1, "took over an unreadable lock file in out"},
        {lock_text({"elsewhere.example", ended_pid(), "2026-01-01T00:00:00Z"}), 2,
         "a lock from another host is never taken over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        fs::remove_all(dir_ / "out");
        fs::create_directory(dir_ / "out");
        write_file(dir_ / "out" / lock_file_name, c.lock);
        // Exit status 1: the stand-in writes no M3.dat, so its verdict is wrong.
        const ProgramRun run = this->run(
            {"-p", "dense-addition", "-n", "4", "-r", "1", "-b", build.string(), "-o", "out"});
        EXPECT_EQ(run.exit_status, c.exit_status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(fs::exists(dir_ / "out" / "results.json"), c.exit_status != 2);
        // Released at the end; a foreign lock stays for its owner.
        EXPECT_EQ(fs::exists(dir_ / "out" / lock_file_name), c.exit_status == 2);
    }
}

TEST_F(SafeRuns, EarlierResultsAreKept) {
    const fs::path build = make_build({{"dense-addition", "echo '{\"execution_time_ms\": 1}'"}});
    const std::vector<std::string> small{"-p", "dense-addition", "-n", "4", "-r", "1",
                                         "-b", build.string()};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), small.begin(), small.end());
        return more;
    };

    // Without -o: a directory per run, and results/latest at the newest.
    const ProgramRun first = run(small);
    const ProgramRun second = run(small);
    std::vector<fs::path> runs;
    for (const auto& entry : fs::directory_iterator(dir_ / "results"))
        if (!entry.is_symlink()) runs.push_back(entry.path());
    ASSERT_EQ(runs.size(), 2u);
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(fs::read_symlink(dir_ / "results" / "latest"), runs.back().filename());
    EXPECT_NE(second.out.find("Results written to results/" + runs.back().filename().string()),
              std::string::npos)
        << second.out;
    EXPECT_NE(first.out.find("Results written to results/" + runs.front().filename().string()),
              std::string::npos)
        << first.out;

    // With -o: a directory that holds results is refused, unless --force.
    ASSERT_EQ(run(with({"-o", "out"})).exit_status, 1);
    const std::string kept = read_file(dir_ / "out" / "results.json");
    const ProgramRun again = run(with({"-o", "out"}));
    EXPECT_EQ(again.exit_status, 2);
    EXPECT_NE(again.err.find("out holds the results of an earlier run"), std::string::npos)
        << again.err;
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    EXPECT_EQ(read_file(dir_ / "out" / "results.json"), kept);
    const ProgramRun forced = run(with({"-o", "out", "--force"}));
    EXPECT_EQ(forced.exit_status, 1) << forced.err;
    EXPECT_NE(read_file(dir_ / "out" / "results.json"), kept);
}

// A case that needs more memory than is available fails at once, before
// its inputs are generated, and the run goes on.
TEST_F(SafeRuns, CaseBeyondTheMemoryIsRefusedBeforeItsInputs) {
    // Should the refusal fail, the stand-in would say it ran.
    const fs::path build = make_build({{"dense-product", "echo ran >&2; exit 1"}});
    // dense-product at n = 4096 holds three 64 MiB matrices.
    const ProgramRun run = this->run({"-p", "dense-product,dense-addition", "-n", "4096,4", "-r",
                                      "1", "-b", build.string(), "-o", "out", "--wide"},
                                     std::uint64_t{100} << 20);
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(run.err.find("dense-product n=4096: generating inputs"), std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("FAILED: needs 256.0 MiB of memory, 100.0 MiB available"),
              std::string::npos)
        << run.out;
    const json document = results();
    ASSERT_EQ(document["results"].size(), 4u);
    EXPECT_EQ(document["results"][0]["failure_kind"], "refused_memory");
    // The small product ran, failed as its stand-in does; the additions are real.
    EXPECT_EQ(document["results"][1]["failure"], "exit status 1");
    EXPECT_EQ(document["results"][2]["failure_kind"], "refused_memory");
    EXPECT_EQ(document["results"][3]["verification"]["outcome"], "exact");
    EXPECT_NE(read_file(dir_ / "out" / "results.csv").find("refused_memory"), std::string::npos);
}

// Forced past its refusal, a program that does not fit its memory limit
// fails inside (its allocation fails: exit status 1), and the failure says why.
TEST_F(SafeRuns, ProgramBeyondItsMemoryLimitFailsInside) {
#if defined(MATRIX_SANITIZED)
    GTEST_SKIP() << "sanitized programs run without an address-space limit";
#endif
    // dense-product at n = 2048: three 16 MiB matrices, under a 40 MB limit.
    const ProgramRun run = this->run(
        {"-p", "dense-product", "-n", "2048", "-r", "1", "--ignore-estimates", "-o", "out"},
        40'000'000);
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(results()["results"][0]["failure"],
              "exit status 1 (likely out of memory: the case needs 112.0 MiB, the limit is "
              "38.1 MiB)");
}

TEST_F(SafeRuns, CaseFarBeyondTheTimeoutIsRefused) {
    const fs::path build = make_build({{"dense-product", "echo ran >&2; exit 1"}});
    // Memory enough, whatever this machine has: the time alone refuses it.
    const ProgramRun run = this->run({"-p", "dense-product", "-n", "20000", "-r", "1", "--timeout",
                                      "5", "-b", build.string(), "-o", "out"},
                                     std::uint64_t{1} << 40);
    EXPECT_EQ(run.exit_status, 1) << run.err;
    EXPECT_EQ(run.err.find("generating inputs"), std::string::npos) << run.err;
    const json entry = results()["results"][0];
    EXPECT_EQ(entry["failure_kind"], "refused_time");
    EXPECT_NE(entry["failure"].get<std::string>().find("far beyond the timeout of 5 s"),
              std::string::npos)
        << entry;
}

// A run killed by signal 9 that matrix-bench did not send: the failure says
// what likely sent it when the case's memory makes that likely.
TEST_F(SafeRuns, KillBySignalNineIsNamed) {
    const fs::path build = make_build({{"dense-addition", "kill -9 $$"}});
    struct Case {
        std::optional<std::uint64_t> memory_available;
        std::string failure;
    };
    // The case needs its 64 MiB allowance for the program's code beyond its tiny arrays.
    const std::vector<Case> cases{
        {std::uint64_t{100} << 20,
         "killed by signal 9 (likely the out-of-memory killer: the case needs 64.0 MiB)"},
        {std::nullopt, "killed by signal 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        fs::remove_all(dir_ / "out");
        const ProgramRun run = this->run(
            {"-p", "dense-addition", "-n", "4", "-r", "1", "-b", build.string(), "-o", "out"},
            c.memory_available);
        EXPECT_EQ(run.exit_status, 1) << run.err;
        EXPECT_EQ(results()["results"][0]["failure"], c.failure);
        EXPECT_EQ(results()["results"][0]["failure_kind"], "killed_by_signal");
    }
}

// Another run on this machine is named before the first case and recorded.
TEST_F(SafeRuns, AnotherRunOnThisMachineIsNamed) {
    // A shell whose command line reads like a run's: "matrix-bench -c ... run".
    const pid_t other = ::fork();
    if (other == 0) {
        ::setpgid(0, 0);
        ::execl("/bin/sh", "matrix-bench", "-c", "sleep 300; :", "run", nullptr);
        ::_exit(127);
    }
    ::setpgid(other, other);  // whichever of the two comes first
    // The run starts once the fork has become that shell, however long the
    // machine takes to get there.
    const fs::path cmdline = "/proc/" + std::to_string(other) + "/cmdline";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (read_file(cmdline).find("sleep 300") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    const fs::path build = make_build({{"dense-addition", "echo '{\"execution_time_ms\": 1}'"}});
    const ProgramRun run = this->run(
        {"-p", "dense-addition", "-n", "4", "-r", "1", "-b", build.string(), "-o", "out"});
    ::kill(-other, SIGKILL);  // the shell and its sleep
    ::waitpid(other, nullptr, 0);

    const std::string named = "pid " + std::to_string(other) + ": matrix-bench -c sleep 300; : run";
    EXPECT_NE(run.err.find("warning: another matrix-bench was measuring on this machine"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
    // Before the first case.
    EXPECT_LT(run.err.find(named), run.err.find("[1/1] dense-addition n=4")) << run.err;
    const json others = results()["other_runs_at_start"];
    EXPECT_NE(std::find(others.begin(), others.end(), named), others.end()) << others;
}

}  // namespace
