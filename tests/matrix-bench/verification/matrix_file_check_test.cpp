// What is wrong with a matrix file, one message for each fault.
#include "matrix_file_check.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

using namespace matrix_bench;
using namespace test_support;

namespace {

TEST(MatrixFileProblem, EachFaultHasItsOwnMessage) {
    ScratchDir dir;
    // Four bytes of side length and 2 · 2 floats of 4 bytes make 20 bytes. Cases below cut this to
    // 19, or put another side length before the same elements.
    const std::string sound = matrix_file_image(2, {1, 2, 3, 4});
    struct Case {
        std::string label;
        std::optional<std::string> bytes;    // no file at all when empty
        std::optional<std::string> problem;  // after the file's name
    };
    // The size needed is 4 + 4n² bytes, which outgrows 32 bits: 46341² is 2147488281, already past
    // INT32_MAX. The largest side length needs 2^64 - 2^34 + 8, which fits an unsigned 64-bit
    // number but not a signed one. The three-byte string gives its length because a bare literal
    // would end at its first zero byte.
    const Case cases[] = {
        {"missing", std::nullopt, ": no such file"},
        {"empty", "", ": 0 bytes, too short to hold a side length"},
        {"three bytes", std::string("\x02\x00\x00", 3),
         ": 3 bytes, too short to hold a side length"},
        {"negative side length", int32_image(-5) + sound.substr(4), ": side length -5 is negative"},
        {"smallest side length", int32_image(INT32_MIN), ": side length -2147483648 is negative"},
        {"zero side length", int32_image(0), ": side length 0 is impossible (at least 1)"},
        {"data cut short", sound.substr(0, 19), ": 19 bytes, but side length 2 needs 20"},
        {"side length only", int32_image(46341),
         ": 4 bytes, but side length 46341 needs 8589953128"},
        {"largest side length", int32_image(INT32_MAX),
         ": 4 bytes, but side length 2147483647 needs 18446744056529682440"},
        {"sound", sound, std::nullopt},
        {"bytes beyond the matrix", sound + "xyz", std::nullopt},  // the reader ignores them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts without the file, so one that has no bytes finds none wherever it
        // stands in the table.
        fs::remove(dir / "M1.dat");
        if (c.bytes) write_file(dir / "M1.dat", *c.bytes);
        // The message names the file as given, tidied.
        const auto expected =
            c.problem ? std::optional((dir / "M1.dat").string() + *c.problem) : std::nullopt;
        EXPECT_EQ(matrix_file_problem(dir / "." / "M1.dat"), expected);
    }
}

TEST(MatrixFileProblem, ADeviceIsLeftToTheReader) {
    EXPECT_EQ(matrix_file_problem("/dev/null"), std::nullopt);
}

}  // namespace
