// End-to-end runs of every built program, in both builds: the success path
// and each failure of the run frame, checked on both streams, the exit status
// and the state of "M3.dat".
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace {

using namespace test_support;

// Runs the built programs in a scratch directory on inputs known byte for byte, then checks the
// exit status, both streams and "M3.dat". program_cases() supplies operands and results, and
// ProgramRunsTest writes them in SetUp() beside a marker in place of "M3.dat". Its tests spoil one
// thing at a time and call SetUp() again to restore the files before the next case. Nearly all
// failures go through expect_failure_without_output(), which requires the marker to survive. Both
// builds face the same cases and may differ only in what they say about a missing input.
struct InputFile {
    std::string name;
    std::string bytes;
};

// The order of the inputs matters to the test of different side lengths, which replaces the second
// one.
struct ProgramCase {
    std::string name;
    std::vector<InputFile> inputs;  // valid operands, in the order they are read
    std::string expected_output;    // the exact bytes of "M3.dat"
};

// The results are compared as bytes, so the operands are chosen to give exact or plainly rounded
// floats. A negative zero where a zero is expected would count as a difference.
std::vector<ProgramCase> program_cases() {
    // In the sum, 3 + 1e30 rounds to 1e30 and 4 + -0 stays 4. In the product, the first row is 1×5
    // + 2×7 = 19 and 1×6 + 2×8 = 22. The matrix to invert has a zero in its top left corner, so
    // elimination cannot simply start with that element.
    return {
        {"dense-addition",
         {{"M1.dat", matrix_file_image(2, {1, 2, 3, 4})},
          {"M2.dat", matrix_file_image(2, {0.5f, -2, 1e30f, -0.0f})}},
         matrix_file_image(2, {1.5f, 0, 1e30f, 4})},
        {"dense-product",
         {{"M1.dat", matrix_file_image(2, {1, 2, 3, 4})},
          {"M2.dat", matrix_file_image(2, {5, 6, 7, 8})}},
         matrix_file_image(2, {19, 22, 43, 50})},
        {"gauss-jordan",
         {{"T.dat", matrix_file_image(2, {0, 2, 4, 0})}},
         matrix_file_image(2, {0, 0.25f, 0.5f, 0})},
    };
}

void PrintTo(const ProgramCase& program, std::ostream* out) { *out << program.name; }

// The suffix is added to the program's name to find the executable; the flag selects the message
// expected for a missing input.
struct Build {
    std::string suffix;
    bool reports_missing_input;
};

const Build builds[] = {{"", true}, {"-quiet", false}};

// Not a matrix of any size, so a result written over it, or a file merely emptied, shows up in the
// comparison.
const std::string untouched = "M3.dat as it was before the run";
const char* const file_not_found = "Error: File not found\n";

class ProgramRunsTest : public ::testing::TestWithParam<ProgramCase> {
protected:
    // GoogleTest calls this before each test, and the tests call it again between cases. It only
    // rewrites files: a directory or link put in place of one has to be removed first.
    void SetUp() override {
        for (const auto& input : GetParam().inputs) write_file(dir_ / input.name, input.bytes);
        write_file(dir_ / "M3.dat", untouched);
    }

    ProgramRun run(const Build& build, const RunOptions& options = {}) {
        return run_program(fs::path(PROGRAM_DIR) / (GetParam().name + build.suffix), dir_.path(),
                           options);
    }

    // The default for `err` demands silence, which holds for both builds in every failure but a
    // missing input.
    void expect_failure_without_output(const ProgramRun& run, const std::string& err = "") {
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(read_file(dir_ / "M3.dat"), untouched);
    }

    ScratchDir dir_;
};

TEST_P(ProgramRunsTest, SuccessWritesTheResultAndOneTimingLine) {
    // The value must begin with a digit, which rules out nan, inf and negative times but lets
    // 1.5e-05 through. Since the whole output has to match, a second line fails as well.
    const std::regex timing_line(R"(\{"execution_time_ms": [0-9][0-9.e+-]*\}\n)");
    for (const Build& build : builds) {
        SCOPED_TRACE("build " + GetParam().name + build.suffix);
        // The second set shows that arguments are ignored: even --help leads to a normal run.
        for (const auto& arguments : {std::vector<std::string>{}, {"--help", "x.dat"}}) {
            RunOptions options;
            options.arguments = arguments;
            const ProgramRun result = run(build, options);
            EXPECT_EQ(result.exit_status, 0);
            EXPECT_TRUE(std::regex_match(result.out, timing_line)) << result.out;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(read_file(dir_ / "M3.dat"), GetParam().expected_output);
            // Puts the marker back so that the next run has to write the result itself and cannot
            // pass on the file of the run before.
            write_file(dir_ / "M3.dat", untouched);
        }
    }
}

TEST_P(ProgramRunsTest, MissingInputFollowsTheBuildsPolicy) {
    for (const auto& missing : GetParam().inputs) {
        SetUp();
        fs::remove(dir_ / missing.name);
        // Both builds can share one directory because a failed run changes nothing in it.
        for (const Build& build : builds) {
            SCOPED_TRACE(missing.name + " missing, build " + GetParam().name + build.suffix);
            expect_failure_without_output(run(build),
                                          build.reports_missing_input ? file_not_found : "");
        }
    }
}

TEST_P(ProgramRunsTest, DamagedInputEndsTheRunSilently) {
    // In order: no bytes, a header cut short, side lengths 0 and -1, three values where four are
    // due, and a side length of 60000 without data. 60000 × 60000 is 3.6 billion, more than a
    // signed 32-bit integer can hold.
    const std::string damaged[] = {"",
                                   "\x02\x00",
                                   int32_image(0),
                                   int32_image(-1),
                                   matrix_file_image(2, {1, 2, 3}),
                                   int32_image(60000)};
    for (const auto& input : GetParam().inputs) {
        for (const auto& bytes : damaged) {
            // Restores the other operand too, so that only one input is damaged at a time.
            SetUp();
            write_file(dir_ / input.name, bytes);
            for (const Build& build : builds) {
                SCOPED_TRACE(input.name + " damaged (" + std::to_string(bytes.size()) +
                             " bytes), build " + GetParam().name + build.suffix);
                expect_failure_without_output(run(build));
            }
        }
    }
}

TEST_P(ProgramRunsTest, DifferentSideLengthsFailSilently) {
    // gauss-jordan has one operand, and inputs[1] below would not exist.
    if (GetParam().inputs.size() < 2) GTEST_SKIP() << "one input only";
    const struct {
        const char* description;
        std::string second_input;
    } cases[] = {
        {"side lengths 2 and 3", matrix_file_image(3, {1, 2, 3, 4, 5, 6, 7, 8, 9})},
        // Both inputs are read in full first: the damage, not the size, ends the run.
        {"damaged second input of another size", matrix_file_image(3, {1.0f})},
    };
    for (const auto& c : cases) {
        SetUp();
        write_file(dir_ / GetParam().inputs[1].name, c.second_input);
        for (const Build& build : builds) {
            SCOPED_TRACE(std::string(c.description) + ", build " + GetParam().name + build.suffix);
            expect_failure_without_output(run(build));
        }
    }
}

TEST_P(ProgramRunsTest, OutputThatCannotBeWrittenFailsTheRun) {
    for (const Build& build : builds) {
        SCOPED_TRACE("build " + GetParam().name + build.suffix);
        fs::remove(dir_ / "M3.dat");
        // A directory cannot be opened for writing whatever the user's rights, whereas a read-only
        // file would not stop a run as root.
        fs::create_directory(dir_ / "M3.dat");
        ProgramRun result = run(build);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        fs::remove(dir_ / "M3.dat");

        // /dev/full can be opened, but writing to it fails for lack of space. This reaches the
        // failure after the opening, which the directory above cannot. Systems without the device
        // skip this part.
        if (access("/dev/full", W_OK) == 0) {
            fs::create_symlink("/dev/full", dir_ / "M3.dat");
            result = run(build);
            EXPECT_EQ(result.exit_status, 1);
            EXPECT_EQ(result.out, "");
            // Removes the link, not the device it points to, and clears the way for the next
            // build's directory.
            fs::remove(dir_ / "M3.dat");
        }
    }
}

TEST_P(ProgramRunsTest, TimingLineThatCannotBeWrittenFailsTheRun) {
    for (const Build& build : builds) {
        SCOPED_TRACE("build " + GetParam().name + build.suffix);
        for (const char* target : {"/dev/full", ""}) {
            // The empty target is no path but the request to close standard output, so it must not
            // be looked up.
            if (*target != '\0' && access(target, W_OK) != 0) continue;
            RunOptions options;
            options.stdout_target = target;  // "" closes standard output
            // Only the status is checked: by the time the timing line fails, the result may
            // already have been written.
            EXPECT_EQ(run(build, options).exit_status, 1) << "standard output: " << target;
        }
    }
}

TEST_P(ProgramRunsTest, InputThatIsADirectoryOrADanglingLink) {
    for (const auto& input : GetParam().inputs) {
        SetUp();
        fs::remove(dir_ / input.name);
        // A directory is there, so it does not count as missing, and even the reporting build
        // stays silent. The link below leads to no file, which is the same as a missing input.
        fs::create_directory(dir_ / input.name);
        for (const Build& build : builds) {
            SCOPED_TRACE(input.name + " is a directory, build " + GetParam().name + build.suffix);
            expect_failure_without_output(run(build));
        }
        fs::remove(dir_ / input.name);
        fs::create_symlink(dir_ / "nowhere.dat", dir_ / input.name);
        for (const Build& build : builds) {
            SCOPED_TRACE(input.name + " links to nothing, build " + GetParam().name + build.suffix);
            expect_failure_without_output(run(build),
                                          build.reports_missing_input ? file_not_found : "");
        }
        // The link has to go before the next SetUp(): opening it for writing would create its
        // target instead of replacing the link.
        fs::remove(dir_ / input.name);
    }
}

TEST_P(ProgramRunsTest, HugeDeclaredSideLengthEndsAtOnceInLittleMemory) {
    for (const auto& input : GetParam().inputs) {
        SetUp();
        // The header promises 46000 × 46000 = 2.116 billion floats, a count that still fits a
        // signed 32-bit integer, but only one follows. Only the length of the file shows that the
        // promise is false.
        write_file(dir_ / input.name, matrix_file_image(46000, {1.0f}));
        for (const Build& build : builds) {
            SCOPED_TRACE(input.name + ", build " + GetParam().name + build.suffix);
            const ProgramRun result = run(build);
            expect_failure_without_output(result);
            // The limit is 64 MiB, so a program that filled an array of the declared size before
            // noticing the short data would exceed it.
            EXPECT_LT(result.peak_resident_kib, 64 * 1024) << "n * n floats would be 8 GB";
        }
    }
}

TEST_P(ProgramRunsTest, AddressSpaceTooSmallForTheArrays) {
#ifdef MATRIX_SANITIZED
    GTEST_SKIP() << "sanitizer runtimes reserve more address space than the limit";
#endif
    const std::int32_t n = 3000;  // 36 MB per matrix
    // The files are complete and valid, which leaves memory as the only thing that can fail. The
    // cast makes the multiplication use std::size_t.
    std::vector<float> large(static_cast<std::size_t>(n) * n, 0.5f);
    for (const auto& input : GetParam().inputs)
        write_file(dir_ / input.name, matrix_file_image(n, large));
    RunOptions options;
    // 32 << 20 is 33,554,432 bytes, less than the 36,000,000 of a single matrix, so not even the
    // first array fits.
    options.address_space_limit = rlim_t{32} << 20;
    for (const Build& build : builds) {
        SCOPED_TRACE("build " + GetParam().name + build.suffix);
        expect_failure_without_output(run(build, options));
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramRunsTest, ::testing::ValuesIn(program_cases()),
                         [](const auto& info) {
                             // Hyphens are not allowed in test names: dense-product becomes
                             // denseproduct.
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

TEST(GaussJordanRun, SingularMatrixFailsSilently) {
    ScratchDir dir;
    // The second row is twice the first and the determinant is 1×4 − 2×2 = 0. These small integers
    // are exact as floats, so rounding cannot hide the singularity.
    write_file(dir / "T.dat", matrix_file_image(2, {1, 2, 2, 4}));
    write_file(dir / "M3.dat", "previous result");
    for (const char* program : {"gauss-jordan", "gauss-jordan-quiet"}) {
        const ProgramRun run = run_program(fs::path(PROGRAM_DIR) / program, dir.path());
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(read_file(dir / "M3.dat"), "previous result");
    }
}

}  // namespace
