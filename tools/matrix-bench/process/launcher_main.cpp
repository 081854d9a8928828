// matrix-bench-launch: the small process that starts every program run of
// matrix-bench (launcher.hpp starts it, launch_protocol.hpp is what they say).
//
// Why a process of its own: a child forked from matrix-bench pays for
// copying the page tables of a process that may hold gigabytes, and on Linux
// its ru_maxrss starts from the high-water mark that it inherits from the
// forking process. Forked from this process instead, which holds next to
// nothing and never did, a program starts as fast as from any small
// launcher, and its peak resident memory is its own.
//
//   matrix-bench-launch FD    FD: the connected socket to matrix-bench
//
// It serves one run at a time until matrix-bench closes the socket.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#if defined(__linux__)
#include <sched.h>
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "launch_protocol.hpp"

using namespace matrix_bench;

namespace {

// matrix-bench's own interrupt signals. A Ctrl-C reaches matrix-bench's
// whole process group, this process too: matrix-bench handles it and then
// closes the socket, and this process must serve it until then.
constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};

// Which of them the programs get back as SIG_DFL: those that were not
// already ignored when this process started (under nohup a program keeps
// SIGHUP ignored, as it would started from matrix-bench itself).
bool restore_default[sizeof interrupt_signals / sizeof interrupt_signals[0]];

std::int64_t now_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// In the child, between fork and exec: this process has one thread, but
// only async-signal-safe calls all the same, as after any fork.
[[noreturn]] void exec_program(const LaunchRequest& request, std::vector<char*>& argv,
                               std::vector<char*>& envp, int out_fd, int err_fd) {
    ::setpgid(0, 0);
    for (std::size_t i = 0; i < std::size(interrupt_signals); ++i)
        if (restore_default[i]) ::signal(interrupt_signals[i], SIG_DFL);
    // Outside the terminal's foreground group a read of the terminal would
    // stop the program (SIGTTIN) until the timeout; it reads nothing instead.
    const int no_input = ::open("/dev/null", O_RDONLY);
    if (no_input >= 0) {
        ::dup2(no_input, STDIN_FILENO);
        if (no_input != STDIN_FILENO) ::close(no_input);
    }
    if (::chdir(request.working_directory.c_str()) != 0) ::_exit(127);
    if (!request.stdout_target) {
        ::dup2(out_fd, STDOUT_FILENO);
    } else if (request.stdout_target->empty()) {
        ::close(STDOUT_FILENO);
    } else {
        const int fd = ::open(request.stdout_target->c_str(), O_WRONLY);
        if (fd < 0) ::_exit(127);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ::dup2(err_fd, STDERR_FILENO);
    if (request.address_space_limit) {
        const rlimit limit{*request.address_space_limit, *request.address_space_limit};
        ::setrlimit(RLIMIT_AS, &limit);
    }
#if defined(__linux__)
    if (request.cpu) {
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(*request.cpu, &only);
        if (::sched_setaffinity(0, sizeof only, &only) != 0) ::_exit(127);
    }
#endif
    ::execve(request.program.c_str(), argv.data(), envp.data());
    ::_exit(127);
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// One run, the four messages of launch_protocol.hpp. False when matrix-bench
// has gone.
bool serve(int socket, LaunchRequest& request, int out_fd, int err_fd) {
    std::vector<char*> argv = pointers_to(request.arguments);
    std::vector<char*> envp = pointers_to(request.environment);

    const std::int64_t start = now_ns();
    const pid_t pid = ::fork();
    if (pid == 0) exec_program(request, argv, envp, out_fd, err_fd);
    if (pid < 0) return send_message(socket, Started{errno, 0});
    // Both sides set the group, so it exists whichever runs first.
    ::setpgid(pid, pid);
    const bool told = send_message(socket, Started{0, pid});

    // Not reaped yet: see launch_protocol.hpp.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    const std::int64_t end = now_ns();
    const bool connected = told && send_message(socket, Exited{end - start}) &&
                           receive_message<char>(socket).has_value();

    int status = 0;
    rusage usage{};
    int reaped;
    while ((reaped = ::wait4(pid, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    // A child that cannot be reaped has no status to report: ending the
    // connection makes matrix-bench fail the run rather than read a success.
    if (!connected || reaped != pid) return false;
    const auto us = [](const timeval& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000 + time.tv_usec;
    };
    return send_message(socket, Reaped{status, us(usage.ru_utime), us(usage.ru_stime),
                                       static_cast<std::int64_t>(usage.ru_maxrss)});
}

// The dispositions a program gets that it would not get from any other
// launcher, reset to the default:
// - SIGCHLD ignored where matrix-bench was started so: children would then
//   be reaped by the kernel, and wait4 could not tell how they ended;
// - the C library's internal signals (kernel signals 32 and 33 below glibc's
//   SIGRTMIN), which glibc's posix_spawn leaves ignored in the process it
//   starts and an exec keeps ignored. glibc's sigaction refuses them, so the
//   kernel is asked directly: an all-zero action is SIG_DFL, no flags and an
//   empty mask whatever the architecture's layout.
void reset_inherited_dispositions() {
    ::signal(SIGCHLD, SIG_DFL);
#if defined(__linux__) && defined(__GLIBC__)
    for (int signal = __SIGRTMIN; signal < SIGRTMIN; ++signal) {
        const unsigned long default_action[4] = {};
        ::syscall(SYS_rt_sigaction, signal, default_action, nullptr, 8);
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int socket = std::atoi(argv[1]);
    // The programs must not hold matrix-bench's connection: it would stay
    // open after this process had gone.
    ::fcntl(socket, F_SETFD, FD_CLOEXEC);
    reset_inherited_dispositions();
    for (std::size_t i = 0; i < std::size(interrupt_signals); ++i) {
        struct sigaction previous {};
        ::sigaction(interrupt_signals[i], nullptr, &previous);
        restore_default[i] = previous.sa_handler != SIG_IGN;
        ::signal(interrupt_signals[i], SIG_IGN);
    }
    for (;;) {
        int out_fd = -1;
        int err_fd = -1;
        std::optional<LaunchRequest> request = receive_request(socket, out_fd, err_fd);
        if (!request || out_fd < 0 || err_fd < 0) return request ? 2 : 0;
        const bool connected = serve(socket, *request, out_fd, err_fd);
        ::close(out_fd);
        ::close(err_fd);
        if (!connected) return 0;
    }
}
