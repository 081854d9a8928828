// The named pipe that stalls before its last bytes: a reader gets every
// byte, the last ones only after the stall; a reader that never comes or
// leaves early does not hold the writer.
#include "stalled_pipe.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "scratch_directory.hpp"

using namespace matrix_bench;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

TEST(StalledPipe, ReaderGetsEveryByteTheLastAfterTheStall) {
    const ScratchDirectory directory;
    const std::string bytes(100000, 'a');  // more than a pipe's buffer
    const StalledPipe pipe(directory / "M2.dat", bytes + "tail", 200ms);
    const int fd = ::open((directory / "M2.dat").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::string received;
    char buffer[4096];
    const auto start = Clock::now();
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(got));
    const auto total = Clock::now() - start;
    ::close(fd);
    EXPECT_EQ(received, bytes + "tail");
    // The writer cannot be done with the bytes before this reader starts on
    // them (they outgrow a pipe), so the tail comes at least the stall
    // after `start`: a floor, which a busy machine only raises. How soon the
    // bytes before it come is the machine's, and not asked.
    EXPECT_GE(total, 200ms);
}

TEST(StalledPipe, AbsentOrLeavingReaderDoesNotHoldTheWriter) {
    const ScratchDirectory directory;
    // Stalls of an hour, and a minute to be done: only a writer that waits
    // out its stall takes that long, however busy the machine.
    const auto start = Clock::now();
    {
        const StalledPipe unread(directory / "T.dat", "abcdefgh", 3600s);
        const StalledPipe left(directory / "M1.dat", std::string(1 << 20, 'x'), 3600s);
        const int fd = ::open((directory / "M1.dat").c_str(), O_RDONLY);
        char byte;
        EXPECT_EQ(::read(fd, &byte, 1), 1);
        ::close(fd);
        EXPECT_FALSE(left.delivered());
    }
    EXPECT_LT(Clock::now() - start, 60s);
}

}  // namespace
