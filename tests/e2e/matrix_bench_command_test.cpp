// The matrix-bench command as a user runs it: generate, verify and run from
// the command line, its usage errors, and programs that fail or misbehave.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "system_state.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;

const fs::path matrix_bench = fs::path(PROGRAM_DIR) / "matrix-bench";

TEST(MatrixBenchCommand, GenerateThenVerifyFromTheCommandLine) {
    ScratchDir dir;
    RunOptions options;
    // The directory is given with -d here, while the program and the verify call below are given
    // none and work in their current directory, which is the same one.
    options.arguments = {"generate", "-p", "dense-product", "-n", "12", "-d", dir.path().string()};
    ASSERT_EQ(run_program(matrix_bench, dir.path(), options).exit_status, 0);
    // Four bytes come ahead of the elements, then four bytes for each of 12 × 12 = 144 elements:
    // 580 bytes in all.
    EXPECT_EQ(read_file(dir / "M1.dat").size(), 4u + 4 * 144);
    ASSERT_EQ(run_program(fs::path(PROGRAM_DIR) / "dense-product", dir.path()).exit_status, 0);

    options.arguments = {"verify", "-p", "dense-product"};
    ProgramRun verify = run_program(matrix_bench, dir.path(), options);
    EXPECT_EQ(verify.exit_status, 0);
    EXPECT_EQ(verify.out, "exact\n");

    // The first operand in place of the product has the right size and format, so only a check of
    // the values can reject it.
    write_file(dir / "M3.dat", read_file(dir / "M1.dat"));
    verify = run_program(matrix_bench, dir.path(), options);
    EXPECT_EQ(verify.exit_status, 1);
    // Searching backwards from position 0 can match only there, so this asks whether the output
    // starts with "wrong".
    EXPECT_EQ(verify.out.rfind("wrong", 0), 0u) << verify.out;
}

TEST(MatrixBenchCommand, UsageErrors) {
    ScratchDir dir;
    // In turn: no command, an unknown command, a missing size, an unknown program, a size of zero,
    // a repetition count that is no number, and a directory that does not exist.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{},
          {"frobnicate"},
          {"generate", "-p", "dense-product"},
          {"generate", "-p", "nope", "-n", "4"},
          {"run", "-n", "0"},
          {"run", "-r", "x"},
          {"verify", "-p", "gauss-jordan", "-d", "/no/such/dir"}}) {
        RunOptions options;
        options.arguments = arguments;
        const ProgramRun run = run_program(matrix_bench, dir.path(), options);
        EXPECT_EQ(run.exit_status, 2) << ::testing::PrintToString(arguments);
        EXPECT_NE(run.err, "");
    }
    // Help that was asked for is no error: it goes to standard output with status 0, where the
    // cases above write to standard error and return 2.
    RunOptions help;
    help.arguments = {"run", "--help"};
    const ProgramRun run = run_program(matrix_bench, dir.path(), help);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.out.find("--repetitions"), std::string::npos);
}

