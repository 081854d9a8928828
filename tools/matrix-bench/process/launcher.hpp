// matrix-bench's side of its launcher, matrix-bench-launch (launcher_main.cpp):
// started once, at the first run, and kept until matrix-bench exits. Each
// run goes start, wait_for_exit, reap, in that order (launch_protocol.hpp).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <mutex>

#include "launch_protocol.hpp"

namespace matrix_bench {

class Launcher {
public:
    // The one launcher of this process. It starts at the first run, and
    // again at the next run after one that ended.
    static Launcher& shared();

    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;
    ~Launcher();

    // Each throws std::runtime_error when the launcher cannot start, has
    // gone or cannot fork.
    pid_t start(const LaunchRequest& request, int out_fd, int err_fd);
    Exited wait_for_exit();
    Reaped reap();

    // Held by a run from start to reap: one run at a time.
    std::mutex& run_lock() { return run_lock_; }

    // Ends the launcher (the next start begins another): for a run that
    // fails between its start and its reap, which leaves the launcher in
    // the middle of the conversation.
    void stop();

private:
    Launcher() = default;
    void ensure_running();
    [[noreturn]] void lost();

    pid_t pid_ = 0;
    int socket_ = -1;
    std::mutex run_lock_;
};

// Where matrix-bench-launch is: beside the running executable where it is
// there (an installed matrix-bench), else where this build tree made it.
std::filesystem::path launcher_path();

}  // namespace matrix_bench
