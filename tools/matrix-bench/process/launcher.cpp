/*
 * Starts the helper process over a socket pair and drives each program run through it as requests
 * and replies. start launches the helper when socket_ is -1, sends the request and returns the
 * program's pid; wait_for_exit and reap then read the later replies from the same socket, so their
 * order matters. A broken connection ends in lost, which stops the helper and throws. Nothing here
 * takes run_lock_: that is left to the caller.
 */
#include "launcher.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

extern char** environ;

namespace matrix_bench {

namespace {

// The launcher finds its end of the socket here (launcher_main.cpp).
constexpr int launcher_socket_fd = 3;

[[noreturn]] void cannot_start(const std::filesystem::path& path, int error) {
    throw std::runtime_error("cannot start " + path.string() +
                             ", which starts the programs: " + std::strerror(error));
}

}  // namespace

std::filesystem::path launcher_path() {
    namespace fs = std::filesystem;
#if defined(__linux__)
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = self.parent_path() / "matrix-bench-launch";
        if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
#endif
    return MATRIX_BENCH_LAUNCHER_BUILT;
}

Launcher& Launcher::shared() {
    static Launcher launcher;
    return launcher;
}

Launcher::~Launcher() {
    // The launcher sees the end of the socket and exits; whoever inherits
    // it reaps it.
    if (socket_ >= 0) ::close(socket_);
}

// posix_spawn: on Linux a clone that shares this process's memory until the
// exec, so starting the launcher copies nothing of what matrix-bench holds.
void Launcher::ensure_running() {
    if (socket_ >= 0) return;
    const std::filesystem::path path = launcher_path();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) cannot_start(path, errno);
    // Without this the launcher would inherit matrix-bench's end as well and never see the socket
    // close.
    for (const int end : ends) ::fcntl(end, F_SETFD, FD_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // A dup2 onto itself clears close-on-exec too (glibc 2.29 and later).
    posix_spawn_file_actions_adddup2(&actions, ends[1], launcher_socket_fd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // A signal mask survives exec: a signal blocked here would stay blocked in the launcher and in
    // the programs it forks.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::string program = path.string();
    std::string socket_argument = std::to_string(launcher_socket_fd);
    char* argv[] = {program.data(), socket_argument.data(), nullptr};
    const int error = ::posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
        ::close(ends[0]);
        cannot_start(path, error);
    }
    socket_ = ends[0];
}

// The kill is needed because a launcher that is waiting for a program does not look at its socket;
// waitpid then leaves no zombie.
void Launcher::stop() {
    // pid_ keeps its old value after a stop; this check keeps a second call from signalling a
    // number that may belong to another process by then.
    if (socket_ < 0) return;
    ::close(socket_);
    socket_ = -1;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void Launcher::lost() {
    stop();
    throw std::runtime_error("matrix-bench-launch, which starts the programs, ended unexpectedly");
}

pid_t Launcher::start(const LaunchRequest& request, int out_fd, int err_fd) {
    ensure_running();
    if (!send_request(socket_, request, out_fd, err_fd)) lost();
    const auto started = receive_message<Started>(socket_);
    if (!started) lost();
    // After a failed fork the launcher is still in step and waits for the next request, so it is
    // kept; no wait_for_exit or reap follows.
    if (started->fork_error != 0)
        throw std::runtime_error("cannot start " + request.program + ": " +
                                 std::strerror(started->fork_error));
    // A pid proves the fork only: a failed chdir or exec shows later, as exit code 127 in the
    // status from reap.
    return started->pid;
}

Exited Launcher::wait_for_exit() {
    const auto exited = receive_message<Exited>(socket_);
    if (!exited) lost();
    return *exited;
}

Reaped Launcher::reap() {
    // The launcher waits for one byte and does not look at its value.
    const char reap_now = 'r';
    if (!send_message(socket_, reap_now)) lost();
    const auto reaped = receive_message<Reaped>(socket_);
    if (!reaped) lost();
    return *reaped;
}

}  // namespace matrix_bench
