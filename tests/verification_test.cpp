// The exactness verdict: ulp distance, matrix-bench's reference loops against
// the kernels, and verdicts on results written by stand-in programs that play
// other builds.
#include "verification.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "elementwise_add.hpp"
#include "gauss_jordan_inverse.hpp"
#include "input_generation.hpp"
#include "matrix_file.hpp"
#include "product_ikj.hpp"
#include "reference_loops.hpp"
#include "test_support.hpp"
#include "ulp_distance.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;
using Outcome = Verdict::Outcome;

// Within this unnamed namespace the bare name matrix_bench now means this path to the built
// program, no longer the namespace. PROGRAM_DIR has to be defined by the build.
const fs::path matrix_bench = fs::path(PROGRAM_DIR) / "matrix-bench";
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(UlpDistance, CountsFloatsOnTheOrderedLine) {
    const float min_subnormal = std::numeric_limits<float>::denorm_min();
    const float max = std::numeric_limits<float>::max();
    struct Case {
        float a, b;
        std::uint64_t distance;
    };
    // Distances count the steps between neighbouring floats, with both zeros sharing one point.
    // From the smallest negative subnormal to the smallest positive one is therefore 2: one step
    // to zero and one beyond it.
    const Case cases[] = {
        {1.0f, 1.0f, 0},
        {1.0f, std::nextafter(1.0f, 2.0f), 1},
        {1.0f, std::nextafter(1.0f, 0.0f), 1},          // across a binade
        {-min_subnormal, min_subnormal, 2},             // across zero
        {0.0f, -0.0f, 0},                               // one point
        {-1.0f, 1.0f, 2 * std::uint64_t{0x3F80'0000}},  // 0x3F800000 steps each side
        {-max, max, 2 * std::uint64_t{0x7F7F'FFFF}},    // the widest finite gap
        {infinity, infinity, 0},
        {infinity, max, infinite_ulp_difference},  // infinity against finite
        {infinity, -infinity, infinite_ulp_difference},
        {nan, 1.0f, infinite_ulp_difference},  // NaN against a number
        {nan, infinity, infinite_ulp_difference},
        {nan, std::bit_cast<float>(0xFFC0'0001u), 0},  // NaNs of other payloads
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        // Each pair is measured in both directions, because the distance must not depend on which
        // side is the reference.
        EXPECT_EQ(ulp_distance(c.a, c.b), c.distance);
        EXPECT_EQ(ulp_distance(c.b, c.a), c.distance);
    }
    // same_result is not the same as a distance of 0. It accepts NaNs with different payloads, as
    // the distance does, but tells 0.0f from -0.0f, which are 0 ulps apart.
    EXPECT_TRUE(same_result(nan, std::bit_cast<float>(0x7FC0'1234u)));
    EXPECT_FALSE(same_result(0.0f, -0.0f));
    EXPECT_FALSE(same_result(nan, infinity));
}

// The reference loops must give the kernels' bits on every input, the
// awkward ones first: pivot ties, -0 factors, NaN and infinite elements.
TEST(ReferenceLoops, MatchTheKernelsBitForBit) {
    // An ASSERT that fails in here returns from the lambda only, so the test goes on to the next
    // comparison. The size check comes first because the loop indexes both vectors by the kernel's
    // size.
    const auto expect_same = [](const MatrixValues& reference, const MatrixValues& kernel) {
        ASSERT_EQ(reference.size(), kernel.size());
        for (std::size_t i = 0; i < kernel.size(); ++i)
            ASSERT_TRUE(same_result(reference[i], kernel[i]))
                << "element " << i << ": " << reference[i] << " vs " << kernel[i];
    };
    struct Input {
        std::int32_t n;
        MatrixValues a, b;
    };
    // Each row holds n, then a and b row by row. The matrix 1, 2, 2, 4 has the determinant 1·4 -
    // 2·2 = 0. For such rows both sides must agree that there is no inverse, while the sum and the
    // product are still compared.
    std::vector<Input> inputs = {
        {1, {1e-11f}, {3.0f}},
        {1, {1e-13f}, {3.0f}},                // singular
        {2, {1, 2, 2, 4}, {-0.0f, 1, 2, 3}},  // singular at column 1
        {2, {1, 5, -1, 7}, {1, 0, 0, 1}},     // equal magnitudes: no swap
        {2, {-2, 0, 0, 1}, {1, 2, 3, 4}},     // a -0 factor leaves the -0 of its row alone
        {3, {2, -0.0f, 1, 0, 3, 1, 1, 1, 4}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {2, {nan, 1, 1, 2}, {infinity, 0, 0, 1}},  // a NaN never wins the pivot
        {2, {1, infinity, 0, 1}, {1, 0, 0, 1}},
    };
    // Neither 5 nor 33 is a multiple of 4 or 8, so a kernel working in blocks of such a width
    // would also meet a remainder. The two calls differ in their last argument only, which tells a
    // from b.
    for (std::int32_t n : {5, 33})
        for (InputKind kind : {InputKind::uniform, InputKind::dominant, InputKind::special})
            inputs.push_back({n, generate_matrix(n, kind, 7, 0), generate_matrix(n, kind, 7, 1)});

    for (const Input& input : inputs) {
        SCOPED_TRACE(::testing::Message() << "n = " << input.n << ", a[0] = " << input.a[0]);
        // The lambda is called on the spot, so the kernel's output goes straight in as the second
        // argument.
        expect_same(reference_sum(input.a, input.b), [&] {
            MatrixValues c(input.a.size());
            elementwise_add(static_cast<std::int64_t>(c.size()), input.a.data(), input.b.data(),
                            c.data());
            return c;
        }());
        expect_same(reference_product(input.n, input.a, input.b), [&] {
            MatrixValues c(input.a.size(), 0.0f);
            product_ikj(input.n, input.a.data(), input.b.data(), c.data());
            return c;
        }());
        MatrixValues inverse;
        const bool inverted = gauss_jordan_inverse(input.n, input.a, inverse);
        const std::optional<MatrixValues> reference = reference_inverse(input.n, input.a);
        // One side reports a singular input by an empty optional, the other by returning false.
        // The two must agree before the optional may be dereferenced below.
        ASSERT_EQ(reference.has_value(), inverted);
        if (inverted) {
            expect_same(*reference, inverse);
        }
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
    // Empty means that the value is not checked, as for the scaled elements. A 0 is a value like
    // any other and is compared.
    std::optional<std::uint64_t> ulps;  // the largest difference, where it is known
};

// GoogleTest finds this overload through the argument's type. Without it a failing case would be
// shown as a dump of the struct's bytes.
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

    // Runs the real command on the files as they stand, so it judges the M3.dat of the latest
    // run_standin call. The extra arguments go after the fixed ones.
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
        // Guards the case itself: a NaN payload mode on a result without NaNs, for instance, would
        // leave the bytes alone and the verdict would prove nothing. In an "exact" case the file
        // from the first run is simply judged again.
        ASSERT_NE(run_standin(c.mode), exact_bytes) << "the stand-in changed nothing";
    }
    const Verdict verdict = verify_result(c.program, dir_.path());
    EXPECT_EQ(verdict.outcome, c.outcome) << describe_verdict(verdict);
    EXPECT_EQ(verdict.differing_elements, c.differing_elements);
    if (c.ulps) {
        EXPECT_EQ(verdict.largest_ulp_difference, *c.ulps);
    }
    // An error equal to the bound still passes, a wrong result must lie strictly above it. A
    // comparison with NaN is false, so even when a NaN replaces a number, largest_error has to be
    // a value that compares greater than the bound.
    if (c.outcome == Outcome::within_bound) {
        EXPECT_LE(verdict.largest_error, verdict.bound);
    } else if (c.outcome == Outcome::wrong) {
        EXPECT_GT(verdict.largest_error, verdict.bound);
    }

    // The command prints the same verdict and exits by it; --exact accepts
    // only the exact result.
    const ProgramRun verify = run_verify();
    EXPECT_EQ(verify.out, describe_verdict(verdict) + "\n");
    // Searching backwards from position 0 can match only at the start, so this demands that the
    // line begins with the outcome's name.
    EXPECT_EQ(verify.out.rfind(std::string(outcome_name(c.outcome)), 0), 0u) << verify.out;
    // A result within the bound shows the difference between the two calls: the plain command
    // exits with 0, with --exact it exits with 1.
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

// In a mode the last two numbers are row and column from 0, so they must stay below n: "ulps 1 3
// 5" with n = 24 moves element 3·24 + 5 = 77 by one step. One ulp is within the bound for a
// product or an inverse, but wrong for a sum, whose elements come from a single rounded addition.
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

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Cases, StandinVerdict, ::testing::ValuesIn(standin_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingularInput, IsUncheckedWhateverTheResult) {
    ScratchDir dir;
    // The second row is twice the first, so no inverse exists to compare with.
    write_file(dir / "T.dat", matrix_file_image(2, {1, 2, 2, 4}));
    // The pass without a result has to come first, because the M3.dat written in the second pass
    // stays in the directory.
    for (const bool with_result : {false, true}) {
        SCOPED_TRACE(with_result ? "with an M3.dat" : "without an M3.dat");
        if (with_result) write_file(dir / "M3.dat", matrix_file_image(2, {1, 0, 0, 1}));
        const Verdict verdict = verify_result(Program::gauss_jordan, dir.path());
        EXPECT_EQ(verdict.outcome, Outcome::unchecked);
        EXPECT_EQ(verdict.detail, "the reference finds the input singular");

        RunOptions options;
        // No -d is given here, so the command has to take the files from its working directory.
        options.arguments = {"verify", "-p", "gauss-jordan"};
        const ProgramRun verify = run_program(matrix_bench, dir.path(), options);
        EXPECT_EQ(verify.out, "unchecked: the reference finds the input singular\n");
        // Unchecked does not count as success: a script that looks only at the exit status sees
        // the same 1 as for a wrong result.
        EXPECT_EQ(verify.exit_status, 1);
    }
}

}  // namespace
