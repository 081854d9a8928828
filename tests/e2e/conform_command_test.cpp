// matrix-bench conform: this project's programs keep the contract under
// their own policy; stand-ins that each break one rule fail exactly the
// checks of that rule, with words that name it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "test_support.hpp"

namespace {

using namespace test_support;

// Runs the matrix-bench executable as a child process, has it save its verdicts as JSON, and
// compares them with the checks expected to fail. conform() does the run and fills a Conformance,
// whose methods reduce the verdicts to sets of check names. Most expectations are set equalities,
// so an additional failure breaks a test as surely as a missing one. The programs examined are the
// real ones in PROGRAM_DIR or symbolic links in a scratch directory that carry the real names.
const fs::path matrix_bench = fs::path(PROGRAM_DIR) / "matrix-bench";
const fs::path conform_standins = fs::path(TEST_SOURCE_DIR) / "conform_standins";

// The checks whose inputs make the run fail.
const std::set<std::string> failure_checks{
    "missing-input",          "missing-second-input", "empty-input",       "short-header",
    "zero-side-length",       "negative-side-length", "short-data",        "huge-side-length",
    "different-side-lengths", "input-is-directory",   "unwritable-output", "singular",
    "pivot-at-threshold"};

struct Conformance {
    int exit_status = -1;
    std::string table;
    // (program, check) to its outcome and what happened.
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> checks;
    // (program, check) to its information, joined by "; ".
    std::map<std::pair<std::string, std::string>, std::string> information;

    std::set<std::string> with_outcome(const std::string& program,
                                       const std::string& outcome) const {
        std::set<std::string> names;
        for (const auto& [key, value] : checks)
            if (key.first == program && value.first == outcome) names.insert(key.second);
        return names;
    }
    std::set<std::string> checks_of(const std::string& program) const {
        std::set<std::string> names;
        for (const auto& [key, value] : checks)
            if (key.first == program) names.insert(key.second);
        return names;
    }
};

Conformance conform(const fs::path& directory, std::vector<std::string> options) {
    const ScratchDir scratch;
    std::vector<std::string> arguments{"conform", directory.string(), "--json",
                                       (scratch / "conform.json").string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    RunOptions run_options;
    run_options.arguments = arguments;
    const ProgramRun run = run_program(matrix_bench, scratch.path(), run_options);
    Conformance result;
    result.exit_status = run.exit_status;
    result.table = run.out;
    if (!fs::exists(scratch / "conform.json")) return result;
    const auto json = nlohmann::json::parse(read_file(scratch / "conform.json"));
    for (const auto& check : json.at("checks")) {
        result.checks[{check.at("program"), check.at("check")}] = {check.at("outcome"),
                                                                   check.at("happened")};
        std::string& information = result.information[{check.at("program"), check.at("check")}];
        for (const auto& line : check.at("information"))
            information += (information.empty() ? "" : "; ") + line.get<std::string>();
    }
    return result;
}

// Limits an expectation to the checks a program really has, so that one list can serve programs
// with one input and programs with two.
std::set<std::string> intersection(const std::set<std::string>& a, const std::set<std::string>& b) {
    std::set<std::string> both;
    for (const std::string& name : a)
        if (b.count(name)) both.insert(name);
    return both;
}

// These names serve both as file names in the directory given to conform and as the program keys
// in its report.
const std::vector<std::string> programs{"gauss-jordan", "dense-product", "dense-addition"};

// single-thread is judged only where a kernel on two threads would have
// shown: not where the kernel is too short (the addition's takes a few
// milliseconds; on a machine so busy that the timing runs stop early a
// product's may too), nor where fewer than two CPUs were free for the
// program's threads, so that two of them could hardly run at once (the
// suite's own tests keep the machine that busy at times). Its documented
// outcome there is "not judged", with one of those reasons; a test accepts
// it only with them.
bool machine_cannot_tell(const Conformance& result, const std::string& program) {
    const auto& [outcome, happened] = result.checks.at({program, "single-thread"});
    return outcome == "not judged" &&
           (happened.find("too short to tell") != std::string::npos ||
            happened.find("too few to see two threads at once") != std::string::npos);
}

TEST(ConformOwnPrograms, PassEveryCheckUnderTheirOwnPolicy) {
    const struct {
        std::vector<std::string> options;
    } variants[] = {{{"--policy", "report"}}, {{"--policy", "quiet", "--suffix", "-quiet"}}};
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.options[1]);
        const Conformance result = conform(PROGRAM_DIR, variant.options);
        EXPECT_EQ(result.exit_status, 0) << result.table;
        for (const std::string& program : programs) {
            EXPECT_GE(result.checks_of(program).size(), 20u) << program;
            std::set<std::string> passed = result.with_outcome(program, "passed");
            if (machine_cannot_tell(result, program)) passed.insert("single-thread");
            EXPECT_EQ(passed, result.checks_of(program)) << result.table;
        }
    }
}

