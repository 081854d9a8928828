/*
 * Checks the matrix file format from both sides: a 4-byte side length followed by n*n 4-byte
 * floats. Tests build raw file images with the shared helpers, call the reader or the writer, and
 * compare bits, whole files or exact exception texts. The fixture gives each test a scratch
 * directory as its working directory, so bare names such as M3.dat never clash. Failure tests also
 * pin what is left behind: an unreserved vector after a refused read, an empty file after a
 * refused write.
 */
#include "matrix_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "test_support.hpp"

namespace {

using namespace test_support;

// Runs `action` and returns the message of the std::runtime_error it throws.
template <class Action>
std::string runtime_error_message(Action&& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // Marks the test failed without leaving the function, so a string must still be returned;
    // being empty, it also fails the caller's comparison with a real message.
    ADD_FAILURE() << "no std::runtime_error was thrown";
    return {};
}

class MatrixFileTest : public ::testing::Test {
protected:
    // Relative names, as the programs use them.
    void SetUp() override {
        // The working directory belongs to the whole process, so it is saved here and put back
        // after each test.
        previous_directory_ = fs::current_path();
        fs::current_path(scratch_.path());
    }
    // Runs before the members are destroyed, so the process has already left the scratch directory
    // when scratch_ goes away.
    void TearDown() override { fs::current_path(previous_directory_); }

