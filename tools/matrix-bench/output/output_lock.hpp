// One writer per output directory. A run or a comparison locks its output
// directory with the file .matrix-bench.lock, which names the host, the
// process and the time the lock was taken, and holds flock() on it.
//
// The kernel releases the flock when its process ends however it ends, so
// on one host a lock whose flock is free was left by a process that is
// gone, and is taken over with a note. The file's text is for the message
// that refuses a second writer, and for file systems shared between hosts
// (NFS), where flock may not reach across hosts: a lock written on another
// host is never taken over, since no process check can prove it stale.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace matrix_bench {

inline constexpr const char* lock_file_name = ".matrix-bench.lock";

struct LockHolder {
    std::string host;
    long pid = 0;
    std::string started;  // UTC, ISO 8601
};

// "host: NAME\npid: N\nstarted: DATE\n", and back; nothing for other text.
std::string lock_text(const LockHolder& holder);
std::optional<LockHolder> parse_lock_text(const std::string& text);

// Held while it lives: removing the lock file and releasing the flock on
// destruction, on every way out of the scope that holds it.
class OutputLock {
public:
    OutputLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
    OutputLock(OutputLock&& other) noexcept;
    OutputLock& operator=(OutputLock&&) = delete;
    OutputLock(const OutputLock&) = delete;
    ~OutputLock();

private:
    int fd_;
    std::filesystem::path file_;
};

struct LockTaken {
    OutputLock lock;
    std::optional<std::string> note;  // a stale lock taken over
};

// Locks `directory` (which exists), or says why not: "results-x is in use
// by matrix-bench (pid 1234 on host node-a, since ...)". The text of a
// refusal names the directory, the host and the process.
std::variant<LockTaken, std::string> lock_output_directory(const std::filesystem::path& directory);

}  // namespace matrix_bench
