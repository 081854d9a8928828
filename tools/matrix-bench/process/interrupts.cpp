#include "interrupts.hpp"

#include <signal.h>

#include <cerrno>

namespace matrix_bench {

std::atomic<pid_t> running_child_group{0};

namespace {

std::atomic<int> first_signal{0};

static_assert(std::atomic<pid_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe: lock-free atomics and kill only.
extern "C" void on_interrupt(int signal_number) {
    const int saved_errno = errno;
    int expected = 0;
    first_signal.compare_exchange_strong(expected, signal_number);
    const pid_t group = running_child_group.load();
    if (group > 0) ::kill(-group, SIGKILL);
    errno = saved_errno;
}

}  // namespace

void install_interrupt_handlers() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // Blocking calls resume; the runner sees the flag after the child is reaped.
    action.sa_flags = SA_RESTART;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal ignored at start stays ignored: under nohup, or started
        // in the background by a shell, the user asked for exactly that.
        struct sigaction previous {};
        if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        sigaction(signal_number, &action, nullptr);
    }
}

bool interrupted() { return first_signal.load() != 0; }

int received_signal() { return first_signal.load(); }

int interrupted_exit_status() { return 128 + first_signal.load(); }

void clear_interrupt() { first_signal.store(0); }

std::string signal_name(int signal_number) {
    switch (signal_number) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signal_number);
    }
}

}  // namespace matrix_bench
