// Several builds in one run, and `compare` on saved results: the rotation of
// the run order, the refusal of bad build lists, provenance, and saved files
// old and new, matched or not, well-formed or not.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "provenance.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;

// The tool under test; PROGRAM_DIR and TEST_SOURCE_DIR are macros that must be defined when this
// is compiled.
const fs::path matrix_bench = fs::path(PROGRAM_DIR) / "matrix-bench";

const fs::path standins = fs::path(TEST_SOURCE_DIR) / "standins";

const fs::path fixtures = fs::path(TEST_SOURCE_DIR) / "fixtures" / "compare";

// std::getline drops each line feed and adds no empty entry after the last one, so the size is the
// number of lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the tool with `directory` as its working directory, so relative arguments such as "out" or
// "bad.json" are looked up there.
ProgramRun bench(const fs::path& directory, std::vector<std::string> arguments) {
    RunOptions options;
    options.arguments = std::move(arguments);
    return run_program(matrix_bench, directory, options);
}

// A build directory whose dense-addition is `script`, run under the
// build's directory name.
fs::path stand_in_build(const ScratchDir& dir, const std::string& name, const std::string& script) {
    const fs::path build = dir / name;
    fs::create_directories(build);
    // A link and not a copy: several builds can share one script, and the program's digest is then
    // that of the script itself.
    fs::create_symlink(standins / script, build / "dense-addition");
    return build;
}

class BuildRuns : public ::testing::Test {
protected:
    // Set in this process's environment, which the tool and the scripts it starts inherit. The
    // final 1 replaces the value left by an earlier test, whose scratch directory was a different
    // one.
    void SetUp() override {
        ::setenv("MATRIX_BENCH_TEST_LOG", (dir_ / "order.log").c_str(), 1);
        ::setenv("MATRIX_BENCH_TEST_PROGRAMS", PROGRAM_DIR, 1);
    }
    std::vector<std::string> order() const {
        return fs::exists(dir_ / "order.log") ? lines_of(read_file(dir_ / "order.log"))
                                              : std::vector<std::string>{};
    }
    ScratchDir dir_;
};

TEST_F(BuildRuns, TwoBuildsShareInputsAndRunInMirroredLockstepRounds) {
    const fs::path first = stand_in_build(dir_, "first", "logging_program.sh");
    const fs::path second = stand_in_build(dir_, "second", "logging_program.sh");
    const ProgramRun run =
        bench(dir_.path(), {"run", "-p", "dense-addition", "-n", "8,16", "-r", "3", "-b",
                            "one=" + first.string(), "-b", second.string(), "-o", "out"});
    // The output files are read below, so a failed run has to stop the test here, with the tool's
    // own output as the explanation.
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;

    // Three runs each, one per occasion: at the first, two warm-up runs of
    // each build and a round A B; at the second B A, at the third B A (the
    // mirrored pairs AB BA, BA AB); both cases in each occasion.
    const std::vector<std::string> first_occasion{"first",  "first", "second",
                                                  "second", "first", "second"};
    // The first occasion's six entries appear twice, once for each side length, which makes 12.
    std::vector<std::string> expected = first_occasion;
    expected.insert(expected.end(), first_occasion.begin(), first_occasion.end());
    // Two later occasions times two side lengths make four rounds of B A, adding 8 entries. The
    // total of 20 agrees with 2 sizes * 2 builds * (2 warm-ups + 3 runs).
    for (int later = 0; later < 4; ++later) expected.insert(expected.end(), {"second", "first"});
    EXPECT_EQ(order(), expected);

    const auto results = nlohmann::json::parse(read_file(dir_ / "out" / "results.json"));
    ASSERT_EQ(results["builds"].size(), 2u);
    // The first build was given as NAME=DIRECTORY and keeps that name; the second was given as a
    // bare directory and is named after its last component.
    EXPECT_EQ(results["builds"][0]["name"], "one");
    EXPECT_EQ(results["builds"][1]["name"], "second");
    EXPECT_EQ(results["builds"][1]["directory"], second.string());
    const std::string digest = results["builds"][0]["sha256"]["dense-addition"];
    // The build holds only a link, so equal digests show that the content behind it was hashed.
    EXPECT_EQ(digest, sha256_of_file(standins / "logging_program.sh"));
    // Two side lengths times two builds.
    ASSERT_EQ(results["results"].size(), 4u);
    for (const auto& entry : results["results"]) {
        EXPECT_TRUE(entry["succeeded"].get<bool>()) << entry.dump();
        EXPECT_EQ(entry["kernel_ms"].size(), 3u);
        EXPECT_TRUE(entry["verification"].contains("differing_elements"));
        EXPECT_TRUE(entry["verification"].contains("largest_ulp_difference"));
    }
    // Entry 1 is the second build, the one measured against the first; the ratio and the verdict
    // checked further down are read from it.
    EXPECT_EQ(results["results"][1]["build"], "second");
    // Both builds ran in the same rounds, one in each of three occasions.
    for (const auto& entry : results["results"]) {
        EXPECT_EQ(entry["run_occasions"], nlohmann::json::array({0, 1, 2})) << entry.dump();
        EXPECT_EQ(entry["occasions"], 3);
        // One value is recorded for each of the three timed runs, and none for the warm-ups.
        EXPECT_EQ(entry["environment_padding_bytes"].size(), 3u);
        EXPECT_EQ(entry["directory_name_length"].size(), 3u);
    }
    EXPECT_TRUE(results["results"][1].contains("occasion_log_ratios"));
    // Three occasions must be enough to form an interval for the comparison.
    EXPECT_NE(results["results"][1]["speed_verdict"], "no interval");
    EXPECT_NE(run.out.find("| vs one"), std::string::npos) << run.out;
    const std::string csv = read_file(dir_ / "out" / "results.csv");
    // rfind with position 0 can match only at the start, so this tests the header's prefix.
    EXPECT_EQ(csv.rfind("program,n,build,runs,", 0), 0u);
    // One header line and the four results.
    EXPECT_EQ(lines_of(csv).size(), 5u);
    for (const char* plot : {"throughput-dense-addition.svg", "throughput-dense-addition.png",
                             "relative-dense-addition.svg", "relative-dense-addition.png"})
        EXPECT_TRUE(fs::exists(dir_ / "out" / plot)) << plot;
}

