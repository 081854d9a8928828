// Other matrix-bench runs on this machine are found by their command line.
#include "other_runs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace matrix_bench;

namespace {

std::string cmdline(std::initializer_list<std::string> arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += argument + '\0';
    return text;
}

TEST(OtherRuns, OnlyTheRunSubcommandOfMatrixBenchCounts) {
    EXPECT_TRUE(is_matrix_bench_run(cmdline({"/opt/x/bin/matrix-bench", "run", "-o", "a"})));
    EXPECT_TRUE(is_matrix_bench_run(cmdline({"matrix-bench", "run"})));
    EXPECT_FALSE(is_matrix_bench_run(cmdline({"matrix-bench", "compare", "a.json", "b.json"})));
    EXPECT_FALSE(is_matrix_bench_run(cmdline({"vim", "matrix-bench", "run"})));
    EXPECT_FALSE(is_matrix_bench_run(cmdline({"/usr/bin/matrix-bench-old", "run"})));
    EXPECT_FALSE(is_matrix_bench_run(""));
}

TEST(OtherRuns, ARunningProcessIsFoundAndNotThisOne) {
    // A shell whose command line reads "matrix-bench -c sleep 300; : run".
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::execl("/bin/sh", "matrix-bench", "-c", "sleep 300; :", "run", nullptr);
        ::_exit(127);
    }
    ::setpgid(pid, pid);  // whichever of the two comes first
    // Until the fork has become the shell: a patience, not a bound on how
    // soon, which only a broken search reaches.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<OtherRun> found;
    while (std::chrono::steady_clock::now() < deadline) {
        found = other_matrix_bench_runs();
        if (std::any_of(found.begin(), found.end(),
                        [&](const OtherRun& r) { return r.pid == pid; }))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(-pid, SIGKILL);  // the shell and its sleep
    ::waitpid(pid, nullptr, 0);
    const auto it =
        std::find_if(found.begin(), found.end(), [&](const OtherRun& r) { return r.pid == pid; });
    ASSERT_NE(it, found.end());
    EXPECT_EQ(describe_other_run(*it),
              "pid " + std::to_string(pid) + ": matrix-bench -c sleep 300; : run");
    EXPECT_TRUE(std::none_of(found.begin(), found.end(),
                             [](const OtherRun& r) { return r.pid == ::getpid(); }));
}

}  // namespace
