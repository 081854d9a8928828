// Verdicts on results the real programs wrote, on results damaged after them,
// and on results written by stand-in programs that play other builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "input_generation.hpp"
#include "matrix_file.hpp"
#include "test_support.hpp"
#include "ulp_distance.hpp"
#include "verification.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;
using Outcome = Verdict::Outcome;

const fs::path matrix_bench = fs::path(PROGRAM_DIR) / "matrix-bench";

// Inputs from the generator and a result from the real program.
class VerificationTest : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override {
        generate_inputs(GetParam(), n_, default_input_kind(GetParam()), 3, dir_.path());
        const ProgramRun run =
            run_program(fs::path(PROGRAM_DIR) / program_name(GetParam()), dir_.path());
        ASSERT_EQ(run.exit_status, 0) << run.err;
        read_matrix((dir_ / "M3.dat").c_str(), result_n_, result_, MissingInputPolicy::quiet);
    }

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
    for (std::size_t index : {std::size_t{0}, result_.size() / 2 + 3, result_.size() - 1}) {
        SCOPED_TRACE(index);
        MatrixValues wrong = result_;
        wrong[index] = wrong[index] * 1.001f + 1e-3f;
        const Verdict verdict = verify_with(result_n_, wrong);
        EXPECT_EQ(verdict.outcome, Verdict::Outcome::wrong);
        EXPECT_GT(verdict.largest_error, verdict.bound);
    }
    if (GetParam() == Program::dense_addition) {  // the sum is checked to the bit
        MatrixValues wrong = result_;
        std::uint32_t bits;
        std::memcpy(&bits, &wrong[7], sizeof bits);
        wrong[7] = float_from_bits(bits ^ 1);
        EXPECT_EQ(verify_with(result_n_, wrong).outcome, Verdict::Outcome::wrong);
    }
}

TEST_P(VerificationTest, RejectsWrongSizeAndDamagedOrMissingResults) {
    EXPECT_EQ(verify_with(n_ - 1, MatrixValues((n_ - 1) * (n_ - 1), 0.0f)).outcome,
              Verdict::Outcome::wrong);
    write_file(dir_ / "M3.dat", matrix_file_image(n_, {1, 2, 3}));
    EXPECT_EQ(verify_result(GetParam(), dir_.path()).outcome, Verdict::Outcome::wrong);
    // The exact matrix followed by stray bytes: reading stops before them.
    for (const std::string& stray : {std::string(1, '\0'), std::string(4 * n_ * n_, '\0')}) {
        write_file(dir_ / "M3.dat", matrix_file_image(result_n_, result_) + stray);
        EXPECT_EQ(verify_result(GetParam(), dir_.path()).outcome, Verdict::Outcome::wrong)
            << stray.size() << " stray bytes";
    }
    fs::remove(dir_ / "M3.dat");
    EXPECT_EQ(verify_result(GetParam(), dir_.path()).outcome, Verdict::Outcome::wrong);
}

INSTANTIATE_TEST_SUITE_P(Programs, VerificationTest, ::testing::ValuesIn(all_programs),
                         [](const auto& info) {
                             std::string name(program_name(info.param));
                             std::erase(name, '-');
                             return name;
                         });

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
        write_file(dir / "M3.dat", std::string(std::size_t{1} << 20, '\xAB'));
        const ProgramRun run =
            run_program(fs::path(PROGRAM_DIR) / program_name(program), dir.path());
        ASSERT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(fs::file_size(dir / "M3.dat"), 4u + 4u * n * n);
        const Verdict verdict = verify_result(program, dir.path());
        EXPECT_EQ(verdict.outcome, Verdict::Outcome::exact) << verdict.detail;
    }
}

// One program run by a stand-in, and the verdict that its result must get.
struct StandinCase {
    const char* name;
    Program program;
    std::int32_t n;
    InputKind kind;
    const char* mode;  // what the stand-in does to the exact result
    Outcome outcome;
    std::int64_t differing_elements;
    std::optional<std::uint64_t> ulps;  // the largest difference, where it is known
};

void PrintTo(const StandinCase& c, std::ostream* out) { *out << c.name; }

class StandinVerdict : public ::testing::TestWithParam<StandinCase> {
protected:
    void SetUp() override {
        fs::create_directory(dir_ / "bin");
        for (Program program : all_programs)
            fs::create_symlink(STANDIN_PATH, dir_ / "bin" / std::string(program_name(program)));
    }

    // Runs the stand-in in `mode` and returns the bytes of its M3.dat.
    std::string run_standin(const std::string& mode) {
        write_file(dir_ / "standin-mode", mode + "\n");
        const ProgramRun run = run_program(dir_ / "bin" / program(), dir_.path());
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.out, "{\"execution_time_ms\": 1}\n");
        return read_file(dir_ / "M3.dat");
    }

    ProgramRun run_verify(std::vector<std::string> extra = {}) {
        RunOptions options;
        options.arguments = {"verify", "-p", program(), "-d", dir_.path().string()};
        options.arguments.insert(options.arguments.end(), extra.begin(), extra.end());
        return run_program(matrix_bench, dir_.path(), options);
    }

    std::string program() const { return std::string(program_name(GetParam().program)); }

    ScratchDir dir_;
};