    ScratchDir scratch_;
    fs::path previous_directory_;
};

TEST_F(MatrixFileTest, RoundTripKeepsEveryBitPattern) {
    const MatrixValues values{
        float_from_bits(0x7FC00001),  // quiet NaN with a payload
        float_from_bits(0xFFA12345),  // signalling NaN, negative
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        -0.0f,
        std::numeric_limits<float>::denorm_min(),
        -float_from_bits(0x007FFFFF),  // largest subnormal, negative
        std::numeric_limits<float>::max(),
        1.0f / 3.0f,
    };
    write_matrix("M3.dat", 3, values);
    EXPECT_EQ(read_file("M3.dat"), matrix_file_image(3, values))
        << "file is exactly 4 + 4*n*n bytes";

    std::int32_t n = 0;
    MatrixValues back;
    read_matrix("M3.dat", n, back, MissingInputPolicy::quiet);
    // The two ASSERTs stop the test before the loop below could index past the end of a short
    // vector.
    ASSERT_EQ(n, 3);
    ASSERT_EQ(back.size(), values.size());
    // Compared as bits, because a NaN is unequal even to itself and -0.0f == 0.0f would hide a
    // lost sign.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(bits_of(back[i]), bits_of(values[i])) << "element " << i;
}

TEST_F(MatrixFileTest, ReaderIgnoresTrailingBytes) {
    // The side length 2 calls for 4 + 4*4 = 20 bytes; the fifth float and the text after it lie
    // beyond them.
    write_file("in.dat", matrix_file_image(2, {1, 2, 3, 4, 5}) + "junk");
    std::int32_t n = 0;
    MatrixValues values;
    read_matrix("in.dat", n, values, MissingInputPolicy::quiet);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(values, (MatrixValues{1, 2, 3, 4}));
}

TEST_F(MatrixFileTest, ReaderFailuresNameTheFile) {
    // The three-byte string needs its explicit length, as it would otherwise end at its first zero
    // byte. With n = 2 the data should be 16 bytes and three floats give 12. The side length 50000
    // promises 10,000,000,000 bytes, and the largest n about 1.8e19, which no signed 64-bit count
    // can hold.
    const struct {
        const char* description;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty file", "", "Failed to read matrix size from in.dat"},
        {"three bytes", std::string("\x01\x00\x00", 3), "Failed to read matrix size from in.dat"},
        {"n = 0 with data", int32_image(0) + matrix_file_image(1, {1}),
         "Failed to read matrix size from in.dat"},
        {"negative n", int32_image(-2) + std::string(64, '\0'),
         "Failed to read matrix size from in.dat"},
        {"n = 1 and no data", int32_image(1), "Failed to read matrix data from in.dat"},
        {"n = 2 and three floats", matrix_file_image(2, {1, 2, 3}),
         "Failed to read matrix data from in.dat"},
        {"n = 50000 and one float", matrix_file_image(50000, {1}),
         "Failed to read matrix data from in.dat"},
        {"largest n and no data", int32_image(std::numeric_limits<std::int32_t>::max()),
         "Failed to read matrix data from in.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        write_file("in.dat", c.bytes);
        std::int32_t n = 0;
        // A new vector for each case, so that the capacity checked below can only come from this
        // read.
        MatrixValues values;
        EXPECT_EQ(runtime_error_message(
                      [&] { read_matrix("in.dat", n, values, MissingInputPolicy::quiet); }),
                  c.message);
        // A short file is refused before any memory is reserved for it.
        EXPECT_EQ(values.capacity(), 0u);
    }
}

// A pipe's length is not known in advance: the reader takes what it holds,
// and a short one fails at the data read.
TEST_F(MatrixFileTest, ReaderTakesAPipe) {
    const struct {
        const char* description;
        std::string bytes;
        const char* message;  // "" for a successful read
    } cases[] = {
        {"matrix and trailing bytes", matrix_file_image(2, {1, 2, 3, 4}) + "junk", ""},
        {"n = 2 and three floats", matrix_file_image(2, {1, 2, 3}),
         "Failed to read matrix data from pipe.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // If this failed, the writer could create an ordinary file under the name and the test
        // would no longer exercise a pipe.
        ASSERT_EQ(mkfifo("pipe.dat", 0600), 0);
        // Opening a pipe normally blocks until its other end is opened too, so writing and reading
        // need a thread each.
        std::thread writer([&] { write_file("pipe.dat", c.bytes); });
        std::int32_t n = 0;
        MatrixValues values;
        std::string message;
        // Caught here instead of through runtime_error_message because success is also an expected
        // outcome, and because the writer must be joined on both paths: destroying a joinable
        // std::thread ends the process.
        try {
            read_matrix("pipe.dat", n, values, MissingInputPolicy::quiet);
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        writer.join();
        EXPECT_EQ(message, c.message);
        if (message.empty()) {
            EXPECT_EQ(n, 2);
            EXPECT_EQ(values, (MatrixValues{1, 2, 3, 4}));
        }
        // mkfifo fails on a name that exists, so the next case needs this one gone.
        fs::remove("pipe.dat");
    }
}

TEST_F(MatrixFileTest, MissingInputUnderQuietPolicyRaisesWithThePathAsGiven) {
    std::int32_t n = 0;
    MatrixValues values;
    EXPECT_EQ(
        runtime_error_message([&] { read_matrix("M2.dat", n, values, MissingInputPolicy::quiet); }),
        "Failed to open M2.dat");
}

TEST_F(MatrixFileTest, MissingInputUnderReportPolicyEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::int32_t n = 0;
    MatrixValues values;
    // The read runs in a child process, since it ends the process instead of throwing. The anchors
    // demand that the child's standard error holds this one line and nothing else.
    EXPECT_EXIT(read_matrix("T.dat", n, values, MissingInputPolicy::report),
                ::testing::ExitedWithCode(1), "^Error: File not found\n$");
}

TEST_F(MatrixFileTest, WriterOverwritesAnExistingFileToExactlyTheMatrix) {
    const std::string image = matrix_file_image(2, {1, -0.0f, 3, 4});
    const struct {
        const char* description;
        std::string previous;
    } cases[] = {
        {"longer", matrix_file_image(3, {9, 9, 9, 9, 9, 9, 9, 9, 9}) + "trailing bytes"},
        {"shorter", "old"},
        {"empty", ""},
    };
    // The longer file has 40 + 14 = 54 bytes and the new image 20, so a writer that did not
    // truncate would leave 34 old bytes behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        write_file("M3.dat", c.previous);
        write_matrix("M3.dat", 2, {1, -0.0f, 3, 4});
        EXPECT_EQ(read_file("M3.dat"), image);
    }
}

TEST_F(MatrixFileTest, WriterKeepsALinkAndWritesItsTarget) {
    write_file("target.dat", std::string(100, 'x'));
    fs::create_symlink("target.dat", "M3.dat");
    // Writing goes through the link; a writer that put a new file in its place would fail the two
    // link checks below.
    write_matrix("M3.dat", 1, {2.5f});
    EXPECT_TRUE(fs::is_symlink("M3.dat"));
    EXPECT_EQ(fs::read_symlink("M3.dat"), "target.dat");
    EXPECT_EQ(read_file("target.dat"), matrix_file_image(1, {2.5f}));

    // One value where 2*2 = 4 are due. The size is refused only after the file has been opened, so
    // the 8 bytes written above are gone.
    EXPECT_EQ(runtime_error_message([] { write_matrix("M3.dat", 2, {1}); }),
              "Invalid output matrix size.");
    EXPECT_TRUE(fs::is_symlink("M3.dat"));
    EXPECT_EQ(read_file("target.dat"), "") << "the link's target is left empty";
}

TEST_F(MatrixFileTest, WriterFailures) {
    EXPECT_EQ(runtime_error_message([] { write_matrix("no-such-dir/M3.dat", 1, {1}); }),
              "Failed to open no-such-dir/M3.dat");

    // Filled beforehand, so that an empty file afterwards proves truncation and not merely
    // creation.
    write_file("M3.dat", matrix_file_image(2, {1, 2, 3, 4}));
    EXPECT_EQ(runtime_error_message([] {
                  write_matrix("M3.dat", 2, {1, 2, 3});
              }),
              "Invalid output matrix size.");
    EXPECT_EQ(read_file("M3.dat"), "") << "the output is left created and empty";

    // On Linux this device can be opened but refuses every write for lack of space; systems
    // without it skip the check.
    if (access("/dev/full", W_OK) == 0) {
        fs::create_symlink("/dev/full", "full.dat");
        EXPECT_EQ(runtime_error_message([] { write_matrix("full.dat", 1, {1}); }),
                  "Failed to write matrix to full.dat");
    }
}

}  // namespace
