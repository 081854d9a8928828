// One writer per output directory: the lock refuses a second one, names its
// holder, is released with its owner and taken over only when stale on
// this host.
#include "output_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "system_state.hpp"
#include "test_support.hpp"

using namespace matrix_bench;
using namespace test_support;

namespace {

// Gives a pid that belonged to a real process which has ended. The waitpid matters: until it is
// reaped, a zombie still holds its pid and would look alive to a check by signal. The child leaves
// through _exit, so it runs none of the exit handlers and flushes none of the buffers it copied
// from this process.
pid_t ended_pid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(OutputLock, TextNamesHostProcessAndStart) {
    const LockHolder holder{"node-a", 1234, "2026-12-18T07:30:00Z"};
    EXPECT_EQ(lock_text(holder), "host: node-a\npid: 1234\nstarted: 2026-12-18T07:30:00Z\n");
    const auto back = parse_lock_text(lock_text(holder));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->host, "node-a");
    EXPECT_EQ(back->pid, 1234);
    EXPECT_EQ(back->started, "2026-12-18T07:30:00Z");
    // Neither text is complete, and the second also has a pid that is no number: both give
    // nullopt, not a half-filled holder.
    EXPECT_EQ(parse_lock_text("host: node-a\n"), std::nullopt);
    EXPECT_EQ(parse_lock_text("host: a\npid: twelve\n"), std::nullopt);
}

// The inner block sets the lifetime of the first lock. While it lives, a second attempt gets the
// refusal text instead of a LockTaken; once the block ends, the file is gone and the directory can
// be locked again.
TEST(OutputLock, SecondWriterIsRefusedUntilTheFirstIsGone) {
    const ScratchDir dir;
    const fs::path file = dir / lock_file_name;
    {
        auto first = lock_output_directory(dir.path());
        ASSERT_TRUE(std::holds_alternative<LockTaken>(first)) << std::get<std::string>(first);
        // A note is set when a lock was taken over, as in the next test; a fresh directory gives
        // none.
        EXPECT_FALSE(std::get<LockTaken>(first).note);
        const auto holder = parse_lock_text(read_file(file));
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->pid, ::getpid());
        EXPECT_EQ(holder->host, host_name());

        // flock: another open file description of the same file conflicts.
        const auto second = lock_output_directory(dir.path());
        ASSERT_TRUE(std::holds_alternative<std::string>(second));
        const std::string& refusal = std::get<std::string>(second);
        EXPECT_NE(refusal.find(dir.path().string() + " is in use by matrix-bench (pid " +
                               std::to_string(::getpid()) + " on host " + host_name()),
                  std::string::npos)
            << refusal;
    }
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(std::holds_alternative<LockTaken>(lock_output_directory(dir.path())));
}

TEST(OutputLock, LeftLockIsTakenOverFromThisHostOnly) {
    const ScratchDir dir;
    const fs::path file = dir / lock_file_name;
    const pid_t gone = ended_pid();

    // Only the text is written here and no flock is held, as after a holder that ended without
    // removing its file.
    write_file(file, lock_text({host_name(), gone, "2026-12-18T07:30:00Z"}));
    {
        auto taken = lock_output_directory(dir.path());
        ASSERT_TRUE(std::holds_alternative<LockTaken>(taken));
        EXPECT_EQ(std::get<LockTaken>(taken).note,
                  "took over the lock on " + dir.path().string() + " left by pid " +
                      std::to_string(gone) +
                      " on this host (since 2026-12-18T07:30:00Z), which "
                      "has ended");
        // The takeover also rewrites the file, which now names this process and not the ended one.
        EXPECT_EQ(parse_lock_text(read_file(file))->pid, ::getpid());
    }

    // From another host no process check can prove it stale.
    write_file(file, lock_text({"node-b", gone, "2026-12-18T07:30:00Z"}));
    // The pid is the same ended one as before and only the host differs, so it is the host that
    // turns a takeover into a refusal.
    const auto refused = lock_output_directory(dir.path());
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_NE(
        std::get<std::string>(refused).find("pid " + std::to_string(gone) + " on host node-b"),
        std::string::npos);
    // The refusal names the lock file to remove, since this case is left to the user to settle.
    EXPECT_NE(std::get<std::string>(refused).find("remove " + file.string()), std::string::npos);
    EXPECT_EQ(parse_lock_text(read_file(file))->host, "node-b");  // left as it was
}

}  // namespace
