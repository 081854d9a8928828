#include "child_process.hpp"

#include <signal.h>
#include <sys/wait.h>

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "capture_file.hpp"
#include "interrupts.hpp"
#include "launcher.hpp"

extern char** environ;

namespace matrix_bench {

namespace {

using namespace std::chrono_literals;

// This process's environment with `additions` put over it: an addition
// replaces a variable of the same name.
std::vector<std::string> child_environment(const std::vector<std::string>& additions) {
    const auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        const bool replaced = std::any_of(
            additions.begin(), additions.end(),
            [&](const std::string& addition) { return name_of(addition) == name_of(*entry); });
        if (!replaced) entries.emplace_back(*entry);
    }
    entries.insert(entries.end(), additions.begin(), additions.end());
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

// Starting: the launcher (launcher.hpp) forks and execs the program, and
// times it from right before the fork to right when its exit is seen.
// Waiting: the calling thread blocks until the launcher says the program
// has ended, and a watchdog thread with a condition variable enforces the
// timeout. This needs no signal handling of its own (SIGCHLD stays
// untouched) and notices the exit at once, so the wall time carries no
// polling delay.
ChildRun run_child(const std::filesystem::path& program, const ChildOptions& options) {
    if (options.cpu) {
        if (const auto problem = cpu_pinning_problem(*options.cpu))
            throw std::runtime_error(*problem);
    }
    const CaptureFile out;
    const CaptureFile err;
    LaunchRequest request;
    request.program = std::filesystem::absolute(program).string();
    request.arguments = {request.program};
    request.arguments.insert(request.arguments.end(), options.arguments.begin(),
                             options.arguments.end());
    request.environment = child_environment(options.environment);
    request.working_directory = std::filesystem::absolute(options.working_directory).string();
    request.stdout_target = options.stdout_target;
    request.address_space_limit = options.address_space_limit;
    request.cpu = options.cpu;

    Launcher& launcher = Launcher::shared();
    const std::lock_guard one_run(launcher.run_lock());
    const pid_t pid = launcher.start(request, out.fd(), err.fd());
    Exited exited;
    bool watchdog_fired = false;
    bool output_overflowed = false;
    try {
        const RunningChildMark mark(pid);
        Watchdog watchdog(pid, options.timeout_seconds, options.output_limit_bytes, {&out, &err});
        exited = launcher.wait_for_exit();
        watchdog.child_exited();
        watchdog_fired = watchdog.fired();
        output_overflowed = watchdog.overflowed();
    } catch (...) {
        // The program's group is killed by now; the launcher, still waiting
        // to reap it, would take the next request for the word to do so.
        launcher.stop();
        throw;
    }
    const Reaped reaped = launcher.reap();
    const int status = reaped.status;

    ChildRun run;
    // A child that exited just as the time ran out was not timed out.
    run.timed_out = watchdog_fired && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.output_overflowed = output_overflowed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Past the limit the rest is of no use, and may be very large.
    const std::uint64_t keep = options.output_limit_bytes.value_or(UINT64_MAX);
    run.out = out.contents(keep);
    run.err = err.contents(keep);
    run.wall_ms = static_cast<double>(exited.wall_ns) / 1e6;
    run.cpu_ms = static_cast<double>(reaped.user_us + reaped.system_us) / 1e3;
#if defined(__APPLE__)
    run.peak_resident_kib = reaped.max_resident / 1024;  // bytes there, KiB on Linux
#else
    run.peak_resident_kib = reaped.max_resident;
#endif
    return run;
}

}  // namespace matrix_bench