TEST_P(StandinVerdict, GetsItsVerdict) {
    const StandinCase& c = GetParam();
    generate_inputs(c.program, c.n, c.kind, 1, dir_.path());

    // Unchanged, the stand-in's result is exact: the reference loops agree
    // with the kernels on this input.
    const std::string exact_bytes = run_standin("exact");
    const Verdict exact = verify_result(c.program, dir_.path());
    ASSERT_EQ(exact.outcome, Outcome::exact) << describe_verdict(exact);

    if (std::string(c.mode) != "exact") {
        ASSERT_NE(run_standin(c.mode), exact_bytes) << "the stand-in changed nothing";
    }
    const Verdict verdict = verify_result(c.program, dir_.path());
    EXPECT_EQ(verdict.outcome, c.outcome) << describe_verdict(verdict);
    EXPECT_EQ(verdict.differing_elements, c.differing_elements);
    if (c.ulps) {
        EXPECT_EQ(verdict.largest_ulp_difference, *c.ulps);
    }
    if (c.outcome == Outcome::within_bound) {
        EXPECT_LE(verdict.largest_error, verdict.bound);
    } else if (c.outcome == Outcome::wrong) {
        EXPECT_GT(verdict.largest_error, verdict.bound);
    }

    // The command prints the same verdict and exits by it; --exact accepts
    // only the exact result.
    const ProgramRun verify = run_verify();
    EXPECT_EQ(verify.out, describe_verdict(verdict) + "\n");
    EXPECT_EQ(verify.out.rfind(std::string(outcome_name(c.outcome)), 0), 0u) << verify.out;
    EXPECT_EQ(verify.exit_status, is_correct(c.outcome) ? 0 : 1);
    EXPECT_EQ(run_verify({"--exact"}).exit_status, c.outcome == Outcome::exact ? 0 : 1);
}

constexpr auto addition = Program::dense_addition;

constexpr auto product = Program::dense_product;

constexpr auto inversion = Program::gauss_jordan;

constexpr auto uniform = InputKind::uniform;

constexpr auto dominant = InputKind::dominant;

constexpr auto special = InputKind::special;

constexpr std::uint64_t infinite = infinite_ulp_difference;

const StandinCase standin_cases[] = {
    {"SumExact", addition, 16, uniform, "exact", Outcome::exact, 0, 0},
    {"ProductExact", product, 24, uniform, "exact", Outcome::exact, 0, 0},
    {"InverseExact", inversion, 40, dominant, "exact", Outcome::exact, 0, 0},
    {"ProductOneUlp", product, 24, uniform, "ulps 1 3 5", Outcome::within_bound, 1, 1},
    {"InverseOneUlp", inversion, 70, dominant, "ulps -1 35 17", Outcome::within_bound, 1, 1},
    {"SumOneUlp", addition, 16, uniform, "ulps 1 3 5", Outcome::wrong, 1, 1},
    {"ProductFarOff", product, 24, uniform, "scale 1.5 0 7", Outcome::wrong, 1, {}},
    {"InverseFarOff", inversion, 40, dominant, "ulps 100000 39 0", Outcome::wrong, 1, 100000},
    // 2^18 ulps, about 3 %: the change that a normwise residual check misses.
    {"InverseChangedThreePercent", inversion, 70, dominant, "ulps 262144 35 17", Outcome::wrong, 1,
     262144},
    {"InverseChangedPointOnePercent",
     inversion,
     70,
     dominant,
     "scale 1.001 35 17",
     Outcome::wrong,
     1,
     {}},
    {"InverseChangedPointOnePercentOnDiagonal",
     inversion,
     70,
     dominant,
     "scale 0.999 10 10",
     Outcome::wrong,
     1,
     {}},
    {"ProductNaNForNumber", product, 24, uniform, "nan 4 4", Outcome::wrong, 1, infinite},
    {"InverseNaNForNumber", inversion, 40, dominant, "nan 4 4", Outcome::wrong, 1, infinite},
    {"SumNaNPayload", addition, 16, special, "nan-payload", Outcome::exact, 0, 0},
    {"ProductNaNPayload", product, 24, special, "nan-payload", Outcome::exact, 0, 0},
    {"InverseNaNPayload", inversion, 24, special, "nan-payload", Outcome::exact, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, StandinVerdict, ::testing::ValuesIn(standin_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingularInput, IsUncheckedWhateverTheResult) {
    ScratchDir dir;
    write_file(dir / "T.dat", matrix_file_image(2, {1, 2, 2, 4}));
    for (const bool with_result : {false, true}) {
        SCOPED_TRACE(with_result ? "with an M3.dat" : "without an M3.dat");
        if (with_result) write_file(dir / "M3.dat", matrix_file_image(2, {1, 0, 0, 1}));
        const Verdict verdict = verify_result(Program::gauss_jordan, dir.path());
        EXPECT_EQ(verdict.outcome, Outcome::unchecked);
        EXPECT_EQ(verdict.detail, "the reference finds the input singular");

        RunOptions options;
        options.arguments = {"verify", "-p", "gauss-jordan"};
        const ProgramRun verify = run_program(matrix_bench, dir.path(), options);
        EXPECT_EQ(verify.out, "unchecked: the reference finds the input singular\n");
        EXPECT_EQ(verify.exit_status, 1);
    }
}

}  // namespace
