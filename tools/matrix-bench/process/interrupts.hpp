// Stopping a long run cleanly on SIGINT, SIGTERM and SIGHUP.
//
// The handler records the first signal and kills the process group of the
// program that is running at that moment; it does nothing else (no
// allocation, no I/O). The runner asks interrupted() between runs and cases,
// unwinds normally so that destructors remove scratch directories, writes
// what it has, and exits with interrupted_exit_status().
#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>

namespace matrix_bench {

// The process group of the child that run_child is waiting for, 0 when none.
// run_child sets and clears it; the signal handler reads it.
extern std::atomic<pid_t> running_child_group;

// Installs the handlers for SIGINT, SIGTERM and SIGHUP, except for those
// already ignored (nohup ignores SIGHUP, a background job SIGINT). Call once,
// early in main, before the first child starts.
void install_interrupt_handlers();

bool interrupted();
// The first signal received, 0 when none.
int received_signal();
// 128 + the signal number, the shell's convention for a death by signal.
int interrupted_exit_status();

// "SIGINT", "SIGTERM", "SIGHUP"; "signal N" for any other.
std::string signal_name(int signal_number);

// Forgets a recorded signal; for tests that raise one on purpose.
void clear_interrupt();

}  // namespace matrix_bench
