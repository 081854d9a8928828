// A case's rounds on scripted runs: the times each run gives are the case's
// whole clock, so the stop labels, the lockstep order and the failures
// follow from the script alone, however busy the machine.
#include "case_rounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "scripted_runner.hpp"

using namespace matrix_bench;

namespace {

using test_support::exited;
using test_support::hangs;
using test_support::killed;
using test_support::printed;
using test_support::ScriptedRunner;

constexpr Program program = Program::dense_addition;
constexpr int warm_ups = 2;

std::filesystem::path program_of(const std::string& build) {
    return std::filesystem::path("/scripted") / build / program_name(program);
}

SuiteSettings settings_of(const StopRule& stop, const std::vector<std::string>& builds) {
    SuiteSettings settings;
    settings.programs = {program};
    settings.sizes = {4};
    settings.stop = stop;
    for (const std::string& build : builds)
        settings.builds.push_back({build, "/scripted/" + build});
    return settings;
}

// The case over its occasions as run_suite takes it, until it stops; runs
// go nowhere on disk.
struct Driven {
    std::vector<CaseResult> results;
    std::vector<std::string> progress;
};

Driven drive(const SuiteSettings& settings, ScriptedRunner& runner, bool each_round = true,
             CaseFit fit = {}) {
    CaseRounds rounds(settings, program, 4, std::move(fit), runner, [](std::size_t build, bool) {
        return RunPlacement{"/nowhere/build-" + std::to_string(build), {}};
    });
    Driven driven;
    const Progress progress = [&](const std::string& text) { driven.progress.push_back(text); };
    EXPECT_TRUE(rounds.warm_up(std::nullopt, progress));
    for (int occasion = 0; occasion < planned_occasions(settings.stop) && !rounds.finished();
         ++occasion)
        EXPECT_TRUE(rounds.run_occasion(occasion, std::nullopt, progress, each_round));
    EXPECT_TRUE(rounds.finished());
    driven.results = rounds.results();
    return driven;
}

std::set<int> occasions_of(const CaseResult& result) {
    std::set<int> occasions;
    for (const MeasuredRun& run : result.runs) occasions.insert(run.occasion);
    return occasions;
}

// Kernel times that never settle: each measured run 1 ms slower than the
// one before, so that each occasion's median is well above the last's.
ChildRun growing(int run, const ChildOptions&) { return printed(10 + run, 125); }

// One build: the label and the runs each way of stopping gives. Wall times
// are binary fractions of a second, so that the time limit is met exactly
// where these say: 125 ms runs fill each occasion's 0.5 s share of a 3 s
// limit with four.
TEST(StopRuleOnScriptedRuns, EachStopHasItsLabel) {
    const ScriptedRunner::Script steady = [](int, const ChildOptions&) { return printed(2, 125); };
    struct Case {
        const char* what;
        StopRule stop;
        ScriptedRunner::Script script;
        StopReason stopped_by;
        std::size_t runs;
        int occasions;
    };
    StopRule three_seconds;
    three_seconds.max_seconds = 3;
    three_seconds.min_runs = 7;
    StopRule more_runs_than_fit = three_seconds;
    more_runs_than_fit.min_runs = 30;
    StopRule twelve_runs;
    twelve_runs.runs = 12;
    StopRule fifty_in_one_second;
    fifty_in_one_second.runs = 50;
    fifty_in_one_second.max_seconds = 1;
    StopRule beyond_the_cap;
    beyond_the_cap.runs = 2000;
    StopRule no_limit;
    const std::vector<Case> cases{
        // Five occasions of equal medians and 20 runs: answered at once.
        {"precision", three_seconds, steady, StopReason::precision, 20, 5},
        {"never settles", three_seconds, growing, StopReason::time_limit, 24, 6},
        {"precision waits for the fewest runs", more_runs_than_fit, steady, StopReason::time_limit,
         24, 6},
        {"-r 12, two in each occasion", twelve_runs, steady, StopReason::run_count, 12, 6},
        // 0.3 s runs: past 1 s at the fourth.
        {"time limit cuts -r", fifty_in_one_second,
         [](int, const ChildOptions&) { return printed(300, 300); }, StopReason::time_limit, 4, 1},
        // 0.6 s runs: past 1 s at the second, yet three runs.
        {"time limit leaves three runs", fifty_in_one_second,
         [](int, const ChildOptions&) { return printed(600, 600); }, StopReason::time_limit, 3, 1},
        // 334 runs in each of the first occasions; the third stops at the cap.
        {"run cap", beyond_the_cap, [](int, const ChildOptions&) { return printed(2, 1); },
         StopReason::run_count, largest_run_count, 3},
        // No time limit: three rounds an occasion, all six occasions.
        {"every occasion made", no_limit, growing, StopReason::occasions, 18, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRunner runner;
        runner.script(program_of("a"), c.script);
        const Driven driven = drive(settings_of(c.stop, {"a"}), runner);
        ASSERT_EQ(driven.results.size(), 1u);
        const CaseResult& result = driven.results[0];
        EXPECT_EQ(result.failure, "");
        EXPECT_EQ(result.stopped_by, c.stopped_by) << stop_reason_name(result.stopped_by);
        EXPECT_EQ(result.runs.size(), c.runs);
        EXPECT_EQ(static_cast<int>(occasions_of(result).size()), c.occasions);
        EXPECT_EQ(*occasions_of(result).rbegin(), c.occasions - 1);
        EXPECT_EQ(runner.calls().size(), warm_ups + c.runs);
    }
}

// Several builds stop together, each with its own label: a build far
// slower than the others spends its own time, not theirs, and stops at the
// limit while the others go on to the answer.
TEST(StopRuleOnScriptedRuns, AFarSlowerBuildStopsAtTheLimitAndTheOthersGoOn) {
    StopRule stop;
    stop.max_seconds = 3;
    ScriptedRunner runner;
    runner.script(program_of("fast"), printed(10, 125));
    // Twice the fast one's kernel time, over an occasion's share of the wall.
    runner.script(program_of("slow"), printed(20, 1000));
    const Driven driven = drive(settings_of(stop, {"fast", "slow"}), runner);
    const CaseResult& fast = driven.results.at(0);
    const CaseResult& slow = driven.results.at(1);
    // One run per occasion for three occasions: its 3 s are spent.
    EXPECT_EQ(slow.runs.size(), 3u);
    EXPECT_EQ(occasions_of(slow), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(slow.stopped_by, StopReason::time_limit);
    // Four runs an occasion until the ratio, twice over the margin, is
    // decided at the fifth.
    EXPECT_EQ(fast.runs.size(), 20u);
    EXPECT_EQ(fast.stopped_by, StopReason::precision);
}

// The ratio decides where the medians alone would not: a build whose
// occasions scatter by ±5 % stops once its ratio to the baseline is
// decided, a build as fast as the baseline once its ratio is within the
// precision.
TEST(StopRuleOnScriptedRuns, SeveralBuildsStopOnceEveryRatioIsAnswered) {
    StopRule stop;
    stop.max_seconds = 3;
    ScriptedRunner runner;
    runner.script(program_of("base"), printed(10, 125));
    runner.script(program_of("same"), printed(10, 125));
    // Four runs an occasion after two warm-ups: 19 and 21 ms in turn by occasion.
    runner.script(program_of("scattered"), [](int run, const ChildOptions&) {
        return printed((run - warm_ups) / 4 % 2 == 0 ? 19 : 21, 125);
    });
    const Driven driven = drive(settings_of(stop, {"base", "same", "scattered"}), runner);
    for (const CaseResult& result : driven.results) {
        SCOPED_TRACE(result.build);
        EXPECT_EQ(result.stopped_by, StopReason::precision);
        EXPECT_EQ(result.runs.size(), 20u);
    }
}

// The builds run in lockstep, in mirrored order by round (round_order):
// each build's i-th run shares its round with every other build's i-th.
TEST(CaseRounds, BuildsRunInLockstepInMirroredOrder) {
    StopRule stop;
    stop.runs = 8;
    ScriptedRunner runner;
    for (const char* build : {"a", "b", "c"}) runner.script(program_of(build), printed(2, 1));
    const Driven driven = drive(settings_of(stop, {"a", "b", "c"}), runner);
    std::vector<std::filesystem::path> expected;
    for (const char* build : {"a", "b", "c"})
        expected.insert(expected.end(), warm_ups, program_of(build));
    for (int round = 0; round < 8; ++round)
        for (std::size_t b : round_order(3, round))
            expected.push_back(program_of(driven.results[b].build));
    std::vector<std::filesystem::path> called;
    for (const ScriptedRunner::Call& call : runner.calls()) called.push_back(call.program);
    EXPECT_EQ(called, expected);
    for (const CaseResult& result : driven.results) {
        ASSERT_EQ(result.runs.size(), 8u);
        for (std::size_t i = 0; i < result.runs.size(); ++i)
            EXPECT_EQ(result.runs[i].round, static_cast<int>(i)) << result.build;
        // -r 8 over six occasions: two runs in each of the first two.
        EXPECT_EQ(result.runs[2].occasion, 1);
        EXPECT_EQ(result.runs[4].occasion, 2);
    }
}

// A build whose run fails drops out with the run's failure and keeps its
// runs so far; the others go on to their stop. None of these is labelled
// with a stop.
TEST(CaseRounds, AFailingBuildDropsOutAndTheOthersGoOn) {
    StopRule stop;
    stop.max_seconds = 3;
    stop.min_runs = 7;
    struct Case {
        const char* what;
        ScriptedRunner::Script script;
        std::size_t runs;  // measured before the failure
        FailureKind kind;
        std::string failure;
    };
    // Fails at the third measured run, after two good ones.
    const auto third = [](ChildRun failure) {
        return [failure](int run, const ChildOptions&) {
            return run < warm_ups + 2 ? printed(2, 125) : failure;
        };
    };
    MemoryAvailable available;
    available.bytes = std::uint64_t{100} << 20;
    const std::vector<Case> cases{
        {"exit status", third(exited(3, "cannot open\n")), 2, FailureKind::exit_status,
         "exit status 3"},
        // Killed by matrix-bench at the timeout: no other cause is guessed.
        {"a hang", third(hangs()), 2, FailureKind::timed_out, "timed out after 20 s"},
        // Not sent by matrix-bench: for a case near the memory available,
        // likely the kernel's out-of-memory killer.
        {"killed", third(killed(SIGKILL)), 2, FailureKind::killed_by_signal,
         "killed by signal 9 (likely the out-of-memory killer: the case needs 64.0 MiB)"},
        {"no timing line", third(exited(0)), 2, FailureKind::unexpected_output, ""},
        {"fails at once", [](int, const ChildOptions&) { return killed(SIGSEGV); }, 0,
         FailureKind::killed_by_signal, "killed by signal 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SuiteSettings settings = settings_of(stop, {"good", "failing"});
        settings.timeout_seconds = 20;
        ScriptedRunner runner;
        runner.script(program_of("good"), printed(2, 125));
        runner.script(program_of("failing"), c.script);
        const Driven driven =
            drive(settings, runner, true, fit_case(program, 4, 20, available, false));
        const CaseResult& good = driven.results.at(0);
        const CaseResult& failing = driven.results.at(1);
        EXPECT_EQ(failing.failure_kind, c.kind) << failing.failure;
        if (!c.failure.empty()) {
            EXPECT_EQ(failing.failure, c.failure);
        }
        EXPECT_EQ(failing.runs.size(), c.runs);
        EXPECT_EQ(failing.stopped_by, StopReason::none);
        EXPECT_EQ(good.failure, "");
        EXPECT_EQ(good.stopped_by, StopReason::precision);
        EXPECT_EQ(good.runs.size(), 20u);
    }
}

// Of each build's two warm-up runs the last is the runner's run for huge
// pages, whose answer each result keeps; a runner that tells none leaves
// them unknown.
TEST(CaseRounds, TheLastWarmUpRunReadsTheHugePages) {
    StopRule stop;
    stop.runs = 2;
    for (const bool tells : {true, false}) {
        SCOPED_TRACE(tells);
        ScriptedRunner runner;
        for (const char* build : {"a", "b"}) runner.script(program_of(build), printed(2, 125));
        if (tells) runner.tell_huge_pages({6144, true});
        const Driven driven = drive(settings_of(stop, {"a", "b"}), runner);
        EXPECT_EQ(runner.huge_page_runs(), 2);
        EXPECT_EQ(runner.calls().size(), 2 * (warm_ups + 2u));
        for (const CaseResult& result : driven.results) {
            EXPECT_EQ(result.huge_page_kib, tells ? std::optional<long>(6144) : std::nullopt);
            EXPECT_EQ(result.huge_pages_asked, tells ? std::optional<bool>(true) : std::nullopt);
        }
    }
}

TEST(CaseRounds, WhatAFailingRunPrintedIsKept) {
    StopRule stop;
    stop.runs = 2;
    ScriptedRunner runner;
    ChildRun failure = exited(1, "cannot open M1.dat\n");
    failure.out = "partial\n";
    runner.script(program_of("a"), failure);
    const Driven driven = drive(settings_of(stop, {"a"}), runner);
    const CaseResult& result = driven.results.at(0);
    EXPECT_EQ(result.failure, "exit status 1");
    EXPECT_EQ(result.failure_stderr, "cannot open M1.dat");
    EXPECT_EQ(result.failure_stdout, "partial");
    // It failed in its first warm-up run and ran no more.
    EXPECT_EQ(runner.calls().size(), 1u);
}

// Every build failed: the case is over after that occasion, unlabelled.
TEST(CaseRounds, ACaseWhoseBuildsAllFailEndsThere) {
    StopRule stop;
    stop.max_seconds = 3;
    ScriptedRunner runner;
    for (const char* build : {"a", "b"})
        runner.script(program_of(build), [](int run, const ChildOptions&) {
            return run < warm_ups + 5 ? printed(2, 125) : exited(1);
        });
    const Driven driven = drive(settings_of(stop, {"a", "b"}), runner);
    for (const CaseResult& result : driven.results) {
        EXPECT_EQ(result.failure, "exit status 1");
        EXPECT_EQ(result.stopped_by, StopReason::none);
        // Four runs in the first occasion, the fifth in the second.
        EXPECT_EQ(result.runs.size(), 5u);
    }
    EXPECT_EQ(runner.calls().size(), 2 * (warm_ups + 6u));
}

// Progress names each round, or each occasion's first; the interval is
// shown once the stop rule may act on it, with the precision it waits for.
TEST(CaseRounds, ProgressTellsTheRoundAndTheIntervalOnceItCounts) {
    StopRule stop;
    stop.max_seconds = 3;
    stop.min_runs = 30;  // not met: all six occasions
    for (const bool each_round : {true, false}) {
        SCOPED_TRACE(each_round);
        ScriptedRunner runner;
        runner.script(program_of("a"), printed(2, 125));
        const Driven driven = drive(settings_of(stop, {"a"}), runner, each_round);
        std::vector<std::string> expected{"a warm-up"};
        for (int round = 0; round < 24; ++round)
            if (each_round || round % 4 == 0)
                expected.push_back("occasion " + std::to_string(round / 4 + 1) + "/6, round " +
                                   std::to_string(round + 1) +
                                   (round >= 20 ? " (median ±0.00 %, until ±1 %)" : ""));
        EXPECT_EQ(driven.progress, expected);
    }
}

}  // namespace
