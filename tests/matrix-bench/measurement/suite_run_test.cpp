// run_suite on scripted runs, no process started: each case's files are
// made and placed for every run, its results verified and the scratch
// space left empty.
#include "suite_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "interrupts.hpp"
#include "scratch_directory.hpp"
#include "scripted_runner.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

using test_support::killed;
using test_support::printed;
using test_support::ScriptedRunner;

// Each build's runs: warm-ups in the directory as made, measured runs in
// it renamed to their setup, with the padding and PWD of that setup; a
// result a build's program leaves is judged, and one that rewrote its
// input fails.
TEST(SuiteRun, RunsArePlacedInEachBuildsDirectoryAndVerified) {
    const ScratchDirectory scratch;
    SuiteSettings settings;
    settings.programs = {Program::dense_addition};
    settings.sizes = {4};
    settings.stop.runs = 3;
    settings.scratch_parent = scratch.path();
    settings.builds = {{"careful", "/scripted/careful"}, {"careless", "/scripted/careless"}};
    ScriptedRunner runner;
    runner.script("/scripted/careful/dense-addition", printed(2, 1));
    // Writes a file of its own in place of its linked input.
    runner.script("/scripted/careless/dense-addition", [](int, const ChildOptions& options) {
        fs::remove(options.working_directory / "M1.dat");
        std::ofstream(options.working_directory / "M1.dat") << "4 4\n";
        return printed(2, 1);
    });
    int written = 0;
    SuiteCallbacks callbacks;
    callbacks.results_so_far = [&](const std::vector<CaseResult>&) { ++written; };
    const std::vector<CaseResult> results = run_suite(settings, callbacks, runner);

    ASSERT_EQ(results.size(), 2u);
    const CaseResult& careful = results[0];
    EXPECT_EQ(careful.failure, "");
    EXPECT_EQ(careful.runs.size(), 3u);
    EXPECT_EQ(careful.stopped_by, StopReason::run_count);
    // No M3.dat: nothing usable to judge.
    EXPECT_EQ(careful.verdict.outcome, Verdict::Outcome::wrong);
    // Found out when verified after its first occasion.
    EXPECT_EQ(results[1].failure_kind, FailureKind::inputs_changed_by_program);
    EXPECT_EQ(results[1].runs.size(), 1u);
    EXPECT_EQ(written, 3);  // after each of the case's occasions

    std::vector<RunSetup> setups;
    for (const MeasuredRun& run : careful.runs) setups.push_back(run.setup.value());
    for (const ScriptedRunner::Call& call : runner.calls()) {
        if (call.program.parent_path() != "/scripted/careful") continue;
        const std::string name = call.options.working_directory.filename().string();
        EXPECT_EQ(call.options.working_directory.parent_path().parent_path(), scratch.path());
        EXPECT_EQ(name.rfind("build-0", 0), 0u) << name;
        if (call.options.environment.empty()) {
            EXPECT_EQ(name, "build-0");  // a warm-up
            continue;
        }
        ASSERT_FALSE(setups.empty());
        const RunSetup setup = setups.front();
        setups.erase(setups.begin());
        EXPECT_EQ(static_cast<int>(name.size()), setup.directory_name_length);
        EXPECT_EQ(call.options.environment,
                  setup_environment(setup, call.options.working_directory));
    }
    EXPECT_TRUE(setups.empty()) << "a measured run that was not placed";
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// The side length of the case a scripted run is in, from its input's header.
std::int32_t case_side_length(const ChildOptions& options) {
    std::ifstream in(options.working_directory / "M1.dat", std::ios::binary);
    std::int32_t n = 0;
    in.read(reinterpret_cast<char*>(&n), sizeof n);
    return n;
}

// With a run limit the sizes are climbed in ascending order whatever order
// they were given in, and a build whose next run is predicted past the
// limit runs no more: its results there say why, and are no failures.
TEST(SuiteRun, TheLadderLeavesOutWhatWouldPassTheLimit) {
    const ScratchDirectory scratch;
    SuiteSettings settings;
    settings.programs = {Program::dense_addition};
    settings.sizes = {16, 4, 8};
    settings.stop.runs = 3;
    settings.run_limit_seconds = 0.1;
    settings.scratch_parent = scratch.path();
    settings.builds = {{"fast", "/scripted/fast"}, {"slow", "/scripted/slow"}};
    ScriptedRunner runner;
    // The addition's kernel grows as n²; each run takes 1 ms beside it.
    const auto growing = [](double ms_per_element) {
        return [ms_per_element](int, const ChildOptions& options) {
            const double n = case_side_length(options);
            return printed(ms_per_element * n * n, ms_per_element * n * n + 1);
        };
    };
    runner.script("/scripted/fast/dense-addition", growing(1.0 / 16));
    runner.script("/scripted/slow/dense-addition", growing(1.0));
    const std::vector<CaseResult> results = run_suite(settings, SuiteCallbacks{}, runner);

    ASSERT_EQ(results.size(), 6u);
    std::vector<std::int32_t> sizes;
    for (const CaseResult& result : results) sizes.push_back(result.n);
    EXPECT_EQ(sizes, (std::vector<std::int32_t>{4, 4, 8, 8, 16, 16}));
    for (const CaseResult& result : results) {
        SCOPED_TRACE(result.build + " n=" + std::to_string(result.n));
        EXPECT_EQ(result.failure, "");
        const bool left_out = result.build == "slow" && result.n == 16;
        EXPECT_EQ(result.measured(), !left_out);
        // The scripts write no M3.dat, so only a result left out succeeds.
        EXPECT_EQ(result.succeeded(), left_out);
        EXPECT_EQ(result.runs.size(), left_out ? 0u : 3u);
    }
    // From n = 8: 64 ms of kernel, four times that at 16, and 1 ms beside.
    EXPECT_EQ(results[5].not_measured,
              "not measured above n = 8: a run would take about 257 ms (limit 100 ms)");
    for (const ScriptedRunner::Call& call : runner.calls())
        if (call.program.parent_path() == "/scripted/slow")
            EXPECT_NE(case_side_length(call.options), 16) << "a run the ladder left out";
}

// Each test runs in a process of its own (gtest_discover_tests), so the
// handlers installed here touch no other test.
class InterruptedSuite : public testing::Test {
protected:
    void SetUp() override { install_interrupt_handlers(); }
    void TearDown() override { clear_interrupt(); }
};

// A signal in the middle of an occasion: the run it ended is no failure,
// that occasion is dropped, and the case keeps the occasions it finished.
TEST_F(InterruptedSuite, TheOccasionUnderWayIsDroppedAndTheFinishedOnesKept) {
    const ScratchDirectory scratch;
    SuiteSettings settings;
    settings.programs = {Program::dense_addition};
    settings.sizes = {4};
    settings.stop.runs = 6;  // one run in each of six occasions
    settings.scratch_parent = scratch.path();
    settings.builds = {{"a", "/scripted/a"}};
    ScriptedRunner runner;
    // Two warm-ups, then the fourth occasion's run is interrupted: killed,
    // as run_child kills the running program on a signal.
    runner.script("/scripted/a/dense-addition", [](int run, const ChildOptions&) {
        if (run < 5) return printed(2, 1);
        ::raise(SIGTERM);
        return killed(SIGKILL);
    });
    int written = 0;
    SuiteCallbacks callbacks;
    callbacks.results_so_far = [&](const std::vector<CaseResult>&) { ++written; };
    const std::vector<CaseResult> results = run_suite(settings, callbacks, runner);

    EXPECT_TRUE(interrupted());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].failure, "");
    EXPECT_EQ(results[0].runs.size(), 3u);
    EXPECT_EQ(results[0].runs.back().occasion, 2);
    EXPECT_EQ(results[0].stopped_by, StopReason::none);
    EXPECT_EQ(written, 3);
    EXPECT_EQ(runner.calls().size(), 6u);
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

}  // namespace
