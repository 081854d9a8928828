// What a run's threads did with the CPUs, from their scheduler times read
// again and again while it ran: how much CPU time they took in all, and how
// much of it was done beside another thread of the process that wanted a
// CPU at the same moment. One working thread that the runtime moves from
// one OS thread to another never wants more than one CPU at once; a kernel
// split over threads wants as many CPUs as it has threads, whether or not
// the machine has them free: a thread waiting on a run queue counts.
#pragma once

#include <vector>

namespace matrix_bench {

// One thread's scheduler times so far.
struct ThreadTimesRead {
    int thread = 0;      // its id
    double run_ms = 0;   // time on a CPU
    double wait_ms = 0;  // time waiting on a run queue for one
};

// The scheduler times of the threads a process has, read at one moment.
struct ProcessReading {
    double wall_ms = 0;  // when, on a steady clock
    std::vector<ThreadTimesRead> threads;
    // The idle time so far of the CPUs the process may run on, summed.
    double idle_ms = 0;
};

struct ThreadUse {
    double cpu_ms = 0;  // every thread's time on a CPU, to the last reading
    // The CPU time done beside another thread's demand, over the stretch of
    // the run where the threads' demand most exceeded one CPU.
    double parallel_ms = 0;
    double stretch_ms = 0;    // that stretch's wall time
    double concurrency = 0;   // the CPUs wanted at once over it, on average
    double served_share = 1;  // the share of the whole run's demand that got a CPU
    // The CPUs the process had, on average from its first reading to its
    // last: those its threads ran on and the idle ones it may run on.
    double free_cpus = 0;
    int threads = 0;  // threads seen
    int readings = 0;
    // The CPU time of the one working thread a single-threaded kernel has,
    // wherever its runtime moved it.
    double one_thread_ms() const { return cpu_ms - parallel_ms; }
};

// From readings in the order taken; a thread that exited counts with its
// last reading. The stretch is the one where the demand grew most beyond
// the wall time: a reading lags a thread's true times by a clock tick or a
// wait at most, so the error is that of the stretch's two ends, not one for
// each reading between them.
ThreadUse thread_use(const std::vector<ProcessReading>& readings);

}  // namespace matrix_bench
