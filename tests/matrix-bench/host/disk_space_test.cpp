// Free space: what a case needs, how sizes are described, and the check
// before a case runs.
#include "disk_space.hpp"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "scratch_directory.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

using test_support::write_file;

// A matrix file is a 4-byte header and 4 bytes per element, so side 1 takes 4 + 4·1 = 8 bytes.
TEST(DiskSpace, BytesNeededCountFilesAndDirectories) {
    EXPECT_EQ(matrix_file_bytes(1), 8u);
    EXPECT_EQ(matrix_file_bytes(8192), 4u + 4u * 8192u * 8192u);
    // The largest side: 4·n² does not overflow in 64 bits.
    EXPECT_EQ(matrix_file_bytes(std::numeric_limits<std::int32_t>::max()),
              4u + 4u * 2147483647ull * 2147483647ull);
    // The second argument counts files and the third multiplies them, standing at 1 when left out:
    // 3 files times 2 make the 6 below.
    EXPECT_EQ(bytes_needed(8192, 3), 3 * matrix_file_bytes(8192));
    EXPECT_EQ(bytes_needed(1024, 3, 2), 6 * matrix_file_bytes(1024));
    EXPECT_EQ(bytes_needed(1024, 2), 2 * matrix_file_bytes(1024));
}

TEST(DiskSpace, SizesAreDescribedInBinaryUnits) {
    // One decimal is kept for small figures and dropped for large ones: 1536 / 1024 reads "1.5
    // KiB", but 3 files of side 8192 read "768 MiB", their 12 header bytes lost in rounding.
    const std::vector<std::pair<std::uint64_t, std::string>> cases{
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {3 << 20, "3.0 MiB"},
        {bytes_needed(8192, 3), "768 MiB"},
        {3ull << 30, "3.0 GiB"},
        {bytes_needed(16384, 3, 2), "6.0 GiB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(describe_bytes(bytes), text) << bytes;
}

TEST(DiskSpace, CheckPassesOrNamesSizeAndDirectory) {
    const ScratchDirectory directory;
    EXPECT_EQ(check_free_space(directory.path(), 0), std::nullopt);
    // 2^62 bytes are 2^32 GiB, which gives the 4294967296 in the expected text.
    const auto too_much = check_free_space(directory.path(), std::uint64_t{1} << 62);
    ASSERT_TRUE(too_much);
    EXPECT_NE(too_much->find(directory.path().string()), std::string::npos) << *too_much;
    EXPECT_NE(too_much->find("4294967296 GiB"), std::string::npos) << *too_much;

    // A directory that does not exist yields a message naming it, even for a single byte.
    const auto missing = check_free_space(directory / "missing", 1);
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find(directory.path().string() + "/missing"), std::string::npos);
}

// A 1 MiB tmpfs makes the limit exact; mounting needs root and the right to
// mount, so the test is skipped elsewhere.
TEST(DiskSpace, SmallTmpfsTakesTheSmallCaseOnly) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const ScratchDirectory directory;
    if (::mount("tmpfs", directory.path().c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Three files of side 256 take 3·(4 + 262144) = 786444 bytes, under the 1048576 of the tmpfs;
    // side 512 takes 3145740.
    EXPECT_EQ(check_free_space(directory.path(), bytes_needed(256, 3)), std::nullopt);
    // The message is checked only after the unmount, because a failing ASSERT returns from the
    // test and would leave the tmpfs mounted.
    const auto message = check_free_space(directory.path(), bytes_needed(512, 3));
    ::umount(directory.path().c_str());
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, "not enough space in " + directory.path().string() +
                            ": the case needs 3.0 MiB, 1.0 MiB free");
}

}  // namespace
