// The companion tool: input generation, result verification and whole
// suite runs, including programs that fail or misbehave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "input_generation.hpp"
#include "matrix_file.hpp"
#include "suite_run.hpp"
#include "system_state.hpp"
#include "test_support.hpp"
#include "verification.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;

// Checks the benchmark tool at two levels: its functions called directly, and the built
// executables run as child processes in scratch directories. Data passes between the steps as
// files: generated operands go to M1.dat and M2.dat, a program writes M3.dat, and verification
// reads it back against the operands. The tests therefore generate first, run second and verify
// last, and they often replace M3.dat in between to provoke a rejection. The command tests follow
// the same path through exit statuses, printed output and the report files.
const fs::path matrix_bench = fs::path(PROGRAM_DIR) / "matrix-bench";

// Comparing bytes instead of floats lets equal NaNs match and tells -0 from +0; with float
// comparison, two identical special matrices would count as different.
std::string bytes_of(const MatrixValues& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

TEST(InputGeneration, SameSeedSameBytesAndOperandsDiffer) {
    // The identity kind is left out because its elements are the same for any seed or operand, so
    // the two inequality checks below could not hold.
    for (InputKind kind : {InputKind::uniform, InputKind::dominant, InputKind::special}) {
        SCOPED_TRACE(input_kind_name(kind));
        const MatrixValues first = generate_matrix(20, kind, 5, 0);
        EXPECT_EQ(bytes_of(first), bytes_of(generate_matrix(20, kind, 5, 0)));
        EXPECT_NE(bytes_of(first), bytes_of(generate_matrix(20, kind, 6, 0)));
        EXPECT_NE(bytes_of(first), bytes_of(generate_matrix(20, kind, 5, 1)));
    }
    // A golden record, taken once: the values depend on std::mt19937_64's
    // standard sequence alone, so they must be the same on every machine and
    // with every standard library; a change here changes every generated file.
    const MatrixValues pinned = generate_matrix(2, InputKind::uniform, 1, 0);
    const std::uint32_t golden[] = {0xBF0F0E50, 0x3F61ED6C, 0xBEDB25E0, 0xBF0BB050};
    for (std::size_t i = 0; i < pinned.size(); ++i) EXPECT_EQ(bits_of(pinned[i]), golden[i]);
}

// Checks the property each kind promises on a 64 x 64 matrix. The seed is fixed, so the outcome is
// the same in each run.
TEST(InputGeneration, KindsHaveTheirShape) {
    const std::int32_t n = 64;
    const MatrixValues uniform = generate_matrix(n, InputKind::uniform, 1, 0);
    for (float v : uniform) ASSERT_TRUE(v >= -1.0f && v < 1.0f) << v;

    const MatrixValues dominant = generate_matrix(n, InputKind::dominant, 1, 0);
    for (std::int32_t r = 0; r < n; ++r) {
        double off_diagonal = 0;
        // Summed in double, so that rounding over the 63 off-diagonal terms does not blur the
        // strict comparison. Strict dominance in every row guarantees an invertible matrix.
        for (std::int32_t c = 0; c < n; ++c)
            if (c != r) off_diagonal += std::fabs(dominant[r * n + c]);
        EXPECT_GT(std::fabs(dominant[r * n + r]), off_diagonal) << "row " << r;
    }

    const MatrixValues identity = generate_matrix(n, InputKind::identity, 1, 0);
    for (std::int32_t r = 0; r < n; ++r)
        for (std::int32_t c = 0; c < n; ++c)
            EXPECT_EQ(bits_of(identity[r * n + c]), bits_of(r == c ? 1.0f : 0.0f));

    const MatrixValues special = generate_matrix(n, InputKind::special, 1, 0);
    const auto has = [&](auto predicate) {
        return std::any_of(special.begin(), special.end(), predicate);
    };
    // Each kind of awkward value must occur at least once among the 4096 elements. Negative zero
    // needs the sign bit as well, since v == 0 holds for both zeros.
    EXPECT_TRUE(has([](float v) { return std::isinf(v) && v > 0; }));
    EXPECT_TRUE(has([](float v) { return std::isinf(v) && v < 0; }));
    EXPECT_TRUE(has([](float v) { return std::isnan(v); }));
    EXPECT_TRUE(has([](float v) { return v == 0 && std::signbit(v); }));
    EXPECT_TRUE(has([](float v) { return std::fpclassify(v) == FP_SUBNORMAL; }));
}

// Inputs from the generator and a result from the real program.
class VerificationTest : public ::testing::TestWithParam<Program> {
protected:
    // Leaves the directory with both operands and the program's own M3.dat, and keeps a copy of
    // that result in memory for the tests to alter. A failed assertion here keeps the test body
    // from running on a missing result.
    void SetUp() override {
        generate_inputs(GetParam(), n_, default_input_kind(GetParam()), 3, dir_.path());
        const ProgramRun run =
            run_program(fs::path(PROGRAM_DIR) / program_name(GetParam()), dir_.path());
        ASSERT_EQ(run.exit_status, 0) << run.err;
        read_matrix((dir_ / "M3.dat").c_str(), result_n_, result_, MissingInputPolicy::quiet);
    }

    // Replaces only M3.dat; the operands stay as generated, so the verdict still refers to the
    // same problem.
    Verdict verify_with(std::int32_t n, const MatrixValues& values) {
        write_matrix((dir_ / "M3.dat").c_str(), n, values);
        return verify_result(GetParam(), dir_.path());
    }

    const std::int32_t n_ = 40;
    ScratchDir dir_;
    std::int32_t result_n_ = 0;
    MatrixValues result_;
};

TEST_P(VerificationTest, AcceptsTheProgramsResult) {
    const Verdict verdict = verify_result(GetParam(), dir_.path());
    EXPECT_EQ(verdict.outcome, Verdict::Outcome::exact) << describe_verdict(verdict);
    EXPECT_EQ(verdict.differing_elements, 0);
}

TEST_P(VerificationTest, RejectsOneWrongElement) {
    // First, inner and last element: with 1600 elements the middle index is 803, which is row 20,
    // column 3. Each round starts from a fresh copy, so exactly one element is altered at a time.
    for (std::size_t index : {std::size_t{0}, result_.size() / 2 + 3, result_.size() - 1}) {
        SCOPED_TRACE(index);
        MatrixValues wrong = result_;
        // The added constant matters for an element that is zero, which scaling alone would leave
        // unchanged.
        wrong[index] = wrong[index] * 1.001f + 1e-3f;
        const Verdict verdict = verify_with(result_n_, wrong);
        EXPECT_EQ(verdict.outcome, Verdict::Outcome::wrong);
        EXPECT_GT(verdict.largest_error, verdict.bound);
    }
    if (GetParam() == Program::dense_addition) {  // the sum is checked to the bit
        MatrixValues wrong = result_;
        std::uint32_t bits;
        std::memcpy(&bits, &wrong[7], sizeof bits);
        // Flipping the lowest bit moves the value by one unit in the last place, the smallest
        // change a float can have. Only the addition is held to this here; the other programs'
        // results are judged against an error bound.
        wrong[7] = float_from_bits(bits ^ 1);
        EXPECT_EQ(verify_with(result_n_, wrong).outcome, Verdict::Outcome::wrong);
    }
}

TEST_P(VerificationTest, RejectsWrongSizeAndDamagedOrMissingResults) {
    // A well-formed file of side length 39, so it is the size that must be rejected and not a
    // damaged file.
    EXPECT_EQ(verify_with(n_ - 1, MatrixValues((n_ - 1) * (n_ - 1), 0.0f)).outcome,
              Verdict::Outcome::wrong);
    // The header announces side length 40, which needs 6404 bytes, but only three elements follow.
    write_file(dir_ / "M3.dat", matrix_file_image(n_, {1, 2, 3}));
    EXPECT_EQ(verify_result(GetParam(), dir_.path()).outcome, Verdict::Outcome::wrong);
    // The exact matrix followed by stray bytes: reading stops before them.
    for (const std::string& stray : {std::string(1, '\0'), std::string(4 * n_ * n_, '\0')}) {
        // Tried with a single byte and with 6400 zero bytes, as many as the matrix data itself. A
        // result must end where its matrix ends, although the input file check accepts trailing
        // bytes.
        write_file(dir_ / "M3.dat", matrix_file_image(result_n_, result_) + stray);
        EXPECT_EQ(verify_result(GetParam(), dir_.path()).outcome, Verdict::Outcome::wrong)
            << stray.size() << " stray bytes";
    }
    fs::remove(dir_ / "M3.dat");
    EXPECT_EQ(verify_result(GetParam(), dir_.path()).outcome, Verdict::Outcome::wrong);
}

// The timing line as the programs print it, and lines whose time no run can take.
TEST(TimingLine, ParsedOnlyWhenItHoldsATime) {
    // The fourth case lacks only the final newline, so an incomplete line is refused even when its
    // number is readable. 1e+999 lies beyond the range of a double and must give no value instead
    // of an exception.
    const struct {
        const char* line;
        std::optional<double> ms;
    } cases[] = {
        {"{\"execution_time_ms\": 1.5}\n", 1.5},
        {"{\"execution_time_ms\": 0}\n", 0.0},
        {"{\"execution_time_ms\": 2.5e-05}\n", 2.5e-05},
        {"{\"execution_time_ms\": 1.5}", std::nullopt},
        {"{\"execution_time_ms\": -1.5}\n", std::nullopt},
        {"{\"execution_time_ms\": 1e+999}\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::optional<double> parsed;
        EXPECT_NO_THROW(parsed = parse_timing_line(c.line));
        EXPECT_EQ(parsed, c.ms);
    }
}

// Row 0 of M1 times column 0 of M2 is -max - max + inf: in single precision
// the first two overflow to -inf and the sum is NaN, while the double
// reference gives +inf. Both are right.
TEST(Verification, ProductWhosePartialSumOverflowsAgainstAnInfinity) {
    ScratchDir dir;
    const float max = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    write_file(dir / "M1.dat", matrix_file_image(3, {-max, -max, 1, 0, 0, 0, 0, 0, 0}));
    write_file(dir / "M2.dat", matrix_file_image(3, {1, 0, 0, 1, 0, 0, inf, 0, 0}));
    const ProgramRun run =
        run_program(fs::path(PROGRAM_DIR) / program_name(Program::dense_product), dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::int32_t n = 0;
    MatrixValues product;
    read_matrix((dir / "M3.dat").c_str(), n, product, MissingInputPolicy::quiet);
    // Confirms that the program really produced the NaN; without it the verdict below would not
    // exercise the disagreement between single and double precision.
    ASSERT_TRUE(std::isnan(product[0]));

    EXPECT_EQ(verify_result(Program::dense_product, dir.path()).outcome, Verdict::Outcome::exact);
    product[0] = -inf;  // an infinity of the wrong sign stays wrong
    write_matrix((dir / "M3.dat").c_str(), n, product);
    EXPECT_EQ(verify_result(Program::dense_product, dir.path()).outcome, Verdict::Outcome::wrong);
}

// Arrays of this size come from their own mappings, which are not zeroed
// by the program, and a longer M3.dat from an earlier run is overwritten in
// place: the result must still be exact and exactly 4 + 4 n^2 bytes long.
TEST(WholeRuns, LargeArraysOverALongerResultFileGiveTheExactResult) {
    const std::int32_t n = 150;
    for (Program program : all_programs) {
        SCOPED_TRACE(program_name(program));
        ScratchDir dir;
        generate_inputs(program, n, default_input_kind(program), 4, dir.path());
        // One MiB of a nonzero pattern, against the 90004 bytes that a result of side length 150
        // takes. A program that failed to shorten the file would leave its size at 1048576.
        write_file(dir / "M3.dat", std::string(std::size_t{1} << 20, '\xAB'));
        const ProgramRun run =
            run_program(fs::path(PROGRAM_DIR) / program_name(program), dir.path());
        ASSERT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(fs::file_size(dir / "M3.dat"), 4u + 4u * n * n);
        const Verdict verdict = verify_result(program, dir.path());
        EXPECT_EQ(verdict.outcome, Verdict::Outcome::exact) << verdict.detail;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, VerificationTest, ::testing::ValuesIn(all_programs),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the hyphen goes: dense-product becomes
                             // denseproduct.
                             std::string name(program_name(info.param));
                             std::erase(name, '-');
                             return name;
                         });

TEST(MatrixBenchCommand, GenerateThenVerifyFromTheCommandLine) {
    ScratchDir dir;
    RunOptions options;
    options.arguments = {"generate", "-p", "dense-product", "-n", "12", "-d", dir.path().string()};
    ASSERT_EQ(run_program(matrix_bench, dir.path(), options).exit_status, 0);
    EXPECT_EQ(read_file(dir / "M1.dat").size(), 4u + 4 * 144);
    ASSERT_EQ(run_program(fs::path(PROGRAM_DIR) / "dense-product", dir.path()).exit_status, 0);

    // No directory is given this time, so the tool has to find the files in the directory it is
    // started in.
    options.arguments = {"verify", "-p", "dense-product"};
    ProgramRun verify = run_program(matrix_bench, dir.path(), options);
    EXPECT_EQ(verify.exit_status, 0);
    EXPECT_EQ(verify.out, "exact\n");

    // M1.dat is itself a valid 12 x 12 matrix, so the rejection rests on the values. Exit status 1
    // reports a wrong result, while usage errors give 2.
    write_file(dir / "M3.dat", read_file(dir / "M1.dat"));
    verify = run_program(matrix_bench, dir.path(), options);
    EXPECT_EQ(verify.exit_status, 1);
    EXPECT_EQ(verify.out.rfind("wrong", 0), 0u) << verify.out;
}

TEST(MatrixBenchCommand, UsageErrors) {
    ScratchDir dir;
    // Covers no command, an unknown one, a missing side length, an unknown program, a zero side
    // length, a run count that is not a number and a directory that does not exist. Each must also
    // explain itself on standard error.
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
    RunOptions help;
    help.arguments = {"run", "--help"};
    const ProgramRun run = run_program(matrix_bench, dir.path(), help);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.out.find("--repetitions"), std::string::npos);
}

TEST(MatrixBenchCommand, RunMeasuresVerifiesAndReports) {
    ScratchDir dir;
    RunOptions options;
    options.arguments = {"run", "-n", "8,24", "-r", "2", "-o", "out"};
    const ProgramRun run = run_program(matrix_bench, dir.path(), options);
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    for (const char* program : {"gauss-jordan", "dense-product", "dense-addition"})
        EXPECT_NE(run.out.find(program), std::string::npos);

    const auto results = nlohmann::json::parse(read_file(dir / "out" / "results.json"));
    // Three programs at two side lengths make six entries, each holding one kernel time for each
    // of the two repetitions.
    ASSERT_EQ(results["results"].size(), 6u);
    for (const auto& entry : results["results"]) {
        EXPECT_TRUE(entry["succeeded"].get<bool>()) << entry.dump();
        EXPECT_EQ(entry["kernel_ms"].size(), 2u);
        EXPECT_EQ(entry["verification"]["outcome"], "exact");
    }
    EXPECT_FALSE(results["machine"]["cpu"].get<std::string>().empty());
    // The test process asks the same machine through the same functions, so the report must carry
    // identical values.
    EXPECT_EQ(results["machine"]["host_name"], host_name());
    EXPECT_EQ(results["machine"]["cpu_model"], cpu_model());
    EXPECT_TRUE(fs::exists(dir / "out" / "results.csv"));
    EXPECT_TRUE(fs::exists(dir / "out" / "results.md"));
}

TEST(MatrixBenchCommand, RunReportsMisbehavingPrograms) {
    ScratchDir dir;
    fs::create_directory(dir / "bin");
    const auto stand_in = [&](const std::string& name, const std::string& body) {
        write_file(dir / "bin" / name, "#!/bin/sh\n" + body + "\n");
        // The scripts need execute permission before the tool can start them as programs.
        fs::permissions(dir / "bin" / name, fs::perms::owner_all);
    };
    stand_in("gauss-jordan", "exit 1");
    // Exits with status 0 but prints no timing line, so the failure must be found in the output
    // and not in the exit status.
    stand_in("dense-product", "echo 'hello'");
    // A result that is simply the first operand: a wrong sum.
    stand_in("dense-addition", "cp M1.dat M3.dat; echo '{\"execution_time_ms\": 1.5}'");

    RunOptions options;
    options.arguments = {"run", "-n", "4", "-r", "1", "-b", (dir / "bin").string(), "-o", "out"};
    const ProgramRun run = run_program(matrix_bench, dir.path(), options);
    // Failing programs do not cut the run short: all three cases are reported and the JSON file is
    // still written, with the failure shown in the exit status.
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.out.find("FAILED: exit status 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("FAILED: unexpected output"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("wrong"), std::string::npos) << run.out;

    const auto results = nlohmann::json::parse(read_file(dir / "out" / "results.json"));
    for (const auto& entry : results["results"]) EXPECT_FALSE(entry["succeeded"].get<bool>());
    // The addition is the third entry. Its time was read correctly, so it stays in the report even
    // though the result was judged wrong.
    EXPECT_EQ(results["results"][2]["kernel_ms"][0], 1.5);
}

}  // namespace
