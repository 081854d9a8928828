// matrix-bench's messages on a newcomer's path, end to end: each mistake
// gets a message that says what to do, and its exit status.
#include <gtest/gtest.h>

#include <regex>

#include "test_support.hpp"

namespace {

using namespace test_support;

// Runs the built matrix-bench as a child process in scratch directories and checks its exit status
// and the text it writes to standard output and standard error. A test first lays out links to the
// built programs, hand-made results files or damaged inputs, then passes arguments through one
// helper that returns the captured run. Paths in the arguments are relative to the directory given
// to that helper, so the expected messages can quote them literally. Tables of cases keep the
// arguments beside the expected text, and a trace of the arguments identifies the row that failed.
const fs::path matrix_bench = fs::path(PROGRAM_DIR) / "matrix-bench";

ProgramRun bench(const fs::path& directory, std::vector<std::string> arguments) {
    RunOptions options;
    options.arguments = std::move(arguments);
    return run_program(matrix_bench, directory, options);
}

// A directory holding links to the built programs named in `programs`.
void link_programs(const fs::path& directory, std::initializer_list<const char*> programs) {
    // Creates missing parents too, so a caller can name a nested path such as other/gcc/bin. A
    // link target that is a relative path resolves from the link's own directory, so PROGRAM_DIR
    // has to be absolute for these links to work.
    fs::create_directories(directory);
    for (const char* program : programs)
        fs::create_symlink(fs::path(PROGRAM_DIR) / program, directory / program);
}

// A saved results file with one build `name` and one dense-addition case.
std::string saved_results(const std::string& name, int n) {
    // The name goes into the JSON unescaped, so it must hold no quote or backslash. The side
    // length decides whether two such files share a case: 8 and 8 can be compared, 8 and 16
    // cannot.
    return R"({"format_version": 2, "builds": [{"name": ")" + name +
           R"("}], "results": [{"program": "dense-addition", "n": )" + std::to_string(n) +
           R"(, "kernel_ms": [1.0], "wall_ms": [2.0]}]})";
}

TEST(UsageMessages, SayWhatToDo) {
    ScratchDir dir;
    // The run cases below that use this tree give no -p, so it holds the three programs; the
    // partial directory shows what happens when some are absent.
    link_programs(dir / "gcc" / "bin", {"gauss-jordan", "dense-product", "dense-addition"});
    // Its last component before bin is gcc again, which makes the two derived build names collide.
    link_programs(dir / "other" / "gcc" / "bin",
                  {"gauss-jordan", "dense-product", "dense-addition"});
    link_programs(dir / "partial", {"dense-product"});
    fs::create_directories(dir / "unbuilt" / "bin");
    // The file's presence beside an empty bin/ is enough for the message about a CMake build tree;
    // its content is empty.
    write_file(dir / "unbuilt" / "CMakeCache.txt", "");
    write_file(dir / "gcc.json", saved_results("gcc", 8));
    // Side length 16 against 8 in gcc.json leaves the two files without a common case.
    write_file(dir / "clang.json", saved_results("clang", 16));
    fs::create_directories(dir / "damaged");
    // Both inputs carry the side length -5, and the verdict expected at the end names M1.dat, the
    // first of them.
    write_file(dir / "damaged" / "M1.dat", int32_image(-5));
    write_file(dir / "damaged" / "M2.dat", int32_image(-5));

    // One repetition at side length 4 keeps the run that succeeds short.
    const std::vector<std::string> small{"-n", "4", "-r", "1", "-o", "out"};
    struct Case {
        std::vector<std::string> arguments;
        int exit_status;
        std::string message;  // in standard error
    };
    const Case cases[] = {
        {{"runn"}, 2, "matrix-bench: unknown command 'runn': did you mean 'run'?\n"},
        {{"run", "--repetition", "3"},
         2,
         "matrix-bench: run: unknown option '--repetition': did you mean '--repetitions'?\n"},
        // Builds named by their directories, past a last bin/.
        {{"run", "-b", "gcc/bin", "-b", "other/gcc/bin"},
         2,
         "two builds are named gcc (gcc/bin and other/gcc/bin): tell them apart with -b NAME=DIR"},
        // A build tree's programs are in its bin/.
        {{"run", "-b", "gcc"},
         0,
         "build gcc: gcc is a build tree; measuring the programs in gcc/bin"},
        {{"run", "-b", "unbuilt"},
         2,
         "unbuilt looks like a CMake build tree: did you mean unbuilt/bin? (its programs are built "
         "by cmake --build unbuilt)"},
        {{"run", "-b", "partial"},
         2,
         "to run the programs that build partial has, name them with -p dense-product"},
        {{"compare", "gcc.json", "clang.json"},
         1,
         "no case (program and side length) is both in the baseline file and in another: nothing "
         "to compare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = c.arguments;
        // The misspelt runn does not match here and goes out alone, as does compare, so these
        // options reach run cases only.
        if (arguments.front() == "run")
            arguments.insert(arguments.end(), small.begin(), small.end());
        const ProgramRun run = bench(dir.path(), arguments);
        EXPECT_EQ(run.exit_status, c.exit_status) << run.out << run.err;
        // A search, not an equality: the successful run may write other lines to standard error
        // around the message.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // verify's verdict, on standard output, says what is wrong with the file.
    const ProgramRun verify =
        bench(dir.path(), {"verify", "-p", "dense-addition", "-d", "damaged"});
    // A bad verdict exits with 1, as does a comparison without common cases; the mistakes in
    // arguments above exit with 2.
    EXPECT_EQ(verify.exit_status, 1);
    EXPECT_EQ(verify.out, "unchecked: input: damaged/M1.dat: side length -5 is negative\n");
}

// A mistake that stops a command comes alone: one line that says what to do,
// exit status 2, nothing on standard output and no output directory.
TEST(UsageMessages, RefusalsComeInOneLine) {
    ScratchDir dir;
    fs::create_directories(dir / "empty");
    write_file(dir / "gcc.json", saved_results("gcc", 8));
    // 46340² is 2147395600, below the signed 32-bit maximum of 2147483647, while 46341² is
    // 2147488281, above it.
    const std::string range =
        " is out of range: it goes from 1 to 46340, the largest n whose n² elements a signed "
        "32-bit index can count\n";
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"run", "-n", "256,100000"}, "matrix-bench: --sizes: side length 100000" + range},
        {{"generate", "-p", "dense-product", "-n", "0"},
         "matrix-bench: --size: side length 0" + range},
        {{"run", "-p", "gauss-jordan,dense-prodcut"},
         "matrix-bench: --programs: unknown program 'dense-prodcut': did you mean "
         "'dense-product'?\n"},
        {{"verify", "-p", "fortran"},
         "matrix-bench: --program: unknown program 'fortran'; the programs are gauss-jordan, "
         "dense-product, dense-addition\n"},
        {{"run", "-b", "nowhere"},
         "matrix-bench: build nowhere: no directory nowhere (-b names the directory that holds the "
         "programs)\n"},
        {{"compare", "gcc.json"},
         "matrix-bench: compare needs two runs or more, the baseline first: a results.json file or "
         "a run's directory each, such as results/latest\n"},
        {{"compare", "empty", "gcc.json"},
         "matrix-bench: empty is a directory without results.json: name a run's directory, such "
         "as results/latest, or a results.json file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const ProgramRun run = bench(dir.path(), c.arguments);
        EXPECT_EQ(run.exit_status, 2);
        // Equality with the whole of standard error is what proves that no second line follows.
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
        // No case here gives -o, so the check is for results and not for the out directory of the
        // test above.
        EXPECT_FALSE(fs::exists(dir / "results"));
    }
}