TEST(ConformOwnPrograms, FailOnlyTheMissingInputChecksUnderTheOtherPolicy) {
    const struct {
        std::vector<std::string> options;
        std::string words;
    } variants[] = {{{"--policy", "quiet"}, "the quiet policy says nothing on a missing input"},
                    {{"--policy", "report", "--suffix", "-quiet"}, "the report policy writes"}};
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.options[1]);
        const Conformance result = conform(PROGRAM_DIR, variant.options);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.with_outcome("gauss-jordan", "failed"),
                  std::set<std::string>{"missing-input"});
        for (const std::string program : {"dense-product", "dense-addition"}) {
            EXPECT_EQ(result.with_outcome(program, "failed"),
                      (std::set<std::string>{"missing-input", "missing-second-input"}));
            EXPECT_NE(
                result.checks.at({program, "missing-second-input"}).second.find(variant.words),
                std::string::npos);
        }
    }
}

// A directory whose three programs are `standin`, which runs the real ones.
struct StandinCase {
    // File name within conform_standins. The name of the test is made from it too.
    std::string standin;
    std::vector<std::string> options;
    // The checks that must fail, by program; failure_checks stands for the
    // program's checks of that kind, minus `except`.
    std::set<std::string> failing;
    // When true, the program's share of failure_checks is added to `failing`; when false,
    // `failing` alone counts.
    bool all_failure_checks = false;
    // Taken out of the failure_checks part only; a name listed in `failing` stays expected.
    std::set<std::string> except{};
    std::string words;  // in what happened, for every failed check
    // Compared for equality like the failures, so the empty default demands that no check is
    // reported as not run.
    std::set<std::string> not_run{};
};

// GoogleTest finds this overload by argument type and uses it to show the parameter in its
// messages.
void PrintTo(const StandinCase& c, std::ostream* out) { *out << c.standin; }

class ConformStandins : public testing::TestWithParam<StandinCase> {};

TEST_P(ConformStandins, FailExactlyTheChecksOfTheRuleTheyBreak) {
    const StandinCase& c = GetParam();
    const ScratchDir directory;
    for (const std::string& program : programs)
        fs::create_symlink(conform_standins / c.standin, directory / program);
    ::setenv("CONFORM_REAL_PROGRAMS", PROGRAM_DIR, 1);
    const Conformance result = conform(directory.path(), c.options);
    EXPECT_EQ(result.exit_status, 1);
    bool any_program = false;
    for (const std::string& program : programs) {
        const std::set<std::string> checks = result.checks_of(program);
        // A program left out with -p has no checks and nothing to compare. any_program makes sure
        // that this does not skip all three.
        if (checks.empty()) continue;
        any_program = true;
        SCOPED_TRACE(program);
        // For truncated_output.sh `failing` is empty, so the expected set is the program's failure
        // checks less unwritable-output. For trailing_refused.sh it is trailing-bytes alone.
        std::set<std::string> expected = intersection(c.failing, checks);
        if (c.all_failure_checks)
            for (const std::string& name : intersection(failure_checks, checks))
                if (!c.except.count(name)) expected.insert(name);
        EXPECT_EQ(result.with_outcome(program, "failed"), expected) << result.table;
        EXPECT_EQ(result.with_outcome(program, "not run"), intersection(c.not_run, checks));
        // Every expected name was intersected with the program's checks, so at() finds it even if
        // the check passed against expectation.
        for (const std::string& name : expected)
            EXPECT_NE(result.checks.at({program, name}).second.find(c.words), std::string::npos)
                << name << ": " << result.checks.at({program, name}).second;
    }
    EXPECT_TRUE(any_program);
}

