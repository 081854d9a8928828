#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "capture_file.hpp"
#include "interrupts.hpp"

extern char** environ;

namespace matrix_bench {

namespace {

using namespace std::chrono_literals;

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(const std::string& program, std::vector<char*>& argv,
                             std::vector<char*>& envp, const ChildOptions& options, int out_fd,
                             int err_fd) {
    ::setpgid(0, 0);
    // Outside the terminal's foreground group a read of the terminal would
    // stop the child (SIGTTIN) until the timeout; it reads nothing instead.
    const int no_input = ::open("/dev/null", O_RDONLY);
    if (no_input >= 0) {
        ::dup2(no_input, STDIN_FILENO);
        if (no_input != STDIN_FILENO) ::close(no_input);
    }
    if (::chdir(options.working_directory.c_str()) != 0) ::_exit(127);
    if (!options.stdout_target) {
        ::dup2(out_fd, STDOUT_FILENO);
    } else if (options.stdout_target->empty()) {
        ::close(STDOUT_FILENO);
    } else {
        const int fd = ::open(options.stdout_target->c_str(), O_WRONLY);
        if (fd < 0) ::_exit(127);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    ::dup2(err_fd, STDERR_FILENO);
    if (options.address_space_limit) {
        const rlimit limit{*options.address_space_limit, *options.address_space_limit};
        ::setrlimit(RLIMIT_AS, &limit);
    }
#if defined(__linux__)
    if (options.cpu) {
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(*options.cpu, &only);
        if (::sched_setaffinity(0, sizeof only, &only) != 0) ::_exit(127);
    }
#endif
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
}

// This process's environment with `additions` put over it, as execve takes
// it; the pointers point into `additions` and the environment.
std::vector<char*> child_environment(std::vector<std::string>& additions) {
    const auto name_of = [](const char* entry) {
        const char* equals = std::strchr(entry, '=');
        return std::string_view(entry, equals ? static_cast<std::size_t>(equals - entry)
                                              : std::strlen(entry));
    };
    std::vector<char*> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        const bool replaced =
            std::any_of(additions.begin(), additions.end(), [&](const std::string& addition) {
                return name_of(addition.c_str()) == name_of(*entry);
            });
        if (!replaced) entries.push_back(*entry);
    }
    for (std::string& addition : additions) entries.push_back(addition.data());
    entries.push_back(nullptr);
    return entries;
}

// Kills the child's group once the timeout passes, or once a captured
// stream holds more than its limit, unless told first that the child has
// exited.
class Watchdog {
public:
    Watchdog(pid_t group, std::optional<double> timeout_seconds,
             std::optional<std::uint64_t> output_limit, std::vector<const CaptureFile*> captures)
        : group_(group), output_limit_(output_limit), captures_(std::move(captures)) {
        if (timeout_seconds || output_limit)
            thread_ = std::thread([this, timeout_seconds] { watch(timeout_seconds); });
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() { child_exited(); }

    void child_exited() {
        {
            const std::lock_guard lock(mutex_);
            exited_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    bool fired() const { return fired_; }
    bool overflowed() const { return overflowed_; }

private:
    bool output_over_limit() const {
        if (!output_limit_) return false;
        return std::any_of(captures_.begin(), captures_.end(),
                           [&](const CaptureFile* c) { return c->size() > *output_limit_; });
    }

    void watch(std::optional<double> seconds) {
        // A year stands for "very long": far larger limits would overflow
        // the clock's arithmetic.
        constexpr double longest = 365.0 * 24 * 3600;
        const double wait = seconds ? (*seconds > 0 ? std::min(*seconds, longest) : 0.0) : longest;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(wait));
        // The output is looked at this often; the exit still wakes us at once.
        const auto slice = output_limit_ ? std::chrono::steady_clock::duration(50ms)
                                         : deadline - std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        while (!exited_) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                fired_ = true;
                ::kill(-group_, SIGKILL);
                return;
            }
            if (wake_.wait_for(lock, std::min(slice, deadline - now), [this] { return exited_; }))
                return;
            if (output_over_limit()) {
                overflowed_ = true;
                ::kill(-group_, SIGKILL);
                return;
            }
        }
    }