// A build far slower than the others spends its own time, not theirs: once
// one run outlasts its share of an occasion it runs once per occasion until
// its time is spent, while the fast build goes on; the slow one still gets
// a paired ratio with an interval. The rule is tested on scripted times
// (case_rounds_test); end to end, the slow build's 1 s sleep is a floor that
// load only raises (one run an occasion, three in its 3 s), and the fast
// build makes more runs unless its runs, a few milliseconds, took a second
// each.
TEST_F(BuildRuns, AFarSlowerBuildMakesFewerRunsInsteadOfTakingTheOthersTime) {
    const fs::path fast = stand_in_build(dir_, "fast", "logging_program.sh");
    const fs::path slow = stand_in_build(dir_, "slow", "slow_program.sh");
    const ProgramRun run =
        bench(dir_.path(), {"run", "-p", "dense-addition", "-n", "8", "--max-time", "3", "-b",
                            fast.string(), "-b", slow.string(), "-o", "out"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;

    const auto results = nlohmann::json::parse(read_file(dir_ / "out" / "results.json"));
    ASSERT_EQ(results["results"].size(), 2u);
    const auto& fast_result = results["results"][0];
    const auto& slow_result = results["results"][1];
    ASSERT_EQ(slow_result["build"], "slow");
    const auto slow_occasions = slow_result["run_occasions"].get<std::vector<int>>();
    EXPECT_GE(slow_occasions.size(), 3u) << slow_result.dump();
    EXPECT_TRUE(std::adjacent_find(slow_occasions.begin(), slow_occasions.end()) ==
                slow_occasions.end())
        << "more than one run in an occasion: " << slow_result.dump();
    // Its 1 s runs outlast the 0.5 s share of each occasion; the fast
    // build's runs do not, and it goes on after the slow one stopped.
    EXPECT_GT(fast_result["kernel_ms"].size(), slow_occasions.size()) << fast_result.dump();
    EXPECT_EQ(slow_result["stopped_by"], "time limit");
    EXPECT_NE(slow_result["speed_verdict"], "no interval") << slow_result.dump();
}

TEST_F(BuildRuns, AProgramThatWritesItsInputIsNotVerifiedAgainstIt) {
    const fs::path careful = stand_in_build(dir_, "careful", "logging_program.sh");
    const fs::path careless = stand_in_build(dir_, "careless", "logging_input_writer.sh");
    const ProgramRun run =
        bench(dir_.path(), {"run", "-p", "dense-addition", "-n", "8", "-r", "1", "-b",
                            careful.string(), "-b", careless.string(), "-o", "out"});
    // The runs themselves were possible, so this is status 1, a failed measurement, and not the 2
    // given for bad arguments.
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    // The inputs are shared, so neither build's result can be trusted.
    const auto results = nlohmann::json::parse(read_file(dir_ / "out" / "results.json"));
    // The loop covers the careful build as well: it did nothing wrong, yet it must be reported as
    // failed with the same reason.
    for (const auto& entry : results["results"]) {
        EXPECT_FALSE(entry["succeeded"].get<bool>());
        EXPECT_EQ(entry["failure"], "an input file was changed during the runs");
    }
}

TEST_F(BuildRuns, BadBuildListsAreRefusedBeforeAnythingRuns) {
    const fs::path build = stand_in_build(dir_, "build", "logging_program.sh");
    fs::create_directory(dir_ / "empty");
    struct Case {
        std::vector<std::string> builds;
        std::string message;
    };
    // NAME=DIRECTORY appended, not "x=" + string: g++ 12 gives a false -Wrestrict for that.
    const auto named = [&](std::string name) { return name.append("=").append(build.string()); };
    const Case cases[] = {
        {{named("x"), named("x")}, "two builds are named x"},
        {{build.string(), named("build")}, "two builds are named build"},
        {{build.string(), (dir_ / "empty").string()}, "no executable"},
        {{named("")}, "build build: no directory =/"},  // a directory "=/..." that does not exist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.builds));
        std::vector<std::string> arguments{"run", "-p", "dense-addition", "-n", "4", "-r", "1"};
        for (const std::string& b : c.builds) {
            arguments.push_back("-b");
            arguments.push_back(b);
        }
        const ProgramRun run = bench(dir_.path(), arguments);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(order().empty());
        EXPECT_FALSE(fs::exists(dir_ / "results"));
    }
}

TEST_F(BuildRuns, WithoutBuildsTheProgramsBesideTheToolAreMeasured) {
    const ProgramRun run =
        bench(dir_.path(), {"run", "-p", "dense-addition", "-n", "8", "-r", "1", "-o", "out"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    // With a single build there is nothing to compare against, so the table has no such column.
    EXPECT_EQ(run.out.find("| vs "), std::string::npos) << run.out;
    const auto results = nlohmann::json::parse(read_file(dir_ / "out" / "results.json"));
    ASSERT_EQ(results["builds"].size(), 1u);
    const auto& build = results["builds"][0];
    EXPECT_EQ(build["name"], "this-build");
    // Compared as paths, not as strings, so that a repeated separator makes no difference.
    EXPECT_EQ(fs::path(build["directory"].get<std::string>()), fs::path(PROGRAM_DIR));
    EXPECT_NE(build["compiler"], "unknown");
    EXPECT_EQ(build["sha256"]["dense-addition"],
              sha256_of_file(fs::path(PROGRAM_DIR) / "dense-addition"));
    EXPECT_EQ(results["results"][0]["build"], "this-build");
    // A separate top-level `build` object records the same directory as the single entry in
    // `builds`.
    EXPECT_EQ(results["build"]["program_directory"], build["directory"]);
}

TEST(CompareCommand, SavedResultsOldAndNewSideBySide) {
    ScratchDir dir;
    const ProgramRun run =
        bench(dir.path(), {"compare", (fixtures / "gcc-results.json").string(),
                           (fixtures / "old-results.json").string(), "-o", "out"});
    // The older file's addition was wrong: that makes the status 1.
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    const std::string& out = run.out;
    const auto notes_end = out.find("| program");
    ASSERT_NE(notes_end, std::string::npos) << out;
    const std::string notes = out.substr(0, notes_end);
    for (const char* note : {"Machines differ", "Compilers differ", "Flags differ",
                             "No match: gauss-jordan n=32 is only in gcc-results.json",
                             "No match: gauss-jordan n=128 is only in old-results.json"})
        EXPECT_NE(notes.find(note), std::string::npos) << note << "\n" << out;

    // The older file's results belong to this-build; "ok" reads as within bound.
    EXPECT_NE(out.find("| this-build | 6    | -         | 5.125"), std::string::npos) << out;
    EXPECT_NE(out.find("| 2.00× faster"), std::string::npos) << out;
    EXPECT_NE(out.find("| within bound "), std::string::npos) << out;
    EXPECT_NE(out.find("wrong: element (0, 0) differs"), std::string::npos) << out;
    EXPECT_EQ(out.find("gauss-jordan   | 32"), std::string::npos) << out;

    // What -o wrote loads again, with the same builds and matched cases.
    const auto saved = nlohmann::json::parse(read_file(dir / "out" / "results.json"));
    EXPECT_EQ(saved["results"].size(), 4u);
    EXPECT_EQ(saved["builds"][0]["name"], "gcc");
    EXPECT_EQ(saved["results"][1]["verification"]["outcome"], "within bound");
    EXPECT_EQ(saved["results"][3]["verification"]["outcome"], "wrong");
    EXPECT_TRUE(fs::exists(dir / "out" / "results.md"));
    EXPECT_TRUE(fs::exists(dir / "out" / "results.csv"));
    const ProgramRun again = bench(
        dir.path(), {"compare", "out/results.json", (fixtures / "gcc-results.json").string()});
    EXPECT_EQ(again.exit_status, 1) << again.err;
    EXPECT_NE(again.out.find("out:gcc"), std::string::npos) << again.out;  // names made unique
}

TEST(CompareCommand, MalformedFilesAreUsageErrors) {
    ScratchDir dir;
    const fs::path good = fixtures / "gcc-results.json";
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"not json", "not JSON"},
        {"[1, 2]", "no \"results\" array"},
        {R"({"results": [{"program": "nope", "n": 4}]})", "names no known program"},
        {R"({"results": [{"program": "dense-product", "n": "four"}]})", "no valid side length"},
        {R"({"results": [{"program": "dense-product", "n": 4, "kernel_ms": [1, "x"]}]})",
         "kernel_ms holds a non-number"},
        {R"({"format_version": 3, "results": []})",
         "bad.json: format_version 3 is newer than this matrix-bench reads (up to 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        write_file(dir / "bad.json", c.content);
        const ProgramRun run = bench(dir.path(), {"compare", good.string(), "bad.json"});
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.err.find("bad.json"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(bench(dir.path(), {"compare", good.string(), "missing.json"}).exit_status, 2);
    EXPECT_EQ(bench(dir.path(), {"compare", good.string()}).exit_status, 2);  // one file
}

}  // namespace