TEST(UsageMessages, CompareTakesARunsDirectory) {
    ScratchDir dir;
    fs::create_directories(dir / "results" / "2026-12-18-1200");
    write_file(dir / "results" / "2026-12-18-1200" / "results.json", saved_results("gcc", 8));
    // The target is resolved from results/, where the link sits, so it carries no results/ prefix.
    fs::create_directory_symlink("2026-12-18-1200", dir / "results" / "latest");
    fs::create_directories(dir / "clang-run");
    write_file(dir / "clang-run" / "results.json", saved_results("clang", 8));

    const ProgramRun run = bench(dir.path(), {"compare", "results/latest", "clang-run"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // rfind with position 0 tests for a prefix. The expected path keeps latest, so the link must
    // be printed as given and not resolved.
    EXPECT_EQ(run.out.rfind("Baseline: gcc (results/latest/results.json)\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("| clang "), std::string::npos) << run.out;
}

TEST(UsageMessages, VersionNamesTheCommit) {
    ScratchDir dir;
    const ProgramRun run = bench(dir.path(), {"--version"});
    EXPECT_EQ(run.exit_status, 0);
    // regex_match has to cover the entire output, final newline included. The commit may be any
    // non-empty text without spaces or parentheses.
    EXPECT_TRUE(
        std::regex_match(run.out, std::regex(R"(matrix-bench \d+\.\d+\.\d+ \(commit [^ ()]+\)\n)")))
        << run.out;
}

// The precision waits for five occasions: with fewer it could never end a
// case, and a line says so; with -r it is not asked for.
TEST(UsageMessages, FewerOccasionsThanThePrecisionNeedsAreNamed) {
    const std::string warning =
        "matrix-bench: warning: --occasions 3 turns off --precision: a case stops for its "
        "precision only after 5 occasions; give --occasions 5 or more\n";
    const struct {
        std::vector<std::string> options;
        bool warned;
    } cases[] = {
        {{"--occasions", "3"}, true},
        {{"--occasions", "5"}, false},
        {{"--occasions", "3", "-r", "3"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        // A fresh directory per case keeps one run's out from meeting the next.
        ScratchDir dir;
        std::vector<std::string> arguments{"run",   "-p",   "dense-addition", "-n",   "4",
                                           "--cpu", "none", "--max-time",     "0.01", "-o",
                                           "out"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramRun run = bench(dir.path(), arguments);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        // Comparing two booleans also fails when the warning appears uninvited, as it would at the
        // boundary of 5 occasions.
        EXPECT_EQ(run.err.find(warning) != std::string::npos, c.warned) << run.err;
    }
}

TEST(UsageMessages, BuildsNamedAfterTheirTreesMakeTheColumnsOfTheTable) {
    ScratchDir dir;
    link_programs(dir / "build" / "bin", {"dense-addition"});
    link_programs(dir / "clang" / "bin", {"dense-addition"});
    // Started inside build, the argument bin does not contain the tree's name, so build has to
    // come from the working directory; ../clang/bin supplies clang itself.
    const ProgramRun run =
        bench(dir / "build", {"run", "-p", "dense-addition", "-n", "4", "-r", "1", "-b", "bin",
                              "-b", "../clang/bin", "-o", "../out"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    // The first -b is the baseline, hence a column that compares against build.
    EXPECT_NE(run.out.find("| vs build "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("| clang "), std::string::npos) << run.out;
}

}  // namespace