TEST(MatrixBenchCommand, RunMeasuresVerifiesAndReports) {
    ScratchDir dir;
    RunOptions options;
    // No -p is given, so all three programs run. Three programs at two sizes make the 6 results
    // expected below, each with two repetitions.
    options.arguments = {"run", "-n", "8,24", "-r", "2", "-o", "out"};
    const ProgramRun run = run_program(matrix_bench, dir.path(), options);
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    for (const char* program : {"gauss-jordan", "dense-product", "dense-addition"})
        EXPECT_NE(run.out.find(program), std::string::npos);
    // The terminal's table fits 100 columns, with at most three short lines
    // under it before the directory's.
    std::istringstream out(run.out);
    // Counts each non-empty line that is neither a table row nor the "Results written" line,
    // wherever it stands in the output.
    int lines_under = 0;
    for (std::string line; std::getline(out, line);) {
        std::size_t width = 0;
        // Counts characters rather than bytes: a UTF-8 continuation byte has 10 as its top bits
        // and is skipped. "±" takes two bytes and adds 1, so such signs do not make a row look too
        // wide.
        for (unsigned char c : line) width += (c & 0xC0) != 0x80;
        if (line.rfind("|", 0) == 0)
            EXPECT_LE(width, 100u) << line;
        else if (!line.empty() && line.rfind("Results written", 0) != 0) {
            ++lines_under;
            EXPECT_LT(width, 120u) << line;
        }
    }
    EXPECT_LE(lines_under, 3) << run.out;
    EXPECT_NE(run.out.find("all 6 results exact"), std::string::npos) << run.out;

    const auto results = nlohmann::json::parse(read_file(dir / "out" / "results.json"));
    ASSERT_EQ(results["results"].size(), 6u);
    for (const auto& entry : results["results"]) {
        EXPECT_TRUE(entry["succeeded"].get<bool>()) << entry.dump();
        // One time is kept per repetition, so -r 2 gives two entries.
        EXPECT_EQ(entry["kernel_ms"].size(), 2u);
        EXPECT_EQ(entry["verification"]["outcome"], "exact");
    }
    EXPECT_FALSE(results["machine"]["cpu"].get<std::string>().empty());
    // The name before :: is looked up among namespaces and types only, so this reaches the
    // namespace matrix_bench although a path constant here has the same name.
    EXPECT_EQ(results["machine"]["host_name"], matrix_bench::host_name());
    EXPECT_EQ(results["machine"]["cpu_model"], matrix_bench::cpu_model());
    EXPECT_TRUE(fs::exists(dir / "out" / "results.csv"));
    EXPECT_TRUE(fs::exists(dir / "out" / "results.md"));
}

TEST(MatrixBenchCommand, RunReportsMisbehavingPrograms) {
    ScratchDir dir;
    fs::create_directory(dir / "bin");
    // Puts a shell script under a program's name into bin. The execute permission has to be set as
    // well, or the script could not be started as a program.
    const auto stand_in = [&](const std::string& name, const std::string& body) {
        write_file(dir / "bin" / name, "#!/bin/sh\n" + body + "\n");
        fs::permissions(dir / "bin" / name, fs::perms::owner_all);
    };
    stand_in("gauss-jordan", "exit 1");
    stand_in("dense-product", "echo 'hello'");
    // A result that is simply the first operand: a wrong sum.
    stand_in("dense-addition", "cp M1.dat M3.dat; echo '{\"execution_time_ms\": 1.5}'");

    RunOptions options;
    // One size and one repetition give one result per program, so the indices 0, 1 and 2 below are
    // gauss-jordan, dense-product and dense-addition.
    options.arguments = {"run", "-n", "4", "-r", "1", "-b", (dir / "bin").string(), "-o", "out"};
    const ProgramRun run = run_program(matrix_bench, dir.path(), options);
    // A failing program does not stop the run: the later ones are still tried and the files
    // written, and status 1 reports the failures at the end.
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.out.find("FAILED: exit status 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("FAILED: unexpected output"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("wrong"), std::string::npos) << run.out;

    const auto results = nlohmann::json::parse(read_file(dir / "out" / "results.json"));
    for (const auto& entry : results["results"]) EXPECT_FALSE(entry["succeeded"].get<bool>());
    // A wrong result keeps its measured time, although the entry does not count as succeeded.
    EXPECT_EQ(results["results"][2]["kernel_ms"][0], 1.5);
    // The kind beside the text, in the JSON and in the CSV after kernel_ms_mad.
    EXPECT_EQ(results["results"][0]["failure_kind"], "exit_status");
    EXPECT_EQ(results["results"][1]["failure_kind"], "unexpected_output");
    EXPECT_TRUE(results["results"][2]["failure_kind"].is_null());  // ran, but wrong
    const std::string csv = read_file(dir / "out" / "results.csv");
    EXPECT_NE(csv.find(",kernel_ms_mad,failure_kind,"), std::string::npos) << csv;
    // The two empty fields before the kind are the timing columns, the last of them kernel_ms_mad:
    // a program that failed has no times to fill them.
    EXPECT_NE(csv.find(",,,exit_status,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",,,unexpected_output,"), std::string::npos) << csv;
}

}  // namespace