    pid_t group_;
    std::optional<std::uint64_t> output_limit_;
    std::vector<const CaptureFile*> captures_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool exited_ = false;
    bool fired_ = false;
    bool overflowed_ = false;
    std::thread thread_;
};

// Publishes the running child's group to the interrupt handler for as long
// as the child is unreaped. On leaving, the group is killed: whatever the
// program started goes with it, on every path.
class RunningChildMark {
public:
    explicit RunningChildMark(pid_t group) : group_(group) {
        running_child_group.store(group);
        // A signal that came before the store found no group to kill.
        if (interrupted()) ::kill(-group, SIGKILL);
    }
    RunningChildMark(const RunningChildMark&) = delete;
    RunningChildMark& operator=(const RunningChildMark&) = delete;
    ~RunningChildMark() {
        running_child_group.store(0);
        ::kill(-group_, SIGKILL);
    }

private:
    pid_t group_;
};

// Waits until the child has ended without reaping it: while it is a zombie
// its pid, and so its group id, cannot be reused by another process.
void wait_for_exit_unreaped(pid_t pid, const std::string& program) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) throw std::runtime_error("lost the child process of " + program);
    }
}

}  // namespace

std::optional<std::string> cpu_pinning_problem(int cpu) {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (cpu < 0 || cpu >= CPU_SETSIZE || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(cpu, &allowed))
        return "CPU " + std::to_string(cpu) + " is not available to this process";
    return std::nullopt;
#else
    (void)cpu;
    return "pinning to a CPU is not supported on this system";
#endif
}

// Waiting: the calling thread blocks in waitid, and a watchdog thread with
// a condition variable enforces the timeout. This needs no signal handling
// of its own (SIGCHLD stays untouched), works the same on Linux and macOS,
// and notices the exit at once, so the wall time carries no polling delay.
ChildRun run_child(const std::filesystem::path& program, const ChildOptions& options) {
    if (options.cpu) {
        if (const auto problem = cpu_pinning_problem(*options.cpu))
            throw std::runtime_error(*problem);
    }
    const CaptureFile out;
    const CaptureFile err;
    const std::string program_path = std::filesystem::absolute(program).string();
    std::vector<std::string> argument_storage{program_path};
    argument_storage.insert(argument_storage.end(), options.arguments.begin(),
                            options.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argument_storage) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment_storage = options.environment;
    std::vector<char*> envp = child_environment(environment_storage);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start " + program_path);
    if (pid == 0) exec_child(program_path, argv, envp, options, out.fd(), err.fd());

    // Both sides set the group, so it exists whichever runs first.
    ::setpgid(pid, pid);
    ChildRun run;
    bool watchdog_fired = false;
    bool output_overflowed = false;
    std::chrono::steady_clock::time_point end;
    {
        const RunningChildMark mark(pid);
        Watchdog watchdog(pid, options.timeout_seconds, options.output_limit_bytes, {&out, &err});
        wait_for_exit_unreaped(pid, program_path);
        end = std::chrono::steady_clock::now();
        watchdog.child_exited();
        watchdog_fired = watchdog.fired();
        output_overflowed = watchdog.overflowed();
    }

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) throw std::runtime_error("lost the child process of " + program_path);
    }

    // A child that exited just as the time ran out was not timed out.
    run.timed_out = watchdog_fired && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.output_overflowed = output_overflowed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Past the limit the rest is of no use, and may be very large.
    const std::uint64_t keep = options.output_limit_bytes.value_or(UINT64_MAX);
    run.out = out.contents(keep);
    run.err = err.contents(keep);
    run.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
#if defined(__APPLE__)
    run.peak_resident_kib = usage.ru_maxrss / 1024;  // bytes there, KiB on Linux
#else
    run.peak_resident_kib = usage.ru_maxrss;
#endif
    return run;
}

}  // namespace matrix_bench
