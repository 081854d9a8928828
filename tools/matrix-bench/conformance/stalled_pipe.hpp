// An input file served through a named pipe that stalls before its last
// bytes: a program that times its reading shows the stall in its time.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace matrix_bench {

class StalledPipe {
public:
    // Makes the named pipe at `path` and starts a thread that, once a reader
    // has opened it, writes all of `bytes` but the last 4, waits `stall`,
    // then writes the rest and closes it. A reader that never comes, or
    // stops reading, leaves the writer waiting until the object goes.
    StalledPipe(std::filesystem::path path, std::string bytes, std::chrono::milliseconds stall);
    ~StalledPipe();
    StalledPipe(const StalledPipe&) = delete;
    StalledPipe& operator=(const StalledPipe&) = delete;

    // Whether every byte was written.
    bool delivered() const { return delivered_; }

private:
    void serve();
    bool write_all(int fd, const char* data, std::size_t size);
    bool wait_unless_stopped(std::chrono::milliseconds time);

    std::filesystem::path path_;
    std::string bytes_;
    std::chrono::milliseconds stall_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> delivered_{false};
    std::thread writer_;
};

}  // namespace matrix_bench