INSTANTIATE_TEST_SUITE_P(
    Conform, ConformStandins,
    testing::Values(
        StandinCase{
            "error_on_stdout.sh", {}, {}, true, {}, "standard output not empty after a failure"},
        StandinCase{"truncated_output.sh", {}, {}, true, {"unwritable-output"}, "a failed run c"},
        StandinCase{"trailing_refused.sh",
                    {},
                    {"trailing-bytes"},
                    false,
                    {},
                    "exit status 1 on valid inputs"},
        StandinCase{
            "exit_zero_after_failure.sh", {}, {}, true, {}, "exit status 0 after a failure"},
        StandinCase{"second_line.sh", {}, {"timing-line"}, false, {}, "2 lines on standard output"},
        StandinCase{
            "timed_reading.sh", {}, {"time-excludes-reading"}, false, {}, "times the reading"},
        // Hangs on the first two failures; the failures after them are not run.
        // The time limit leaves room for the stalled input's half second on a
        // busy machine.
        StandinCase{"hang_on_failure.sh",
                    {"-p", "dense-addition", "--timeout", "3"},
                    {"missing-input", "missing-second-input"},
                    false,
                    {},
                    "timed out after 3 s",
                    {"empty-input", "short-header", "zero-side-length", "negative-side-length",
                     "short-data", "huge-side-length", "different-side-lengths",
                     "input-is-directory", "unwritable-output"}}),
    [](const testing::TestParamInfo<StandinCase>& info) {
        std::string name;
        for (const char ch : info.param.standin)
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

// What `run` made of one build: its exit status and results.json's entries.
struct Measured {
    int exit_status = -1;
    std::string out;
    nlohmann::json results;
};

Measured measure(const fs::path& build, const std::string& program) {
    const ScratchDir scratch;
    RunOptions options;
    options.arguments = {"run", "-b", "port=" + build.string(),  "-p", program, "-n", "48", "-r",
                         "2",   "-o", (scratch / "out").string()};
    const ProgramRun run = run_program(matrix_bench, scratch.path(), options);
    Measured measured{run.exit_status, run.out, nullptr};
    if (fs::exists(scratch / "out" / "results.json"))
        measured.results = nlohmann::json::parse(read_file(scratch / "out" / "results.json"));
    return measured;
}

// A port whose runtime prints a double as Java or C# do keeps the contract,
// and `run` measures it; a form that is no JSON number fails both, in the
// same words.
TEST(ConformAndRun, ReadTheTimingLineAlike) {
    const ScratchDir directory;
    fs::create_symlink(conform_standins / "runtime_number_forms.sh", directory / "dense-addition");
    ::setenv("CONFORM_REAL_PROGRAMS", PROGRAM_DIR, 1);
    for (const std::string form : {"java", "csharp"}) {
        SCOPED_TRACE(form);
        ::setenv("TIME_FORM", form.c_str(), 1);
        const Conformance conformance = conform(directory.path(), {"-p", "dense-addition"});
        EXPECT_EQ(conformance.exit_status, 0) << conformance.table;
        EXPECT_NE(conformance.table.find("E-"), std::string::npos) << conformance.table;
        const Measured measured = measure(directory.path(), "dense-addition");
        EXPECT_EQ(measured.exit_status, 0) << measured.out;
        ASSERT_EQ(measured.results["results"].size(), 1u) << measured.out;
        const auto& result = measured.results["results"][0];
        EXPECT_EQ(result["verification"]["outcome"], "exact") << result.dump();
        EXPECT_EQ(result["kernel_ms"].size(), 2u) << result.dump();
    }

    ::setenv("TIME_FORM", "point", 1);
    const Conformance conformance = conform(directory.path(), {"-p", "dense-addition"});
    const auto& [outcome, happened] = conformance.checks.at({"dense-addition", "timing-line"});
    EXPECT_EQ(outcome, "failed");
    const std::string words = "is not a JSON number";
    const std::size_t at = happened.find(words);
    ASSERT_NE(at, std::string::npos) << happened;
    // The words with the time's digits left out: the two runs' times may differ.
    const auto without_digits = [](std::string text) {
        std::erase_if(text, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        return text;
    };
    const std::string problem = happened.substr(0, at + words.size());  // the time "0." is ...
    const Measured measured = measure(directory.path(), "dense-addition");
    EXPECT_EQ(measured.exit_status, 1);
    ASSERT_EQ(measured.results["results"].size(), 1u) << measured.out;
    EXPECT_EQ(without_digits(measured.results["results"][0]["failure"]),
              without_digits("unexpected output: " + problem));
    ::unsetenv("TIME_FORM");
}

// A run that succeeds with a warning on standard error breaks one rule,
// and `run` fails it in `conform`'s words.
TEST(ConformAndRun, ReadStandardErrorOnSuccessAlike) {
    const ScratchDir directory;
    fs::create_symlink(conform_standins / "warning_on_success.sh", directory / "dense-addition");
    ::setenv("CONFORM_REAL_PROGRAMS", PROGRAM_DIR, 1);
    const Conformance conformance = conform(directory.path(), {"-p", "dense-addition"});
    EXPECT_EQ(conformance.with_outcome("dense-addition", "failed"),
              std::set<std::string>{"timing-line"})
        << conformance.table;
    const std::string& happened = conformance.checks.at({"dense-addition", "timing-line"}).second;
    const Measured measured = measure(directory.path(), "dense-addition");
    EXPECT_EQ(measured.exit_status, 1);
    ASSERT_EQ(measured.results["results"].size(), 1u) << measured.out;
    const auto& result = measured.results["results"][0];
    EXPECT_EQ(result["failure_kind"], "unexpected_standard_error") << result.dump();
    const std::string failure = result["failure"];
    EXPECT_EQ(failure, "standard error not empty on success: \"warning: something\\n\"");
    EXPECT_NE(happened.find(failure), std::string::npos) << happened;
}

// A product with fused multiply-adds comes within the bound, not exact:
// its result checks fail with the verdict's words, and every other check
// still runs and passes.
TEST(Conform, FusedMultiplyAddIsNotTheSameArithmetic) {
    const ScratchDir directory;
    fs::create_symlink(FUSED_PRODUCT_PATH, directory / "dense-product");
    const Conformance result = conform(directory.path(), {"-p", "dense-product"});
    EXPECT_EQ(result.exit_status, 1);
    const std::set<std::string> failed = result.with_outcome("dense-product", "failed");
    ASSERT_TRUE(failed.count("result-uniform")) << result.table;
    for (const std::string& name : failed) {
        EXPECT_TRUE(name.starts_with("result-") || name == "trailing-bytes" ||
                    name == "arguments-ignored")
            << name;
        EXPECT_NE(result.checks.at({"dense-product", name}).second.find("not the same arithmetic"),
                  std::string::npos)
            << result.checks.at({"dense-product", name}).second;
    }
    EXPECT_NE(result.checks.at({"dense-product", "result-uniform"}).second.find("within bound"),
              std::string::npos);
    EXPECT_TRUE(intersection(failed, failure_checks).empty());
}

// A product computed on two or on four threads is the very result, but not
// on one CPU: single-thread alone fails, and says how many threads it saw.
// A thread waiting for a CPU counts as wanting one, so a busy machine that
// runs the threads by turns hides much less than their CPU times would; a
// machine too busy to tell may leave the check not judged, never passed.
TEST(Conform, AKernelOnSeveralThreadsFailsSingleThread) {
    const struct {
        const char* program;
        std::string threads;
    } cases[] = {{THREADED_PRODUCT_2_PATH, ": 2 threads;"},
                 {THREADED_PRODUCT_4_PATH, ": 4 threads;"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        const ScratchDir directory;
        fs::create_symlink(c.program, directory / "dense-product");
        const Conformance result = conform(directory.path(), {"-p", "dense-product"});
        if (machine_cannot_tell(result, "dense-product")) {
            EXPECT_TRUE(result.with_outcome("dense-product", "failed").empty()) << result.table;
            continue;
        }
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.with_outcome("dense-product", "failed"),
                  std::set<std::string>{"single-thread"})
            << result.table;
        const std::string& happened = result.checks.at({"dense-product", "single-thread"}).second;
        EXPECT_NE(happened.find("the kernel ran on more than one thread"), std::string::npos)
            << happened;
        EXPECT_NE(happened.find(c.threads), std::string::npos) << happened;
    }
}

// A port in Java, on one thread, under the JVM's default options: its
// compiler and collector threads are the runtime's, not the kernel's, and
// single-thread saw them (the JVM's process, not the wrapper script's). It
// prints its time as Java does (1.0E-4 below a thousandth). Its kernel, an
// addition, is mostly too short to judge.
TEST(Conform, AJavaPortOnOneThreadPasses) {
    if (std::string(JAVA_STANDIN_CLASSES).empty()) GTEST_SKIP() << "javac is not installed";
    const ScratchDir directory;
    fs::create_symlink(conform_standins / "java_addition.sh", directory / "dense-addition");
    ::setenv("JAVA_STANDIN_CLASSES", JAVA_STANDIN_CLASSES, 1);
    const Conformance result = conform(directory.path(), {"-p", "dense-addition"});
    EXPECT_EQ(result.exit_status, 0) << result.table;
    std::set<std::string> passed = result.with_outcome("dense-addition", "passed");
    const bool unjudged = machine_cannot_tell(result, "dense-addition");
    if (unjudged) passed.insert("single-thread");
    EXPECT_EQ(passed, result.checks_of("dense-addition")) << result.table;
    const std::string& seen = unjudged
                                  ? result.checks.at({"dense-addition", "single-thread"}).second
                                  : result.information.at({"dense-addition", "single-thread"});
    EXPECT_NE(seen.find(" threads;"), std::string::npos) << seen;
}

TEST(Conform, MissingExecutablesAreAUsageError) {
    const ScratchDir directory;
    const Conformance result = conform(directory.path(), {});
    // Status 2 keeps a run that could not start apart from status 1, a run whose checks failed.
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_TRUE(result.checks.empty());
}

}  // namespace
